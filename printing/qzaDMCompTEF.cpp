// The card vouchers and the customer account receipt of the receipt module: fixed layouts, not templates of
// table Doc. The card rows and settings are read through the database, as the card screens wrote them.
#include <optional>
#include <vector>

#include "base/qzDebugLog.h"
#include "objects/qzConfig.h"
#include "objects/qzLang.h"
#include "platform/core/Guid.h"
#include "platform/report/Report.h"
#include "platform/report/print/PrinterOutput.h"
#include "printing/LayoutsTEF.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "shell/Dados.h"

using qz::report::Report;

namespace {

// The settings of the store's TEF row that the vouchers use.
struct ConfigVoucher {
    int tamImp = 0;
    int layoutCli = 0;
    int layoutLoja = 0;
    QString impressora;
};

// Only the first row in index order counts. An empty table gives nullopt, which the callers take
// to mean that there is nothing to print.
std::optional<ConfigVoucher> leConfigVoucher(qz::db::Database &aDB) {
    qz::db::Table t(aDB, QStringLiteral("TEF_Config"), QStringLiteral("IID"));
    t.open();
    t.first();
    if (t.eof()) return std::nullopt;
    return ConfigVoucher{t.field(QStringLiteral("TamImp")).asInt(),
                         t.field(QStringLiteral("LayoutImpCli")).asInt(),
                         t.field(QStringLiteral("LayoutImpLoja")).asInt(),
                         t.field(QStringLiteral("Impressora")).asString().trimmed()};
}

// The UIDs of the card rows whose column aCampo (index aIndice) is the GUID aID, in index order.
std::vector<QString> linhasTEF(qz::db::Database &aDB, const QString &aIndice, const QString &aID) {
    // An aID that is not a GUID gives an empty list rather than an error. The key is the parsed
    // GUID written out again, so the lookup does not depend on how the caller spelled it.
    std::vector<QString> res;
    const std::optional<qz::Guid> uid = qz::Guid::tryParse(aID.trimmed());
    if (!uid) return res;
    qz::db::Table t(aDB, QStringLiteral("TEF_Tran"), aIndice);
    t.open();
    const qz::Variant chave(uid->toString());
    // Equal lower and upper bounds limit the cursor to the rows of this one key. The UIDs are
    // collected first and printed later, each through a cursor of its own.
    t.setRange({chave}, {chave});
    for (t.first(); !t.eof(); t.next())
        res.push_back(t.field(QStringLiteral("UID")).asString());
    return res;
}

} // namespace

// Prints one copy for one card row. The table is limited to that row and attached as dbTEF before
// prepare, which reads it. It is declared before the report, so it outlives the report that refers
// to it.
void TdmComp::imprimeLayoutTEF(const LayoutTEF &aLayout, const QString &aUID, const QString &aImpressora) {
    qz::db::Table tef(FDados.Db(), QStringLiteral("TEF_Tran"), QStringLiteral("IUID"));
    tef.open();
    const qz::Variant chave(aUID);
    tef.setRange({chave}, {chave});
    Report rep;
    rep.load(ModeloLayoutTEF(aLayout), QString::fromLatin1(aLayout.nome));
    rep.attach(QStringLiteral("dbTEF"), tef);
    rep.prepare();
    qz::report::PrinterOutput::print(rep.prepared(), ImpressoraPronta(aImpressora));
}

// The customer's copy comes first, then the store's. Each is chosen from its own layout number and
// the shared paper size, and a copy for which no layout is found is skipped without stopping the
// other.
void TdmComp::imprimeCopiasTEF(const QString &aUID) {
    const std::optional<ConfigVoucher> cfg = leConfigVoucher(FDados.Db());
    if (!cfg) return;
    if (const LayoutTEF *l = EscolheLayoutTEF(CopiaTEF::Cliente, cfg->layoutCli, cfg->tamImp))
        imprimeLayoutTEF(*l, aUID, cfg->impressora);
    if (const LayoutTEF *l = EscolheLayoutTEF(CopiaTEF::Loja, cfg->layoutLoja, cfg->tamImp))
        imprimeLayoutTEF(*l, aUID, cfg->impressora);
}

// With iTipoOper 0, aID is looked up through the ITran index, otherwise through IUID as the card
// row itself. Only the first match is printed; ImprimeTEFVenda covers all of them.
void TdmComp::ImprimeTEF(const QString &aID, int iTipoOper) {
    if (!leConfigVoucher(FDados.Db())) return;
    const std::vector<QString> linhas =
        linhasTEF(FDados.Db(), iTipoOper == 0 ? QStringLiteral("ITran") : QStringLiteral("IUID"), aID);
    if (linhas.empty()) return;
    imprimeCopiasTEF(linhas.front());
}

