#pragma once
// "Dados do Cliente": creates and edits one customer on a copy of its row (MT), checked before it is
// written back with its addresses: names, codes and documents unique, Brazilian CPF/CNPJ and state
// registration, the NF-e requirements when asked. Pages: the record, the debt limit, the loyalty statement
// and the customer's transactions. Balances are never written here: the store server keeps them.
#include <cstdint>
#include <memory>

#include <QString>
#include <QVariantList>

#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TFormManager;
class TFrmEnderecos;
class TfbExtratoFid;
namespace qz::db {
class MemTable;
class Table;
} // namespace qz::db
namespace qz::widgets {
class DecimalSpinBox;
}

class TFrmCadCli : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmCadCli(QWidget *parent = nullptr);
    ~TFrmCadCli() override;

    // Edits the customer on which aTab stands (tbCli when null); true when saved. With a host panel aPai the
    // form's panel moves into it and the answer is false at once.
    static bool Editar(qz::db::Table *aTab, QWidget *aPai, bool aValidarNFe);
    // A new customer; its ID, or -1 when not saved (and at once with a host panel).
    static std::int32_t Novo(qz::db::Table *aTab, QWidget *aPai);

    // The steps of a save in their order; false (nothing written) when a check stopped it. Checks that
    // fail throw their message.
    bool Salvar();
    std::int32_t Resultado() const { return FResultado; }

    // Loads the row on which aTab stands (or a new one) into MT and the editors.
    void Prepara(qz::db::Table &aTab, bool aNovo, bool aValidarNFe);
    // The layout by kind of person (company or not, Brazil or not, the fiscal options).
    void AjustaLayout();
    // Whole years at aData of someone born on aNasc.
    static int Idade(const QDate &aNasc, const QDate &aData);
    // The NF-e requirements of the record and its main address; throws the first one missing.
    void ValidaNFe();
    // The form's own keys (F2 saves, Esc closes, F4 adds an address, F9 edits it), modal or embedded.
    static bool TeclaDoForm(int aTecla);
    bool Tecla(int aTecla);

    QWidget *pnPrincipal;
    QListWidget *nbNavegacao;
    QStackedWidget *pcPaginas;
    QWidget *tsFicha, *tsDebitos, *tsFid, *tsTran;
    QLabel *lbTranIndisponivel;
    QLineEdit *edCodigo, *edNome, *edCpf, *edRg, *edTelefone, *edCelular, *edEmail, *edDataNasc, *edPai,
        *edMae, *edInfoExtra;
    QLabel *lbCpf, *lbRg, *lbIdade, *lbDataNasc, *lbSexo, *lbPai, *lbMae, *imgFoto;
    QCheckBox *chkPJuridica, *chkIsentoIE, *chkNaoContrib, *chkProdRural, *chkCredIcms, *chkSolicitaPedido;
    QComboBox *cbSexo, *cbConsumidor, *cbTransp;
    QPlainTextEdit *edObs;
    TFrmEnderecos *FEnd;
    QPushButton *btnFoto, *btnApagarFoto;
    // The photo's own menu, opened by a left click on it.
    QMenu *pmFoto;
    QAction *acFotoRecortar, *acFotoCopiar, *acFotoColar, *acFotoApagar, *acFotoCarregar, *acFotoSalvar;
    QRadioButton *rbLimitePadrao, *rbSemDebito, *rbLimiteProprio;
    qz::widgets::DecimalSpinBox *edLimite;
    QPushButton *btnLimitePadrao;
    QPushButton *btnSalvar, *btnCancelar;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Embute(QWidget *aPai);
    void MaximizaTelaPequena();
    void Fecha();
    // The copy as the editors hold it now.
    QVariantList ValoresMT();
    bool TemAlteracoes();
    void AtualizaBotoes();
    void CriaFicha();
    void CriaDebitos();
    void CarregaEditores();
    void GravaEditores();
    void MostraPagina(int aPagina);
    void MostraTransacoes();
    void CarregaLimite();
    void CaptionLimitePadrao();
    void LimiteClick();
    void btnFotoClick();
    void MostraFoto();
    void CriaMenuFoto();
    // The photo from now on (JPEG bytes); none when empty.
    void DefineFoto(const QByteArray &aJpeg);
    void CopiaFoto();
    void ColaFoto();
    void CarregaFoto();
    void SalvaFotoComo();
    bool PermiteCredIcms() const;
    void Foca(QWidget *aEditor);
    bool PaisBrasil() const;
    bool DataNascOk();
    bool ExisteOutro(const QString &aIndice, const QString &aValor);

    std::unique_ptr<qz::db::MemTable> MT;
    std::unique_ptr<qz::db::Table> FTab;
    qz::db::Table *FTabOrigem = nullptr;
    TfbExtratoFid *FExtrato = nullptr;
    TFormManager *FMgr;
    bool FNovo = false;
    bool FValidarNFe = false;
    bool FBairroCidadeIniciado = false;
    QWidget *FPai = nullptr;
    bool FCarregando = false;
    bool FEnderecoAlterado = false;
    QVariantList FCarregado;
    QString FRgAnt, FCPFAnt, FCodAnt;
    std::int32_t FResultado = -1;
};
