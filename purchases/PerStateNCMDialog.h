#pragma once
// The per-state percentages of one NCM code (DIFAL or FCP), read from the code's first row.
#include <QString>

#include "platform/widgets/BaseDialog.h"

class PerStateGrid;
class QLabel;
class QPushButton;

class PerStateNCMDialog : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    struct Texts {
        const char *objectName;
        QString caption, prompt, column, note, field;
    };
    PerStateNCMDialog(const Texts &aTexts, QWidget *aOwner);

    // Always true: aLista is replaced only when confirmed, and left alone when no row has the code.
    bool EditaLista(QString &aLista, const QString &aNCM);

    PerStateGrid *grid;
    QLabel *lbPrompt, *lbNota;
    QPushButton *btnOk, *btnCancelar;

private:
    QString FCampo;
    int FColuna;
};
