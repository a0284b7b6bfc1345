/*
 * Calculates automatic prices and markups, checks codes and typed amounts, decides whether a
 * promotion is on and builds the ST text. The functions work on the values they are given and keep
 * nothing between calls. Input they cannot use comes back as an empty optional, false or a
 * message, so the caller decides what to show.
 */
#include "products/RegrasProduto.h"

#include <cmath>

#include <QStringList>

#include "objects/qzBaseTexto.h"
#include "objects/qzConfig.h"

namespace qz::products {

std::optional<Currency> precoAutomatico(Currency custo, double margem) {
    if (custo <= Currency() || !(margem > 0)) return std::nullopt;
    const Decimal cem = Decimal::fromInt(100);
    return TruncaDecimais(-1, custo.scaled(cem + Decimal::fromDouble(margem), cem, Rounding::Cut));
}

// A price of 12.50 over a cost of 10.00 gives 125 − 100 = 25. A price below the cost gives a
// negative markup: 8.00 over 10.00 is −20.
std::optional<double> margemDoPreco(Currency preco, Currency custo) {
    if (preco <= Currency() || custo <= Currency()) return std::nullopt;
    const Currency razao = Currency::fromInt(100).scaled(preco, custo, Rounding::Cut);
    return TruncaDecimais(-1, razao - Currency::fromInt(100)).toDouble();
}

QString erroCodigoBalanca(const QString &codigo) {
    // The length is tested first, so a long code that also has letters gets the length message.
    if (codigo.length() > 6)
        return QStringLiteral(
            "O campo código cotem mais de 6 algarismos, como este campo é enviado para exportação do arquivo "
            "de integração com a balança externa, o mesmo deve ter o máximo de 6 algarismos.");
    for (QChar c : codigo)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return QStringLiteral(
                "O campo código contém letra, como este campo é enviado para exportação do arquivo de "
                "integração com a balança externa, o mesmo deve ter somente números.");
    return QString();
}

bool codigoSatValido(const QString &codigo) {
    for (QChar c : codigo.trimmed())
        if (c < u'0' || c > u'9') return false;
    return true;
}

// With length 6, 42 becomes "000042", while 1234567 keeps its seven digits.
std::optional<QString> codigoAjustado(std::uint32_t codigoNum, int tamanho) {
    if (codigoNum == 0) return std::nullopt;
    return QString::number(codigoNum).rightJustified(tamanho, u'0');
}

bool valorTextoValido(const QString &texto) {
    return SoDigitos(texto).length() <= 10;
}

std::optional<Currency> moedaDoTexto(const QString &texto) {
    QString t = texto.trimmed();
    if (t.isEmpty()) return Currency();
    t.remove(u' ');
    // A comma marks the decimals, so the dots are then thousands separators: "1.234,50" becomes
    // 1234.50. Without a comma the dot is the decimal separator, and "1.234" is read as 1.234.
    if (t.contains(u',')) t = t.remove(u'.').replace(u',', u'.');
    return Currency::tryFromString(t);
}

bool promocaoAtiva(bool promocional, Currency precoPromo, const QDate &inicio, const QDate &fim,
                   const QDate &hoje) {
    if (!promocional || precoPromo <= Currency()) return false;
    if (inicio.isValid() && hoje < inicio) return false;
    return fim.isValid() && hoje <= fim;
}

namespace {

// A share or amount typed with either separator: "40,5" or "40.5".
double valorST(QString texto) {
    // Text that is not a number gives 0, which textoST then leaves out.
    texto = texto.trimmed();
    if (texto.contains(u',')) texto = texto.remove(u'.').replace(u',', u'.');
    return texto.toDouble();
}

QString semZeros(double v, int decimais) {
    QString t = QString::number(v, 'f', decimais);
    // Zeros are cut only after a decimal point, since otherwise 100 without decimals would shrink
    // to 1. With two decimals, 40.5 gives "40,5" and 40 gives "40".
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.')) t.chop(1);
    }
    return t.replace(u'.', u',');
}

} // namespace

TextoST textoST(int modST, const QString &mva, const QString &pauta) {
    const bool porMVA = modST == 4;
    if (!porMVA && modST != 5) return {};
    TextoST r;
    r.Modo = porMVA ? QStringLiteral("por MVA") : QStringLiteral("por Pauta");
    QStringList partes;
    for (QString linha : (porMVA ? mva : pauta).split(u'\n')) {
        linha = linha.trimmed();
        const qsizetype igual = linha.indexOf(u'=');
        // Skips lines without "=" and lines with nothing before it.
        if (igual <= 0) continue;
        const double v = valorST(linha.mid(igual + 1));
        if (!(v > 0.009)) continue;
        const QString uf = linha.left(igual).trimmed();
        // "SP = 40,50" is shown as "SP=40,5%" for MVA, while a Pauta line keeps two decimals, as
        // in "SP=40,50".
        partes << uf + u'=' +
                      (porMVA ? semZeros(v, 2) + u'%' : QString::number(v, 'f', 2).replace(u'.', u','));
    }
    r.Valores = partes.join(QStringLiteral("  "));
    return r;
}

// Any other fuel code passes whatever its shares are.
bool somaGLPValida(const QString &codANP, double pGLP, double pGNn, double pGNi) {
    if (codANP.trimmed() != QLatin1String("210203001")) return true;
    // Shares typed with up to four decimals: 33.3333 + 33.3333 + 33.3334 is 100.
    return std::llround((pGLP + pGNn + pGNi) * 10000) == 1000000;
}

} // namespace qz::products
