#pragma once
// Scoped guards over a Table: ViewGuard puts back the index, range and filter (and, when asked, the current
// row); HookGuard switches the table's BeforePost/AfterPost/BeforeDelete hooks off for its lifetime.
#include "platform/db/Table.h"

namespace qz::db {

class ViewGuard {
public:
    enum class Position { Keep, Restore };
    explicit ViewGuard(Table &table, Position position = Position::Keep)
        : m_table(table), m_view(table.view()), m_rowId(position == Position::Restore ? table.rowId() : 0) {}
    ~ViewGuard() {
        try {
            m_table.setView(m_view);
            if (m_rowId != 0) m_table.gotoRowId(m_rowId);
        } catch (...) {
            // a destructor must not throw; the table stays on its restored view or where it was
        }
    }
    ViewGuard(const ViewGuard &) = delete;
    ViewGuard &operator=(const ViewGuard &) = delete;

private:
    Table &m_table;
    Table::View m_view;
    std::int64_t m_rowId;
};

class HookGuard {
public:
    explicit HookGuard(Table &table) : m_table(table), m_was(table.hooksEnabled()) {
        table.setHooksEnabled(false);
    }
    ~HookGuard() { m_table.setHooksEnabled(m_was); }
    HookGuard(const HookGuard &) = delete;
    HookGuard &operator=(const HookGuard &) = delete;

private:
    Table &m_table;
    bool m_was;
};

} // namespace qz::db
