/*
 * Collects customer labels as records of an in-memory table and makes a report that prints them.
 * The constructor fixes the table's fields, Brancos and Adiciona append records in print order,
 * and Relatorio attaches the table to a template. Blank labels for used positions therefore have
 * to be added before the customers.
 */
#include "customers/EtiquetasCliente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportTemplate.h"

using qz::db::FieldType;

namespace {

// The name serves both the customer row and the label table, so a new entry needs a field of that
// name in the rows given to Adiciona.
struct EtqCliCampo {
    const char *nome;
    FieldType tipo;
};
// The customer fields a label may show; the last ones exist for templates and are never filled.
const EtqCliCampo EtqCliCampos[] = {
    {"Nome", FieldType::WideString},        {"Endereco", FieldType::WideString},
    {"Bairro", FieldType::WideString},      {"Cidade", FieldType::WideString},
    {"UF", FieldType::WideString},          {"CEP", FieldType::WideString},
    {"Sexo", FieldType::WideString},        {"Cpf", FieldType::WideString},
    {"Rg", FieldType::WideString},          {"Telefone", FieldType::WideString},
    {"Celular", FieldType::WideString},     {"Pai", FieldType::WideString},
    {"Mae", FieldType::WideString},         {"DataNasc", FieldType::Date},
    {"Email", FieldType::WideString},       {"Obs", FieldType::WideMemo},
    {"Debito", FieldType::Money},           {"LimiteDebito", FieldType::Money},
    {"ValorCred", FieldType::Money},        {"TemDebito", FieldType::Bool},
    {"TemCredito", FieldType::Bool},        {"FidPontos", FieldType::Double},
    {"FidTotal", FieldType::Double},        {"FidResg", FieldType::Double},
    {"Aniversario", FieldType::WideString}, {"SemFidelidade", FieldType::Bool},
    {"PJuridica", FieldType::Bool},         {"Inativo", FieldType::Bool},
    {"Fornecedor", FieldType::Bool},        {"IncluidoEm", FieldType::DateTime},
    {"AlteradoEm", FieldType::DateTime},    {"IncluidoPor", FieldType::WideString},
    {"AlteradoPor", FieldType::WideString}, {"UltVisita", FieldType::DateTime},
    {"Passaportes", FieldType::Double},     {"ID", FieldType::Int64},
};
const char *const EtqCliVazios[] = {"Senha", "Escola", "NickName", "TitEleitor"};

} // namespace

TEtiquetasCliente::TEtiquetasCliente() {
    for (const EtqCliCampo &c : EtqCliCampos)
        mtEtq.addField(QString::fromLatin1(c.nome), c.tipo);
    for (const char *c : EtqCliVazios)
        mtEtq.addField(QString::fromLatin1(c), FieldType::WideString);
    mtEtq.addField(QStringLiteral("Codigo"), FieldType::WideString);
    // Opened last, once every field is defined.
    mtEtq.open();
}

QString TEtiquetasCliente::Codigo(std::int64_t aID) {
    // Six is a minimum width, not a limit: 1234567 keeps its seven digits.
    return QStringLiteral("%1").arg(aID, 6, 10, QLatin1Char('0'));
}

// A record posted with nothing set has an empty Nome, which is what the print hook in Relatorio
// looks for. A count of zero or less adds none.
void TEtiquetasCliente::Brancos(int aQuant) {
    for (int i = 0; i < aQuant; ++i) {
        mtEtq.append();
        mtEtq.post();
    }
}

void TEtiquetasCliente::Adiciona(qz::db::Dataset &aCli) {
    mtEtq.append();
    for (const EtqCliCampo &c : EtqCliCampos) {
        const QString nome = QString::fromLatin1(c.nome);
        const qz::db::Field f = aCli.field(nome);
        // A null field is left unset, so it stays null on the label instead of turning into zero
        // or an empty text.
        if (!f.isNull()) mtEtq.field(nome).setVariant(f.asVariant());
    }
    mtEtq.field(QStringLiteral("Codigo")).setString(Codigo(aCli.field(QStringLiteral("ID")).asInt64()));
    mtEtq.post();
}

// Reads the template built into the program as a Qt resource, and throws if it cannot be opened.
QByteArray TEtiquetasCliente::ModeloPadrao() {
    QFile f(QStringLiteral(":/templates/etiqueta_cliente.xml"));
    if (!f.open(QIODevice::ReadOnly))
        throw qz::report::ReportError(
            QStringLiteral("O modelo de etiqueta de clientes embutido não foi encontrado"));
    return f.readAll();
}

// Only builds the path; whether the file exists is checked in Relatorio.
QString TEtiquetasCliente::ArqModelo() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("EtiquetaCliente.xml"));
}

std::unique_ptr<qz::report::Report> TEtiquetasCliente::Relatorio(const QString &aArqModelo) {
    auto rep = std::make_unique<qz::report::Report>();
    // An empty path or a missing file falls back to the built-in template without an error.
    if (!aArqModelo.isEmpty() && QFile::exists(aArqModelo))
        rep->loadFromFile(aArqModelo);
    else
        rep->load(ModeloPadrao(), QStringLiteral("Etiqueta de clientes"));
    // Set even when the built-in template was loaded, so the report then carries the path of a
    // file that may not exist yet.
    rep->fileName = aArqModelo;
    // The report works on this object's table and the print hook captures this, so the
    // TEtiquetasCliente must outlive the report it returns.
    rep->attach(mtEtq.name(), mtEtq);
    // A blank position prints nothing, the barcode included.
    rep->setBeforePrint([this](qz::report::ReportObject &o) {
        // Past the last record there is no label to read, so eof is tested first. A customer
        // without a name is hidden just like a blank position.
        if (mtEtq.eof() || mtEtq.field(QStringLiteral("Nome")).asString().isEmpty()) o.visible = false;
    });
    return rep;
}
