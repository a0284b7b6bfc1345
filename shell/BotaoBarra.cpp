/*
 * Looks up the action a QToolBar keeps for a button and shows or hides that action; a button
 * outside a tool bar, or without such an action, is switched directly.
 */
#include "shell/BotaoBarra.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace {
QAction *acaoDoBotao(const QToolButton *Botao) {
    auto *barra = qobject_cast<QToolBar *>(Botao->parentWidget());
    if (!barra) return nullptr;
    for (QAction *a : barra->actions())
        if (barra->widgetForAction(a) == Botao) return a;
    return nullptr;
}
} // namespace

void MostraBotaoBarra(QToolButton *Botao, bool Visivel) {
    if (QAction *a = acaoDoBotao(Botao))
        a->setVisible(Visivel);
    else
        Botao->setVisible(Visivel);
}

bool BotaoBarraVisivel(const QToolButton *Botao) {
    const QAction *a = acaoDoBotao(Botao);
    // isHidden() tells only an explicit hide, so a button in a window not shown yet still counts
    // as visible.
    return a ? a->isVisible() : !Botao->isHidden();
}
