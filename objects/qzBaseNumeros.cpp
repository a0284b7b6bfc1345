/*
 * Converts numbers to and from text in two families: a fixed form with "." that ignores the
 * program's settings, and display forms that take separators and currency patterns from
 * qz::programFormat at each call. Fixo does the decimal rounding of doubles for StrDecPonto,
 * StrUmaDecimal and PercStr, working on digits as text. Money is handled from its integer digits
 * without passing through a double. LeFloatPonto is the strict reader of the fixed form, and
 * StrToFloatPonto wraps it with 0 as fallback.
 */
#include "objects/qzBaseNumeros.h"

#include <charconv>
#include <cmath>

#include <QDateTime>

#include "objects/FormatSettings.h"

namespace {

// The value with the given decimals and "." as separator, rounded half away from zero on its 15 significant
// digits, so that 1.995 gives 2.00 as its decimal text says.
QString Fixo(double Valor, int Decimais) {
    if (std::isnan(Valor)) return QStringLiteral("NAN");
    if (std::isinf(Valor)) return Valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    Decimais = std::clamp(Decimais, 0, 18);
    QString inteiro = QStringLiteral("0");
    if (Valor != 0) {
        // Fifteen significant digits hide the binary error of the double: 1.995 becomes
        // "1.99500000000000e+00", although the stored value is slightly off.
        const QString e = QString::number(std::fabs(Valor), 'e', 14);
        const QString digitos = e.left(1) + e.mid(2, 14);
        const int exp = e.mid(e.indexOf(u'e') + 1).toInt();
        // |Valor| x 10^Decimais = digitos x 10^deslocamento
        const int deslocamento = exp - 14 + Decimais;
        // No digit has to be cut; the places beyond the 15 known digits are filled with zeros.
        if (deslocamento >= 0) {
            inteiro = digitos + QString(deslocamento, u'0');
        } else if (-deslocamento <= 15) {
            // For 1.995 with 2 decimals the shift is 0 - 14 + 2 = -12, so 12 digits are cut: "199"
            // is left, the next digit is 5, and the result is "200", later "2.00". A cut of more
            // than 15 leaves "0", as the value is below a tenth of the last place.
            const int corte = -deslocamento;
            inteiro = digitos.left(15 - corte);
            // With all 15 digits cut, the first one still decides the rounding: 0.006 with 2
            // decimals goes from "0" to "1".
            if (inteiro.isEmpty()) inteiro = QStringLiteral("0");
            if (digitos[15 - corte] >= u'5') inteiro = IncrementaDigitos(inteiro);
        }
        while (inteiro.size() > 1 && inteiro.startsWith(u'0'))
            inteiro.remove(0, 1);
    }
    // Leaves at least one digit before the point: "1" with 2 decimals becomes "001" and then
    // "0.01".
    if (inteiro.size() <= Decimais) inteiro = QString(Decimais + 1 - inteiro.size(), u'0') + inteiro;
    const bool zero = std::all_of(inteiro.begin(), inteiro.end(), [](QChar c) { return c == u'0'; });
    QString out =
        Decimais > 0 ? inteiro.left(inteiro.size() - Decimais) + u'.' + inteiro.right(Decimais) : inteiro;
    // A negative value that rounds to zero loses its sign, so -0.004 gives "0.00" and not "-0.00".
    return (Valor < 0 && !zero) ? u'-' + out : out;
}

QString Agrupa(const QString &inteiro, QChar separador) {
    if (separador.isNull()) return inteiro;
    QString out;
    for (qsizetype i = 0; i < inteiro.size(); ++i) {
        // Counts from the right end: "1234567" gets a separator where 6 and 3 digits remain.
        if (i > 0 && (inteiro.size() - i) % 3 == 0) out += separador;
        out += inteiro[i];
    }
    return out;
}

// Fills a pattern in one pass: "-$ 1" with "R$" and "12,50" gives "-R$ 12,50". Inserted text is
// not scanned again, so the "$" in the symbol and a 1 in the number stay as they are; successive
// replacements would damage them.
QString Padrao(const char *padrao, const QString &simbolo, const QString &numero) {
    QString out;
    for (const char *p = padrao; *p; ++p) {
        if (*p == '$')
            out += simbolo;
        else if (*p == '1')
            out += numero;
        else
            out += QLatin1Char(*p);
    }
    return out;
}

// A number in the program's format: digits with at most one decimal separator.
std::optional<qz::Currency> LeNumeroPrograma(const QString &S, QChar separador) {
    if (S.isEmpty() || S.count(separador) > 1) return std::nullopt;
    QString t;
    for (const QChar c : S) {
        if (c >= u'0' && c <= u'9')
            t += c;
        else if (c == separador)
            t += u'.';
        else
            return std::nullopt;
    }
    return qz::Currency::tryFromString(t);
}

} // namespace

