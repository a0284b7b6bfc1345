#pragma once
// "Lista de e-mails dos clientes": the addresses in one text to copy into an e-mail's recipients.
#include <QStringList>

#include "platform/widgets/BaseDialog.h"

class QPlainTextEdit;
class QPushButton;

class TFrmEmails : public qz::widgets::BaseDialog {
    Q_OBJECT
public:
    explicit TFrmEmails(QWidget *parent = nullptr);

    static void Mostrar(const QString &aEmails);
    // Every line of the e-mail fields, trimmed and without trailing "," and ";", joined by "; ".
    static QString Junta(const QStringList &aCampos);

    QPlainTextEdit *mmEmails;
    QPushButton *btnOk;
};
