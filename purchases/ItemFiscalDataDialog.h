#pragma once
// "Informar dados do item": the fiscal data of one item of other exits or of a purchase that issues its own
// NF-e (CFOP, CSOSN, origin, ICMS/PIS/COFINS/IPI rates over the item total and, for exits, the ICMS-ST group
// and the IPI in the ICMS base), checked in a fixed order and written as name=value lines in the locale-free
// number forms. The last lines confirmed are offered again to the next item.
#include <QStringList>

#include "platform/core/Currency.h"
#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrmPesqCFOP;

namespace qz::widgets {
class DecimalSpinBox;
}

class ItemFiscalDataDialog : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    ItemFiscalDataDialog(bool aSaidas, QWidget *AOwner = nullptr);
    ~ItemFiscalDataDialog() override;

    // True when confirmed: aLinhas gets the item's lines and aUltDados the same text.
    bool ObtemDadosFiscais(QStringList &aLinhas, QStringList &aUltDados, qz::Currency aValorTotal);

    // The values shown again, then the totals.
    void Carrega(const QStringList &aUltDados, qz::Currency aValorTotal);
    void Recalcula();
    // Throws EVeltrin with the first failed check's message (the focus on its field); empty when all pass.
    QString Valida();
    void Grava(QStringList &aLinhas) const;
    // F5 and the button: the CFOPs shown for this direction and the contact's origin.
    void PesquisaCFOP();

    struct Imposto {
        QLabel *lbBase;
        qz::widgets::DecimalSpinBox *edPerc;
        QLabel *lbValor;
        qz::Currency base;
        qz::Currency valor;
    };
    QLineEdit *edCFOP;
    QLabel *lbCFOPDescr;
    QPushButton *btnCFOP;
    QComboBox *cbCSOSN, *cbOrigem;
    Imposto ICMS{}, PIS{}, COFINS{}, IPI{};
    QGroupBox *gbST = nullptr;
    qz::widgets::DecimalSpinBox *edBaseST = nullptr, *edPercInter = nullptr, *edPercEst = nullptr,
                                *edMVA = nullptr, *edValorST = nullptr;
    QCheckBox *cbDestacarIPI = nullptr;
    QPushButton *btnOk, *btnCancelar;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CFOPMudou();
    int CSOSN() const;
    int Cfop() const;
    void DestacarIPI();

    const bool FSaidas;
    bool FCFOPValido = false;
    QString FNatOp;
    TFrmPesqCFOP *FPesqCFOP = nullptr;
};
