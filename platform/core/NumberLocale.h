#pragma once
// The locale that numbers on screen follow, never the C locale: a PC whose system locale is C or POSIX (a
// service, a bare session) or names no country reads and shows amounts as the store's country does. Files
// for other programs never follow a locale at all: the C library's numbers stay in the C form.
#include <QLocale>
#include <QString>

namespace qz {

// The system's locale, unless it is C/POSIX or names no country; then the locale of the country (an ISO
// code, "BR" when empty or unknown).
QLocale numberLocale(const QString &country = QString());
// The locale of a country (an ISO code; Brazil's when empty or unknown).
QLocale countryLocale(const QString &country);
// Whether the system's locale gives numbers by itself (not C/POSIX, and a country).
bool systemLocaleHasNumbers(const QLocale &system = QLocale::system());
// For the whole process: Qt's default locale becomes numberLocale(country) and the C library's LC_NUMERIC
// "C" (Qt's construction of the application sets it from the environment).
void setProcessNumberLocale(const QString &country = QString());

// The C library's numbers in the C form on this thread while the guard lives (for libraries that print
// with printf into files).
class CNumericScope {
public:
    CNumericScope();
    ~CNumericScope();
    CNumericScope(const CNumericScope &) = delete;
    CNumericScope &operator=(const CNumericScope &) = delete;

private:
    void *m_previous = nullptr;
    void *m_own = nullptr;
};

} // namespace qz
