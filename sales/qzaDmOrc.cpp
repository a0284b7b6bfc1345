/*
 * Turns a saved quote into printed pages, a raw text-printer job, a PDF or a mail attachment.
 * Localiza narrows the tables to one quote, AddDatasets copies its lines, customer, settings and
 * totals into memory tables and attaches them to a report, and Prepara joins both steps with a
 * template for Imprime and EscrevePDF to send out. The cursors of FOrc, FItens and FCliente and
 * the flag FTemCliente are shared: placeholders, totals and reports read whichever quote was
 * located last. So a quote must be located before the other methods read it, and locating another
 * one while a report is still in use changes what lies under that report.
 */
#include "sales/qzaDmOrc.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "base/qzDebugLog.h"
#include "objects/PastaPrograma.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzLang.h"
#include "platform/core/Guid.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/device/PrinterList.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextExport.h"
#include "platform/report/print/PrinterOutput.h"
#include "printing/ConfigPermitida.h"
#include "printing/ImpressoraTexto.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "printing/qzaDMCompModelos.h"
#include "sales/LeOrcamento.h"
#include "sales/TransacaoDB.h"
#include "sales/qzaFrmConfig_Orcamento.h"
#include "shell/Dados.h"

using qz::Variant;
using qz::db::FieldType;
using qz::db::MemTable;
using qz::report::Report;

