/*
 * Reads a field's case setting once and, if it asks for upper or lower case, hooks the editor so
 * that what is typed is rewritten in that case. With no such setting nothing is connected. A later
 * change of the setting does not reach editors already hooked.
 */
#include "customers/CaixaCampos.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "objects/qzConfig.h"

namespace {

// 1 upper, 2 lower, 0 as typed.
int CaixaCamposModo(const QString &aCampo) {
    const QString v = ConfigGlobal().ListaCamposCliCC().value(aCampo).trimmed();
    return v == QLatin1String("1") ? 1 : v == QLatin1String("2") ? 2 : 0;
}

QString CaixaCamposAplica(const QString &aTexto, int aModo) {
    // Mode 0 must be turned away by the caller, since here it would be lowered like 2.
    return aModo == 1 ? aTexto.toUpper() : aTexto.toLower();
}

} // namespace

void AplicaCaixaCampo(QLineEdit *aEditor, const QString &aCampo) {
    const int modo = CaixaCamposModo(aCampo);
    if (!modo) return;
    // setText does not emit textEdited, so the rewrite does not run this handler again.
    QObject::connect(aEditor, &QLineEdit::textEdited, aEditor, [aEditor, modo](const QString &t) {
        const QString novo = CaixaCamposAplica(t, modo);
        if (novo == t) return;
        const int pos = aEditor->cursorPosition();
        aEditor->setText(novo);
        aEditor->setCursorPosition(pos);
    });
}

void AplicaCaixaCampo(QPlainTextEdit *aEditor, const QString &aCampo) {
    const int modo = CaixaCamposModo(aCampo);
    if (!modo) return;
    QObject::connect(aEditor, &QPlainTextEdit::textChanged, aEditor, [aEditor, modo] {
        const QString t = aEditor->toPlainText();
        const QString novo = CaixaCamposAplica(t, modo);
        if (novo == t) return;
        const int pos = aEditor->textCursor().position();
        // Setting the text again changes it once more, to itself, and stops there.
        aEditor->setPlainText(novo);
        QTextCursor c = aEditor->textCursor();
        // setPlainText sends the cursor to the start; qMin keeps the restored position inside a
        // text that got shorter.
        c.setPosition(qMin(pos, int(novo.size())));
        aEditor->setTextCursor(c);
    });
}
