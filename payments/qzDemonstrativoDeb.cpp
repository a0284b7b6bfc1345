/*
 * Builds a customer's debt statement and prints it on a receipt roll or on a sheet. The debt is
 * first copied into two in-memory tables, a one-row header and one row per item, and a template
 * chosen by language and current-account mode is then prepared from them. The roll version is
 * exported as text and printed through a temporary file; the sheet version goes to the printer as
 * prepared pages. The tables belong to one shared instance and are refilled by each load, so
 * loading has to come before preparing, and a second load replaces the data of the first.
 */
#include "payments/qzDemonstrativoDeb.h"

#include <QFile>
#include <QRandomGenerator>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "objects/qzConfig.h"
#include "objects/qzDebito.h"
#include "objects/qzLang.h"
#include "platform/core/CodePage.h"
#include "platform/db/Query.h"
#include "platform/report/MoneyFormatRule.h"
#include "platform/report/Report.h"
#include "platform/report/TextExport.h"
#include "platform/report/print/PrinterOutput.h"
#include "printing/ImpressoraTexto.h"
#include "printing/qzaConfigRecibo.h"
#include "shell/Dados.h"

using qz::Currency;
using qz::db::FieldType;

namespace {

constexpr int TipoItemFreteDem = 6;

// Ends up in the template file name, so it can only return a suffix from this fixed set: "pt" or
// "PT" gives "pt", while an unknown language such as "FR" falls back to "en".
QString sufixoLingua(const QString &aLingua) {
    if (aLingua.compare(QLatin1String("PT"), Qt::CaseInsensitive) == 0) return QStringLiteral("pt");
    if (aLingua.compare(QLatin1String("ES"), Qt::CaseInsensitive) == 0) return QStringLiteral("es");
    return QStringLiteral("en");
}

QString linguaAtual() {
    return TqzLang::Get().GetLang();
}

// The texts the templates show only for some lines or totals, by language.
struct TextosDem {
    const char *totDebito;
    const char *totCredito;
    const char *pagBob;
    const char *pagFolha;
};

// The texts are static, so the reference Carrega keeps stays valid. Their bytes are UTF-8 and must
// go through QString::fromUtf8 to keep the accents.
const TextosDem &textos(const QString &aLingua) {
    static const TextosDem pt{"Valor total em débito: ", "Valor total em crédito", "Pagameto de Débito",
                              "Pagamento de débito"};
    static const TextosDem es{"Valor total en deuda: ", "Valor total en crédito", "Pago de Deuda",
                              "Pago de deuda"};
    static const TextosDem en{"Total amount due: ", "Total amount in credit", "Debt Payment", "Debt payment"};
    const QString s = sufixoLingua(aLingua);
    return s == u"pt" ? pt : s == u"es" ? es : en;
}

// Three decimals with the useless zeros cut: 1.500 gives "1.5" and 10.000 gives "10". The loop
// stops once the point is gone, so the zero of 10 survives. The configured separator goes in last
// because the loop looks for a point.
QString textoQuantDem(double q) {
    QString s = QString::number(q, 'f', 3);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s.replace(u'.', ConfigGlobal().fmt_sep_decimal_norm());
}

} // namespace

