#pragma once
// A named block of memory that processes of this user share. The block lives while any process holds it; a
// new block is zero-filled. No lock: the block's users agree on their own layout.
#include <memory>

#include <QString>

class QSharedMemory;

namespace qz::os {

class SharedMemory {
public:
    explicit SharedMemory(const QString &name);
    ~SharedMemory();
    SharedMemory(const SharedMemory &) = delete;
    SharedMemory &operator=(const SharedMemory &) = delete;

    // Creates the block with size bytes, or attaches to the block of that name when it exists (its first
    // creator's size holds). False when neither gives a view that may be read and written.
    bool createOrAttach(qsizetype size);
    void detach();

    bool isAttached() const;
    // Null when not attached.
    char *data();
    const char *constData() const;
    qsizetype size() const;
    QString errorString() const;

private:
    std::unique_ptr<QSharedMemory> m_memory;
};

} // namespace qz::os
