// The selectable panel, the image button and its blue tint, the named button painters, the object pool.
#include <atomic>
#include <thread>

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/widgets/ButtonPainters.h"
#include "platform/widgets/ImageList.h"
#include "platform/widgets/MyImage.h"
#include "platform/widgets/MyPanel.h"
#include "platform/widgets/ObjectPool.h"

using namespace qz::widgets;

TEST(MyPanelTest, FocusWinsOverSelectionAndChangesAreSignalled) {
    QWidget window;
    auto *panel = new TMyPanel(&window);
    auto *other = new QPushButton("x", &window);
    other->move(0, 100);
    panel->setColorFocus(Qt::red);
    panel->setColorSelected(Qt::green);
    panel->setColorNormal(Qt::gray);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus starts on the button and the pending events run before the counters are connected, so
    // the count below covers just the panel's own gain and loss of focus.
    other->setFocus();
    QApplication::processEvents();
    int focusChanges = 0, selChanges = 0;
    QObject::connect(panel, &TMyPanel::OnFocusChange, [&] { ++focusChanges; });
    QObject::connect(panel, &TMyPanel::OnSelChange, [&] { ++selChanges; });
    EXPECT_EQ(panel->currentColor(), QColor(Qt::gray));
    panel->setSelected(true);
    panel->setSelected(true); // the same value does nothing
    EXPECT_EQ(selChanges, 1);
    EXPECT_EQ(panel->currentColor(), QColor(Qt::green));
    panel->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(panel->hasFocusState());
    EXPECT_EQ(panel->currentColor(), QColor(Qt::red));
    // The colour must also reach the palette, since that is what paints the panel's background.
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::red));
    other->setFocus();
    QApplication::processEvents();
    // The selection outlasted the focus, so losing focus brings back green and not the normal
    // grey.
    EXPECT_EQ(panel->currentColor(), QColor(Qt::green));
    // One signal for gaining focus and one for losing it.
    EXPECT_EQ(focusChanges, 2);
    int keys = 0;
    // The handler gets the key by reference; the comparison adds 1 for Key_Down and 0 for other
    // keys. The event is sent straight to the panel, so it arrives although the button has the
    // focus.
    panel->OnKeyDown = [&](TMyPanel &, int &key, Qt::KeyboardModifiers) { keys += key == Qt::Key_Down; };
    QTest::keyClick(panel, Qt::Key_Down);
    EXPECT_EQ(keys, 1);
}

