/*
 * Builds a dialog with one checkable button per mode and keeps the current mode, FAtual, in step
 * with the button shown as checked. A click or Enter goes through Escolhe, which asks AceitaModo
 * before closing, while the arrows only move FAtual. Adding an entry does not raise the highest
 * mode: SetMaximo has to be called as well, since Move cycles over 0 to FMaximo and not over the
 * entries.
 */
#include "purchases/ModeChooser.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::purchases {

ModeChooser::ModeChooser(const QString &aNomeOper, QWidget *parent) : BaseDialog(parent) {
    setWindowTitle(aNomeOper);
    auto *raiz = new QVBoxLayout(this);
    lbHeader = new QLabel(aNomeOper, this);
    lbHeader->setObjectName(QStringLiteral("lbHeader"));
    QFont fonte = lbHeader->font();
    fonte.setBold(true);
    fonte.setPointSizeF(fonte.pointSizeF() * 1.4);
    lbHeader->setFont(fonte);
    raiz->addWidget(lbHeader);
    FLista = new QVBoxLayout;
    raiz->addLayout(FLista);
    raiz->addStretch();
    // The keys are the dialog's own: no entry takes the focus away from it.
    setFocusPolicy(Qt::StrongFocus);
}

QPushButton *ModeChooser::AdicionaModo(std::uint8_t aModo, const QString &aCaption,
                                       const QString &aDescricao) {
    auto *b = new QPushButton(aCaption + QLatin1Char('\n') + aDescricao, this);
    b->setObjectName(QStringLiteral("btnModo") + QString::number(aModo));
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a dialog are auto-default, so without this Enter could press one instead of
    // following the current mode.
    b->setAutoDefault(false);
    b->setMinimumHeight(56);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px; }"
                                    "QPushButton:checked { background-color: rgb(204, 228, 247); }"));
    connect(b, &QPushButton::clicked, this, [this, aModo] {
        Escolhe(aModo);
        // A refused click leaves the entry as the current one only.
        SetAtual(FAtual);
    });
    FLista->addWidget(b);
    FBotoes[aModo] = b;
    return b;
}

QPushButton *ModeChooser::Botao(std::uint8_t aModo) const {
    const auto it = FBotoes.find(aModo);
    return it == FBotoes.end() ? nullptr : it->second;
}

void ModeChooser::SetAtual(std::uint8_t aModo) {
    FAtual = aModo;
    for (const auto &[modo, botao] : FBotoes)
        botao->setChecked(modo == aModo);
}

bool ModeChooser::Escolhivel(std::uint8_t aModo) const {
    // isHidden looks at the entry's own state, not its parents', so the answer also holds before
    // the dialog is shown.
    const QPushButton *b = Botao(aModo);
    // A mode without an entry (the return chooser's 0) is a resting place of the cycle.
    return !b || (!b->isHidden() && b->isEnabled());
}

// With FMaximo 3, n is 4: from 0, Up gives (-1 % 4 + 4) % 4 = 3. The search stops after n steps,
// back where it began, when nothing else can be chosen.
void ModeChooser::Move(int aPasso) {
    const int n = int(FMaximo) + 1;
    int m = FAtual;
    for (int i = 0; i < n; ++i) {
        m = ((m + aPasso) % n + n) % n;
        if (Escolhivel(std::uint8_t(m))) break;
    }
    SetAtual(std::uint8_t(m));
}

bool ModeChooser::AceitaModo(std::uint8_t, bool &) {
    return true;
}

void ModeChooser::Escolhe(std::uint8_t aModo) {
    if (!Botao(aModo) || !Escolhivel(aModo)) return;
    // The mode becomes current before AceitaModo is asked, and stays current when a refusal leaves
    // the dialog open.
    SetAtual(aModo);
    bool fecharSemEscolha = false;
    if (!AceitaModo(aModo, fecharSemEscolha)) {
        if (fecharSemEscolha) reject();
        return;
    }
    FEscolheu = true;
    accept();
}

void ModeChooser::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Up:
        Move(-1);
        return;
    case Qt::Key_Down:
        Move(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Botao(FAtual))
            Escolhe(FAtual);
        else
            reject();
        return;
    default:
        BaseDialog::keyPressEvent(event);
    }
}

} // namespace qz::purchases
