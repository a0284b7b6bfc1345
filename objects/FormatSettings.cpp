/*
 * Keeps the one number format of the program behind a mutex and derives its starting value from
 * the system locale. The first read or write builds that value; later reads get copies, and a
 * write replaces the whole format at once.
 */
#include "objects/FormatSettings.h"

#include <mutex>

#include <QLocale>

#include "platform/core/NumberLocale.h"

namespace qz {

namespace {

std::mutex mutexFormato;

// Call it only with mutexFormato held, since the reference gives direct access to the shared
// format.
FormatSettings &formato() {
    static FormatSettings f = FormatSettings::fromSystemLocale();
    return f;
}

} // namespace

FormatSettings FormatSettings::fromSystemLocale() {
    const QLocale locale = numberLocale();
    FormatSettings f;
    f.currencySymbol = locale.currencySymbol();
    f.decimalSeparator = locale.decimalPoint().isEmpty() ? QChar(u'.') : locale.decimalPoint().at(0);
    f.thousandSeparator = locale.groupSeparator().isEmpty() ? QChar() : locale.groupSeparator().at(0);
    // Where the locale puts the symbol, and whether a space parts it from the number.
    const QString exemplo = locale.toCurrencyString(1.0, QStringLiteral("\u00A4"));
    const qsizetype s = exemplo.indexOf(u'\u00A4');
    const bool antes = s <= exemplo.indexOf(u'1');
    const bool espaco =
        exemplo.contains(u' ') || exemplo.contains(QChar(0x00A0)) || exemplo.contains(QChar(0x202F));
    // "¤ 1,00" gives formats 2 and 9 ("R$ 1", "-R$ 1"), "¤1.00" gives 0 and 1, and "1,00 ¤" gives
    // 3 and 8.
    f.currencyFormat = antes ? (espaco ? 2 : 0) : (espaco ? 3 : 1);
    f.negCurrencyFormat = antes ? (espaco ? 9 : 1) : (espaco ? 8 : 5);
    return f;
}

FormatSettings programFormat() {
    std::lock_guard lock(mutexFormato);
    return formato();
}

void setProgramFormat(const FormatSettings &format) {
    std::lock_guard lock(mutexFormato);
    formato() = format;
}

} // namespace qz