// A sale paid with several cards has several rows under the same key, and each gets its own pair
// of copies.
void TdmComp::ImprimeTEFVenda(const QString &aID) {
    if (!leConfigVoucher(FDados.Db())) return;
    for (const QString &uid : linhasTEF(FDados.Db(), QStringLiteral("ITran"), aID))
        imprimeCopiasTEF(uid);
}

void TdmComp::ImprimeTEFCanc(const QString &aID, int iTipoOper) {
    (void)iTipoOper;
    const std::optional<ConfigVoucher> cfg = leConfigVoucher(FDados.Db());
    if (!cfg) return;
    // The cancellation layout depends on the paper size alone; the customer and store layout
    // numbers are not consulted. The same layout is printed twice below, for the first matching
    // row.
    const LayoutTEF *l = LayoutCancTEF(cfg->tamImp);
    const std::vector<QString> linhas = linhasTEF(FDados.Db(), QStringLiteral("IUID"), aID);
    if (!l || linhas.empty()) return;
    for (int copia = 0; copia < 2; ++copia)
        imprimeLayoutTEF(*l, linhas.front(), cfg->impressora);
}

// Builds a positive and a negative pattern separated by a semicolon: symbol R$ with 2 decimals
// gives R$0.00;-R$0.00. A negative count is treated as zero.
QString TdmComp::FormatoCC(const QString &aSimbolo, int aDecimais) {
    const QString numero = QStringLiteral("0.") + QString(qMax(0, aDecimais), u'0');
    return aSimbolo + numero + QStringLiteral(";-") + aSimbolo + numero;
}

// The value is rounded before its sign is read, so -0.004 with 2 decimals shows as zero without a
// minus. The sign goes before the symbol: -12.50 with R$ and a comma becomes -R$12,50. Decimals
// are held between 0 and 4.
QString TdmComp::TextoCC(qz::Currency aValor, const QString &aSimbolo, int aDecimais, QChar aSepDecimal) {
    const int decimais = qBound(0, aDecimais, 4);
    const qz::Currency v = aValor.rounded(decimais);
    QString numero = (v.raw() < 0 ? qz::Currency::fromRaw(-v.raw()) : v).toString(decimais);
    numero.replace(u'.', aSepDecimal);
    return (v.raw() < 0 ? QStringLiteral("-") : QString()) + aSimbolo + numero;
}

// Prints nothing and says nothing when the transaction is not found or no printer is set for this
// receipt type.
void TdmComp::ImprimeCC(const QString &aID, bool aVisualiza) {
    (void)aVisualiza;
    if (!Localiza(aID)) return;
    const TqzConfig &cfg = ConfigGlobal();
    const QString simbolo = cfg.fmt_simbmoeda_norm();
    const int decimais = cfg.fmt_decimais_norm();
    const QChar sep = cfg.fmt_sep_decimal_norm();
    const QString impressora = gRecibo().Impressora(TipoDocRecibo::PgDebito);
    if (impressora.trimmed().isEmpty()) return;
    LogDebug(QStringLiteral("tDMComp.ImprimeCC - aTran: ") + aID);
    LogDebug(QStringLiteral("tDMComp.ImprimeCC - formato: ") + FormatoCC(simbolo, decimais));

    const QString lingua = EhLinguaEN()   ? QStringLiteral("EN")
                           : EhLinguaES() ? QStringLiteral("ES")
                                          : QStringLiteral("PT");
    const QString papel = gRecibo().RelCXBobina() ? QStringLiteral("Bob") : QStringLiteral("A4");
    Report rep;
    // The template is a Qt resource chosen by paper and language, for example reciboCC_Bob_PT.xml
    // for a roll in Portuguese.
    rep.loadFromFile(QStringLiteral(":/templates/reciboCC_%1_%2.xml").arg(papel, lingua));
    const bool semObs = tTran.field(QStringLiteral("Obs")).asString().trimmed().isEmpty();
    qz::db::Table config(FDados.Db(), QStringLiteral("Config"));
    config.open();
    config.first();
    // The end-of-table test has to come first, so that the footer is read only when the Config
    // table has a row.
    const bool semRodape =
        config.eof() || config.field(QStringLiteral("RecRodape")).asString().trimmed().isEmpty();
    // The callback holds references to locals of this method, so the report must be prepared
    // before the method returns. It blanks out the notes with their label, and the footer, when
    // they have no text to show.
    rep.setBeforePrint([&](qz::report::ReportObject &o) {
        // Memos named cc<field> show that amount of the transaction in the receipt's own format.
        if (o.name.startsWith(QStringLiteral("cc")))
            o.text = TextoCC(tTran.field(o.name.mid(2)).asCurrency(), simbolo, decimais, sep);
        else if ((semObs && (o.name == QStringLiteral("lbObs") || o.name == QStringLiteral("Obs"))) ||
                 (semRodape && o.name == QStringLiteral("RecRodape")))
            o.visible = false;
    });
    LoadCustomPrepare(rep);
    qz::report::PrinterOutput::print(rep.prepared(), ImpressoraPronta(impressora));
}