// Carrega finds these fields by name, so a field renamed here has to be renamed there as well.
// Quant keeps the number and QuantTxt the same quantity ready to show.
TdmDemonstrativoDeb::TdmDemonstrativoDeb()
    : mtCab(QStringLiteral("mtCab")), mtItem(QStringLiteral("mtItem")) {
    mtCab.addField(QStringLiteral("Cliente"), FieldType::WideString, 200);
    mtCab.addField(QStringLiteral("deb"), FieldType::Money);
    mtCab.addField(QStringLiteral("valorDebito"), FieldType::Double);
    mtCab.addField(QStringLiteral("RecNomeLoja"), FieldType::WideString, 200);
    mtCab.addField(QStringLiteral("DataHora"), FieldType::DateTime);
    mtCab.addField(QStringLiteral("TotDeb"), FieldType::Money);
    mtCab.addField(QStringLiteral("TotSaldoCC"), FieldType::Money);
    mtCab.addField(QStringLiteral("RotuloBob"), FieldType::WideString, 100);
    mtItem.addField(QStringLiteral("Codigo"), FieldType::String, 30);
    mtItem.addField(QStringLiteral("Descr"), FieldType::WideString, 200);
    mtItem.addField(QStringLiteral("DataCompra"), FieldType::DateTime);
    mtItem.addField(QStringLiteral("Quant"), FieldType::Double);
    mtItem.addField(QStringLiteral("QuantTxt"), FieldType::WideString, 30);
    mtItem.addField(QStringLiteral("ValorCompra"), FieldType::Money);
    mtItem.addField(QStringLiteral("ValorDeb"), FieldType::Money);
    mtItem.addField(QStringLiteral("Tran"), FieldType::Int32);
    mtItem.addField(QStringLiteral("ValorCC"), FieldType::Money);
    mtItem.addField(QStringLiteral("SaldoCC"), FieldType::Money);
    mtItem.addField(QStringLiteral("PagDebBob"), FieldType::WideString, 50);
    mtItem.addField(QStringLiteral("PagDebFolha"), FieldType::WideString, 50);
}

TdmDemonstrativoDeb::~TdmDemonstrativoDeb() = default;

// Built on the first call and kept until the program ends; its callers share the same two tables.
TdmDemonstrativoDeb &TdmDemonstrativoDeb::Get() {
    static TdmDemonstrativoDeb dm;
    return dm;
}

// With current account on and Spanish this gives ":/templates/repDemDebBobCC_es.xml"; with it off
// the "CC" part is empty.
QString TdmDemonstrativoDeb::repBob(bool aContaCorrente, const QString &aLingua) {
    return QStringLiteral(":/templates/repDemDebBob%1_%2.xml")
        .arg(aContaCorrente ? QStringLiteral("CC") : QString(), sufixoLingua(aLingua));
}

QString TdmDemonstrativoDeb::repfolha(bool aContaCorrente, const QString &aLingua) {
    return QStringLiteral(":/templates/repDemDebFolha%1_%2.xml")
        .arg(aContaCorrente ? QStringLiteral("CC") : QString(), sufixoLingua(aLingua));
}

