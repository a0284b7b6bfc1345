#pragma once
// The dialogs and modules of other subsystems that the main data module's entry points call to start and edit
// transactions and to work the cash register. Each is a slot with the dialog's own signature that its
// screen's unit fills. Until then, a user action that reaches an empty slot gets EDialogoIndisponivel, which
// says in the user's words what is missing (shell/LegendasGanchos.h), and nothing is sent; slots marked
// "optional" stand for something that may not exist at that moment (a frame not created yet) and are simply
// skipped when empty.
#include <cstdint>
#include <functional>
#include <stdexcept>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"

class TqzMovEst;
class TqzLancExtra;
class TqzDebito;
class TqzPagEspecies;
class TqzDebCredValidator;
class TqzEndereco;
class QWidget;
namespace qz::db {
class MemTable;
class Table;
} // namespace qz::db

// The message that the homologation-sale check shows.
struct TCancelarHomMsg {
    QString titulo;
    QString linha1;
    QString linha2;
    QString linha3;
};

class EDialogoIndisponivel : public std::runtime_error {
public:
    explicit EDialogoIndisponivel(const QString &aDialogo);
    const QString &Dialogo() const { return FDialogo; }

private:
    QString FDialogo;
};

// The current register range of the cash module: start date, end date (the day after the last day).
struct TCXRangeCaixa {
    qz::DateTime Inicio;
    qz::DateTime Fim;
};

// A discount changed in the payment dialog while it is still open: amount, percent, given as a percent.
using TDescontoAlteradoEvent =
    std::function<void(qz::Currency aDescRat, double aDescPerc, bool aDescPorPerc)>;

struct TDialogosDados {
    // --- sales and returns ---
    // Non-zero when the user confirmed; the request then holds the edited items and values.
    std::function<std::uint8_t(bool aNovo, TqzMovEst &aME, bool aPodeSalvar)> TFrmME2_Editar;
    // The GUID receives the created return's GUID.
    std::function<bool(qz::Guid &aUID)> TFrmDev_FazDev;
    std::function<void(std::int32_t aTran)> TFrmDev_Editar;
    std::function<bool(bool aNovo, bool aPodeSalvar, TqzLancExtra &aLE)> TFrmLancExtra_Editar;

    // --- customers and their addresses ---
    // Edits the customer row on which aTab stands; true when saved.
    std::function<bool(qz::db::Table &aTab, bool aValidarNFe)> TFrmCadCli_Editar;
    // The customer picker: in/out the chosen customer and its points, credit and debt; false when cancelled.
    std::function<bool(std::int32_t &aID, QString &aNome, double &aFidPontos, qz::Currency &aCredito,
                       qz::Currency &aDebito)>
        TFrmCliPesq2_Pesquisar;
    // One address, in place; aEndLoja edits the store's own address.
    std::function<bool(TqzEndereco &aDados, bool aValidarNFe, bool aEndLoja)> TFrmEndereco_Editar;

    // --- debts and payment links ---
    std::function<bool(bool aNovo, TqzDebito &aDeb, const QString &aNomeCli)> TFrmDebito_Editar;
    std::function<bool()> TfrmAvisoTiluza_confirma;
    // The created link's GUID text is left in a process-wide value.
    std::function<bool(const QString &aTran, std::int32_t aCli, qz::Currency aValor, std::uint8_t &FRes,
                       bool aMostrarPosVenda)>
        TfrmGetVq_editar;

    // --- purchases and returns to suppliers ---
    // 1 from an NF-e XML, 2 from a file, other values manual.
    std::function<bool(std::uint8_t &aOpcao, const QString &aNomeOper, bool aShowEmitirNFe, bool aDFe)>
        TFrmModoCompra_ObtemOpcao;
    // 2 returns a whole purchase NF-e.
    std::function<bool(std::uint8_t &aOpcao, const QString &aNomeOper, bool aShowEmitirNFe)>
        TFrmModoDevFor_ObtemOpcao;
    std::function<bool(std::uint32_t &iTran, std::uint32_t &iTransp)> TfrmDevForCompleta_emitirNF;
    std::function<void(std::uint32_t aTran, std::uint32_t aTransp)> gerarNFeDevFornecedor;

    // --- fiscal documents ---
    std::function<bool(qz::Guid &aUID)> TfrmEmi_NFeRef2_Criar;
    // True, after showing the message, when a homologation sale is not cancelled.
    std::function<bool(const TCancelarHomMsg &aMsg)> TFrmNFCeCancelarHomo_ExisteVendaHomo;
    // True, after showing a notice, when a number voiding was rejected.
    std::function<bool()> TFrmInutRejeitada_ExisteRejInut;
    // True when answered; the flag is the answer.
    std::function<bool(bool &aConsumidor)> TFrmConsumidor_Consumidor;

