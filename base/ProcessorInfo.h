#pragma once
// The processor as the start-up diagnostics describe it: vendor, CPUID leaf 1, count, architecture and
// family/model/stepping.
#include <QString>

#include "platform/os/Processor.h"

class TProcessorInfo {
public:
    TProcessorInfo(); // this computer
    explicit TProcessorInfo(const qz::os::ProcessorFacts &facts);

    const qz::os::ProcessorFacts &Facts() const { return m_facts; }
    QString AsString() const;

private:
    qz::os::ProcessorFacts m_facts;
};
