/*
 * Counts live guards in the session; the last one to end settles pending writes.
 */
#include "platform/db/DeferredWrites.h"

#include "platform/db/Database.h"

namespace qz::db {

DeferredWrites::DeferredWrites(Database &db) : m_db(db) {
    ++m_db.m_deferDepth;
}

DeferredWrites::~DeferredWrites() {
    if (--m_db.m_deferDepth == 0) m_db.settleQuietly();
}

} // namespace qz::db
