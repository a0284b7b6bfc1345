/*
 * Prepares the data that label templates print. Carrega builds an in-memory product table from the
 * print records and copies the permitted settings; AddDatasets then attaches the three datasets to
 * a report and installs the rule that runs before each object prints. The print records drive
 * everything: the product dataset follows their current row, matched by product ID and promotional
 * choice. CreateReport runs the same steps over a sample of products, while ObtemParams only
 * inspects a template file.
 */
#include "products/RelEtiquetas.h"

#include <QFile>
#include <QObject>

#include "objects/qzConfig.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/report/MoneyFormatRule.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportError.h"
#include "printing/ConfigPermitida.h"
#include "printing/qzaDMCompModelos.h"
#include "products/SimbologiaEtq.h"
#include "shell/Dados.h"

using qz::Variant;
using qz::db::FieldType;
using qz::db::MemTable;
using qz::report::ObjectKind;
using qz::report::Report;
using qz::report::ReportObject;

namespace {

const QString kRelID = QStringLiteral("ID");
const QString kRelPromo = QStringLiteral("Promo");
// The print record's promotional choice, which the label price of a product depends on.
const QString kRelPromoEtq = QStringLiteral("PromoEtq");

} // namespace

// "db" stands on the product of the current print record whenever a template reads it.
class TRelEtiquetas::DadosProduto final : public qz::report::ReportData {
public:
    // Keeps references only, so both tables must outlive the report data.
    DadosProduto(MemTable &aProd, MemTable &aImprimir) : FProd(aProd), FImprimir(aImprimir) {}
    void first() override { FProd.first(); }
    void next() override { FProd.next(); }
    bool eof() const override { return FProd.eof(); }
    qz::db::Dataset &dataset() override {
        // Past the last print record there is no product to look for, and the table stays where it
        // is.
        if (!FImprimir.eof()) {
            const std::int64_t id = FImprimir.field(kRelID).asInt64();
            const bool promo = FImprimir.field(kRelPromo).asBool();
            // Searches only when the product table is not already on the wanted pair, so reading
            // several fields of one label costs one search at most. The promotional choice is part
            // of the key because the same product can have a row for each price.
            if (FProd.eof() || FProd.field(kRelID).asInt64() != id ||
                FProd.field(kRelPromoEtq).asBool() != promo)
                FProd.locate(kRelID + u';' + kRelPromoEtq, {Variant(id), Variant(promo)});
        }
        return FProd;
    }

private:
    MemTable &FProd;
    MemTable &FImprimir;
};

TRelEtiquetas::TRelEtiquetas(TDados &aDados, MemTable &aImprimir) : FDados(aDados), FImprimir(aImprimir) {}

TRelEtiquetas::~TRelEtiquetas() = default;

const QStringList &TRelEtiquetas::CamposConfig() {
    // Built on the first call and shared by later ones.
    static const QStringList campos = [] {
        QStringList l{QStringLiteral("NumSeq"), QStringLiteral("UID")};
        l << CamposFormatoLoja()
          << QStringList{QStringLiteral("CodBarBal"),         QStringLiteral("CodBarBalTam"),
                         QStringLiteral("CodBarBalIdent"),    QStringLiteral("CodBarBalInicioCod"),
                         QStringLiteral("CodBarBalTamCod"),   QStringLiteral("CodBarBalValor"),
                         QStringLiteral("CodBarBalPPInicio"), QStringLiteral("CodBarBalPPTam"),
                         QStringLiteral("CodBarBalPPDig"),    QStringLiteral("CodBarMaxQtdDig"),
                         QStringLiteral("CodBarArredondar"),  QStringLiteral("CodBarBalPrecoDef")};
        return ComParametrosModelo(l);
    }();
    return campos;
}

void TRelEtiquetas::Carrega() {
    CarregaProdutos();
    CarregaConfig();
}

