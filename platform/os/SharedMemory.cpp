/*
 * Wraps a QSharedMemory so that size and data pointers read as 0 and null while nothing is
 * attached.
 */
#include "platform/os/SharedMemory.h"

#include <QSharedMemory>

namespace qz::os {

SharedMemory::SharedMemory(const QString &name) : m_memory(std::make_unique<QSharedMemory>(name)) {}

// Defined here because the unique_ptr needs the complete QSharedMemory type to delete it.
SharedMemory::~SharedMemory() = default;

bool SharedMemory::createOrAttach(qsizetype size) {
    if (m_memory->isAttached()) return true;
    if (size > 0 && m_memory->create(size, QSharedMemory::ReadWrite)) return true;
    // Only a block that already exists leads on to attaching; other creation errors end here. A
    // size of 0 or less skips creation and can only attach.
    if (size > 0 && m_memory->error() != QSharedMemory::AlreadyExists) return false;
    return m_memory->attach(QSharedMemory::ReadWrite);
}

void SharedMemory::detach() {
    if (m_memory->isAttached()) m_memory->detach();
}

bool SharedMemory::isAttached() const {
    return m_memory->isAttached();
}

char *SharedMemory::data() {
    return m_memory->isAttached() ? static_cast<char *>(m_memory->data()) : nullptr;
}

const char *SharedMemory::constData() const {
    return m_memory->isAttached() ? static_cast<const char *>(m_memory->constData()) : nullptr;
}

qsizetype SharedMemory::size() const {
    return m_memory->isAttached() ? m_memory->size() : 0;
}

QString SharedMemory::errorString() const {
    return m_memory->errorString();
}

} // namespace qz::os