TEST(MyImageTest, DrawModeFollowsMouseStateAndColourisesTheHoverState) {
    ImageList list(QSize(16, 16));
    QPixmap red(16, 16);
    red.fill(Qt::red);
    list.add(red);
    TMyImage img;
    img.setImageList(&list);
    img.setImageIndex(0);
    img.resize(16, 16);
    img.show();
    EXPECT_EQ(img.currentDrawMode(), DrawMode::Faded); // mouse off
    // A synthetic enter event sets the hover state without depending on where the real pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&img, &enter);
    EXPECT_EQ(img.currentDrawMode(), DrawMode::Normal);
    QTest::mousePress(&img, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(img.currentDrawMode(), DrawMode::GrayScale);
    // The counter is connected after the press, so the one click it sees comes from the release
    // inside the image.
    int clicks = 0;
    QObject::connect(&img, &TMyImage::OnClick, [&] { ++clicks; });
    QTest::mouseRelease(&img, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks, 1);
    img.setColorize(true);
    EXPECT_TRUE(img.drawsColorized());
    // The pointer is still over the image, so the red pixmap is drawn tinted: full red turns into
    // full blue.
    EXPECT_EQ(img.grab().toImage().pixelColor(8, 8), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    // Leaving ends the tint although the colorize setting stays on, because the tint needs the
    // hover state as well.
    QApplication::sendEvent(&img, &leave);
    EXPECT_FALSE(img.hot());
    EXPECT_FALSE(img.drawsColorized());
    img.setEnabled(false);
    EXPECT_EQ(img.currentDrawMode(), DrawMode::Faded);
}

TEST(ImageListTest, TintMakesEveryOpaquePixelBlueAndKeepsAlpha) {
    QImage img(3, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(200, 10, 10, 255));
    img.setPixel(1, 0, qRgba(0, 0, 0, 0));
    img.setPixel(2, 0, qRgba(10, 200, 10, 128));
    // The copy is taken before the tint and detaches on the next write, so both images start from
    // the same pixels but are tested separately.
    QImage withBackground = img;
    withBackground.setPixel(1, 0, qRgba(255, 0, 255, 255)); // a background colour that counts as transparent
    ImageList::tintBlue(img);
    EXPECT_EQ(img.pixel(0, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(img.pixel(1, 0), qRgba(0, 0, 0, 0));
    EXPECT_EQ(img.pixel(2, 0), qRgba(0, 0, 255, 128));
    // The mask removes the alpha byte, so the list holds 0xFF00FF. The pixel stays magenta
    // although it is opaque, as its colour is listed as background.
    ImageList::tintBlue(withBackground, {qRgb(255, 0, 255) & 0xFFFFFF});
    EXPECT_EQ(withBackground.pixel(1, 0), qRgba(255, 0, 255, 255));
    QPixmap none;
    QImage target(8, 8, QImage::Format_ARGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    // With no image list and a null pixmap the call must return without touching the target.
    DrawImageColorized(p, QRect(0, 0, 8, 8), QRect(0, 0, 8, 8), nullptr, DrawMode::Normal, nullptr, 0, &none);
    p.end();
    EXPECT_EQ(target.pixelColor(4, 4), QColor(Qt::white)); // nothing to draw
}

TEST(ButtonPaintersTest, BorderOfThePainterColourAndASecondFrameForTheDefaultButton) {
    EXPECT_TRUE(ButtonPainters::isRegistered("QelBotaoAzul"));
    EXPECT_EQ(ButtonPainters::borderColor("QelBotaoAzul"),
              QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(ButtonPainters::borderColor("QelBotaoVerde"), QColor(45, 209, 172));
    QPushButton plain("Salvar"), def("Salvar");
    for (QPushButton *b : {&plain, &def}) {
        b->resize(90, 30);
        ButtonPainters::apply(b, "QelBotaoAzul2");
    }
    // The default state is set after the painter was applied, so it has to be read when the button
    // is painted.
    def.setDefault(true);
    const QColor border(61, 119, 177);
    const QImage a = plain.grab().toImage(), b = def.grab().toImage();
    // At 90 by 30 pixels, (0, 15) is on the left edge and (45, 29) on the bottom one. The inner
    // frame lies one pixel further in, at x = 1 and x = 88.
    EXPECT_EQ(a.pixelColor(0, 15), border);
    EXPECT_EQ(a.pixelColor(45, 29), border);
    EXPECT_NE(a.pixelColor(1, 15), border);
    EXPECT_EQ(b.pixelColor(1, 15), border); // the inner frame of the default button
    EXPECT_EQ(b.pixelColor(88, 15), border);
    // An unknown painter name is ignored and the button keeps the one it had.
    ButtonPainters::apply(&plain, "NaoExiste");
    EXPECT_EQ(plain.property(ButtonPainters::Property).toString(), "QelBotaoAzul2");
}

namespace {
// Counts its living instances, so the tests can see when the pool creates and destroys objects.
// The counter is atomic because a pool may be used from several threads, and static, so it carries
// over from test to test.
struct Counted {
    static inline std::atomic<int> alive{0};
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
} // namespace

TEST(ObjectPoolTest, AFullPoolWaitsUntilAnObjectComesBack) {
    // The second argument limits the pool to two objects; both are lent out before the thread asks
    // for a third.
    TObjectPool<Counted> pool([] { return std::make_unique<Counted>(); }, 2);
    Counted *a = pool.GetObjFromPool();
    Counted *b = pool.GetObjFromPool();
    EXPECT_NE(a, b);
    std::atomic<bool> got{false};
    Counted *third = nullptr;
    std::thread t([&] {
        third = pool.GetObjFromPool();
        got = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FALSE(got); // still waiting
    pool.ReleaseObj(a);
    // Joining makes the thread's write to third visible before it is compared below.
    t.join();
    EXPECT_EQ(third, a); // the freed object is lent again
    EXPECT_EQ(pool.count(), 2);
    pool.ReleaseObj(b);
    pool.ReleaseObj(b); // twice: nothing new
    // The first object is still lent to the thread's request, so one remains in use; the second
    // release of b must not lower the count again.
    EXPECT_EQ(pool.inUse(), 1);
    EXPECT_EQ(Counted::alive, 2);
}

TEST(ObjectPoolTest, StrangersAreFreedAndClearKeepsObjectsInUseWhenAsked) {
    Counted::alive = 0;
    {
        TObjectPool<Counted> pool([] { return std::make_unique<Counted>(); });
        // release() gives up the unique_ptr's ownership, so the pool has to delete the object it
        // did not create; otherwise alive would stay at 1.
        pool.ReleaseObj(std::make_unique<Counted>().release()); // unknown: freed
        EXPECT_EQ(Counted::alive, 0);
        Counted *used = pool.GetObjFromPool();
        // The first object is still out, so this request creates a second one, which goes straight
        // back and lies idle in the pool.
        pool.ReleaseObj(pool.GetObjFromPool());
        EXPECT_EQ(Counted::alive, 2);
        pool.setDestroyInUse(false);
        // Clear destroys the idle object and hands the lent one to the caller, who owns it from
        // here on through the returned pointers.
        auto kept = pool.Clear();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].get(), used);
        EXPECT_EQ(Counted::alive, 1);
        pool.setDestroyInUse(true);
        // With destroyInUse on, Clear destroys this lent object too and has nothing to return. The
        // kept one ends with its vector at the close of the block, which brings alive to 0.
        pool.GetObjFromPool();
        EXPECT_TRUE(pool.Clear().empty());
    }
    EXPECT_EQ(Counted::alive, 0);
    // Without a creator function a request throws std::logic_error instead of returning null.
    TObjectPool<Counted> empty;
    try {
        empty.GetObjFromPool();
        FAIL() << "no creator";
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "CreateNewPoolObj method not assigned");
    }
}
