// The fading information popup and the alert panels at the top of a window.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/widgets/FrmAguarde.h"
#include "platform/widgets/FrmInfoWindow.h"

TEST(InfoWindowTest, OpaqueThenFadingThenGone) {
    struct Case {
        qint64 ms;
        int opacity;
    };
    // Opaque for 700 ms, then a straight fall to 1400 ms, rounded up: at 1050 ms 255 * 350 / 700 =
    // 127.5 gives 128, and at 1399 ms 0.36 still gives 1. -1 means the popup is over.
    const Case cases[] = {{0, 255}, {700, 255}, {701, 255}, {1050, 128}, {1399, 1}, {1400, -1}, {5000, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(TfrmInfoWindow::opacityAt(c.ms), c.opacity) << c.ms;
    EXPECT_EQ(TfrmInfoWindow::leftFor(100, 200, 1024), 100);
    // 900 + 200 would pass 1024, so the left edge moves to 1024 - 200.
    EXPECT_EQ(TfrmInfoWindow::leftFor(900, 200, 1024), 824); // aligned to the right edge
}

TEST(InfoWindowTest, ShownPopupFadesAndFreesItself) {
    qint64 now = 10000;
    // The popup's age follows this variable alone; the waits below only let its timer run.
    TfrmInfoWindow::setClock([&] { return now; });
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // The popup deletes itself, and QPointer turns null when it does.
    QPointer<TfrmInfoWindow> w = TfrmInfoWindow::showInfo("URL Copiada com sucesso!", screenWidth - 5, 40);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lbInfo->text(), "URL Copiada com sucesso!");
    EXPECT_EQ(w->width(), w->lbInfo->sizeHint().width() + 30);
    EXPECT_EQ(w->x() + w->width(), screenWidth); // fully on screen
    EXPECT_EQ(w->y(), 40);
    now += 1050;
    QTest::qWait(80);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->opacity(), 128);
    // 1450 ms in total, past the end of the fade at 1400.
    now += 400;
    for (int i = 0; i < 40 && w; ++i)
        QTest::qWait(25);
    EXPECT_FALSE(w); // closed and freed
    // Takes out the clock that refers to the local variable now.
    TfrmInfoWindow::setClock({});
}

TEST(PartnerSiteFramesTest, WaitFrameReportsCancel) {
    TFrmAguarde wait;
    bool cancelled = false;
    QObject::connect(&wait, &TFrmAguarde::cancelled, [&] { cancelled = true; });
    EXPECT_EQ(wait.lbMensagem->text(), "Abrindo site do parceiro. Aguarde ....");
    // click() emits directly, so no event loop is needed.
    wait.btnCancelar->click();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(wait.cancelado());
    TFrmErroNav error;
    EXPECT_EQ(error.lbErro->text(), "Erro:");
}
