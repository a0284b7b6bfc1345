// The texts the cash reports show for each row of the statement's report queries.
#include <cmath>

#include "engine/qzDMCaixa.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseTexto.h"
#include "platform/core/DateTime.h"

using qz::Currency;
using qz::db::Dataset;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

QString simNao(bool v) {
    return v ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// The label is decoded as Latin-1, one character per byte, so it has to stay plain ASCII.
QString linhaMoeda(const char *rotulo, Currency v) {
    return QString::fromLatin1(rotulo) + u' ' + MoedaStr(v);
}

} // namespace

// Cuts toward zero to three decimals before formatting, so a quantity is not shown rounded up:
// 2.9996 becomes 2999.6, then 2999, and shows as 2.999.
QString TdmCaixa::TextoQuant(double aQuant) {
    return NumeroAtivo(std::trunc(aQuant * 1000.0) / 1000.0);
}

QString TdmCaixa::NomeTipo(Dataset &aTran) {
    return TipoTranStr(std::uint8_t(aTran.field(QStringLiteral("Tipo")).asInt()));
}

QString TdmCaixa::CancFid(Dataset &aTran) {
    return simNao(aTran.field(QStringLiteral("Cancelado")).asBool()) + QStringLiteral(" / ") +
           simNao(aTran.field(QStringLiteral("FidResgate")).asBool());
}

// Collects the text line by line and joins it at the end, so each empty string in the list becomes
// a blank line and no line break follows the last entry.
QString TdmCaixa::ResumoBobTran(Dataset &aTran) {
    const int tipo = aTran.field(QStringLiteral("Tipo")).asInt();
    const QString id = aTran.field(QStringLiteral("ID")).asString();
    QStringList l;
    l << aTran.field(QStringLiteral("DataHora")).asDateTime().format(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    l << (tipo == ttVenda ? QStringLiteral("Venda  ") : QStringLiteral("Transacao  ")) + id << QString();
    if (aTran.field(QStringLiteral("Cancelado")).asBool())
        l << QStringLiteral("** CANCELADO **") << QString();
    if (aTran.field(QStringLiteral("FidResgate")).asBool())
        l << QStringLiteral("** FIDELIDADE **") << QString();
    // A sale has no banner; another kind gets its name in unaccented capitals between two rows of
    // 20 asterisks.
    if (tipo != ttVenda) {
        const QString estrelas(20, u'*');
        l << estrelas << TiraAcentos(TipoTranStr(std::uint8_t(tipo))).toUpper() << estrelas << QString();
    }
    const QString obs = aTran.field(QStringLiteral("Obs")).asString();
    if (!obs.isEmpty()) l << QString() << QStringLiteral("OBS: ") + obs << QString();
    const QString cliente = aTran.field(QStringLiteral("NomeCliente")).asString();
    if (!cliente.isEmpty()) l << QStringLiteral("C: ") + cliente << QString();
    l << aTran.field(QStringLiteral("Descricao")).asString() << QString();
    const Currency totalFinal = aTran.field(QStringLiteral("TotalFinal")).asCurrency();
    // These three kinds show their total even when it is zero, while the other kinds show it only
    // above zero.
    if (tipo == ttVenda || tipo == ttPagDebito || tipo == ttDevolucao) {
        const Currency desconto = aTran.field(QStringLiteral("Desconto")).asCurrency();
        // The product total and the discount appear only when there is a discount: 100.00 with
        // 10.00 off adds both lines above the total. The total itself is the stored TotalFinal,
        // not a subtraction made here.
        if (desconto > Currency()) {
            l << linhaMoeda("Prod.:", aTran.field(QStringLiteral("Total")).asCurrency());
            l << linhaMoeda("Desc.:", desconto);
        }
        l << linhaMoeda("Total:", totalFinal);
        if (tipo != ttDevolucao) l << linhaMoeda("Pago :", aTran.field(QStringLiteral("Pago")).asCurrency());
    } else if (totalFinal > Currency()) {
        l << linhaMoeda("Total:", totalFinal);
    }
    return l.join(kCRLF);
}

// Both labels are padded to the same width, so the quantities start in the same column.
QString TdmCaixa::ResumoBobProd(Dataset &aProd) {
    return aProd.field(QStringLiteral("Descricao")).asString() + kCRLF + kCRLF +
           QStringLiteral("Est.Min. : ") + TextoQuant(aProd.field(QStringLiteral("EstoqueMin")).asDouble()) +
           kCRLF + QStringLiteral("Est.Atual: ") +
           TextoQuant(aProd.field(QStringLiteral("EstoqueAtual")).asDouble());
}

// Computed from the row's Total and Desconto, without reading TotalFinal: 100.00 less 10.00 gives
// 90.00.
Currency TdmCaixa::TotFinal(Dataset &aVC) {
    return aVC.field(QStringLiteral("Total")).asCurrency() -
           aVC.field(QStringLiteral("Desconto")).asCurrency();
}
