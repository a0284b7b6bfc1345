#pragma once
// The store's configuration as the engine reads it on this server: one snapshot, read from the Config row on
// first use and replaced whole after each configuration save. A request keeps the snapshot it began with, so
// a save on one terminal never changes what a sale on another is reading.
#include <memory>
#include <mutex>

class TqzConfig;
namespace qz::db {
class Database;
}

namespace qz::server {

// The Config row, or the defaults of a store that has none yet.
std::unique_ptr<TqzConfig> leConfigLoja(db::Database &db);

class ConfigLoja {
public:
    // The snapshot in force; read from the database the first time. Never changed once handed out.
    std::shared_ptr<TqzConfig> atual(db::Database &db);
    void publica(std::shared_ptr<TqzConfig> nova);

private:
    std::mutex m_mutex;
    std::shared_ptr<TqzConfig> m_atual;
};

} // namespace qz::server
