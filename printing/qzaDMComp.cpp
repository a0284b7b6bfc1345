/*
 * Prints the receipt of one transaction, from a stored template or a built-in layout, and imports
 * template files into table Doc. Localiza makes one transaction current, PreparaDados runs for it,
 * and LoadCustomPrepare attaches the data sets and prepares the report. The result then goes to a
 * printer as drawn pages or raw text, or to the serial path, as the template and the options in
 * gRecibo decide. The data sets are members shared by these steps, so the order matters and one
 * print must end before the next begins. CriaDmComp makes the single module once the database is
 * open.
 */
#include "printing/qzaDMComp.h"

#include <QFile>
#include <QPrinterInfo>

#include "base/qzDebugLog.h"
#include "objects/qzConfig.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/device/DeviceError.h"
#include "platform/device/PrinterList.h"
#include "platform/report/MoneyFormatRule.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextExport.h"
#include "platform/report/print/PrinterOutput.h"
#include "printing/ConfigPermitida.h"
#include "printing/ImpressoraTexto.h"
#include "printing/ListasModelo.h"
#include "printing/TotPagRecibo.h"
#include "printing/qzaConfigRecibo.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

using qz::report::Report;

namespace {

// Owns the module; a pointer obtained from dmComp must not be used after LiberaDmComp.
std::unique_ptr<TdmComp> g_dmComp;

// A roll template is narrower than this paper width (mm).
constexpr double LarguraMaxBobina = 140;

// The receipt data sets walk dbITran through this, so that dbProduto follows each row.
class ItensRecibo final : public qz::report::ReportData {
public:
    // Keeps only a reference, so the module must outlive any report that holds this adapter.
    explicit ItensRecibo(TdmComp &m) : m_m(m) {}
    void first() override {
        m_m.mtITran.first();
        m_m.PosicionaProduto();
    }
    void next() override {
        m_m.mtITran.next();
        m_m.PosicionaProduto();
    }
    bool eof() const override { return m_m.mtITran.eof(); }
    qz::db::Dataset &dataset() override { return m_m.mtITran; }

private:
    TdmComp &m_m;
};

// The types CreateReport accepts; it refuses the others with an error.
bool tipoDoModulo(std::uint8_t aTipo) {
    return aTipo == TipoDocRecibo::Venda || aTipo == TipoDocRecibo::PgDebito ||
           aTipo == TipoDocRecibo::Pedido;
}

} // namespace

QString TdmComp::ImpressoraPronta(const QString &aNome) {
    // A blank choice means the computer's default printer; the error below is for a computer that
    // has none.
    const QString nome = aNome.trimmed().isEmpty() ? QPrinterInfo::defaultPrinterName() : aNome;
    if (nome.trimmed().isEmpty())
        throw qz::device::DeviceError("Nenhuma impressora foi escolhida para o comprovante e este computador "
                                      "não tem impressora padrão.");
    return qz::device::readyPrinter(nome);
}

// Returned by reference, so other code can replace or clear the hook; ImprimeWindows therefore
// tests it before the call. The default one asks dmComp at the time of the call, so it does
// nothing while no module exists and holds no stale pointer.
std::function<void(const QString &, int)> &TdmComp::ImprimeTEF() {
    static std::function<void(const QString &, int)> gancho = [](const QString &aTran, int aTipo) {
        if (TdmComp *m = dmComp()) m->ImprimeTEF(aTran, aTipo);
    };
    return gancho;
}