namespace {

// One raw unit is the smallest step the currency type can hold, so "less than this" means a
// discount of zero or below.
const qz::Currency MenorDesconto = qz::Currency::fromRaw(1); // 0.0001

// Aliases the templates and subjects may use for a field of the quote header.
QString CampoMapeado(const QString &aTabela, const QString &aCampo) {
    if (aTabela.compare(QStringLiteral("Orcamento"), Qt::CaseInsensitive) == 0 &&
        aCampo.compare(QStringLiteral("numero"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("IDSeq");
    // An empty result means there is no alias; ValorCampo then reports the field as unknown.
    return {};
}

// A null field gives empty text, which is not the same as an unknown field: its placeholder
// disappears from the text instead of staying there in brackets.
QString TextoCampo(qz::db::Field f) {
    if (f.isNull()) return {};
    if (f.type() == FieldType::Money) return MoedaStr(f.asCurrency());
    return f.asString();
}

// A memory table numbers an AutoInc field itself; the copy keeps the row's own.
FieldType TipoCopia(FieldType t) {
    return t == FieldType::AutoInc ? FieldType::UInt32 : t;
}

// Reads the first column of the first row, with the key bound to the parameter "k". A key without
// a row gives an empty string, so a deleted customer or user leaves the name blank.
QString NomeDe(qz::db::Database &db, const QString &aSql, const Variant &aChave) {
    qz::db::Query q(db, aSql);
    q.setParam(QStringLiteral("k"), aChave);
    q.open();
    return q.eof() ? QString() : q.field(0).asString();
}

// The lines walk through this, so that dbProduto stands on each line's product.
class ItensOrc final : public qz::report::ReportData {
public:
    // Holds references only: the module that owns both tables must outlive every report this
    // object is attached to.
    ItensOrc(MemTable &aItens, qz::db::Table &aProduto) : FItens(aItens), FProduto(aProduto) {}
    void first() override {
        FItens.first();
        posiciona();
    }
    void next() override {
        FItens.next();
        posiciona();
    }
    bool eof() const override { return FItens.eof(); }
    qz::db::Dataset &dataset() override { return FItens; }

private:
    void posiciona() {
        // Past the last line there is no product code to read, so the product cursor stays where
        // it was.
        if (!FItens.eof()) FProduto.findKey({Variant(FItens.field(QStringLiteral("Produto")).asInt64())});
    }
    MemTable &FItens;
    qz::db::Table &FProduto;
};

} // namespace

// The index named for each table is the one the later setRange and findKey calls depend on. The
// tables are only described here and are opened by the first Localiza, so the calculated fields
// are declared before any row is read. mtTot and kbmTax have fixed columns, are opened once here
// and later only emptied, whereas mtItens and mtCliente are rebuilt from the database columns on
// each load.
TdmOrc::TdmOrc(qz::db::Database &aDB)
    : FDB(aDB), FOrc(aDB, QStringLiteral("Orcamento"), QStringLiteral("IUID")),
      FItens(aDB, QStringLiteral("IOrcamento"), QStringLiteral("IOrcamento_UID")),
      FCliente(aDB, QStringLiteral("Cliente"), QStringLiteral("IID")),
      FProduto(aDB, QStringLiteral("Produto"), QStringLiteral("IID")),
      FUsuario(aDB, QStringLiteral("Usuario"), QStringLiteral("IUsername")),
      FTax(aDB, QStringLiteral("tax"), QStringLiteral("I_tax_id")),
      FMarca(aDB, QStringLiteral("Marca"), QStringLiteral("IUID")) {
    FOrc.addCalcField(QStringLiteral("Numero"), FieldType::UInt32);
    FOrc.addCalcField(QStringLiteral("ValidoAte"), FieldType::DateTime);
    FOrc.addCalcField(QStringLiteral("NomeCliente"), FieldType::WideString, 50);
    FOrc.addCalcField(QStringLiteral("NomeFunc"), FieldType::WideString, 40);
    FOrc.addCalcField(QStringLiteral("NomeStatus"), FieldType::WideString, 20);
    FOrc.onCalcFields = [this](qz::db::Table &T) { CalcOrc(T); };
    FProduto.addCalcField(QStringLiteral("NomeMarca"), FieldType::WideString, 50);
    FProduto.onCalcFields = [this](qz::db::Table &T) {
        const QString marca = T.field(QStringLiteral("Marca")).asString();
        // Localiza opens the products before the brands, so a product row calculated in between
        // finds FMarca closed and gets no brand name.
        if (!marca.isEmpty() && FMarca.isOpen() && FMarca.findKey({Variant(marca)}))
            T.field(QStringLiteral("NomeMarca")).setString(FMarca.field(QStringLiteral("Nome")).asString());
    };
    mtTot.addField(QStringLiteral("Descr"), FieldType::WideString, 40);
    mtTot.addField(QStringLiteral("Valor"), FieldType::Money);
    mtTot.open();
    // Holds one row for each tax id found on the quote's lines; CarregaItens adds up the three
    // money columns.
    kbmTax.addField(QStringLiteral("TaxId"), FieldType::UInt32);
    kbmTax.addField(QStringLiteral("nome"), FieldType::WideString, 40);
    kbmTax.addField(QStringLiteral("perc"), FieldType::Double);
    kbmTax.addField(QStringLiteral("valor_tax"), FieldType::Money);
    kbmTax.addField(QStringLiteral("valor_prod_sem_tax"), FieldType::Money);
    kbmTax.addField(QStringLiteral("valor_prod_com_tax"), FieldType::Money);
    kbmTax.open();
}

TdmOrc::~TdmOrc() = default;

// Runs for a quote row through onCalcFields. The two names come from queries of their own, so
// calculating a row does not move the cursors of FCliente or FUsuario.
void TdmOrc::CalcOrc(qz::db::Table &T) {
    T.field(QStringLiteral("Numero")).setInt64(T.field(QStringLiteral("IDSeq")).asInt64());
    // A quote without validity has no end date to print.
    const qz::db::Field val = T.field(QStringLiteral("ValData"));
    // A null date and a zero date both count as no validity, and either leaves ValidoAte unset.
    if (!val.isNull() && !val.asDateTime().isZero())
        T.field(QStringLiteral("ValidoAte")).setDateTime(val.asDateTime());
    const std::int64_t cli = T.field(QStringLiteral("Cliente")).asInt64();
    // Customer 0 stands for a quote without a customer, so no query is made and the name stays
    // unset.
    if (cli != 0)
        T.field(QStringLiteral("NomeCliente"))
            .setString(NomeDe(FDB, QStringLiteral("SELECT Nome FROM Cliente WHERE ID = :k"), Variant(cli)));
    const QString func = T.field(QStringLiteral("Func")).asString();
    if (!func.isEmpty())
        T.field(QStringLiteral("NomeFunc"))
            .setString(
                NomeDe(FDB, QStringLiteral("SELECT Nome FROM Usuario WHERE Username = :k"), Variant(func)));
}

// Moves the shared cursors even when it fails. A text that is not a UID still resets both ranges,
// to the key of a default Guid, so the previous quote is not left in place, and the result is
// false whatever rows that key finds.
bool TdmOrc::Localiza(const QString &aUID) {
    const std::optional<qz::Guid> uid = qz::Guid::tryParse(aUID.trimmed());
    for (qz::db::Table *t : {&FOrc, &FItens, &FCliente, &FProduto, &FUsuario, &FTax, &FMarca})
        if (!t->isOpen()) t->open();
    const QString chave = (uid ? *uid : qz::Guid()).toString();
    // The same key as lower and upper bound leaves just the rows of this quote. The refresh after
    // it rereads them, so changes saved since the tables were opened are seen.
    FOrc.setRange({chave}, {chave});
    FOrc.refresh();
    FOrc.first();
    FItens.setRange({chave}, {chave});
    FItens.refresh();
    FItens.first();
    FCliente.refresh();
    const std::int64_t cli = FOrc.eof() ? 0 : FOrc.field(QStringLiteral("Cliente")).asInt64();
    // FCliente is on this quote's customer only when the flag is true. With customer 0 or a
    // customer not found its cursor says nothing about the quote, so readers must test FTemCliente
    // first.
    FTemCliente = cli != 0 && FCliente.findKey({cli});
    return uid && !FOrc.eof();
}

// Before the first Localiza the table is closed, which gives the same empty answer as a quote that
// was not found.
QString TdmOrc::UIDAtual() {
    if (!FOrc.isOpen() || FOrc.eof()) return {};
    return FOrc.field(QStringLiteral("UID")).asGuid().toString();
}

// Splits at the first dot: "Cliente.Nome" reads Nome from the customer, while a bare "Nome" reads
// it from aTabelaPadrao. An empty optional means the placeholder cannot be resolved; an empty
// string is a valid value.
std::optional<QString> TdmOrc::ValorCampo(const QString &aNome, const QString &aTabelaPadrao) {
    const qsizetype ponto = aNome.indexOf(u'.');
    const QString tabela = ponto < 0 ? aTabelaPadrao : aNome.left(ponto);
    const QString campo = ponto < 0 ? aNome : aNome.mid(ponto + 1);
    qz::db::Table *t = nullptr;
    if (tabela.compare(QStringLiteral("Orcamento"), Qt::CaseInsensitive) == 0)
        t = &FOrc;
    else if (tabela.compare(QStringLiteral("IOrcamento"), Qt::CaseInsensitive) == 0)
        t = &FItens;
    else if (tabela.compare(QStringLiteral("Cliente"), Qt::CaseInsensitive) == 0)
        t = FTemCliente ? &FCliente : nullptr;
    // A quote without lines or without a customer ends here too, so its placeholders are treated
    // like unknown ones.
    if (!t || !t->isOpen() || t->eof()) return std::nullopt;
    int i = t->fieldIndex(campo);
    // A field that exists under the given name wins; the alias is tried only when there is none.
    if (i < 0) {
        const QString alias = CampoMapeado(tabela, campo);
        if (!alias.isEmpty()) i = t->fieldIndex(alias);
    }
    if (i < 0) return std::nullopt;
    return TextoCampo(t->field(i));
}

// Works in one pass from left to right, with i just behind the last closed bracket. With number
// 15, "Quote [numero] for [x]" becomes "Quote 15 for [x]" when x is no field. Inserted values are
// not scanned again, so brackets inside a customer's name are copied as they are.
QString TdmOrc::TranslateFields(const QString &aTexto, const QString &aTabelaPadrao) {
    QString r;
    qsizetype i = 0;
    while (i < aTexto.size()) {
        const qsizetype abre = aTexto.indexOf(u'[', i);
        if (abre < 0) break;
        const qsizetype fecha = aTexto.indexOf(u']', abre + 1);
        // Without a closing bracket nothing more can be replaced; the rest from i on, including
        // the text before the open bracket, is added by the final return.
        if (fecha < 0) break;
        r += aTexto.mid(i, abre - i);
        const QString nome = aTexto.mid(abre + 1, fecha - abre - 1);
        // A second "[" inside makes the brackets unbalanced: the whole stays as text.
        const std::optional<QString> valor =
            nome.contains(u'[') ? std::nullopt : ValorCampo(nome.trimmed(), aTabelaPadrao);
        // For "[a [numero]" the name found is "a [numero", so the whole piece is copied back and
        // the inner placeholder is not replaced either.
        r += valor ? *valor : aTexto.mid(abre, fecha - abre + 1);
        i = fecha + 1;
    }
    return r + aTexto.mid(i);
}

// Reads the stored figures of the located quote and computes none of them, so FOrc must be on a
// row.
std::vector<std::pair<QString, qz::Currency>> TdmOrc::LinhasTotal() {
    const qz::Currency desconto = FOrc.field(QStringLiteral("Desconto")).asCurrency();
    const qz::Currency totalFinal = FOrc.field(QStringLiteral("TotalFinal")).asCurrency();
    // A discount of 0 or a negative one gives the single line; 0.0001 is already enough for three.
    if (desconto < MenorDesconto) return {{QStringLiteral("Total"), totalFinal}};
    return {{QStringLiteral("Subtotal"), FOrc.field(QStringLiteral("Total")).asCurrency()},
            {QStringLiteral("Desconto"), desconto},
            {QStringLiteral("Total Final"), totalFinal}};
}

// The list is built once, on the first call, and shared from then on. Each name added here becomes
// readable by the quote templates through dbConfig.
const QStringList &TdmOrc::CamposConfig() {
    static const QStringList campos = [] {
        QStringList l = CamposFormatoLoja();
        l << QStringList{QStringLiteral("DocOrc_NomeLoja"), QStringLiteral("RecAddObsItem"),
                         QStringLiteral("Pais"), QStringLiteral("ValOrc_Tempo"),
                         QStringLiteral("ValOrc_UTempo")};
        return ComParametrosModelo(l);
    }();
    return campos;
}

// Fills dbItens with the printable lines and dbTaxOrc with the tax summary in one walk over
// FItens. It leaves the three tables on their first row.
void TdmOrc::CarregaItens() {
    // The columns are taken afresh from the database table, so the old ones have to go first or a
    // second load would add them twice.
    mtItens.close();
    mtItens.clearFields();
    // Keeps the order of the source columns, because the copy below pairs them by index; the extra
    // columns must therefore come after this loop.
    for (int i = 0; i < FItens.fieldCount(); ++i) {
        const qz::db::ColumnDef &c = FItens.fieldDef(i);
        mtItens.addField(c.name, TipoCopia(c.type), c.size);
    }
    mtItens.addField(QStringLiteral("DescrOriginal"), FieldType::WideMemo);
    mtItens.addField(QStringLiteral("TaxPerc"), FieldType::WideString, 20);
    mtItens.addField(QStringLiteral("TaxValor"), FieldType::Money);
    mtItens.open();
    kbmTax.emptyTable();
    const bool comObs = ConfigGlobal().RecAddObsItem;
    for (FItens.first(); !FItens.eof(); FItens.next()) {
        // A line's tax may be part of its price or come on top of it; the sum of both fields
        // covers either case.
        const qz::Currency taxLinha = FItens.field(QStringLiteral("tax_incluido")).asCurrency() +
                                      FItens.field(QStringLiteral("tax_incluir")).asCurrency();
        const std::int64_t taxId = FItens.field(QStringLiteral("tax_id")).asInt64();
        // Besides the test, findKey puts FTax on the line's tax, from which the name, rate and
        // kind are read further down. A tax id that is no longer in the table is handled as no
        // tax.
        const bool temTax = taxId > 0 && FTax.findKey({Variant(taxId)});
        // The tax is summed before the kit test below, so a kit line that has a tax id counts in
        // the summary although it is not printed.
        if (temTax) {
            // After this block the cursor is on the row of this tax, whether it was found or just
            // added, and the sums below go to that row.
            if (!kbmTax.locate(QStringLiteral("TaxId"), {Variant(taxId)})) {
                kbmTax.append();
                kbmTax.field(QStringLiteral("TaxId")).setInt64(taxId);
                kbmTax.field(QStringLiteral("nome")).setString(FTax.field(QStringLiteral("nome")).asString());
                kbmTax.field(QStringLiteral("perc")).setDouble(FTax.field(QStringLiteral("perc")).asDouble());
                kbmTax.post();
            }
            const qz::Currency final = FItens.field(QStringLiteral("TotalFinal")).asCurrency();
            const bool incluido = FTax.field(QStringLiteral("incluido")).asBool();
            const auto soma = [this](const char *campo, qz::Currency v) {
                kbmTax.field(QLatin1String(campo))
                    .setCurrency(kbmTax.field(QLatin1String(campo)).asCurrency() + v);
            };
            kbmTax.edit();
            soma("valor_tax", taxLinha);
            // With tax included, a line of 110.00 holding 10.00 of tax adds 100.00 here and 110.00
            // to the column below. With tax on top, a line of 100.00 plus 10.00 adds the same two
            // amounts.
            soma("valor_prod_sem_tax",
                 incluido ? final - FItens.field(QStringLiteral("tax_incluido")).asCurrency() : final);
            soma("valor_prod_com_tax",
                 incluido ? final : final + FItens.field(QStringLiteral("tax_incluir")).asCurrency());
            kbmTax.post();
        }
        // Kit lines do not print; their components do.
        if (FItens.field(QStringLiteral("ComboPai")).asBool()) continue;
        mtItens.append();
        for (int i = 0; i < FItens.fieldCount(); ++i)
            mtItens.setValue(i, FItens.value(i));
        const QString descr = FItens.field(QStringLiteral("Descr")).asString();
        const QString obs = FItens.field(QStringLiteral("Obs")).asString();
        // Keeps the description without the notes, for a template that places the two separately;
        // Descr may get the notes as a second line.
        mtItens.field(QStringLiteral("DescrOriginal")).setString(descr);
        if (comObs && !obs.trimmed().isEmpty())
            mtItens.field(QStringLiteral("Descr")).setString(descr + QStringLiteral("\r\n") + obs);
        // Lines without a known tax leave both columns unset, so a template shows a blank and not
        // a zero rate.
        if (temTax) {
            mtItens.field(QStringLiteral("TaxPerc"))
                .setString(PercStr(FTax.field(QStringLiteral("perc")).asDouble()));
            mtItens.field(QStringLiteral("TaxValor")).setCurrency(taxLinha);
        }
        mtItens.post();
    }
    // The loop ends behind the last line; going back makes line placeholders and the report start
    // at the first one.
    FItens.first();
    mtItens.first();
    kbmTax.first();
}

// Produces a table with one row, or with none when the quote has no customer.
void TdmOrc::CarregaCliente() {
    mtCliente.close();
    mtCliente.clearFields();
    for (int i = 0; i < FCliente.fieldCount(); ++i) {
        const qz::db::ColumnDef &c = FCliente.fieldDef(i);
        mtCliente.addField(c.name, TipoCopia(c.type), c.size);
    }
    // The address line is there for a template even where the customer table keeps no address columns.
    const int endereco = FCliente.fieldIndex(QStringLiteral("Endereco"));
    if (endereco < 0) mtCliente.addField(QStringLiteral("Endereco"), FieldType::WideString, 200);
    mtCliente.addField(QStringLiteral("Endereco1"), FieldType::WideString, 100);
    mtCliente.open();
    // Leaves only after the table is open with its columns, so a template can still refer to the
    // customer's fields.
    if (!FTemCliente) return;
    mtCliente.append();
    for (int i = 0; i < FCliente.fieldCount(); ++i)
        mtCliente.setValue(i, FCliente.value(i));
    // Endereco1 receives the address as stored, read from FCliente, because Endereco in the copy
    // is replaced by the composed line.
    if (endereco >= 0)
        mtCliente.field(QStringLiteral("Endereco1")).setString(FCliente.field(endereco).asString());
    mtCliente.field(QStringLiteral("Endereco")).setString(TdmComp::LinhaEndereco(FCliente));
    mtCliente.post();
}

void TdmOrc::CarregaConfig() {
    CopiaConfigPermitida(FDB, mtConfig, CamposConfig());
}

// Gives one or three rows, in the order LinhasTotal returns them.
void TdmOrc::CarregaTotais() {
    mtTot.emptyTable();
    for (const auto &[descr, valor] : LinhasTotal()) {
        mtTot.append();
        mtTot.field(QStringLiteral("Descr")).setString(descr);
        mtTot.field(QStringLiteral("Valor")).setCurrency(valor);
        mtTot.post();
    }
    mtTot.first();
}

// Fills the memory tables before attaching them, for the quote located last. They belong to this
// module, so the report must not outlive it.
void TdmOrc::AddDatasets(Report &aRep) {
    CarregaItens();
    CarregaCliente();
    CarregaConfig();
    CarregaTotais();
    TdmComp::RegraMoeda(aRep);
    const auto anexa = [&aRep](const QString &nome, auto &ds) {
        // A name the report already has is left alone, so a second call refreshes the data without
        // attaching twice.
        if (!aRep.hasDataSet(nome)) aRep.attach(nome, ds);
    };
    anexa(QStringLiteral("dbOrc"), FOrc);
    // The lines go in through ItensOrc and not as a plain table: stepping through them moves
    // FProduto, the very table attached as dbProduto, to the matching product.
    if (!aRep.hasDataSet(QStringLiteral("dbItens")))
        aRep.attachData(QStringLiteral("dbItens"), std::make_unique<ItensOrc>(mtItens, FProduto));
    anexa(QStringLiteral("dbProduto"), FProduto);
    anexa(QStringLiteral("dbCliente"), mtCliente);
    anexa(QStringLiteral("dbTotal"), mtTot);
    anexa(QStringLiteral("dbConfig"), mtConfig);
    anexa(QStringLiteral("dbTaxOrc"), kbmTax);
}

// A missing quote gives a null result, while a closed shop database raises. The template is loaded
// before the quote is searched, and prepare comes last because it needs both the layout and the
// data.
std::unique_ptr<Report> TdmOrc::Prepara(const QString &aUID, const QString &aModelo) {
    TDados *d = TDados::Dados();
    if (!d) throw EVeltrin(QStringLiteral("O banco de dados da loja não está aberto"));
    auto rep = std::make_unique<Report>();
    d->LoadReportFromDoc(*rep, aModelo);
    if (!Localiza(aUID)) return nullptr;
    AddDatasets(*rep);
    rep->prepare();
    return rep;
}

void TdmOrc::Imprime(const QString &aUID) {
    TqzConfigRecibo &rec = gRecibo();
    if (!rec.DocOk(TipoDocRecibo::Orcamento)) return;
    const std::unique_ptr<Report> rep = Prepara(aUID, rec.Modelo(TipoDocRecibo::Orcamento));
    if (!rep) return;
    // A setting of 0 or below still prints one copy.
    const int copias = std::max<int>(1, rec.Copias(TipoDocRecibo::Orcamento));
    const QString impressora = rec.Impressora(TipoDocRecibo::Orcamento);
    LogDebug(QStringLiteral("TdmOrc.Imprime - ") + aUID + QStringLiteral(" - ") + impressora);
    if (rep->reportTemplate().isDotMatrix()) {
        const QString arquivo = CaminhoPrograma(QStringLiteral("orcamento.txt"));
        qz::report::TextExport::write(rep->prepared(), arquivo);
        // The file is written once and sent again for each copy; the graphic path below passes the
        // number of copies along with the pages instead.
        for (int i = 0; i < copias; ++i)
            ImprimeTextoRaw(rec, impressora, arquivo, rec.DirectPrintFormat());
        return;
    }
    qz::report::PreparedReport paginas = rep->prepared();
    paginas.copies = copias;
    // A printer name that is empty or only spaces selects the system's default printer.
    qz::report::PrinterOutput::print(paginas, impressora.trimmed().isEmpty() ? qz::device::defaultPrinter()
                                                                             : impressora);
}

// Any language other than English and Spanish gets the Portuguese prefix.
QString TdmOrc::PrefixoPDF() {
    const TqzLang &l = TqzLang::Get();
    return l.LinguaEN()   ? QStringLiteral("Estimate_")
           : l.LinguaES() ? QStringLiteral("Cotizacion_")
                          : QStringLiteral("Orcamento_");
}

bool TdmOrc::EscrevePDF(const QString &aUID, const QString &aArquivo) {
    if (!gRecibo().DocEmailOrcOk()) {
        // The setting is tested again after the dialog, since accepting it does not prove that a
        // template was chosen. The template name is read afterwards, so a new choice takes effect
        // at once.
        if (!TFrmConfig_Orcamento::Editar(true) || !gRecibo().DocEmailOrcOk()) return false;
    }
    const std::unique_ptr<Report> rep = Prepara(aUID, gRecibo().ModeloEmailOrc());
    if (!rep) return false;
    qz::report::PdfExport::write(rep->prepared(), aArquivo);
    return true;
}

QString TdmOrc::Gera_PDF(const QString &aUID) {
    const QString pasta = CaminhoPrograma(QStringLiteral("PDF"));
    if (!QDir().mkpath(pasta)) throw EVeltrin(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
    // Needed here to read IDSeq for the file name; EscrevePDF locates the quote once more. Quote
    // 15 in English gives "Estimate_15.pdf", and the same quote gets the same name next time.
    if (!Localiza(aUID)) return {};
    const QString arquivo = QDir(pasta).filePath(
        PrefixoPDF() + FOrc.field(QStringLiteral("IDSeq")).asString() + QStringLiteral(".pdf"));
    if (!EscrevePDF(aUID, arquivo)) return {};
    TdmComp::MostraArquivo()(arquivo);
    return arquivo;
}

bool TdmOrc::EnviarEmail(const QString &aUID, const QString &aFromName, const QString &aBody,
                         const QString &aSubject, const QString &aToEmail, const QString &aToName,
                         const QString &aFromEmail) {
    if (!Localiza(aUID)) return false;
    const QString pasta = CaminhoPrograma(QStringLiteral("Orcamentos"));
    if (!QDir().mkpath(pasta)) throw EVeltrin(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
    const QString arquivo =
        QDir(pasta).filePath(QStringLiteral("orcamento") + FOrc.field(QStringLiteral("IDSeq")).asString() +
                             QStringLiteral(".pdf"));
    // Set up before the PDF is written, so a half-written file is removed too when writing or
    // sending raises. The attachment exists only until this method returns.
    const auto apaga = qScopeGuard([&arquivo] { QFile::remove(arquivo); });
    if (!EscrevePDF(aUID, arquivo)) return false;
    TdmComp::PostaEmail(QStringLiteral("TdmOrc.EnviarEmail"),
                        {{QStringLiteral("from_name"), aFromName},
                         {QStringLiteral("from_email"), aFromEmail},
                         {QStringLiteral("to[][email]"), aToEmail},
                         {QStringLiteral("to[][name]"), aToName},
                         {QStringLiteral("subject"), aSubject},
                         {QStringLiteral("body"), TdmComp::CorpoEmLinha(aBody)},
                         {QStringLiteral("tags"), QStringLiteral("orcamento")}},
                        arquivo);
    // Reached only when PostaEmail returned without raising.
    return true;
}

void TdmOrc::MarcaEmailEnviado(const QString &aUID, const QString &aEnviadoPor) {
    EmTransacaoDB(FDB, {QStringLiteral("Orcamento")}, [&] {
        // A table object of its own keeps the range and cursor of FOrc untouched while the row is
        // edited.
        qz::db::Table t(FDB, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
        t.open();
        const std::optional<qz::Guid> uid = qz::Guid::tryParse(aUID);
        // Raises before the edit starts, so a bad or unknown UID changes no row.
        if (!uid || !t.findKey({uid->toString()})) throw EVeltrin(LeOrcamento::MsgNaoEncontrado(aUID));
        t.edit();
        t.field(QStringLiteral("eMailData")).setDateTime(qz::DateTime::now());
        t.field(QStringLiteral("eMailEnviado")).setBool(true);
        t.field(QStringLiteral("eMailEnviadoPor")).setString(aEnviadoPor);
        t.post();
    });
}

void TdmOrc::LocalizaAmostra() {
    QString uid = UIDAtual();
    if (uid.isEmpty()) {
        // The newest quote by creation time; IDSeq decides between quotes created at the same
        // moment.
        qz::db::Query q(FDB, QStringLiteral("SELECT UID FROM Orcamento ORDER BY CriadoEm DESC, IDSeq DESC"));
        q.open();
        if (!q.eof()) uid = q.field(0).asGuid().toString();
    }
    // Runs for the current quote as well, to reread its rows. With no quotes at all the UID is
    // empty and the failed search is accepted.
    Localiza(uid);
}

std::unique_ptr<Report> TdmOrc::CreateReport(const QString &aArq) {
    LocalizaAmostra();
    auto rep = std::make_unique<Report>();
    AddDatasets(*rep);
    rep->loadFromFile(aArq);
    rep->fileName = aArq;
    rep->prepare();
    return rep;
}

// Reads the layout from the resources built into the program, so no file on disk is needed.
QByteArray TdmOrc::ModeloPadrao() {
    QFile f(QStringLiteral(":/templates/orcamento.xml"));
    if (!f.open(QIODevice::ReadOnly))
        throw qz::report::ReportError(QStringLiteral("O modelo de orçamento embutido não foi encontrado"));
    return f.readAll();
}

// Returns a reference to the one shared slot, so the caller can install an editor by assigning to
// it.
std::function<void(Report &)> &TdmOrc::Designer() {
    static std::function<void(Report &)> slot;
    return slot;
}

void TdmOrc::Personalizar(const QString &aArq, bool aBobina, bool aSomenteTexto) {
    (void)aSomenteTexto;
    // An existing template is not overwritten. A missing one for a roll printer is not created, so
    // the load below fails and is only logged.
    if (!QFile::exists(aArq) && !aBobina) {
        QFile f(aArq);
        // The flush brings out write errors that buffering would hide, and the file is closed at
        // the end of this block, before it is loaded again.
        if (!f.open(QIODevice::WriteOnly) || f.write(ModeloPadrao()) < 0 || !f.flush())
            throw EVeltrin(
                QStringLiteral("Não foi possível gravar o modelo %1: %2").arg(aArq, f.errorString()));
    }
    Report rep;
    try {
        rep.loadFromFile(aArq);
    } catch (const qz::report::ReportError &e) {
        LogDebug(QStringLiteral("TdmOrc.Personalizar - ") + QString::fromUtf8(e.what()));
    }
    // Set even when loading failed, so the designer still knows which file it is working on.
    rep.fileName = aArq;
    LocalizaAmostra();
    AddDatasets(rep);
    if (!Designer())
        throw EVeltrin(
            QStringLiteral("O editor de modelos ainda não está disponível neste programa. O modelo "
                           "está no arquivo %1.")
                .arg(aArq));
    Designer()(rep);
}

QStringList TdmOrc::ObtemParams(const QString &aArq) {
    // The leading "::" picks the global function; without it the method would call itself without
    // end.
    return ::ObtemParams(aArq);
}

namespace {

std::unique_ptr<TdmOrc> &dmOrcGlobal() {
    static std::unique_ptr<TdmOrc> dm;
    return dm;
}

} // namespace

TdmOrc &CriaDmOrc(qz::db::Database &aDB) {
    std::unique_ptr<TdmOrc> &dm = dmOrcGlobal();
    // The tables hold a reference to their database, so another database needs a new instance.
    // Replacing it destroys the old one, and references returned earlier become invalid.
    if (!dm || &dm->dbOrc().database() != &aDB) dm = std::make_unique<TdmOrc>(aDB);
    return *dm;
}

// CriaDmOrc recognises a database by its address alone, and a new one could be created at the old
// address; releasing the instance on closing rules out that mix-up.
void LiberaDmOrc() {
    dmOrcGlobal().reset();
}
