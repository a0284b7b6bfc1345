/*
 * Loads the store's Config row and shares one copy of it between callers until publica swaps in
 * another.
 */
#include "server/ConfigLoja.h"

#include "objects/qzConfig.h"
#include "platform/db/Table.h"

namespace qz::server {

std::unique_ptr<TqzConfig> leConfigLoja(db::Database &db) {
    auto c = std::make_unique<TqzConfig>();
    db::Table t(db, QStringLiteral("Config"));
    t.open();
    t.first();
    if (!t.eof()) c->LeDataset(t);
    return c;
}

std::shared_ptr<TqzConfig> ConfigLoja::atual(db::Database &db) {
    // Held during the first read too, so simultaneous first callers load the row once.
    std::lock_guard lock(m_mutex);
    if (!m_atual) m_atual = leConfigLoja(db);
    return m_atual;
}

void ConfigLoja::publica(std::shared_ptr<TqzConfig> nova) {
    std::lock_guard lock(m_mutex);
    m_atual = std::move(nova);
}

} // namespace qz::server
