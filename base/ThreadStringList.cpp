/*
 * Wraps a string list so that its operations run under one recursive lock, released on return even
 * when the inner list throws. LockList hands out the inner list with the lock still held, for
 * sequences that other threads must not interrupt, and UnlockList ends such a sequence. The holder
 * may call the other methods in between, because the same thread can lock again. Without LockList,
 * two calls in a row are not one step: an index from IndexOf may be out of date when Delete uses
 * it.
 */
#include "base/ThreadStringList.h"

TThreadStringList::TThreadStringList() : FStringList(std::make_unique<qz::StringList>()) {
    FStringList->setDuplicates(qz::StringList::Duplicates::Ignore);
}

TThreadStringList::~TThreadStringList() {
    // Waits for an operation still in progress. It cannot cover calls that begin later, so other
    // threads must have stopped using the object by then.
    std::lock_guard lock(FLock);
    FStringList.reset();
}

// Each call needs its own UnlockList on the same thread; two LockList calls need two. The pointer
// must not be used after the last unlock.
qz::StringList *TThreadStringList::LockList() {
    FLock.lock();
    return FStringList.get();
}

void TThreadStringList::UnlockList() {
    FLock.unlock();
}

int TThreadStringList::Add(const QString &text) {
    std::lock_guard lock(FLock);
    return FStringList->add(text);
}

void TThreadStringList::AddStrings(const qz::StringList &list) {
    // Guards this list only; the caller must keep the source list from changing meanwhile.
    std::lock_guard lock(FLock);
    FStringList->addStrings(list);
}

void TThreadStringList::Delete(int index) {
    std::lock_guard lock(FLock);
    FStringList->removeAt(index);
}

void TThreadStringList::Clear() {
    std::lock_guard lock(FLock);
    FStringList->clear();
}

void TThreadStringList::Exchange(int index1, int index2) {
    std::lock_guard lock(FLock);
    FStringList->exchange(index1, index2);
}

bool TThreadStringList::Find(const QString &text, int &index) {
    std::lock_guard lock(FLock);
    return FStringList->find(text, index);
}

void TThreadStringList::Insert(int index, const QString &text) {
    std::lock_guard lock(FLock);
    FStringList->insert(index, text);
}

int TThreadStringList::IndexOf(const QString &text) {
    std::lock_guard lock(FLock);
    return FStringList->indexOf(text);
}

int TThreadStringList::IndexOfName(const QString &name) {
    std::lock_guard lock(FLock);
    return FStringList->indexOfName(name);
}

void TThreadStringList::Sort() {
    std::lock_guard lock(FLock);
    FStringList->sort();
}

QString TThreadStringList::GetText() {
    std::lock_guard lock(FLock);
    return FStringList->text();
}

void TThreadStringList::LoadFromFile(const QString &fileName) {
    // Held during the whole file read, so other threads wait for the disk too.
    std::lock_guard lock(FLock);
    FStringList->loadFromFile(fileName);
}

void TThreadStringList::SaveToFile(const QString &fileName) {
    std::lock_guard lock(FLock);
    FStringList->saveToFile(fileName);
}

void TThreadStringList::LoadFromStream(qz::ByteStream &stream) {
    // Guards the list but not the stream, which no other thread may use meanwhile.
    std::lock_guard lock(FLock);
    FStringList->loadFromBytes(stream.readBytes(stream.remaining()));
}

void TThreadStringList::SaveToStream(qz::ByteStream &stream) {
    std::lock_guard lock(FLock);
    // The bytes are complete before the stream is written to, so a failure while building them
    // leaves the stream untouched.
    stream.writeBytes(FStringList->saveToBytes());
}

qz::StringList::Duplicates TThreadStringList::Duplicates() {
    std::lock_guard lock(FLock);
    return FStringList->duplicates();
}

void TThreadStringList::SetDuplicates(qz::StringList::Duplicates duplicates) {
    std::lock_guard lock(FLock);
    FStringList->setDuplicates(duplicates);
}

int TThreadStringList::Capacity() {
    std::lock_guard lock(FLock);
    // FCapacity is a remembered number that adding lines does not raise: with 10 set and 12 lines
    // this gives 12, and 10 again after two or more are deleted.
    return qMax(FCapacity, FStringList->count());
}

void TThreadStringList::SetCapacity(int capacity) {
    std::lock_guard lock(FLock);
    // Checked before the assignment, so a refused value leaves the old capacity. With 5 lines, 4
    // throws and 5 is accepted; a negative value is refused even for an empty list.
    if (capacity < FStringList->count())
        throw qz::StringListError(
            QStringLiteral("Capacidade da lista fora dos limites (%1)").arg(capacity).toStdString());
    FCapacity = capacity;
}

QString TThreadStringList::CommaText() {
    std::lock_guard lock(FLock);
    return FStringList->commaText();
}

void TThreadStringList::SetCommaText(const QString &text) {
    std::lock_guard lock(FLock);
    FStringList->setCommaText(text);
}

int TThreadStringList::Count() {
    std::lock_guard lock(FLock);
    // True only for the moment of the call; a loop over the lines by index needs LockList around
    // it.
    return FStringList->count();
}

QChar TThreadStringList::Delimiter() {
    std::lock_guard lock(FLock);
    return FStringList->delimiter();
}

void TThreadStringList::SetDelimiter(QChar delimiter) {
    std::lock_guard lock(FLock);
    FStringList->setDelimiter(delimiter);
}

QString TThreadStringList::DelimitedText() {
    std::lock_guard lock(FLock);
    return FStringList->delimitedText();
}

void TThreadStringList::SetDelimitedText(const QString &text) {
    std::lock_guard lock(FLock);
    FStringList->setDelimitedText(text);
}

QString TThreadStringList::Names(int index) {
    std::lock_guard lock(FLock);
    return FStringList->name(index);
}

QString TThreadStringList::Values(const QString &name) {
    std::lock_guard lock(FLock);
    return FStringList->value(name);
}

void TThreadStringList::SetValues(const QString &name, const QString &value) {
    std::lock_guard lock(FLock);
    FStringList->setValue(name, value);
}

QString TThreadStringList::Strings(int index) {
    std::lock_guard lock(FLock);
    // Returned as a copy, which stays valid when another thread changes or deletes the line.
    return FStringList->at(index);
}

void TThreadStringList::SetStrings(int index, const QString &text) {
    std::lock_guard lock(FLock);
    FStringList->at(index); // out of range throws before anything changes
    (*FStringList)[index] = text;
}

// Gives the same text as GetText.
QString TThreadStringList::Text() {
    std::lock_guard lock(FLock);
    return FStringList->text();
}

void TThreadStringList::SetText(const QString &text) {
    std::lock_guard lock(FLock);
    FStringList->setText(text);
}