// Item rows are written first while the totals add up, and the header row last, since it carries
// those totals. Without a database object the rows are still made from aDeb, but the customer's
// name and debt and the details read by the queries stay unset.
void TdmDemonstrativoDeb::Carrega(TqzDebito &aDeb) {
    // Both tables are closed and reopened before the fill because they outlive a single statement.
    for (qz::db::MemTable *t : {&mtCab, &mtItem}) {
        t->close();
        t->open();
    }
    TDados *d = TDados::Dados();
    const TextosDem &tx = textos(linguaAtual());
    QString nome;
    Currency deb;
    if (d) {
        // The debt stored on the customer is shown next to the sum of the listed items; the two
        // come from different sources and need not agree.
        qz::db::Query q(d->Db(), QStringLiteral("SELECT Nome, Debito FROM Cliente WHERE ID = :id"));
        q.setParam(QStringLiteral("id"), std::int64_t(aDeb.Cliente));
        q.open();
        if (!q.isEmpty()) {
            nome = q.field(0).asString();
            deb = q.field(1).asCurrency();
        }
    }
    Currency totDeb, totCC, ultimoCC;
    for (int i = 0; i < aDeb.Itens().Count(); ++i) {
        const TqzItemDebito &item = *aDeb.Itens().GetItem(i);
        mtItem.append();
        mtItem.field(QStringLiteral("Tran")).setInt(std::int32_t(item.idTran));
        mtItem.field(QStringLiteral("ValorDeb")).setCurrency(item.idTotal);
        // A first value for the date: the lookups below replace it with the date of the sale or
        // stock movement when they find one.
        mtItem.field(QStringLiteral("DataCompra")).setDateTime(item.idDataCompra);
        mtItem.field(QStringLiteral("ValorCC")).setCurrency(item.idPago);
        mtItem.field(QStringLiteral("SaldoCC")).setCurrency(item.idTotal);
        // The payment texts are filled only for items with an amount in idPago, and left empty
        // otherwise so the templates can print the field on every line.
        mtItem.field(QStringLiteral("PagDebBob"))
            .setString(item.idPago > Currency() ? QString::fromUtf8(tx.pagBob) : QString());
        mtItem.field(QStringLiteral("PagDebFolha"))
            .setString(item.idPago > Currency() ? QString::fromUtf8(tx.pagFolha) : QString());
        // The item type decides what idItemID points to: for freight it is a Tran row, for
        // anything else a MovEst row. Freight has no product, so its quantity and description are
        // fixed.
        if (item.idTipoItem == TipoItemFreteDem) {
            mtItem.field(QStringLiteral("Quant")).setDouble(1);
            mtItem.field(QStringLiteral("QuantTxt")).setString(QStringLiteral("1"));
            mtItem.field(QStringLiteral("Descr")).setString(QStringLiteral("Taxa de Entrega / Frete"));
            if (d) {
                qz::db::Query q(d->Db(), QStringLiteral("SELECT Frete, DataHora FROM Tran WHERE ID = :id"));
                q.setParam(QStringLiteral("id"), std::int64_t(item.idItemID));
                q.open();
                if (!q.isEmpty()) {
                    mtItem.field(QStringLiteral("ValorCompra")).setCurrency(q.field(0).asCurrency());
                    mtItem.field(QStringLiteral("DataCompra")).setDateTime(q.field(1).asDateTime());
                }
            }
        } else if (d) {
            // The left join keeps a movement whose product no longer exists. Such an item still
            // gets quantity and value, but no description, and keeps the date taken from the debt.
            qz::db::Query q(d->Db(),
                            QStringLiteral("SELECT m.Quant, m.Total, m.Desconto, p.Descricao, m.DataHora "
                                           "FROM MovEst m LEFT JOIN Produto p ON p.ID = m.Produto "
                                           "WHERE m.ID = :id"));
            q.setParam(QStringLiteral("id"), std::int64_t(item.idItemID));
            q.open();
            if (!q.isEmpty()) {
                mtItem.field(QStringLiteral("Quant")).setDouble(q.field(0).asDouble());
                mtItem.field(QStringLiteral("QuantTxt")).setString(textoQuantDem(q.field(0).asDouble()));
                // The value is net of discount: a total of 50.00 with a discount of 5.00 shows
                // 45.00.
                mtItem.field(QStringLiteral("ValorCompra"))
                    .setCurrency(q.field(1).asCurrency() - q.field(2).asCurrency());
                if (!q.field(3).isNull()) {
                    mtItem.field(QStringLiteral("Descr")).setString(q.field(3).asString());
                    mtItem.field(QStringLiteral("DataCompra")).setDateTime(q.field(4).asDateTime());
                }
            }
        }
        mtItem.post();
        totDeb += item.idTotal;
        totCC += item.idTotal;
        // Overwritten on each pass, so after the loop it holds the idPago of the last item; the
        // order of the items therefore matters for the label below.
        ultimoCC = item.idPago;
    }
    mtCab.append();
    mtCab.field(QStringLiteral("Cliente")).setString(nome);
    mtCab.field(QStringLiteral("deb")).setCurrency(deb);
    mtCab.field(QStringLiteral("valorDebito")).setDouble(12);
    mtCab.field(QStringLiteral("RecNomeLoja")).setString(ConfigGlobal().RecNomeLoja);
    mtCab.field(QStringLiteral("DataHora")).setDateTime(qz::DateTime::now());
    mtCab.field(QStringLiteral("TotDeb")).setCurrency(totDeb);
    mtCab.field(QStringLiteral("TotSaldoCC")).setCurrency(totCC);
    // The credit label needs both the current-account mode and an amount in the last item's
    // idPago. An empty list leaves that amount at zero and gives the debit label.
    const bool credito = ConfigGlobal().DebitoCCAtivo() && ultimoCC > Currency();
    mtCab.field(QStringLiteral("RotuloBob"))
        .setString(QString::fromUtf8(credito ? tx.totCredito : tx.totDebito));
    mtCab.post();
    // Puts the items back on their first row after the appends, ready for the report to read.
    mtItem.first();
}

