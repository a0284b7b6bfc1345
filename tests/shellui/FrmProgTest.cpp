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

// Whether the window pumped the event queue during a call: a posted event reaches this only then.
class Bomba : public QObject {
public:
    template <class F> bool bombeou(F chamada) {
        const int antes = n;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        chamada();
        QCoreApplication::removePostedEvents(this);
        return n != antes;
    }

protected:
    bool event(QEvent *e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++n;
        return true;
    }

private:
    int n = 0;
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

    Bomba bomba;
    // A new task repaints at once.
    EXPECT_TRUE(bomba.bombeou([&] { f->OnProgress(QStringLiteral("A"), 1, 0); }));
    EXPECT_EQ(f->lbArq->text(), QStringLiteral("A"));
    // No total: the bar moves, but no percentage asks for a repaint.
    EXPECT_FALSE(bomba.bombeou([&] { f->OnProgress(QStringLiteral("A"), 2, 0); }));
    EXPECT_EQ(f->PB->maximum(), 0);
    EXPECT_EQ(f->PB->value(), 2);
    EXPECT_EQ(f->FPercAnt, 0);

    EXPECT_TRUE(bomba.bombeou([&] { f->OnProgress(QStringLiteral("A"), 150, 300); }));
    EXPECT_EQ(f->FPercAnt, 50);
    EXPECT_FALSE(bomba.bombeou([&] { f->OnProgress(QStringLiteral("A"), 151, 300); }))
        << "50.3 % is still 50 %";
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
