#pragma once
// A named data set as the report walks it: a store table, a memory table or anything with first/next/eof
// over a qz::db::Dataset. The report only reads fields and moves the cursor of the data bands' sets.
#include <memory>

#include "platform/db/Dataset.h"

namespace qz::report {

class ReportData {
public:
    virtual ~ReportData() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual qz::db::Dataset &dataset() = 0;
};

template <typename T> class ReportDataOf final : public ReportData {
public:
    explicit ReportDataOf(T &d) : m_d(d) {}
    void first() override { m_d.first(); }
    void next() override { m_d.next(); }
    bool eof() const override { return m_d.eof(); }
    qz::db::Dataset &dataset() override { return m_d; }

private:
    T &m_d;
};

} // namespace qz::report