TdmComp::TdmComp(TDados &aDados, QObject *parent)
    : QObject(parent), tTran(aDados.Db(), QStringLiteral("Tran"), QStringLiteral("IUID")),
      tITran(aDados.Db(), QStringLiteral("ITran"), QStringLiteral("ITranID")),
      tMovEst(aDados.Db(), QStringLiteral("MovEst"), QStringLiteral("IID")),
      tMETax(aDados.Db(), QStringLiteral("movest_tax"), QStringLiteral("I_movest_tax_id")),
      tPro(aDados.Db(), QStringLiteral("Produto"), QStringLiteral("IID")),
      tCliente(aDados.Db(), QStringLiteral("Cliente"), QStringLiteral("IID")),
      tPagEsp(aDados.Db(), QStringLiteral("PagEspecies"), QStringLiteral("ITranID")), FDados(aDados),
      tAuxTran(aDados.Db(), QStringLiteral("Tran"), QStringLiteral("IID")),
      tAuxCli(aDados.Db(), QStringLiteral("Cliente"), QStringLiteral("IID")),
      tAuxPro(aDados.Db(), QStringLiteral("Produto"), QStringLiteral("IID")),
      tEspecie(aDados.Db(), QStringLiteral("Especie"), QStringLiteral("IID")),
      tTax(aDados.Db(), QStringLiteral("tax"), QStringLiteral("I_tax_id")),
      tMarca(aDados.Db(), QStringLiteral("Marca"), QStringLiteral("IUID")) {
    setObjectName(QStringLiteral("dmComp"));
    // Kit parents never print; an item written before the column existed is no kit parent.
    tITran.setFilter(QStringLiteral("(ComboPai = False) or (ComboPai = Null)"));
    // Switched on before the tables are opened, so kit parents are already left out when the first
    // row is read.
    tITran.setFiltered(true);
    criaTabelasMemoria();
    qz::db::Table::openAll({&tTran, &tITran, &tMovEst, &tMETax, &tPro, &tCliente, &tPagEsp, &tAuxTran,
                            &tAuxCli, &tAuxPro, &tEspecie, &tTax, &tMarca});
    // Nothing is current until a transaction is located.
    Localiza(QString());
}

TdmComp::~TdmComp() = default;

// Narrows tTran to a single UID. Text that is no Guid still sets a range, that of a default Guid,
// so the previous transaction does not stay current, and the result is false because uid is empty.
bool TdmComp::Localiza(const QString &aID) {
    const std::optional<qz::Guid> uid = qz::Guid::tryParse(aID.trimmed());
    // Going through Guid also gives the key one uniform spelling, however the caller wrote it.
    const QString chave = (uid ? *uid : qz::Guid()).toString();
    tTran.setRange({qz::Variant(chave)}, {qz::Variant(chave)});
    tTran.first();
    return uid && !tTran.eof();
}

std::uint8_t TdmComp::TipoDocTran() {
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide. The answer describes the current row of tTran, so it has a meaning only after Localiza
    // returned true.
    return ::TipoDocTran(tTran.field(QStringLiteral("Tipo")).asInt(),
                         tTran.field(QStringLiteral("PagPend")).asBool());
}

// Has to run before the report is prepared, as the hook acts on objects about to be printed.
// Decimals and separator are read from the store's settings at this call.
void TdmComp::RegraMoeda(Report &aRep) {
    const TqzConfig &cfg = ConfigGlobal();
    aRep.setBeforePrint(
        qz::report::MoneyFormatRule::hook(cfg.fmt_decimais_norm(), cfg.fmt_sep_decimal_norm()));
}

// Names the settings handed to CopiaConfigPermitida for dbConfig; the list is built on first use
// and kept for the run.
const QStringList &TdmComp::CamposConfig() {
    static const QStringList campos = [] {
        QStringList l = CamposFormatoLoja();
        l << QStringList{QStringLiteral("Pais"), QStringLiteral("RecImprimeMeioPagto"),
                         QStringLiteral("RecPrefixoMeioPagto"), QStringLiteral("RecAddObsItem")};
        return ComParametrosModelo(l);
    }();
    return campos;
}

void TdmComp::LoadCustomPrepare(Report &aRep) {
    LogDebug(QStringLiteral("TdmComp.LoadCustomPrepare - gRecibo.Impressora: ") +
             gRecibo().Impressora(TipoDocTran()));
    // A data set already attached under the name is left in place, so a report may arrive with its
    // own.
    const auto anexa = [&aRep](const QString &nome, auto &ds) {
        if (!aRep.hasDataSet(nome)) aRep.attach(nome, ds);
    };
    anexa(QStringLiteral("dbTran"), tTran);
    // Attached through the adapter and not as plain mtITran, so that dbProduto moves along with
    // the items; the report takes ownership of it.
    if (!aRep.hasDataSet(QStringLiteral("dbITran")))
        aRep.attachData(QStringLiteral("dbITran"), std::make_unique<ItensRecibo>(*this));
    anexa(QStringLiteral("dbProduto"), tPro);
    anexa(QStringLiteral("dbCliente"), tCliente);
    // Copied again for each report, so a changed setting shows without a restart.
    CopiaConfigPermitida(FDados.Db(), mtConfig, CamposConfig());
    anexa(QStringLiteral("dbConfig"), mtConfig);
    anexa(QStringLiteral("dbTotPag"), mtPag);
    anexa(QStringLiteral("dbEntrega"), mtEntrega);
    anexa(QStringLiteral("dbTax"), mtTax);
    // Comes last, because preparing reads the data sets attached above.
    aRep.prepare();
}

