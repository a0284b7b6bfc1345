#pragma once
// The receipt module: it gathers a transaction, its items, customer, payments, taxes and delivery address
// into the data sets the templates read by name, and prints the receipt with the terminal's template for
// the transaction's document type, on a graphic printer, raw on a text printer or on the serial printer.
// It also gives the template manager its preview report and the file import. One instance for the program
// (dmComp()), on the main data module's database; user-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include "objects/qzTaxDescr.h"
#include "platform/core/Currency.h"
#include "platform/db/MemTable.h"
#include "platform/db/Table.h"

namespace qz::report {
class Report;
}
class TDados;
struct LayoutTEF;

class TdmComp : public QObject {
    Q_OBJECT
public:
    // The card voucher of a transaction (its UID text and the copy kind) printed right after a receipt on a
    // graphic printer, and by the card screens: the program's module's ImprimeTEF below.
    static std::function<void(const QString &aTran, int aTipo)> &ImprimeTEF();

    explicit TdmComp(TDados &aDados, QObject *parent = nullptr);
    ~TdmComp() override;

    // The receipt of the transaction aID (a GUID text) with the template chosen for its document type,
    // printed directly (aVisualiza changes nothing). A transaction not found, or a type without a usable
    // template, prints nothing and says nothing; printer and template errors reach the caller.
    void Imprime(const QString &aID, bool aVisualiza);
    // The Japanese-style receipt of the transaction with the built-in layout recibo.
    void ImprimeRyoshusho(const QString &aID, bool aVisualiza);
    // Prints a report on the printer of the current transaction's document type: a dot-matrix template as
    // text, raw, with the terminal's data type; any other through the report engine. Then the card voucher.
    void ImprimeWindows(qz::report::Report &aRep);
    // The receipt data sets attached (each once) and the report prepared, for the printer of the type.
    void LoadCustomPrepare(qz::report::Report &aRep);
    // Prints the prepared text of the report on the serial text printer.
    void ImprimeSerial(qz::report::Report &aRep);
    // Fills the data sets for the transaction tTran stands on.
    void PreparaDados();
    // The print document type of the current transaction: 3 debt payment, 6 pending order, else 0.
    std::uint8_t TipoDocTran();
    // Puts tTran on the transaction (its only row); false when there is none.
    bool Localiza(const QString &aID);

    // A preview report of a template file of type 0, 3 or 6: the data sets of the current transaction
    // attached, loaded and prepared. Any error (another type, a file that does not load) passes on.
    std::unique_ptr<qz::report::Report> CreateReport(const QString &aArq, std::uint8_t aTipo);
    // Imports a template file into Doc and returns its UID: empty for a missing file; the UID of the user
    // template of that type with the very same text (aNovo false); otherwise a new row (aNovo true). A file
    // that is no template raises and stores nothing.
    QString ImportRep(const QString &aArq, std::uint8_t aTipo, const QString &aNome, bool &aNovo);

    // --- card vouchers and account receipts (TEF_Config's printer, sizes and layouts) ---
    // The customer and store copies of one card operation: with iTipoOper 0 the first operation of the
    // transaction aID, otherwise the TEF_Tran row aID. A missing row or configuration prints nothing.
    void ImprimeTEF(const QString &aID, int iTipoOper);
    // The copies of every card operation of the transaction aID.
    void ImprimeTEFVenda(const QString &aID);
    // Two identical copies of the cancellation voucher of the TEF_Tran row aID (iTipoOper changes nothing).
    void ImprimeTEFCanc(const QString &aID, int iTipoOper);
    // The customer account receipt of the transaction aID (balance before, amount paid, balance after) on
    // the printer of type 3, on the roll or the sheet as the cash report goes; nothing without a printer.
    void ImprimeCC(const QString &aID, bool aVisualiza);
    // The display format of the account receipt's amounts: symbol, "0.", the decimals, ";-", symbol, "0."
    // and the decimals again ("R$0.00;-R$0.00").
    static QString FormatoCC(const QString &aSimbolo, int aDecimais);
    // An amount in that format, with the decimal separator given.
    static QString TextoCC(qz::Currency aValor, const QString &aSimbolo, int aDecimais, QChar aSepDecimal);

