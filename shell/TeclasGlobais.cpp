#include "shell/TeclasGlobais.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "base/qzDebugLog.h"
#include "objects/qzLocalIni.h"
#include "shell/FormManager.h"
#include "shell/FrmPri.h"
#include "shell/ufmFormBase.h"

namespace {

// The message numbers of a key-down and of a key-down with Alt held, as the log has always shown them.
constexpr int WmKeyDown = 256;
constexpr int WmSysKeyDown = 260;

} // namespace

TTeclasGlobais::TTeclasGlobais(TFrmPri &aPri) : QObject(&aPri), FPri(aPri) {
    qApp->installEventFilter(this);
}

TTeclasGlobais::~TTeclasGlobais() {
    if (qApp) qApp->removeEventFilter(this);
}

bool TTeclasGlobais::IgnoraF8() {
    return IniLocal()
               .value(QStringLiteral("ignoraf8"))
               .trimmed()
               .compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

bool TTeclasGlobais::Primeira(QObject *watched, QEvent *event) {
    auto *w = static_cast<QWidget *>(watched);
    if (event == FUltimo && FUltimoAlvo && FUltimoAlvo != w && w->isAncestorOf(FUltimoAlvo)) return false;
    FUltimo = event;
    FUltimoAlvo = w;
    return true;
}

bool TTeclasGlobais::eventFilter(QObject *watched, QEvent *event) {
    // Every key press comes after its shortcut check and before its release: a new press starts there.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::ShortcutOverride) {
        FUltimo = nullptr;
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (!Primeira(watched, event)) return false;
    auto &k = static_cast<QKeyEvent &>(*event);
    QPointer<QWidget> w = static_cast<QWidget *>(watched);
    const QPointer<TTeclasGlobais> vivo(this);
    Atalho(k);
    const bool tomada = vivo && w && w->window() == &FPri && JanelaPrincipal(w, k);
    if (!vivo) return tomada;
    // A dialog that the key opened saw key presses of its own meanwhile; this press, passed on to the
    // parents, must not open it again.
    FUltimo = event;
    FUltimoAlvo = w;
    return tomada;
}

void TTeclasGlobais::Atalho(QKeyEvent &k) {
    const bool alt = k.modifiers().testFlag(Qt::AltModifier);
    switch (k.key()) {
    case Qt::Key_F8:
        LogDebugClass(QStringLiteral("TFrmPri"),
                      QStringLiteral("AEShortCut - %1").arg(alt ? WmSysKeyDown : WmKeyDown));
        if (!IgnoraF8()) FPri.cmSuporteRemotoClick();
        break;
    case Qt::Key_F12:
        if (alt) FPri.MostraSuporteDB();
        break;
    case Qt::Key_Alt:
        FAltArmado = true;
        break;
    case Qt::Key_F11:
        if (FAltArmado && FPri.cmAbreGaveta->isVisible()) {
            FAltArmado = false;
            FPri.cmAbreGaveta->trigger();
        }
        break;
    default:
        break;
    }
}

bool TTeclasGlobais::JanelaPrincipal(QWidget *w, QKeyEvent &k) {
    const Qt::KeyboardModifiers mods =
        k.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (k.key() == Qt::Key_F8 && IgnoraF8()) {
        LogDebugClass(QStringLiteral("TFrmPri"), QStringLiteral("FormKeyDown F8"));
        FPri.cmSuporteRemotoClick();
    } else if (k.key() == Qt::Key_F10) {
        FPri.ProcuraProduto();
    } else if (k.key() == Qt::Key_L && mods == Qt::ControlModifier) {
        FPri.cmLogoffClick();
        return false;
    }
    if (TFrmBase *f = FPri.FM->FormAtivo()) {
        int key = k.key();
        f->processKeyDown(w, key, k.modifiers());
        if (key == 0) return true;
    }
    // The frame saw Esc; the window itself never does.
    return k.key() == Qt::Key_Escape;
}