// Template, tables and money format hook are all in place before prepare() runs, since that call
// builds the output from them. The names given to attach are the ones the tables were created
// with. The tables must already be loaded.
std::unique_ptr<qz::report::Report> TdmDemonstrativoDeb::Prepara(const QString &aModelo) {
    auto rep = std::make_unique<qz::report::Report>();
    rep->loadFromFile(aModelo);
    rep->attach(QStringLiteral("mtCab"), mtCab);
    rep->attach(QStringLiteral("mtItem"), mtItem);
    const TqzConfig &cfg = ConfigGlobal();
    rep->setBeforePrint(
        qz::report::MoneyFormatRule::hook(cfg.fmt_decimais_norm(), cfg.fmt_sep_decimal_norm()));
    rep->prepare();
    return rep;
}

// Loads the debt itself, so a caller needs no Carrega before it. The result is plain text for the
// roll, with the form feeds (character 12) taken out.
QString TdmDemonstrativoDeb::TextoBobina(TqzDebito &aDeb) {
    Carrega(aDeb);
    const auto rep = Prepara(repBob(ConfigGlobal().DebitoCCAtivo(), linguaAtual()));
    QString texto = qz::report::TextExport::text(rep->prepared());
    // One endless roll: no page breaks.
    texto.remove(QChar(12));
    return texto;
}

// The receipt settings choose both the printer and the format. Errors in writing or printing are
// passed on to the caller.
void TdmDemonstrativoDeb::Imprime(TqzDebito &aDeb) {
    const QString impressora = gRecibo().Impressora(TipoDocRecibo::DemDebito);
    if (gRecibo().DemDebBob()) {
        const QString texto = TextoBobina(aDeb);
        // The random number, from 0 to 9999998, makes it unlikely that two statements printed at
        // once share a file.
        const QString arquivo =
            PastaPrograma() +
            QStringLiteral("/Debitos_temp_%1.txt").arg(QRandomGenerator::global()->bounded(9999999));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                         .arg(arquivo, f.errorString())
                                         .toStdString());
        // Written as Windows-1252 bytes, one per character. The file is closed before printing so
        // that its whole content is on disk when PrintTextFile opens it.
        f.write(qz::Win1252::encode(texto));
        f.close();
        try {
            PrintTextFile(impressora, arquivo, ConfigGlobal().TamFonte);
        } catch (...) {
            // Removes the temporary file on failure too, then rethrows the same exception; the
            // success path removes it after the try.
            QFile::remove(arquivo);
            throw;
        }
        QFile::remove(arquivo);
        return;
    }
    Carrega(aDeb);
    auto rep = Prepara(repfolha(ConfigGlobal().DebitoCCAtivo(), linguaAtual()));
    // A copy of the prepared pages, so it can be given a name before printing. The name is read
    // from the header table, which Carrega has just filled.
    qz::report::PreparedReport pronto = rep->prepared();
    pronto.name = QStringLiteral("Débitos de ") + mtCab.field(QStringLiteral("Cliente")).asString();
    qz::report::PrinterOutput::print(pronto, impressora);
}
