#include "products/RegrasProduto.h"

#include "objects/qzBaseTexto.h"
#include "objects/qzConfig.h"

namespace qz::products {

std::optional<Currency> precoAutomatico(Currency custo, double margem) {
    if (custo <= Currency() || !(margem > 0)) return std::nullopt;
    const Decimal cem = Decimal::fromInt(100);
    return TruncaDecimais(-1, custo.scaled(cem + Decimal::fromDouble(margem), cem, Rounding::Cut));
}

std::optional<double> margemDoPreco(Currency preco, Currency custo) {
    if (preco <= Currency() || custo <= Currency()) return std::nullopt;
    const Currency razao = Currency::fromInt(100).scaled(preco, custo, Rounding::Cut);
    return TruncaDecimais(-1, razao - Currency::fromInt(100)).toDouble();
}

QString erroCodigoBalanca(const QString &codigo) {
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
    if (t.contains(u',')) t = t.remove(u'.').replace(u',', u'.');
    return Currency::tryFromString(t);
}

bool promocaoAtiva(bool promocional, Currency precoPromo, const QDate &inicio, const QDate &fim,
                   const QDate &hoje) {
    if (!promocional || precoPromo <= Currency()) return false;
    if (inicio.isValid() && hoje < inicio) return false;
    return fim.isValid() && hoje <= fim;
}

} // namespace qz::products
