#pragma once
// The program's number format: currency symbol, decimals and separators that money and percent texts use. It
// starts from the system's locale (the store's country's where that is C: numberLocale); the configuration
// replaces it when the store has a format of its own.
#include <QChar>
#include <QString>

namespace qz {

struct FormatSettings {
    QString currencySymbol;
    int currencyDecimals = 2;
    QChar decimalSeparator = u',';
    // QChar() for none.
    QChar thousandSeparator = u'.';
    // Where the symbol goes: 0 "R$1", 1 "1R$", 2 "R$ 1", 3 "1 R$".
    int currencyFormat = 2;
    // Negative amounts, the sixteen forms of the system: 0 "(R$1)", 1 "-R$1", 2 "R$-1", 3 "R$1-", 4 "(1R$)",
    // 5 "-1R$", 6 "1-R$", 7 "1R$-", 8 "-1 R$", 9 "-R$ 1", 10 "1 R$-", 11 "R$ 1-", 12 "R$ -1", 13 "1- R$",
    // 14 "(R$ 1)", 15 "(1 R$)".
    int negCurrencyFormat = 9;

    static FormatSettings fromSystemLocale();
};

// Thread-safe copies of the one program-wide format.
FormatSettings programFormat();
void setProgramFormat(const FormatSettings &format);

} // namespace qz
