#pragma once
// A one-line text asked of the user (a category, unit or brand name).
#include <QString>

#include "platform/widgets/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmBasicTextEdit : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmBasicTextEdit(QWidget *AOwner = nullptr);

    // True only when confirmed with a text that differs from the one given and is not blank; aTexto then
    // holds the text as typed, else it is left as it was.
    static bool Editar(const QString &aTitulo, const QString &aPrompt, QString &aTexto, int aMaxLen,
                       QWidget *AOwner = nullptr);

    QLabel *lbPrompt;
    QLineEdit *edTexto;
    QPushButton *btnOk;
    QPushButton *btnCancelar;
};
