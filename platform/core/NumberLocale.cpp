/*
 * Chooses the locale for numbers and applies it to Qt for the process, while the C library is held
 * to the "C" form for the process or, through a scope guard, for one thread.
 */
#include "platform/core/NumberLocale.h"

#include <clocale>
#include <locale.h>

namespace qz {

bool systemLocaleHasNumbers(const QLocale &system) {
    return system.language() != QLocale::C && system.territory() != QLocale::AnyTerritory;
}

QLocale countryLocale(const QString &country) {
    QLocale::Territory t = country.isEmpty() ? QLocale::AnyTerritory : QLocale::codeToTerritory(country);
    // Catches both an empty code and one Qt does not know.
    if (t == QLocale::AnyTerritory) t = QLocale::Brazil;
    return QLocale(QLocale::AnyLanguage, t);
}

QLocale numberLocale(const QString &country) {
    const QLocale system = QLocale::system();
    return systemLocaleHasNumbers(system) ? system : countryLocale(country);
}

void setProcessNumberLocale(const QString &country) {
    QLocale::setDefault(numberLocale(country));
    std::setlocale(LC_NUMERIC, "C");
}

CNumericScope::CNumericScope() {
    // The thread's other categories as they were.
    locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
    if (!base) return;
    locale_t own = newlocale(LC_NUMERIC_MASK, "C", base);
    // A failed newlocale leaves the base to be freed here, and m_own stays null, so the destructor
    // restores nothing.
    if (!own) {
        freelocale(base);
        return;
    }
    m_own = own;
    m_previous = uselocale(own);
}

CNumericScope::~CNumericScope() {
    if (!m_own) return;
    // The previous locale goes back first, as one still in use must not be freed.
    uselocale(static_cast<locale_t>(m_previous));
    freelocale(static_cast<locale_t>(m_own));
}

} // namespace qz
