#pragma once
// The lines of the sale-in-progress file "ItensME.temp" as the editor recovers them. The file is outside
// input: a line that does not have its eight fields, or a number that is no number, is skipped and logged;
// a file bigger than any sale is not read at all.
#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"

struct TItemTemp {
    std::uint32_t Produto = 0;
    double Quant = 0;
    qz::Currency Unitario;
    qz::Currency Total;
    qz::Currency DescItem;
    double DescPerc = 0;
    bool DescPorPerc = false;
    bool PermSemEstoque = false;
};

// The largest file read (bytes).
constexpr qint64 TamMaxArqTempItens = 1024 * 1024;

// One line; false (with the reason) when it is damaged.
bool LeLinhaTemp(const QString &aLinha, TItemTemp &aItem, QString &aMotivo);
// The good lines of the file, in order; aIgnoradas receives "linha N: motivo" for each line skipped.
std::vector<TItemTemp> LeArqTempItens(const QString &aArquivo, QStringList &aIgnoradas);
