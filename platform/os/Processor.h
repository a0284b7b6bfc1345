#pragma once
// The processor as the start-up diagnostics describe it.
#include <array>
#include <cstdint>
#include <optional>

#include <QString>

namespace qz::os {

enum class ProcessorArchitecture { Intel, Mips, Alpha, Ppc, Unknown, Other };

struct ProcessorFacts {
    QString vendor; // CPUID leaf 0, 12 characters; empty without CPUID
    // EAX, EBX, ECX, EDX of CPUID leaf 1; none when the processor has no CPUID instruction.
    std::optional<std::array<std::uint32_t, 4>> leaf1;
    int count = 0;
    ProcessorArchitecture architecture = ProcessorArchitecture::Unknown;
    int type = 0;  // 586 for a 32-bit x86, 8664 for x86-64
    int model = 0; // display model (extended model folded in)
    int stepping = 0;
    int level = 0; // display family
};

ProcessorFacts processorFacts();

} // namespace qz::os
