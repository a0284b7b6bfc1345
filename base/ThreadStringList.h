#pragma once
// A text list for several threads: every operation holds the list's own lock, which the same thread may take
// again. The inner list is unsorted, so its duplicates setting ("ignore") does not stop an Add.
#include <memory>
#include <mutex>

#include <QString>

#include "platform/core/ByteStream.h"
#include "platform/core/StringList.h"

class TThreadStringList {
public:
    TThreadStringList();
    ~TThreadStringList();
    TThreadStringList(const TThreadStringList &) = delete;
    TThreadStringList &operator=(const TThreadStringList &) = delete;

    // Holds the lock until UnlockList; meanwhile the caller may use the inner list directly.
    qz::StringList *LockList();
    void UnlockList();

    int Add(const QString &text);
    void AddStrings(const qz::StringList &list);
    void Delete(int index);
    void Clear();
    void Exchange(int index1, int index2);
    bool Find(const QString &text, int &index);
    void Insert(int index, const QString &text);
    int IndexOf(const QString &text);
    int IndexOfName(const QString &name);
    void Sort();
    // A copy of all lines as one text.
    QString GetText();

    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName);
    // From the stream's position to its end.
    void LoadFromStream(qz::ByteStream &stream);
    void SaveToStream(qz::ByteStream &stream);

    qz::StringList::Duplicates Duplicates();
    void SetDuplicates(qz::StringList::Duplicates duplicates);
    // Room reserved for lines; never below Count. A value below Count throws qz::StringListError.
    int Capacity();
    void SetCapacity(int capacity);
    QString CommaText();
    void SetCommaText(const QString &text);
    int Count();
    QChar Delimiter();
    void SetDelimiter(QChar delimiter);
    QString DelimitedText();
    void SetDelimitedText(const QString &text);
    QString Names(int index);
    QString Values(const QString &name);
    // An empty value removes the line.
    void SetValues(const QString &name, const QString &value);
    QString Strings(int index);
    void SetStrings(int index, const QString &text);
    QString Text();
    void SetText(const QString &text);

private:
    std::recursive_mutex FLock;
    std::unique_ptr<qz::StringList> FStringList;
    int FCapacity = 0;
};
