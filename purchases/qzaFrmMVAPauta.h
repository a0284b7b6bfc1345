#pragma once
// "MVA / Pauta": how the product's ICMS ST base is found (MVA or a fixed base price) and the value of each
// state.
#include <optional>

#include <QString>

#include "platform/widgets/BaseDialog.h"

class PerStateGrid;
class QComboBox;
class QLabel;
class QPushButton;

class TFrmMVAPauta : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    // The ST base modes of the product's modST.
    static constexpr int ModoMVA = 4;
    static constexpr int ModoPauta = 5;

    explicit TFrmMVAPauta(QWidget *aOwner = nullptr);
    // True when confirmed: both lists and the mode are then replaced.
    static bool Editar(QString &aMVA, QString &aPauta, std::optional<int> &aModo, QWidget *aOwner = nullptr);
    // "Ok - F2": refused without a mode.
    void Confirma();

    QComboBox *cbModo;
    QLabel *lbPrompt;
    PerStateGrid *grid;
    QPushButton *btnOk, *btnCancelar;
    int colMVA, colPauta;

protected:
    void showEvent(QShowEvent *aEvento) override;

private:
    void MostraColunas();
};
