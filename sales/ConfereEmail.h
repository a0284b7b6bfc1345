#pragma once
// The checks of the mail forms (a sale's, a quote's) in the order the user reads them: the sender's
// address, the recipient's, the subject, the text. The first that fails is marked (the sender line in red)
// or focused, and its message raised as EVeltrin.
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

struct TCamposEmail {
    QWidget *De;
    QString EmailDe;
    QLineEdit *Para;
    QLineEdit *Assunto;
    QPlainTextEdit *Corpo;
};

void ConfereCamposEmail(const TCamposEmail &aCampos);
