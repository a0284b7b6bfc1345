/*
 * Turns stored transaction data into the text and icon numbers a list cell draws. The description
 * functions split the summary through linhas(), so quantities, items and visible lines keep the
 * same line numbers. TextoTotal pads its text to one line for each entry of the payment list, and
 * IconesPagamento returns one number for each entry in the same order, which lets the icons sit
 * beside the lines.
 */
#include "shell/CelulasTran.h"

#include "objects/qzBaseNumeros.h"

namespace {

constexpr int MaxDescricao = 500;

QStringList linhas(const QString &aTexto) {
    QString t = aTexto;
    // The pair goes first: replacing a lone CR before it would turn one CRLF into two breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // Only one final break is dropped: "a\n\n" still gives "a" and an empty line.
    if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    if (t.isEmpty()) return {};
    return t.split(QLatin1Char('\n'));
}

// Digits, comma and point only, as the cell shows amounts.
QString soNumero(const QString &s) {
    QString out;
    for (QChar c : s)
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.')) out += c;
    return out;
}

} // namespace

QStringList QuantidadesDaDescricao(const QString &aTexto) {
    QStringList out;
    for (const QString &l : linhas(aTexto)) {
        // For "3 X Café" x is 2, so the quantity is "3" and the item, taken from position 3, is
        // "Café".
        const int x = l.toUpper().indexOf(QLatin1Char('X'));
        out << (x < 0 ? QString() : l.left(x).trimmed());
    }
    return out;
}

QStringList ItensDaDescricao(const QString &aTexto) {
    QStringList out;
    for (const QString &l : linhas(aTexto)) {
        const int x = l.toUpper().indexOf(QLatin1Char('X'));
        // Without an X, x is -1 and the text is taken from position 0, which is the whole line.
        out << l.mid(x + 1, MaxDescricao).trimmed();
    }
    return out;
}

bool DescricaoTemMais(const QString &aTexto, int aMaxLinhas) {
    return linhas(aTexto).size() > aMaxLinhas;
}

QString DescricaoVisivel(const QString &aTexto, int aMaxLinhas, bool aExpandido) {
    QStringList l = linhas(aTexto);
    // A negative limit counts as zero lines.
    if (!aExpandido && l.size() > aMaxLinhas) l = l.mid(0, qMax(0, aMaxLinhas));
    return l.join(QLatin1Char('\n'));
}

QString TextoTotal(qz::Currency aTotal, qz::Currency aSubtotal, qz::Currency aDesconto,
                   const QString &aIdsPagto, const TOpcoesTotal &aOpcoes, qz::Currency aOutDesp) {
    QString texto = MoedaStr(aTotal);
    // Leaves before the clearing below, so with both options off a zero total is still shown.
    if (!aOpcoes.DescTot && !aOpcoes.MeioPagTot) return texto;
    const bool linhaDesconto = aOpcoes.DescTot && !aDesconto.isZero();
    const bool outras = aOpcoes.DescTot && !aOutDesp.isZero();
    // A zero total shows as blank unless a discount line will explain it.
    if (aTotal.isZero() && !linhaDesconto) texto.clear();
    if (linhaDesconto || outras) {
        texto += QStringLiteral("\n(") + soNumero(MoedaStr(aSubtotal));
        if (linhaDesconto) texto += QStringLiteral(" - ") + soNumero(MoedaStr(aDesconto));
        if (outras) texto += QStringLiteral(" + ") + soNumero(MoedaStr(aOutDesp));
        texto += QStringLiteral(")");
    }
    if (aOpcoes.MeioPagTot) {
        // Counts the entries as IconesPagamento does; an empty list has none, although split would
        // return one empty part.
        const qsizetype entradas = aIdsPagto.isEmpty() ? 0 : aIdsPagto.split(QLatin1Char(',')).size();
        qsizetype n = texto.isEmpty() ? 0 : texto.count(QLatin1Char('\n')) + 1;
        // With a one-line total and "1,2,3", n starts at 1 and two lines are added. With empty
        // text the first line is a single space, without a break.
        for (; n < entradas; ++n)
            texto += (texto.isEmpty() && n == 0) ? QStringLiteral(" ") : QStringLiteral("\n ");
    }
    return texto;
}

std::vector<int> IconesPagamento(const QString &aIdsPagto,
                                 const std::function<int(int aEspecie)> &aImgIndex) {
    std::vector<int> out;
    if (aIdsPagto.isEmpty()) return out;
    for (const QString &e : aIdsPagto.split(QLatin1Char(','))) {
        const QString t = e.trimmed();
        if (t.compare(QLatin1String("d"), Qt::CaseInsensitive) == 0)
            out.push_back(5);
        else if (t.compare(QLatin1String("c"), Qt::CaseInsensitive) == 0)
            out.push_back(4);
        else {
            bool ok = false;
            const int id = t.toInt(&ok);
            // An entry without a picture still pushes -1, so later icons keep their lines.
            out.push_back(ok && aImgIndex ? aImgIndex(id) : -1);
        }
    }
    return out;
}