// Needs a report that is already prepared. The same file name serves each receipt, so the text
// must be sent before the next export.
QString TdmComp::exportaTexto(Report &aRep) {
    if (!FPasta.isValid())
        throw qz::report::ReportError(QStringLiteral("Não foi possível criar a pasta temporária do recibo"));
    const QString arquivo = FPasta.filePath(QStringLiteral("recibo.txt"));
    qz::report::TextExport::write(aRep.prepared(), arquivo);
    return arquivo;
}

void TdmComp::ImprimeWindows(Report &aRep) {
    const std::uint8_t tipo = TipoDocTran();
    LoadCustomPrepare(aRep);
    // The report at hand decides, so that a built-in layout never takes the path of whichever template
    // was looked up last.
    if (aRep.templateBytes().contains("TfrxDMPPage")) {
        // A template with a dot-matrix page is exported as text and sent raw, in the format chosen
        // by DirectPrintFormat.
        LogDebug(QStringLiteral("tDMComp.ImprimeWindows - IsDotMatrixRep"));
        ImprimeTextoRaw(gRecibo(), gRecibo().Impressora(tipo), exportaTexto(aRep),
                        gRecibo().DirectPrintFormat());
    } else {
        LogDebug(QStringLiteral("tDMComp.ImprimeWindows - repCustom.Print"));
        // Other templates are drawn as pages; here a blank printer choice ends up at the default
        // printer.
        qz::report::PrinterOutput::print(aRep.prepared(), ImpressoraPronta(gRecibo().Impressora(tipo)));
    }
    // Reached only when printing raised no exception, so a failed receipt does not call the hook.
    const QString uid = tTran.field(QStringLiteral("UID")).asString();
    if (ImprimeTEF())
        ImprimeTEF()(uid, 0);
    else
        LogDebug(QStringLiteral("TdmComp.ImprimeTEF - não disponível: ") + uid);
}

void TdmComp::ImprimeSerial(Report &aRep) {
    const std::uint8_t tipo = TipoDocTran();
    ::ImprimeSerial(gRecibo(), gRecibo().Impressora(tipo), [&] {
        // Runs inside the callback, so the free ImprimeSerial decides when the report is prepared
        // and its text written.
        LoadCustomPrepare(aRep);
        return exportaTexto(aRep);
    });
}

void TdmComp::Imprime(const QString &aID, bool aVisualiza) {
    (void)aVisualiza;
    if (!Localiza(aID)) return;
    const std::uint8_t tipo = TipoDocTran();
    // Besides the test, this leaves the Doc cursor on the chosen template. With no template chosen
    // or found, the call ends quietly and nothing prints.
    if (!gRecibo().DocOk(tipo)) return;
    Report rep;
    RegraMoeda(rep);
    // Must follow Localiza, since it works for the transaction that is current.
    PreparaDados();
    FDados.LoadReportFromDoc(rep, QString());
    LogDebug(QStringLiteral("tDMComp.Imprime - aTran: ") + aID);
    if (gRecibo().ImpSerial(tipo))
        ImprimeSerial(rep);
    else
        ImprimeWindows(rep);
}

void TdmComp::ImprimeRyoshusho(const QString &aID, bool aVisualiza) {
    (void)aVisualiza;
    if (!Localiza(aID)) return;
    PreparaDados();
    LogDebug(QStringLiteral("tDMComp.ImprimeRyoshusho - aTran: ") + aID);
    Report rep;
    RegraMoeda(rep);
    // The layout is a resource inside the program, so no template has to be chosen and DocOk is
    // not asked.
    rep.loadFromFile(QStringLiteral(":/templates/recibo.xml"));
    ImprimeWindows(rep);
}