QString FloatToStrPonto(double Valor) {
    if (std::isnan(Valor)) return QStringLiteral("NAN");
    if (std::isinf(Valor)) return Valor < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const QString e = QString::number(std::fabs(Valor), 'e', 14);
    // Qt writes the exponent with two digits or more, so it is read back and written again with
    // four to keep the record width. NAN and INF leave earlier as shorter texts, which
    // LeFloatPonto does not accept.
    const int exp = e.mid(e.indexOf(u'e') + 1).toInt();
    return QChar(Valor < 0 ? u'-' : u' ') + e.left(16) + u'E' + QChar(exp < 0 ? u'-' : u'+') +
           QStringLiteral("%1").arg(std::abs(exp), 4, 10, QChar(u'0'));
}

std::optional<double> LeFloatPonto(QStringView S) {
    qsizetype i = 0;
    while (i < S.size() && S[i].unicode() <= u' ')
        ++i;
    const QStringView t = S.mid(i);
    // Sign, digits with an optional "." part, optional exponent: nothing else.
    qsizetype j = 0;
    const auto digitos = [&] {
        const qsizetype inicio = j;
        while (j < t.size() && t[j] >= u'0' && t[j] <= u'9')
            ++j;
        return j - inicio;
    };
    if (j < t.size() && (t[j] == u'+' || t[j] == u'-')) ++j;
    qsizetype n = digitos();
    if (j < t.size() && t[j] == u'.') {
        ++j;
        n += digitos();
    }
    // Digits may stand on either side of the point, so "5." and ".5" pass, but a lone sign or
    // point does not.
    if (n == 0) return std::nullopt;
    if (j < t.size() && (t[j] == u'E' || t[j] == u'e')) {
        ++j;
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-')) ++j;
        if (digitos() == 0) return std::nullopt;
    }
    // Blanks are skipped in front only; a trailing one makes the text unreadable.
    if (j != t.size()) return std::nullopt;
    // Quantity and percentage texts become doubles, the type of their columns: the nearest double to the
    // decimal text, converted on the stack for the usual short text.
    if (t.size() < 64) {
        char texto[64];
        qsizetype tamanho = 0;
        // std::from_chars refuses a leading plus sign, so it is left out; one in the exponent is
        // accepted.
        for (qsizetype k = t[0] == u'+' ? 1 : 0; k < t.size(); ++k)
            texto[tamanho++] = char(t[k].unicode());
        double v = 0;
        const std::from_chars_result r = std::from_chars(texto, texto + tamanho, v);
        if (r.ec == std::errc() && r.ptr == texto + tamanho && std::isfinite(v)) return v;
    }
    // Reached by texts of 64 characters or more and by those the quick path could not turn into a
    // finite number.
    bool ok = false;
    const double v = t.toLatin1().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A result of 0 may be a real zero or an unreadable text; a caller that must tell them apart needs
// LeFloatPonto.
double StrToFloatPonto(const QString &S) {
    return LeFloatPonto(S).value_or(0);
}

QString NumeroAtivo(double Valor) {
    return QString::number(Valor, 'g', 15).replace(u'.', qz::programFormat().decimalSeparator);
}

QString NumeroAtivo(qz::Currency Valor) {
    return Valor.toString().replace(u'.', qz::programFormat().decimalSeparator);
}

QString MoedaToStrPonto(qz::Currency Valor) {
    const qz::Decimal d = Valor.toDecimal();
    if (d.isZero()) return QStringLiteral(" 0.00000000000000E+0000");
    QString digitos = QString::number(d.mantissa());
    // The exponent of the leading digit: mantissa 125 with exponent -1 has 3 digits, so 3 - 1 - 1
    // = 1, written as 1.25 with E+0001.
    int exp = int(digitos.size()) - 1 + d.exponent();
    if (digitos.size() > 15) {
        // The negative exponent moves the digits past the fifteenth behind the point, and rounding
        // to 0 decimals removes them. The sign is left out here and added at the end.
        const qz::Decimal cortado =
            qz::Decimal::of(false, d.mantissa(), 15 - int(digitos.size())).rounded(0, qz::Rounding::HalfEven);
        digitos = cortado.toString();
        if (digitos.size() > 15) { // 999…9 rounded up to 1000…0
            ++exp;
            digitos.truncate(15);
        }
    }
    digitos = digitos.leftJustified(15, u'0');
    return QChar(d.isNegative() ? u'-' : u' ') + digitos.left(1) + u'.' + digitos.mid(1) + u'E' +
           QChar(exp < 0 ? u'-' : u'+') + QStringLiteral("%1").arg(std::abs(exp), 4, 10, QChar(u'0'));
}

QString StrDecPonto(double Valor, int Decimais) {
    return Fixo(Valor, Decimais);
}

QString StrUmaDecimal(double Valor) {
    QString t = Fixo(Valor, 1);
    if (t.endsWith(QStringLiteral(".0"))) t.chop(2);
    return t;
}

QString MoedaStr(qz::Currency Valor) {
    const qz::FormatSettings f = qz::programFormat();
    const int decimais = std::clamp(f.currencyDecimals, 0, 18);
    const std::int64_t raw = Valor.raw();
    // Negated as unsigned, because the smallest 64-bit value has no positive counterpart in the
    // signed type.
    const std::uint64_t magnitude = raw < 0 ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
    std::uint64_t inteiro = magnitude / qz::Currency::Scale;
    QString fracao = QStringLiteral("%1").arg(magnitude % qz::Currency::Scale, 4, 10, QChar(u'0'));
    if (decimais < 4) {
        // Half away from zero, as the money value is exact.
        std::uint64_t escala = 1;
        for (int i = decimais; i < 4; ++i)
            escala *= 10;
        // Rounds the whole amount before splitting it, so a carry reaches the integer part. For
        // 0.9950 with 2 decimals, 9950 / 100 gives 99 with remainder 50, which rounds to 100 and
        // splits into 1 and "00".
        std::uint64_t q = magnitude / escala;
        if ((magnitude % escala) * 2 >= escala) ++q;
        std::uint64_t potencia = 1;
        for (int i = 0; i < decimais; ++i)
            potencia *= 10;
        inteiro = q / potencia;
        fracao = decimais ? QStringLiteral("%1").arg(q % potencia, decimais, 10, QChar(u'0')) : QString();
    } else {
        fracao += QString(decimais - 4, u'0');
    }
    QString numero = Agrupa(QString::number(inteiro), f.thousandSeparator);
    if (decimais > 0) numero += f.decimalSeparator + fracao;
    const bool zero =
        inteiro == 0 && std::all_of(fracao.begin(), fracao.end(), [](QChar c) { return c == u'0'; });
    // The position in each list is the value of the format setting, so the order must stay; the
    // clamps below keep an out-of-range setting inside the lists.
    static constexpr const char *Positivos[] = {"$1", "1$", "$ 1", "1 $"};
    static constexpr const char *Negativos[] = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                                "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                                "$ -1", "1- $", "($ 1)", "(1 $)"};
    // numero comes from the magnitude, so the sign comes from the pattern alone. An amount that
    // rounds to zero takes the positive pattern.
    if (raw < 0 && !zero)
        return Padrao(Negativos[std::clamp(f.negCurrencyFormat, 0, 15)], f.currencySymbol, numero);
    return Padrao(Positivos[std::clamp(f.currencyFormat, 0, 3)], f.currencySymbol, numero);
}

QString PercStr(double Valor) {
    const QChar separador = qz::programFormat().decimalSeparator;
    QString t = Fixo(Valor, 2);
    t.replace(u'.', separador);
    // Stops at the separator so that zeros of the integer part survive: "10,00" shrinks to "10,"
    // and then "10", not to "1".
    while (!t.isEmpty() && t.endsWith(u'0')) {
        t.chop(1);
        if (t.endsWith(separador)) {
            t.chop(1);
            break;
        }
    }
    if (t.isEmpty()) t = QStringLiteral("0");
    return t + u'%';
}

qz::Currency LimpaValorMoeda(qz::Currency Valor) {
    const QChar separador = qz::programFormat().decimalSeparator;
    QString t = Valor.toString();
    t.replace(u'.', separador);
    QString limpo;
    for (const QChar c : t)
        if ((c >= u'0' && c <= u'9') || c == u',' || c == u'.') limpo += c;
    return LeNumeroPrograma(limpo, separador).value_or(qz::Currency());
}

// Padrao answers for blank text only; "N" or an unreadable word gives false even when Padrao is
// true.
bool TextoToBool(const QString &S, bool Padrao) {
    const QString t = S.trimmed();
    if (t.isEmpty()) return Padrao;
    if (t.compare(u"S", Qt::CaseInsensitive) == 0 || t.compare(u"Y", Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok && n > 0;
}

// Not trimmed, unlike TextoToBool, and with another set of words: "SIM" is true here and false
// there, "2" the reverse.
bool TextoVerdadeiro(const QString &S) {
    static const QStringList verdadeiros = {
        QStringLiteral("T"), QStringLiteral("TRUE"), QStringLiteral("S"),  QStringLiteral("SIM"),
        QStringLiteral("1"), QStringLiteral("Y"),    QStringLiteral("YES")};
    return verdadeiros.contains(S.toUpper());
}

QString MinutosToHMS(double Minutos) {
    const double m = std::fabs(Minutos);
    if (m <= 0.000001) return QStringLiteral("00:00:00");
    // Each part is cut from the total: 90.5 minutes give 1 hour, 30 minutes and 5430 mod 60 = 30
    // seconds, "01:30:30". Hours do not wrap at a day, so 1500 minutes give "25:00:00".
    const auto h = std::int64_t(std::trunc(m / 60));
    const auto mi = std::int64_t(std::trunc(std::fmod(m, 60)));
    const auto s = std::int64_t(std::trunc(std::fmod(m * 60, 60)));
    QString out;
    if (h != 0 || mi != 0 || s != 0) {
        const auto dois = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); };
        out = dois(h) + u':' + dois(mi) + u':' + dois(s);
    }
    return Minutos < 0 ? u'-' + out : out;
}

double FusoHorarioDias() {
    // Integer division drops part hours toward zero: an offset of 5:30 counts as 5. Three hours
    // behind UTC give -3 / 24 = -0.125.
    const int horas = QDateTime::currentDateTime().offsetFromUtc() / 3600;
    return horas / 24.0;
}

QString IncrementaDigitos(QString digitos) {
    // Carries from the right, turning each 9 into 0 until another digit takes the one. The text
    // grows only when no such digit exists, and an empty text becomes "1".
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] != u'9') {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
        digitos[i] = u'0';
    }
    return u'1' + digitos;
}
