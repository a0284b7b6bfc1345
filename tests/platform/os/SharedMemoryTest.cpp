/*
 * Checks named shared memory blocks using two holders in one process: the first call with a size
 * creates the block, and a later holder of the same name attaches to the same bytes. Each test
 * takes a fresh name, so a block left by another test cannot satisfy it.
 */
#include <cstring>

#include <QCoreApplication>
#include <QUuid>
#include <gtest/gtest.h>

#include "platform/os/SharedMemory.h"

namespace {

// Tests run in parallel processes: each block has a name of its own.
QString uniqueName() {
    return QStringLiteral("qzTest_") + QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

TEST(SharedMemoryTest, NewBlockIsZeroFilledAndSharedWithASecondHolder) {
    const QString name = uniqueName();
    qz::os::SharedMemory first(name);
    ASSERT_TRUE(first.createOrAttach(64)) << first.errorString().toStdString();
    // At least 64, since a system may round a block up.
    ASSERT_GE(first.size(), 64);
    for (qsizetype i = 0; i < 64; ++i)
        ASSERT_EQ(first.constData()[i], 0) << i;

    std::memcpy(first.data(), "abc", 3);
    qz::os::SharedMemory second(name);
    // The first creator's size holds.
    ASSERT_TRUE(second.createOrAttach(4096));
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(QByteArray(second.constData(), 3), QByteArray("abc"));
    // The write goes through the second holder, so sharing is shown in both directions.
    second.data()[0] = 'X';
    EXPECT_EQ(first.constData()[0], 'X');
}

TEST(SharedMemoryTest, DetachedBlockHasNoView) {
    qz::os::SharedMemory block(uniqueName());
    EXPECT_FALSE(block.isAttached());
    EXPECT_EQ(block.data(), nullptr);
    EXPECT_EQ(block.size(), 0);
    ASSERT_TRUE(block.createOrAttach(16));
    block.detach();
    EXPECT_EQ(block.constData(), nullptr);
}

TEST(SharedMemoryTest, AttachingWithoutSizeNeedsAnExistingBlock) {
    const QString name = uniqueName();
    qz::os::SharedMemory reader(name);
    // Size 0 only attaches, so it fails until the writer has created the block; the same reader
    // object can then try again.
    EXPECT_FALSE(reader.createOrAttach(0));
    qz::os::SharedMemory writer(name);
    ASSERT_TRUE(writer.createOrAttach(32));
    EXPECT_TRUE(reader.createOrAttach(0));
    EXPECT_EQ(reader.size(), writer.size());
}
