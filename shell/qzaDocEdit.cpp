/*
 * Keeps a template id beside the name shown in a read-only edit. Both the page's writes and the
 * user's picks go through SetIDDoc, which looks the name up in the store.
 */
#include "shell/qzaDocEdit.h"

#include <QAction>
#include <QStyle>

#include "platform/widgets/MessageBoxes.h"
#include "shell/qzDocEditHelper.h"

TqzDocEdit::TqzDocEdit(QWidget *parent) : QLineEdit(parent) {
    setReadOnly(true);
    QAction *botao = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    botao->setObjectName(QStringLiteral("Botao"));
    connect(botao, &QAction::triggered, this, &TqzDocEdit::ClicaBotao);
}

void TqzDocEdit::SetIDDoc(const QString &aValue) {
    FIDDoc = aValue;
    if (aValue.isEmpty()) {
        clear();
        return;
    }
    setText(TqzDocEditHelper::ObtemNome(aValue));
    // An id whose name is missing or blank is dropped, so IDDoc never returns it.
    if (text().trimmed().isEmpty()) FIDDoc.clear();
}

void TqzDocEdit::ClicaBotao() {
    const QString antes = FIDDoc;
    QString escolhido = FIDDoc;
    try {
        if (TqzDocEditHelper::RunDocMgr(FTipo, escolhido)) SetIDDoc(escolhido);
    } catch (const std::exception &e) {
        MsgInfo(QString::fromUtf8(e.what()));
        return;
    }
    // Compared after SetIDDoc, so picking the same template again raises nothing.
    if (OnAlterou && FIDDoc != antes) OnAlterou(this);
}
