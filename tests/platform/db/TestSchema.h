#pragma once
// A fresh database with the layer's test tables, on each backend.
#include "TestDatabases.h"
#include "TestStoreSchema.h"
#include "platform/db/SchemaDef.h"
#include "platform/db/SchemaSync.h"

namespace qz::test {

// A fresh database with the test tables on each backend.
class StoreTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (!db) return;
        db->setSchema(&testSchema());
        qz::db::SchemaSync::apply(*db, testSchema());
    }
};

} // namespace qz::test
