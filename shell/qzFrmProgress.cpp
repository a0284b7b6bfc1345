/*
 * Shows how far a database maintenance step has got, in one window held by g_frm that the free
 * functions open and close. While a TFrmProgJanela lives, the engine's open, progress and close
 * calls reach that window through it. The work leaves the event loop no turn of its own, so
 * OnProgress pumps the queue when the task or the percentage changes.
 */
#include "shell/qzFrmProgress.h"

#include <memory>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

std::unique_ptr<TFrmProg> g_frm;
// Turns null by itself if the host destroys the control, so FechaFrmProg never enables a dead
// widget.
QPointer<QWidget> g_controle;
QStringList g_tabelas;

} // namespace

TFrmProg::TFrmProg()
    : QDialog(nullptr,
              Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmProg"));
    setWindowTitle(QStringLiteral("Verificando banco de dados"));
    setFixedSize(367, 119);
    lbArq = new QLabel(QStringLiteral(". . ."), this);
    lbArq->setObjectName(QStringLiteral("lbArq"));
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setFixedSize(321, 25);
    PB->setTextVisible(true);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(23, 20, 23, 20);
    l->addWidget(lbArq);
    l->addWidget(PB);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFrmProg::OnProgress(const QString &aTarefa, std::uint32_t aPos, std::uint32_t aTotal) {
    if (aTarefa != lbArq->text()) {
        lbArq->setText(aTarefa);
        ProcessMessages();
    }
    PB->setMaximum(int(aTotal));
    PB->setValue(int(aPos));
    // Position 0 or 1 marks the start of a step, so the percentage of the step before is
    // forgotten.
    if (aPos < 2) FPercAnt = 0;
    // Without a total there is nothing to divide by; the bar, its maximum now 0, shows Qt's busy
    // state.
    if (aTotal == 0) return;
    // The product is taken in 64 bits: 50,000,000 of 80,000,000 makes 5,000,000,000, too large for
    // 32 bits, and gives 62.
    const auto perc = std::int32_t(std::uint64_t(aPos) * 100 / aTotal);
    if (perc != FPercAnt) {
        ProcessMessages();
        FPercAnt = perc;
    }
}

void TFrmProg::OnProgress(const QString &aTableName, int aPercentDone, bool &) {
    if (aTableName != lbArq->text()) {
        lbArq->setText(aTableName);
        if (!g_tabelas.contains(aTableName)) g_tabelas << aTableName;
        ProcessMessages();
    }
    if (aPercentDone != FPercAnt) {
        PB->setValue(aPercentDone);
        ProcessMessages();
    }
}

void TFrmProg::ProcessMessages() {
    try {
        // The whole event queue: this window's repaint and the registered control's both wait in it.
        QCoreApplication::processEvents();
    } catch (...) {
        // a failing event handler must not stop the maintenance step
    }
}

void TFrmProg::closeEvent(QCloseEvent *e) {
    e->ignore();
}

// Esc in a QDialog ends in reject, so an empty body keeps the window up, as closeEvent does for
// the window's close command.
void TFrmProg::reject() {}

void AbreFrmProg() {
    // Calls are not counted: a second open reuses the window, and a single FechaFrmProg frees it.
    if (!g_frm) {
        g_frm = std::make_unique<TFrmProg>();
        g_frm->show();
    }
    if (g_controle) g_controle->setEnabled(false);
}

void FechaFrmProg() {
    if (g_controle) g_controle->setEnabled(true);
    g_frm.reset();
}

TFrmProg *FrmProg() {
    return g_frm.get();
}

void SetControleFrmProg(QWidget *aControle) {
    g_controle = aControle;
}

const QStringList &TabelasFrmProg() {
    return g_tabelas;
}

TFrmProgJanela::TFrmProgJanela() : FAntes(qz::engine::setProgressWindow(this)) {}

// Puts back the window that was registered before, so nested objects must end in reverse order of
// creation.
TFrmProgJanela::~TFrmProgJanela() {
    qz::engine::setProgressWindow(FAntes);
}

void TFrmProgJanela::progress(const QString &aTarefa, std::uint32_t aPos, std::uint32_t aTotal) {
    if (TFrmProg *f = FrmProg()) f->OnProgress(aTarefa, aPos, aTotal);
}
