#pragma once
// A named shared block through which the main window hands a text (the start-up JSON document) to other
// processes. Layout from the start of the block: the text's length in decimal digits, "|", the text in
// Windows-1252; after it whatever the block held before (zeros in a block never written). No lock.
#include <memory>

#include <QString>

namespace qz::os {
class SharedMemory;
}

class TqzMMF {
public:
    static inline const QString NomeDataJson = QStringLiteral("mmfQelDataJson");
    static constexpr qsizetype TamanhoDataJson = 100000;

    // Creates the block, or attaches to an existing block of that name (whose size then holds). A block that
    // cannot be had leaves no view: get reads "" and write does nothing.
    TqzMMF(const QString &name, qsizetype size);
    ~TqzMMF();
    TqzMMF(const TqzMMF &) = delete;
    TqzMMF &operator=(const TqzMMF &) = delete;

    bool hasView() const;
    qsizetype size() const;

    // False, with nothing written, when there is no view or prefix and text do not fit the block.
    bool write(const QString &text);
    QString get() const;

private:
    std::unique_ptr<qz::os::SharedMemory> m_block;
};