    // --- PDF and e-mail ---
    // Shows the user a PDF just saved (the file manager on its folder); tests replace it.
    static std::function<void(const QString &aArquivo)> &MostraArquivo();
    // Writes the DANFE of a transaction's fiscal document as a PDF under the file name and shows it; empty
    // until the fiscal print modules exist (the user is then told so).
    static std::function<void(const QString &aUID, const QString &aArquivo)> &SalvaNF();
    // Saves the sale (tipoRel 0) or order (6) aID as a PDF where the user chooses (TSalvaPdf), with the
    // terminal's template or else the delivered A4 one, and says where it went. A transaction not found, no
    // template (the user is told) or a cancelled choice writes nothing. Returns the file written (or empty).
    QString GeraPDF(const QString &aID, std::uint8_t tipoRel);
    // E-mails the sale aUID as a PDF attachment through the mail service: false when the transaction, its
    // template or the report is missing; the service's or connection's error is raised. The attachment is
    // deleted on every path.
    bool EnviarEmail(const QString &aUID, const QString &aFromName, const QString &aFromEmail,
                     const QString &aToName, const QString &aToEmail, const QString &aAssunto,
                     const QString &aBody);
    // A message without attachment; raises on failure.
    void EnviarEmail_Generico(const QString &aFromName, const QString &aFromEmail, const QString &aToName,
                              const QString &aToEmail, const QString &aAssunto, const QString &aBody);
    // Puts tTran on the transaction and prepares the module's custom report; false when not found.
    bool PreparaPDF(const QString &aID);
    // The module's custom report, loaded by GeraPDF and EnviarEmail.
    qz::report::Report &repCustom();

    // The money rule of every report the module prints: memos named money... in the store's format.
    static void RegraMoeda(qz::report::Report &aRep);
    // The fields of Config a receipt template sees as dbConfig: formats, country, the receipt's own print
    // options and the template parameters.
    static const QStringList &CamposConfig();
    // A customer row's address on one line (number and complement after the street), or on two (street,
    // then the second line) for a customer abroad.
    static QString LinhaEndereco(qz::db::Dataset &aCliente);

    // --- cursors and data sets ---
    qz::db::Table tTran;
    qz::db::Table tITran;
    qz::db::Table tMovEst;
    qz::db::Table tMETax;
    qz::db::Table tPro;
    qz::db::Table tCliente;
    qz::db::Table tPagEsp;
    qz::db::MemTable mtITran{QStringLiteral("dbITran")};
    qz::db::MemTable mtPag{QStringLiteral("dbTotPag")};
    qz::db::MemTable mtTax{QStringLiteral("dbTax")};
    qz::db::MemTable mtEntrega{QStringLiteral("dbEntrega")};
    // The store settings a receipt template may read (a copy of those fields of Config, taken per print).
    qz::db::MemTable mtConfig{QStringLiteral("dbConfig")};

    // dbProduto follows the current dbITran row (not while mtITran is being filled).
    void PosicionaProduto();

    // Posts a mail form (the text fields in order, then the PDF file, when named) to the mail service through
    // the sending window; raises the error text. aRotina names the caller in the debug lines.
    static void PostaEmail(const QString &aRotina, const QList<QPair<QString, QString>> &aCampos,
                           const QString &aArquivo);
    // The mail service takes the body as one line: each line followed by the two characters backslash and n.
    static QString CorpoEmLinha(const QString &aBody);

private:
    void criaTabelasMemoria();
    void tTranCalcFields(qz::db::Table &T);
    void tProCalcFields(qz::db::Table &T);
    void tClienteCalcFields(qz::db::Table &T);
    void preparaTaxas();
    void preparaItens();
    void calculaItem();
    void preparaTotPag();
    void preparaEntrega();
    // The text of the prepared report as the text printers take it, in a file of this run.
    QString exportaTexto(qz::report::Report &aRep);

    // Loads the terminal's template of the type into repCustom, with the data sets of the current
    // transaction.
    void CarregaModelo(std::uint8_t aTipo);
    void CarregaModelo(const QString &aUID);
    // The template a PDF of the type is made with: the terminal's, else the delivered A4 sheet; empty when
    // there is neither.
    QString ModeloPdf(std::uint8_t aTipo);

    // The queue of the printer (an empty name: the system's default one), checked to take jobs now: a
    // stopped queue would keep the receipt without a word.
    static QString ImpressoraPronta(const QString &aNome);
    // The two copies of the TEF_Tran row uid, with the settings of TEF_Config's row.
    void imprimeCopiasTEF(const QString &aUID);
    // Prints the built-in voucher layout over the one TEF_Tran row uid.
    void imprimeLayoutTEF(const LayoutTEF &aLayout, const QString &aUID, const QString &aImpressora);

    TDados &FDados;
    std::unique_ptr<qz::report::Report> FRepCustom;
    qz::db::Table tAuxTran;
    qz::db::Table tAuxCli;
    qz::db::Table tAuxPro;
    qz::db::Table tEspecie;
    qz::db::Table tTax;
    qz::db::Table tMarca;
    TqzTaxDescr FTaxDescr;
    bool FLoadingITran = false;
    QTemporaryDir FPasta;
};

// The program's receipt module, or nullptr.
TdmComp *dmComp();
// Creates it on the main data module's open database when there is none.
void CriaDmComp();
// Frees it (the database is closing).
void LiberaDmComp();
