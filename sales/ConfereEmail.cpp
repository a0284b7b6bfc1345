/*
 * Stops a mail form at its first bad field by throwing EVeltrin, so a normal return is the only
 * sign that sender, recipient, subject and text all passed.
 */
#include "sales/ConfereEmail.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "objects/qzBaseDocumentos.h"
#include "objects/qzErros.h"

void ConfereCamposEmail(const TCamposEmail &aCampos) {
    // De only displays the sender, whose address comes apart in EmailDe, so it is coloured, not
    // focused.
    if (!EmailValido(aCampos.EmailDe)) {
        aCampos.De->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        throw EVeltrin(QStringLiteral("Informe seu e-mail"));
    }
    if (!EmailValido(aCampos.Para->text())) {
        aCampos.Para->setFocus();
        throw EVeltrin(QStringLiteral("É necessário informar o e-mail do cliente"));
    }
    // Trimmed first, so spaces alone count as empty.
    if (aCampos.Assunto->text().trimmed().isEmpty()) {
        aCampos.Assunto->setFocus();
        throw EVeltrin(QStringLiteral("É necessário preencher o assunto"));
    }
    if (aCampos.Corpo->toPlainText().trimmed().isEmpty()) {
        aCampos.Corpo->setFocus();
        throw EVeltrin(QStringLiteral("É necessário digitar o texto do e-mail"));
    }
}
