#pragma once
// The transaction's observation with the flag that it goes into the fiscal document; for a quote an
// administrator may keep the text as the store's default.
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class TFrmEditObs : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmEditObs(QWidget *parent = nullptr);

    // True on OK; aObs trimmed.
    static bool Editar(QString &aObs, bool &aNF, bool aVenda, bool aOrcamento);

    QPlainTextEdit *edObs;
    QCheckBox *edNF;
    QCheckBox *cbPadrao;
    QPushButton *btnOk;
    QPushButton *btnCancelar;

private:
    // "Salvar como padrão": the store's default quote observation, saved on the store server.
    void SalvaPadrao();
};
