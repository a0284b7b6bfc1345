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
class QToolButton;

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
    // Ctrl+E: the current customer's address on the clipboard (emptied when no row is current).
    void CopiaEndereco();

    QLineEdit *edBusca;
    qz::widgets::DataGrid *gridCli;
    QToolButton *cmExibir, *cmInativar, *cmExtrato, *cmCorrigirCredito, *cmOpcoesLimite, *cmBuscaAvancada,
        *cmMostrarInativos, *cmObs, *cmAgrupar, *cmFerramentas;
    QLabel *lbTotais;
    QMenu *pmExibir, *pmFerramentas;
    std::vector<QAction *> cmFiltros;
    QAction *cmEtiqueta, *cmEmails;
    // Read when the debts' footer is shown.
    QString STotDeb, STotValor;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RefreshBotoes();
    bool Direito(int aDireito) const;
    void PosicionaAtual(std::int32_t aID);
    QString NomeAtual() const;
    void EditaFormatoEtiqueta();

    int FTipoFiltro = 0;
    TBuscaCliente::Modo FTipoBusca = TBuscaCliente::mNome;
    qz::DateTime FDataFiltro;
    std::unique_ptr<TBuscaCliente> FBusca;
    bool FFiltrou = false;
};
