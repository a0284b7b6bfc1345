#pragma once
// "Clientes": the store's customers in a main-window tab. One search box finds them by whichever key the
// text is (TBuscaCliente, as the picker does), display filters pick debtors, creditors, birthdays and recent
// or absent visitors, and the toolbar acts on the highlighted customer by the user's rights.
#include <cstdint>
#include <memory>
#include <vector>

#include "customers/BuscaCliente.h"
#include "platform/core/DateTime.h"
#include "shell/ufmFormBase.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;
class TqzDebito;

class TfbClientes : public TFrmBase {
    Q_OBJECT
public:
    explicit TfbClientes(QWidget *AOwner = nullptr);
    ~TfbClientes() override;

    static QString Descricao() { return QStringLiteral("Clientes"); }
    void FiltraDados() override;
    void AtualizaDireitos() override;
    void processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;

    // 0 every customer ... 10 absent visitors; 9 and 10 ask the period first (cancelled: unchanged).
    void SetTipoFiltro(int aFiltro);
    int TipoFiltro() const { return FTipoFiltro; }
    static QString NomeFiltro(int aFiltro);
    TBuscaCliente::Modo TipoBusca() const { return FTipoBusca; }
    qz::DateTime DataFiltro() const { return FDataFiltro; }
    // The ids the grid shows, in its order, and the highlighted one (0: none).
    std::vector<std::int32_t> Listados() const;
    std::int32_t IDAtual() const;

    void cmNovoClick();
    void cmEditarClick();
    void cmApagarClick();
    void cmInativarClick();
    void cmExtratoClick();
    void cmCorrigirCreditoClick();
    void cmEtiquetaClick();
    void cmEmailsClick();
    // "Débito" and "Conta Cliente": pay the open debts, print their statement, the account statement.
    void cmPagarDebitoClick();
    void cmDemonstrativoClick();
    void cmContaClienteClick();
    // "Fidelidade": correct one customer's points, zero everybody's, redeem a prize, the loyalty options.
    void cmCorrigirPontosClick();
    void cmZerarPontosClick();
    void cmResgatarClick();
    void cmConfigFidClick();
    // Ctrl+E: the current customer's address on the clipboard (emptied when no row is current).
    void CopiaEndereco();

    QLineEdit *edBusca;
    // The search field chosen by hand; the next change of the text decides the field anew.
    QRadioButton *rbNome, *rbCodigo;
    qz::widgets::DataGrid *gridCli;
    QToolButton *cmExibir, *cmInativar, *cmExtrato, *cmCorrigirCredito, *cmOpcoesLimite, *cmBuscaAvancada,
        *cmMostrarInativos, *cmObs, *cmAgrupar, *cmFerramentas;
    QLabel *lbTotais;
    QToolButton *cmDebito, *cmContaCliente, *cmFidelidade;
    QMenu *pmExibir, *pmFerramentas, *pmDebito, *pmConta, *pmFidelidade;
    std::vector<QAction *> cmFiltros;
    QAction *cmEtiqueta, *cmEmails;
    QAction *cmPagarDebito, *cmDemonstrativo, *cmExtratoDeb, *cmContaDe, *cmExtratoConta;
    QAction *cmCorrigirPontos, *cmZerarPontos, *cmResgatar, *cmConfigFid;
    // Read when the debts' footer is shown.
    QString STotDeb, STotValor;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RefreshBotoes();
    // The typed text decides its field (the name field when empty), then the list follows.
    void BuscaTexto();
    void EscolheCampo(TBuscaCliente::Modo aModo);
    void MostraCampo();
    bool Direito(int aDireito) const;
    void PosicionaAtual(std::int32_t aID);
    QString NomeAtual() const;
    void EditaFormatoEtiqueta();
    // The current customer's open debts, as the payment and the statement take them; its ID (0: none).
    std::int32_t CarregaDebito(TqzDebito &aDeb);
    // Now, and again once the store server has posted what follows a points correction.
    void RefreshAposPontos();

    int FTipoFiltro = 0;
    TBuscaCliente::Modo FTipoBusca = TBuscaCliente::mNome;
    qz::DateTime FDataFiltro;
    std::unique_ptr<TBuscaCliente> FBusca;
    bool FFiltrou = false;
};
