/*
 * Builds a strip of controls from left to right, in the order of the Add calls. The "Exibir"
 * button and its menu are made on first demand and then shared by the switches and fields added to
 * it. Switches start from the form's stored settings and write each change back through the frame
 * host. Termina comes last, since it closes the row with a stretch.
 */
#include "shell/BarraVisualizacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

#include "shell/IFrameHost.h"

TBarraVisualizacao::TBarraVisualizacao(const QString &aForm, QWidget *aPai)
    : QWidget(aPai), FForm(aForm), FLay(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("barraVisualizacao"));
    FLay->setContentsMargins(4, 2, 4, 2);
}

void TBarraVisualizacao::AddRotulo(const QString &aTexto) {
    FLay->addWidget(new QLabel(aTexto, this));
}

QToolButton *TBarraVisualizacao::AddAlternativa(const char *aNome, const QString &aCaption, bool aExclusivo) {
    QToolButton *b = AddBotao(aNome, aCaption);
    b->setCheckable(true);
    // Auto-exclusion works among buttons with the same parent, so all exclusive alternatives of
    // one strip form a single group.
    b->setAutoExclusive(aExclusivo);
    return b;
}

QToolButton *TBarraVisualizacao::AddBotao(const char *aNome, const QString &aCaption) {
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(aNome));
    b->setText(aCaption);
    FLay->addWidget(b);
    return b;
}

void TBarraVisualizacao::AddEspaco(int aPixels) {
    FLay->addSpacing(aPixels);
}

QToolButton *TBarraVisualizacao::BotaoExibir() {
    if (!FExibir) {
        FMenu = new QMenu(this);
        FMenu->setObjectName(QStringLiteral("pmExibir"));
        FExibir = AddBotao("cmExibir", QStringLiteral("Exibir"));
        FExibir->setMenu(FMenu);
        FExibir->setPopupMode(QToolButton::InstantPopup);
    }
    return FExibir;
}

QMenu *TBarraVisualizacao::MenuExibir() {
    // Called for its side effect: it creates FMenu when there is none yet.
    BotaoExibir();
    return FMenu;
}

QAction *TBarraVisualizacao::AddOpcao(const char *aChave, const QString &aCaption, bool aPadrao) {
    QAction *a = MenuExibir()->addAction(aCaption);
    const QString chave = QLatin1String(aChave);
    a->setObjectName(chave);
    a->setCheckable(true);
    IFrameHost *h = FrameHost();
    // Set before the signal is connected, so that loading a value does not write it back. Without
    // a host the switch starts at aPadrao.
    a->setChecked(h ? h->LeCfgFormBool(FForm, chave, aPadrao) : aPadrao);
    connect(a, &QAction::toggled, this, [this, chave](bool aMarcado) {
        // The host is looked up at each change, not captured; with none installed the change is
        // not stored.
        if (IFrameHost *host = FrameHost()) host->GravaCfgFormBool(FForm, chave, aMarcado);
    });
    return a;
}

QAction *TBarraVisualizacao::AddCampo(const QString &aCaption, QWidget *aCampo) {
    auto *linha = new QWidget(MenuExibir());
    auto *lay = new QHBoxLayout(linha);
    lay->setContentsMargins(24, 2, 8, 2);
    lay->addWidget(new QLabel(aCaption, linha));
    // The row takes over the field, and the action takes over the row through setDefaultWidget;
    // the caller must not delete the field itself.
    aCampo->setParent(linha);
    lay->addWidget(aCampo);
    // FMenu is set by now, because MenuExibir() ran above.
    auto *a = new QWidgetAction(FMenu);
    a->setObjectName(aCampo->objectName());
    a->setDefaultWidget(linha);
    FMenu->addAction(a);
    return a;
}

void TBarraVisualizacao::Termina() {
    FLay->addStretch();
}