std::unique_ptr<Report> TdmComp::CreateReport(const QString &aArq, std::uint8_t aTipo) {
    // Checked first, so a refused type touches no data.
    if (!tipoDoModulo(aTipo))
        throw qz::report::ReportError(QStringLiteral("O módulo de recibos não imprime modelos do tipo \"%1\"")
                                          .arg(DescricaoTipoDoc(aTipo)));
    auto rep = std::make_unique<Report>();
    RegraMoeda(*rep);
    // Works on whichever transaction is current, so a caller who wants a certain one calls
    // Localiza beforehand. The report comes back prepared but not printed.
    PreparaDados();
    rep->loadFromFile(aArq);
    rep->fileName = aArq;
    LoadCustomPrepare(*rep);
    return rep;
}

// Returns empty text for a missing file, the existing UID when the same template is already
// stored, or the UID of a new row; aNovo is true only in the last case.
QString TdmComp::ImportRep(const QString &aArq, std::uint8_t aTipo, const QString &aNome, bool &aNovo) {
    aNovo = false;
    QFile f(aArq);
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                     .arg(aArq, f.errorString())
                                     .toStdString());
    const QByteArray texto = f.readAll();
    f.close();
    const QString existente = FDados.FindDocByReport(aTipo, QString::fromUtf8(texto));
    if (!existente.isEmpty()) return existente;

    Report rep;
    // Loaded before the transaction starts, so a file that fails to load adds no row.
    rep.load(texto, aArq);
    const auto &paginas = rep.reportTemplate().pages;
    // Only the first page decides: a width of 80 mm counts as roll, 140 or 210 mm does not, and
    // neither does a missing page or a width of 0.
    const bool bobina =
        !paginas.empty() && paginas.front().paperWidth > 0 && paginas.front().paperWidth < LarguraMaxBobina;

    qz::db::Database &db = FDados.Db();
    qz::db::Table &doc = FDados.Tab().tbDoc;
    qz::db::TransactionGuard tr(db, {QStringLiteral("Doc")});
    tr.watch(doc);
    // Read inside the transaction that also inserts, so that number and row belong together.
    qz::db::Query q(db, QStringLiteral("select max(ID) from Doc"));
    q.open();
    // max over an empty table gives null, and numbering then starts at 1; a highest ID of 41 gives
    // 42.
    const std::int64_t id = q.isEmpty() || q.field(0).isNull() ? 1 : q.field(0).asInt64() + 1;
    q.close();
    const qz::Guid uid = qz::Guid::create();
    doc.insert();
    doc.field(QStringLiteral("ID")).setInt64(id);
    doc.field(QStringLiteral("UID")).setGuid(uid);
    doc.field(QStringLiteral("Tipo")).setInt(aTipo);
    doc.field(QStringLiteral("Nome")).setString(aNome);
    doc.field(QStringLiteral("Bobina")).setInt(bobina ? 1 : 0);
    doc.field(QStringLiteral("Doc")).setBytes(texto);
    doc.field(QStringLiteral("Custom")).setBool(true);
    // Any release lists it: the picker hides rows whose minimum release is unknown.
    doc.field(QStringLiteral("MinVer")).setInt(0);
    doc.post();
    tr.commit();
    // Set after the commit, so a failure on the way does not report a new template.
    aNovo = true;
    return uid.toString();
}

// Null until CriaDmComp has succeeded and again after LiberaDmComp, so callers must test it.
TdmComp *dmComp() {
    return g_dmComp.get();
}

// A second call changes nothing. With the database closed it only logs, and a later call can still
// create the module.
void CriaDmComp() {
    if (g_dmComp) return;
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) {
        LogDebug(QStringLiteral("CriaDmComp - banco de dados fechado"));
        return;
    }
    g_dmComp = std::make_unique<TdmComp>(*d);
}

// Must run while the TDados object still exists, because the module and its tables refer to it.
void LiberaDmComp() {
    g_dmComp.reset();
}
