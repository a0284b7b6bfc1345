#pragma once
// The quote documents: a saved quote, its customer, its lines and totals as the print templates see them
// (dbOrc, dbItens, dbProduto, dbCliente, dbTotal, dbConfig, dbTaxOrc), printed on the terminal's quote
// printer, saved as PDF beside the program or mailed as a PDF attachment, and the placeholders of the mail
// subject. One instance for the run (CriaDmOrc).
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"

namespace qz::report {
class Report;
}

class TdmOrc {
public:
    explicit TdmOrc(qz::db::Database &aDB);
    ~TdmOrc();

    // Positions the quote (and its customer) by UID; false when it does not exist.
    bool Localiza(const QString &aUID);
    // The UID of the located quote; empty when none.
    QString UIDAtual();

    // Replaces "[field]" and "[table.field]" with the current values of the quote ("Orcamento"), its current
    // line ("IOrcamento") or its customer ("Cliente"); a bare field belongs to aTabelaPadrao. Unknown tables
    // and fields, and brackets that do not pair up, stay as text.
    QString TranslateFields(const QString &aTexto, const QString &aTabelaPadrao);

    // One line "Total" without a discount, else "Subtotal", "Desconto" and "Total Final".
    std::vector<std::pair<QString, qz::Currency>> LinhasTotal();

    // Prints the quote with the terminal's quote template on its quote printer and copies: a text-printer
    // template as "orcamento.txt", raw; any other through the report engine. Nothing without a template or
    // a quote; a printer that is not installed raises.
    void Imprime(const QString &aUID);
    // Saves the quote with the e-mail template as "PDF/<prefix><IDSeq>.pdf" beside the program and shows
    // it. Without that template the template dialog is offered first. The file written, or empty.
    QString Gera_PDF(const QString &aUID);
    // Sends the quote as the PDF of the terminal's e-mail template ("Orcamentos/orcamento<IDSeq>.pdf",
    // deleted whatever happens) through the mail service. Without that template the template dialog is
    // offered; false when nothing was sent for want of a template or quote. The service's refusal raises.
    bool EnviarEmail(const QString &aUID, const QString &aFromName, const QString &aBody,
                     const QString &aSubject, const QString &aToEmail, const QString &aToName,
                     const QString &aFromEmail);
    // After a send the service took: when and by whom, on the quote row.
    void MarcaEmailEnviado(const QString &aUID, const QString &aEnviadoPor);

    // The data sets of the located quote filled and attached (each once) and the money rule set.
    void AddDatasets(qz::report::Report &aRep);
    // A report of the template file over the located quote (else the newest one), prepared; for the
    // template manager's preview. It reads the module's data sets. Errors pass on.
    std::unique_ptr<qz::report::Report> CreateReport(const QString &aArq);
    // A new template file starts as the built-in A4 layout (not for a roll printer); then the file is
    // loaded with the data sets for the template designer.
    void Personalizar(const QString &aArq, bool aBobina, bool aSomenteTexto);
    // The template designer over a report; empty until the program has one (the user is told so).
    static std::function<void(qz::report::Report &aRep)> &Designer();
    // The store parameters the template file uses, the item-notes option always among them; empty for a
    // missing file.
    static QStringList ObtemParams(const QString &aArq);
    // The built-in A4 layout.
    static QByteArray ModeloPadrao();
    // The store settings a quote template may read: never a password, key or service address.
    static const QStringList &CamposConfig();
    // "Orcamento_", "Estimate_" or "Cotizacion_" by the interface language.
    static QString PrefixoPDF();

    qz::db::Table &dbOrc() { return FOrc; }

private:
    // The value text of one placeholder, or nothing when it names no known field.
    std::optional<QString> ValorCampo(const QString &aNome, const QString &aTabelaPadrao);
    void CalcOrc(qz::db::Table &T);
    // The located quote, else the newest one, for a template's preview and design.
    void LocalizaAmostra();
    void CarregaItens();
    void CarregaCliente();
    void CarregaConfig();
    void CarregaTotais();
    // Loads the template into a new report and fills it with the quote; nothing when the quote is missing.
    std::unique_ptr<qz::report::Report> Prepara(const QString &aUID, const QString &aModelo);
    // The PDF of the e-mail template for the quote into the file; false without template or quote.
    bool EscrevePDF(const QString &aUID, const QString &aArquivo);

    qz::db::Database &FDB;
    qz::db::Table FOrc;
    qz::db::Table FItens;
    qz::db::Table FCliente;
    qz::db::Table FProduto;
    qz::db::Table FUsuario;
    qz::db::Table FTax;
    qz::db::Table FMarca;
    qz::db::MemTable mtItens{QStringLiteral("dbItens")};
    qz::db::MemTable mtCliente{QStringLiteral("dbCliente")};
    qz::db::MemTable mtTot{QStringLiteral("dbTotal")};
    qz::db::MemTable mtConfig{QStringLiteral("dbConfig")};
    qz::db::MemTable kbmTax{QStringLiteral("dbTaxOrc")};
    bool FTemCliente = false;
};

// The single instance of the run, created on first use on the main data module's database...
TdmOrc &CriaDmOrc(qz::db::Database &aDB);
// ... and freed when that database closes, before another session could take its place.
void LiberaDmOrc();
