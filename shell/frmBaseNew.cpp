/*
 * Gives dialogs a white window background and supplies style sheets that mark the focused editor
 * and differ only in its background colour.
 */
#include "shell/frmBaseNew.h"

#include <QPalette>

namespace {
// The argument goes into the sheet unchanged, so it must be a colour in style sheet syntax, such
// as white or rgb(...).
QString estilo(const char *fundo) {
    return QStringLiteral("QLineEdit:focus, QAbstractSpinBox:focus, QPlainTextEdit:focus, QComboBox:focus "
                          "{ border: 1px solid palette(link); color: palette(link); background: %1; }")
        .arg(QLatin1String(fundo));
}
} // namespace

TfrmBaseNew::TfrmBaseNew(QWidget *AOwner) : BaseDialog(AOwner) {
    setObjectName(QStringLiteral("frmBaseNew"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

QString TfrmBaseNew::EstiloAzul() {
    return estilo("rgb(244, 250, 255)");
}

QString TfrmBaseNew::EstiloBranco() {
    return estilo("white");
}
