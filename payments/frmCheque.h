#pragma once
// "Cadastro de Cheque" / "Outro Documento": one cheque or other payable document, and for a new one its
// monthly repetitions, each with its own number, due date, description and value.
#include <QString>

#include "payments/DadosCheque.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TCampoValor;

class TfrmCheque : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmCheque(QWidget *parent = nullptr);

    // True when confirmed: aDados holds the edited values and, for a new entry, aDCList the repetitions.
    static bool Editar(DadosCheque &aDados, bool aNovo, TDCList &aDCList);

    // The rows follow the months spin; a negative count is refused and resets it to 0.
    void AjustaRepeticoes(int n);

    QLabel *lbNum, *lbBomPara, *lbDataComp;
    QLineEdit *edNum;
    TCampoValor *edValor;
    QLineEdit *edBomPara;
    QLineEdit *edDescr;
    QComboBox *cbCategoria;
    QPushButton *btnRemoverCategoria;
    QComboBox *cbFornecedor;
    QLineEdit *edDataComp;
    QCheckBox *cbRepetir;
    QSpinBox *spMeses;
    QLabel *lbMeses;
    QTableWidget *gridRep;
    QLabel *lbTotalRep;
    QLineEdit *edObs;
    TCampoValor *edValorPago;
    QPushButton *btnSalvar;
    QPushButton *btnCancelar;

private:
    void Carrega(const DadosCheque &aDados, bool aNovo);
    void Confirma(DadosCheque &aDados, bool aNovo, TDCList &aDCList);
    void AtualizaTotal();
    bool FAjustando = false;
};

// "Pesquisa" by document number: true and the number when confirmed.
class TfrmPesquisaCheque_Outros : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaCheque_Outros(QWidget *parent = nullptr);
    static bool Editar(QString &aNumero);

    QLineEdit *edNum;
    QPushButton *btnPesquisar;
};
