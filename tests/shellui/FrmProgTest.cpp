// The maintenance progress window under the offscreen platform: what it shows, when it repaints, that the
// user cannot close it, and the host control it disables while it is up.
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

#include "engine/ProgressWindow.h"
#include "shell/qzFrmProgress.h"

namespace {

// Counts the repaints of a widget.
class Pinturas : public QObject {
public:
    explicit Pinturas(QWidget *w) { w->installEventFilter(this); }
    int n = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint) ++n;
        return false;
    }
};

} // namespace

TEST(FrmProg, RepaintsWhenTheTaskChangesAndOncePerWholePercent) {
    QWidget host;
    host.show();
    SetControleFrmProg(&host);
    AbreFrmProg();
    TFrmProg *f = FrmProg();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Verificando banco de dados"));
    EXPECT_EQ(f->size(), QSize(367, 119));
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f->lbArq->text(), QStringLiteral(". . ."));
    EXPECT_FALSE(host.isEnabled());
    QCoreApplication::processEvents();

    Pinturas barra(f->PB);
    // No total: the bar moves, but no percentage asks for a repaint.
    f->OnProgress(QStringLiteral("A"), 1, 0);
    EXPECT_EQ(f->lbArq->text(), QStringLiteral("A"));
    EXPECT_EQ(f->PB->maximum(), 0);
    EXPECT_EQ(f->PB->value(), 1);
    EXPECT_EQ(barra.n, 0);
    EXPECT_EQ(f->FPercAnt, 0);

    f->OnProgress(QStringLiteral("A"), 150, 300);
    EXPECT_EQ(f->FPercAnt, 50);
    const int depois = barra.n;
    EXPECT_GE(depois, 1);
    f->OnProgress(QStringLiteral("A"), 151, 300);
    EXPECT_EQ(barra.n, depois) << "50.3 % is still 50 %";
    EXPECT_EQ(f->PB->value(), 151);

    // The user cannot close it; a second open only disables the control again.
    f->close();
    EXPECT_TRUE(f->isVisible());
    host.setEnabled(true);
    AbreFrmProg();
    EXPECT_EQ(FrmProg(), f);
    EXPECT_FALSE(host.isEnabled());

    FechaFrmProg();
    EXPECT_EQ(FrmProg(), nullptr);
    EXPECT_TRUE(host.isEnabled());
    SetControleFrmProg(nullptr);
}

TEST(FrmProg, TheEnginesStepsReportToIt) {
    TFrmProgJanela janela;
    {
        qz::engine::ProgressWindowScope passo;
        ASSERT_NE(FrmProg(), nullptr);
        passo.progress(QStringLiteral("NF Complementar de ICMS"), 2, 3);
        EXPECT_EQ(FrmProg()->lbArq->text(), QStringLiteral("NF Complementar de ICMS"));
        EXPECT_EQ(FrmProg()->FPercAnt, 66);
    }
    EXPECT_EQ(FrmProg(), nullptr);
}
