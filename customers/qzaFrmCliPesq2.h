#pragma once
// "Pesquisa de Clientes": the modal customer picker. One box finds the customer by code, RG, CPF/CNPJ,
// phone, mobile or name, whichever key the text is (TBuscaCliente); the box completes the matched value.
// "Novo - F5" and "Editar" open the customer record form. Pickers are pooled (TFrmCliPesq2List).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "customers/BuscaCliente.h"
#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace qz::db {
class Database;
class Table;
} // namespace qz::db
namespace qz::widgets {
class DataGrid;
}

class TFrmCliPesq2 : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmCliPesq2(QWidget *AOwner = nullptr);
    ~TFrmCliPesq2() override;

    // aID in: the customer to start on (0 or less: none). True when confirmed: the current row's ID, name,
    // points, credit and debt, or 0, empty and zeros when the box is empty. False (cancelled): untouched.
    bool Pesquisar(std::int32_t &aID, QString &aNome, double &aFidPontos, qz::Currency &aCredito,
                   qz::Currency &aDebito);

    // The opening without the modal run (tests and Pesquisar).
    void Prepara(std::int32_t aID);
    // Decides the mode, applies it and shows what it finds; whether a row is current.
    bool procurar();
    TBuscaCliente::Modo BuscaPor() const { return FBuscaPor; }
    // The customer ids the grid shows, in its order.
    std::vector<std::int32_t> Listados() const;
    std::int32_t IDAtual() const;

    // The list's tables on the store database now (re-made after a new login); an idle picker holds none.
    void AbreTabelas();
    void FechaTabelas();

    void cmEditarClick();
    void cmNovoClick();

    // "Novo - F5": the record form's new customer on a cursor of Cliente; the new ID, or -1. Filled with the
    // record form.
    static std::function<std::int32_t(qz::db::Table &aTab)> &CadCliNovo();

    QLabel *lbLocalize;
    QLineEdit *edBusca;
    QCheckBox *cmBuscaAvancada;
    qz::widgets::DataGrid *grid;
    QLabel *imgFoto;
    QPushButton *btnOk, *btnEditar, *btnNovo;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void EditChange();
    void CarregaGrid();
    void Completa(bool aSelecionaTudo);
    bool PosicionaTab(std::int32_t aID);
    void RefreshBotoes();
    void CorBuscaAvancada();

    std::unique_ptr<qz::db::Table> Tab;
    std::unique_ptr<TBuscaCliente> FBusca;
    qz::db::Database *FDb = nullptr;
    TBuscaCliente::Modo FBuscaPor = TBuscaCliente::mNome;
    bool FUpdating = false;
    QTimer *FSalvaLayout = nullptr;
};

// The pool of idle pickers for the program's run; callers give a picker back also when its use throws.
class TFrmCliPesq2List {
public:
    // An idle picker, its table refreshed, or a new one.
    static TFrmCliPesq2 *GetFrm();
    static void ReleaseFrm(TFrmCliPesq2 *aFrm);
    // GetFrm, the use, ReleaseFrm (also on an exception); the use's answer.
    static bool Usa(const std::function<bool(TFrmCliPesq2 &)> &aUso);
    // Pickers made so far, and those lent out.
    static int Criados();
    static int EmUso();
    // Frees the pool (program end).
    static void Limpa();
};
