#pragma once
// The TEF options page: the store's TEF_Config row (on/off, the client's request and response folders,
// layout, kind, currency, voucher size and layouts, the vouchers' printer) on its first tab, the acquirers
// of TefCredenciadora on the second. Open and save need right 109 (administrators pass).
#include <functional>

#include "shell/qzaFrmBaseOpcao.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QTabWidget;
class QToolButton;
namespace qz::db {
class Database;
}

class TfrmConfigTef : public TFrmBaseOpcao {
    Q_OBJECT
public:
    explicit TfrmConfigTef(QWidget *AOwner = nullptr);

    void Ler() override;
    void Salvar() override;
    bool Alterou() override;
    void Renumera() override;
    int NumItens() override { return 9; }

    // Opens the page when the user may; true when it saved.
    static bool Mostrar();
    // The folder chooser "Selecione uma pasta", from the home folder; an empty text when cancelled. Tests
    // answer in its place.
    static std::function<QString(QWidget *aDono)> &SelecionaPasta();

    QTabWidget *pcConfig;
    QCheckBox *cbTEF;
    QLabel *lbArqReq;
    QLineEdit *edArqReq;
    QToolButton *btArqReq;
    QLabel *lbArqResp;
    QLineEdit *edArqResp;
    QToolButton *btArqResp;
    QLabel *lbLayout;
    QLineEdit *edLayout;
    QLabel *lbEmpTef;
    QComboBox *cbEmpTef;
    QLabel *lbMoeda;
    QComboBox *cbMoeda;
    QLabel *lbTamImp;
    QComboBox *cbTamImp;
    QLabel *lbLayoutCli;
    QComboBox *cbLayoutCli;
    QLabel *lbLayoutLoja;
    QComboBox *cbLayoutLoja;
    QLabel *lbImpressora;
    QComboBox *cbImpressora;
    // Second tab.
    QTableWidget *gridCredenciadoras;
    QPushButton *btIncluir;
    QPushButton *btEditar;
    QPushButton *btExcluir;
    QLabel *lbOQueE;

    // The acquirers shown again from the table.
    void RefreshCredenciadoras();

private:
    void btnOkClick();
    void AtualizaHabilitacao();
    void EscolhePasta(QLineEdit *aEdit);
    void Incluir();
    void Editar();
    void Excluir();
    // The UID of the current acquirer row; a row written before it had one gets one now.
    QString UIDAtual();
    qz::db::Database &Db();

    bool FSalvou = false;
};