    // The payment dialog: splits the amount due over the payment kinds, editing aPagEsp in place; returns the
    // discount (aDescRat, aDescPerc, aDescPorPerc), whether to print and whether a payment link was chosen
    // (aLP). aOnGetTax gives the tax of a discount; aOnDesconto (may be empty) hears each discount changed
    // while the dialog is open. True when confirmed.
    std::function<bool(const QString &aUID, bool aNovo, TqzPagEspecies &aPagEsp,
                       TqzDebCredValidator &aValidator, qz::Currency aProdutos, qz::Currency aFrete,
                       bool aPodeDesconto, qz::Currency &aDescRat, double &aDescPerc, bool &aDescPorPerc,
                       bool &aImprimir, const std::function<qz::Currency(qz::Currency aDesconto)> &aOnGetTax,
                       bool &aLP, bool &aPagDebito, bool aPodeSalvar, bool aPodeDebito, bool aPodeCredito,
                       bool aPedido, const TDescontoAlteradoEvent &aOnDesconto)>
        TFrmPagEspecie_Editar;

    // The cancellation notice of a fiscal or paid-link sale (aMotivo in-out); true when confirmed.
    std::function<bool(std::int32_t aTran, QString &aMotivo, bool aVq)> TfrmAvisoCancelamento_editar;
    // Requests the cancellation of the transaction's fiscal document; true when requested.
    std::function<bool(std::int32_t aTran, const QString &aMotivo)> CancelaNFE;
    // The consumer's CPF and e-mail for the NFC-e, as name=value lines of aExtra; true when confirmed.
    std::function<bool(QString &aExtra, bool aPJuridica, const QString &aCpfCnpj)> TFrmDadosNFCe_Editar;

    // --- cash register ---
    std::function<bool(qz::Currency &Saldo)> TFrmAbrirCaixa_Abrir;
    std::function<bool(qz::Currency &Saldo, QString &Obs, QString &IDLoja)> TFrmFecharCaixa_Fechar;
    // Optional: the cash tab frame, when it exists.
    std::function<void()> TfbCaixa_AbriuFechouCx;
    // The session report form of one session (its number); printed as soon as loaded when aImprimir.
    std::function<void(std::int32_t aCaixa, bool aImprimir)> TFrmCaixa_Editar;
    // The opening balance editor of the open session; true when saved.
    std::function<bool()> TFrmEditarCaixa_editar;
    // The cash option pages ("Opções de Caixa").
    std::function<void(QWidget *aDono)> EditaOpcoesCaixa;
    // The cash data module.
    std::function<qz::Currency(std::int32_t aCaixa)> TdmCaixa_Processa;
    std::function<void()> TdmCaixa_GeraEmailFechamento;
    // tConfig opened, its ExpCSV.
    std::function<bool()> TdmCaixa_ExpCSV;
    std::function<std::int32_t()> TdmCaixa_getUltCaixa;
    // The CSV lines of the registers from aCaixa - 5 to aCaixa, and the first and last ids exported.
    std::function<QString(std::int32_t aCaixa, std::int32_t &idIni, std::int32_t &idFim)> TdmCaixa_exportaSH;
    std::function<TCXRangeCaixa()> TdmCaixa_FCXRange;
    std::function<bool()> TdmCaixa_FPeriodo;
    std::function<void(bool)> TdmCaixa_SetFPeriodo;
    // The one-row period table printed in the cash report (dataIni, dataFim, User).
    std::function<qz::db::MemTable &()> TdmCaixa_mPeriodo;

    // --- receipts and reports ---
    // The receipt of the transaction (GUID text) on its document type's printer.
    std::function<void(const QString &aTran, bool aVisualiza)> TdmComp_Imprime;
    // The document type's options say print, and print automatically.
    std::function<bool(int aTipoDoc)> TqzConfigRecibo_ImprimeAuto;
    std::function<bool(int aTipoDoc)> TqzConfigRecibo_ImpressoraOk;
    std::function<bool()> TqzConfigRecibo_GetRelCXBobina;
    std::function<bool(int aTipoDoc)> TqzConfigRecibo_GetImpSerial;
    std::function<QString(int aTipoDoc)> TqzConfigRecibo_GetImpressora;
    // The roll cash report prepared on the printer without a print dialog, then printed on the serial
    // printer (TdmComp.ImprimeSerial, no preview, no reload).
    std::function<void(const QString &aImpressora)> repCaixa_Bob_ImprimeSerial;
    // ... or exported as text (TdmComp.dmExp) and that file printed with PrintTextFile on the printer, in
    // the configured font size (Config.TamFonte).
    std::function<void(const QString &aImpressora)> repCaixa_Bob_ImprimeTexto;
    // The full cash report in preview.
    std::function<void()> repCaixa_Mostra;
};

// The program's slots.
TDialogosDados &DialogosDados();

// A payment link can be made only while its dialog is in the program (and its notice, unless hidden).
bool LinkPagamentoDisponivel();

// The slot, or EDialogoIndisponivel naming aNome when it is empty.
template <typename F> const F &Dialogo(const F &aSlot, const char *aNome) {
    if (!aSlot) throw EDialogoIndisponivel(QString::fromLatin1(aNome));
    return aSlot;
}
