#pragma once
// "Contas a Pagar": every payable of the store (bills, cheques, other documents) in one list with six views,
// how many days and weeks each has until it is due, and the actions on a row: enter, edit, delete, search,
// pay ("Dar Baixa", through the store server), copy a bill's code for internet banking, print and export.
#include <cstdint>
#include <functional>

#include <QString>
#include <QTimer>

#include "payments/ListaBancos.h"
#include "platform/core/DateTime.h"
#include "platform/widgets/GridSnapshot.h"
#include "shell/ufmFormBase.h"

class QMenu;
class QTabBar;
class QToolButton;
namespace qz::db {
class Database;
}

class TzBoleto;

class TfrmCP2 : public TFrmBase {
    Q_OBJECT
public:
    enum TAba { abTodas, abRecentes, abNaoPagas, abVencidas, abAVencer, abPagas };

    explicit TfrmCP2(QWidget *AOwner = nullptr);

    static QString Descricao() { return QStringLiteral("Contas a Pagar"); }
    void FiltraDados() override;
    void Refresh() override;
    void AtualizaDireitos() override;
    void processKeyDown(QObject *Sender, int &Key, Qt::KeyboardModifiers Shift) override;
    qz::widgets::DataGrid *GetGridPrincipal() override { return Grid; }

    // The time the list counts days and weeks from (tests fix it); empty: now.
    static std::function<qz::DateTime()> &Relogio();
    // The rows of a view, with their calculated columns.
    static qz::widgets::GridSnapshot Contas(qz::db::Database &aDb, int aAba, qz::DateTime aAgora);
    // Enables each view that holds at least one row ("Todas" always).
    void AtualizaAbas();
    // The bank and utility tables, from table Bancos.
    const TListaBancos &ListaBancos();

    void cmIncluirClick(int aTipoDoc);
    void cmEditarClick();
    void cmApagarClick();
    void cmPesquisarClick(int aTipoDoc);
    void cmDarBaixaClick();
    void cmCopiarClick();
    // A bill read from the screen: its code when the last ITF symbol pictured is one ("Código inválido"
    // otherwise, and empty).
    QString EscaneiaBoleto();
    // A bill's barcode looked up in CP: a stored one is refused when entering, a missing one when searching;
    // then the bill's row (created with what its code tells) opens in its form.
    void IncluiOuPesquisaBoleto(const QString &aCodBar, bool aPesquisa);
    // The row of that bill, inserted when missing with its bank, due date, value, beneficiary and, for a
    // utility company, its supplier, description and contract; its ID.
    std::int64_t AdicionaBoleto(const TzBoleto &aBoleto);
    // The bill of row aID in its form, written back when saved; a new bill cancelled is removed unless an
    // earlier bill of its beneficiary gave it a supplier.
    bool EditaBoleto(std::int64_t aID, bool aNovo);

    QTabBar *tcAbas;
    qz::widgets::DataGrid *Grid;
    QToolButton *cmPesquisar, *cmDarBaixa, *cmCopiar;
    QMenu *pmIncluir, *pmPesquisar;
    // The copy waits a little so that the notice is on screen first.
    QTimer TimerCopia;

private:
    std::int64_t IDAtual() const;
    // Refuses (with the text of the action) a row whose payment is a live transaction of a cash session.
    void VerificaMovCaixa(bool aExcluir);
    void Localiza(std::int64_t aID);
    // The cheque or other document of row aID in its form, written back when confirmed.
    void EditaCheque(std::int64_t aID);
    // The code dialog of entry or search, again after a code that does not read.
    void EntradaBoleto(bool aPesquisa);
    QString FLinhaCopia;
    TListaBancos FBancos;
    bool FBancosLidos = false;
};