void TRelEtiquetas::CarregaProdutos() {
    // The IID index is what lets findKey below look a product up by its ID.
    qz::db::Table t(FDados.Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
    t.open();
    FProd.close();
    // The structure is rebuilt on each load, so a second Carrega does not add the fields twice.
    FProd.clearFields();
    // The table's fields come first, in its order.
    for (int i = 0; i < t.fieldCount(); ++i) {
        const qz::db::ColumnDef &c = t.fieldDef(i);
        // The sale price is renamed because the name Preco is taken below by the label price,
        // which may be the promotional one.
        const bool preco = c.name.compare(QStringLiteral("Preco"), Qt::CaseInsensitive) == 0;
        // A memory table numbers an AutoInc field itself; the label keeps the product's own.
        const FieldType tipo = c.type == FieldType::AutoInc ? FieldType::UInt32 : c.type;
        FProd.addField(preco ? QStringLiteral("PrecoVenda") : c.name, tipo, c.size);
    }
    // These extra fields must come after the table's own, because the rows are copied by field
    // position.
    FProd.addField(QStringLiteral("PrecoComTaxa"), FieldType::Money);
    FProd.addField(QStringLiteral("Preco"), FieldType::Money);
    FProd.addField(kRelPromo, FieldType::WideString, 30);
    FProd.addField(kRelPromoEtq, FieldType::Bool);
    FProd.open();

    // Creates one row for each pair of product and promotional choice, not for each label: three
    // normal and two promotional labels of one product give two rows. Blank positions, with an ID
    // of 0 or less, get none.
    for (FImprimir.first(); !FImprimir.eof(); FImprimir.next()) {
        const std::int64_t id = FImprimir.field(kRelID).asInt64();
        const bool promo = FImprimir.field(kRelPromo).asBool();
        if (id <= 0 || FProd.locate(kRelID + u';' + kRelPromoEtq, {Variant(id), Variant(promo)})) continue;
        FProd.append();
        // Both key fields are set before the product is looked up, so that a deleted product still
        // has a row for its labels to find.
        FProd.field(kRelID).setInt64(id);
        FProd.field(kRelPromoEtq).setBool(promo);
        // A product deleted since its line was added prints an empty label.
        if (t.findKey({Variant(id)})) {
            for (int i = 0; i < t.fieldCount(); ++i)
                FProd.setValue(i, t.value(i));
            const qz::Currency preco = t.field(QStringLiteral("Preco")).asCurrency();
            const std::int64_t tax = t.field(QStringLiteral("tax_id")).asInt64();
            // Worked out from the normal sale price even on a promotional label; without a tax it
            // equals that price.
            FProd.field(QStringLiteral("PrecoComTaxa"))
                .setCurrency(tax > 0 ? FDados.PrecoComTaxas(std::uint32_t(tax), preco) : preco);
            const qz::Currency precoPromo = t.field(QStringLiteral("PrecoPromo")).asCurrency();
            // A label that asks for the promotion falls back to the sale price when the
            // promotional price is not above 0. Its caption is then empty, but PromoEtq stays
            // true, so the print record still finds the row.
            const bool usaPromo = promo && precoPromo > qz::Currency();
            FProd.field(QStringLiteral("Preco")).setCurrency(usaPromo ? precoPromo : preco);
            FProd.field(kRelPromo).setString(usaPromo ? QStringLiteral("Preço promocional") : QString());
        }
        FProd.post();
    }
    // The loop left the print records at their end, so both tables go back to their first row for
    // printing.
    FImprimir.first();
    FProd.first();
}

void TRelEtiquetas::CarregaConfig() {
    CopiaConfigPermitida(FDados.Db(), FConfig, CamposConfig());
}

void TRelEtiquetas::AddDatasets(Report &aRep) {
    if (!aRep.hasDataSet(QStringLiteral("dbImprimir"))) aRep.attach(QStringLiteral("dbImprimir"), FImprimir);
    if (!aRep.hasDataSet(QStringLiteral("db")))
        aRep.attachData(QStringLiteral("db"), std::make_unique<DadosProduto>(FProd, FImprimir));
    if (!aRep.hasDataSet(QStringLiteral("dbConfig"))) aRep.attach(QStringLiteral("dbConfig"), FConfig);

    // The money format is copied into the rule here, so a later change of the settings does not
    // reach a report that already has it.
    const TqzConfig &cfg = ConfigGlobal();
    const int decimais = cfg.fmt_decimais_norm();
    const QChar separador = cfg.fmt_sep_decimal_norm();
    // Fetched from the report after the attaching, so the rule reads the "db" the report really
    // uses, even one it already had.
    qz::report::ReportData *produto = aRep.data(QStringLiteral("db"));
    // The rule captures this object and the report's product data, so this object must stay alive
    // while the report can print.
    aRep.setBeforePrint([this, decimais, separador, produto](ReportObject &o) {
        qz::report::MoneyFormatRule::apply(o, decimais, separador);
        // A blank record keeps its position on the sheet empty.
        if (FImprimir.eof() || FImprimir.field(kRelID).asInt64() <= 0) {
            o.visible = false;
            return;
        }
        // A barcode object named BarCodeN, in any case, keeps the symbology the template gives it;
        // the others follow the product's code.
        if (o.kind != ObjectKind::Barcode ||
            o.name.compare(QStringLiteral("BarCodeN"), Qt::CaseInsensitive) == 0)
            return;
        const auto tipo =
            SimbologiaEtq(produto->dataset().field(QStringLiteral("Codigo")).asString().trimmed());
        // A code that fits no symbology hides the barcode, and the rest of the label still prints.
        if (tipo)
            o.barcode = *tipo;
        else
            o.visible = false;
    });
}

namespace {

// The data of a preview report, freed with it.
class AmostraEtiquetas : public QObject {
public:
    // rel keeps a reference to imp, so imp must stay declared first: members are built in that
    // order and destroyed in reverse.
    AmostraEtiquetas(TDados &aDados, QObject *aPai) : QObject(aPai), rel(aDados, imp) {}
    MemTable imp{QStringLiteral("mtImprimir")};
    TRelEtiquetas rel;
};

} // namespace

std::unique_ptr<Report> TRelEtiquetas::CreateReport(TDados &aDados, const QString &aArq) {
    auto rep = std::make_unique<Report>();
    // The report is the parent and owner, so the sample data is also freed when a later step
    // throws.
    auto *amostra = new AmostraEtiquetas(aDados, rep.get());
    amostra->imp.addField(kRelID, FieldType::Int32);
    amostra->imp.addField(kRelPromo, FieldType::Bool);
    amostra->imp.open();
    qz::db::Table t(aDados.Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
    t.open();
    int n = 0;
    // Takes up to 14 products in index order, each with its normal price; an empty product table
    // gives no labels.
    for (t.first(); !t.eof() && n < 14; t.next(), ++n) {
        amostra->imp.append();
        amostra->imp.field(kRelID).setInt64(t.field(kRelID).asInt64());
        amostra->imp.field(kRelPromo).setBool(false);
        amostra->imp.post();
    }
    // Must follow the filling of the sample, since it reads the print records to choose the
    // products.
    amostra->rel.Carrega();
    amostra->rel.AddDatasets(*rep);
    rep->loadFromFile(aArq);
    // Comes last, when both the template and the datasets it reads are in place.
    rep->prepare();
    return rep;
}

QStringList TRelEtiquetas::ObtemParams(const QString &aArq) {
    if (!QFile::exists(aArq)) return {};
    Report rep;
    try {
        rep.loadFromFile(aArq);
    } catch (const qz::report::ReportError &) {
        // Only a report error counts as a template that does not load; other exceptions pass to
        // the caller.
        return {};
    }
    return ObtemParamsUsados(rep, false);
}

QByteArray TRelEtiquetas::ModeloPadrao() {
    QFile f(QStringLiteral(":/templates/etiqueta.xml"));
    // The path is a Qt resource inside the program, so a failure here does not depend on the
    // user's files.
    if (!f.open(QIODevice::ReadOnly))
        throw qz::report::ReportError(QStringLiteral("O modelo de etiqueta embutido não foi encontrado"));
    return f.readAll();
}
