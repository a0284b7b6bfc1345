// Bars, tabs, docking and the wait panel.
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include "platform/widgets/CommandBar.h"
#include "platform/widgets/DockPanels.h"
#include "platform/widgets/PageControl.h"
#include "platform/widgets/ShortcutBar.h"
#include "platform/widgets/WaitPanel.h"

using namespace qz::widgets;

// Checks the shared bar, tab, docking and wait widgets by using them as a window would. Each test
// builds its own widgets and shares nothing with the others. It clicks buttons, calls setters or
// resizes, then reads the state back from the widgets or from the Qt objects beneath them. Tests
// that depend on layout or visibility show the window first, and those that need a fresh layout or
// a timer let events run before they compare.
TEST(ShortcutBarTest, ExactlyOneCheckButtonStaysDown) {
    ShortcutBar bar;
    bar.addButton("cmVendas", "Vendas", {}, 1);
    bar.addButton("cmClientes", "Clientes", {}, 2);
    bar.addButton("cmNFe", "Nota Fiscal", {}, 9);
    std::vector<int> clicks;
    QObject::connect(&bar, &ShortcutBar::clicked, [&](int tag) { clicks.push_back(tag); });
    // -1 means that no button is down yet.
    EXPECT_EQ(bar.downTag(), -1);
    bar.button(1)->click();
    EXPECT_EQ(bar.downTag(), 1);
    bar.button(2)->click();
    EXPECT_EQ(bar.downTag(), 2);
    EXPECT_FALSE(bar.button(1)->isChecked());
    bar.button(2)->click(); // the down button stays down
    EXPECT_EQ(bar.downTag(), 2);
    EXPECT_TRUE(bar.button(2)->isChecked());
    // Out of the group it is a plain button: it never goes down and leaves the down one alone.
    bar.setCheckButton(9, false);
    bar.button(9)->click();
    EXPECT_EQ(bar.downTag(), 2);
    EXPECT_FALSE(bar.button(9)->isChecked());
    bar.setCheckButton(9, true);
    // Puts the button down from code, which also releases button 2.
    bar.setDown(9);
    EXPECT_EQ(bar.downTag(), 9);
    EXPECT_FALSE(bar.button(2)->isChecked());
    // Every click is reported, also on the button already down and on 9 while out of the group.
    // setDown(9) adds nothing; otherwise the list would end in two nines.
    EXPECT_EQ(clicks, (std::vector<int>{1, 2, 2, 9}));
    int down = 0;
    for (QToolButton *b : bar.buttons())
        down += b->isChecked() ? 1 : 0;
    EXPECT_EQ(down, 1);
}

TEST(ShortcutBarTest, CaptionsHideAndButtonsTakeTheGivenWidth) {
    ShortcutBar bar;
    bar.addButton("cmVendas", "Vendas", {}, 1);
    bar.setCaptionsShown(false, 0);
    EXPECT_TRUE(bar.button(1)->text().isEmpty());
    // With captions hidden the text moves to the tooltip, so the button can still be identified.
    EXPECT_EQ(bar.button(1)->toolTip(), "Vendas");
    bar.setCaptionsShown(true, 94);
    EXPECT_EQ(bar.button(1)->text(), "Vendas");
    // The bar is never shown, so the width must hold without waiting for a window to lay it out.
    EXPECT_EQ(bar.button(1)->width(), 94);
}

TEST(PageControlTest, HiddenTabsAndPagesHiddenWithoutBeingDestroyed) {
    PageControl pages;
    auto *a = new QLabel("A");
    auto *b = new QLabel("B");
    pages.addTab(a, "A");
    pages.addTab(b, "B");
    pages.show();
    pages.setTabsHidden(true);
    EXPECT_FALSE(pages.tabBar()->isVisible());
    QWidget *changed = nullptr;
    QObject::connect(&pages, &PageControl::activePageChanged, [&](QWidget *w) { changed = w; });
    // Changing the page from code must also emit activePageChanged, even with the tab bar hidden.
    pages.setActivePage(b);
    EXPECT_EQ(changed, b);
    // Hiding keeps the page at its index, so the positions of the other pages don't shift.
    pages.setPageVisible(a, false);
    EXPECT_FALSE(pages.pageVisible(a));
    EXPECT_EQ(pages.indexOf(a), 0); // still there
    pages.setPageVisible(a, true);
    pages.setTabsHidden(false);
    EXPECT_TRUE(pages.tabBar()->isVisible());
    pages.setCloseButtonOnActiveTab(true);
    pages.setActivePage(a);
    // Asserted because the next line dereferences the button.
    ASSERT_TRUE(pages.tabBar()->tabButton(0, QTabBar::RightSide));
    EXPECT_TRUE(pages.tabBar()->tabButton(0, QTabBar::RightSide)->isVisible());
    // The inactive tab has a close button too, only hidden, so changing the active page is a
    // matter of visibility.
    EXPECT_FALSE(pages.tabBar()->tabButton(1, QTabBar::RightSide)->isVisible());
}

// A tab of its own colour and font is laid out for that font, and a default QFont gives the bar's look back.
TEST(PageControlTest, ATabTakesItsOwnColourAndFont) {
    PageControl pc;
    auto *a = new QWidget;
    auto *b = new QWidget;
    pc.addTab(a, "  Vendas  ");
    pc.addTab(b, "  2 Pedidos em Aberto  ");
    pc.resize(600, 200);
    pc.show();
    // The width in the bar's own font, taken before any look is set; the reset at the end must
    // return to exactly this value.
    const int largura = pc.tabBar()->tabRect(1).width();
    QFont grande = pc.font();
    grande.setBold(true);
    // Needs a font sized in points, since pointSize() is -1 for one sized in pixels. A 9 point
    // font becomes 15 here.
    grande.setPointSize(grande.pointSize() + 6);
    pc.setTabLook(b, QColor(17, 99, 183), grande);
    EXPECT_EQ(pc.tabColor(b), QColor(17, 99, 183));
    EXPECT_EQ(pc.tabFont(b), grande);
    EXPECT_GT(pc.tabBar()->tabRect(1).width(), largura) << "room for the larger text";
    // The look belongs to one page: the other tab still reports the control's font and no colour.
    EXPECT_EQ(pc.tabFont(a), pc.font());
    EXPECT_FALSE(pc.tabColor(a).isValid());
    // An invalid colour and a default font together remove the tab's own look.
    pc.setTabLook(b, QColor(), QFont());
    EXPECT_FALSE(pc.tabColor(b).isValid());
    EXPECT_EQ(pc.tabFont(b), pc.font());
    EXPECT_EQ(pc.tabBar()->tabRect(1).width(), largura);
    pc.setTabLook(new QWidget(&pc), Qt::red, grande); // not a page: nothing happens
}

TEST(CommandBarTest, AButtonGoesBeforeAnItemOrAtTheEnd) {
    CommandBar bar("BarraTabSheet");
    QToolButton *novo = bar.addLargeButton("cmNovo", "&Novo");
    QToolButton *fim = bar.addLargeButton("cmFim", "Fim");
    QToolButton *antes = bar.insertLargeButton(novo, "cmVendaCaixa", "Venda Caixa (PDV) - F3");
    // This label is not on the bar, so there is no place before it and the new button goes to the
    // end.
    QLabel fora;
    QToolButton *ultimo = bar.insertLargeButton(&fora, "cmUltimo", "Último");
    // A tool bar keeps its order in its actions; widgetForAction turns each back into its button
    // for the comparison.
    QList<QWidget *> ordem;
    for (QAction *acao : bar.actions())
        ordem << bar.widgetForAction(acao);
    EXPECT_EQ(ordem, (QList<QWidget *>{antes, novo, fim, ultimo}));
    EXPECT_EQ(antes->text(), QStringLiteral("Venda Caixa (PDV) - F3"));
    // Without an icon the button shows text only.
    EXPECT_EQ(antes->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

TEST(CommandBarTest, ItemsOfAFrameLeaveTheCommonBar) {
    QMainWindow window;
    auto *bar = new CommandBar("BarraComum", &window);
    window.addToolBar(bar);
    // Owners are plain QObjects used to tell the items apart, so no real frame is needed.
    QObject frameA, frameB;
    bar->addLargeButton("cmAtualizar", "A&tualizar");
    bar->setItemOwner(bar->addLargeButton("cmNovoA", "&Novo"), &frameA);
    // The false asks for no caption, which gives the icon-only style checked below.
    bar->setItemOwner(bar->addLargeButton("cmEditarA", "&Editar", {}, false), &frameA);
    bar->setItemOwner(bar->addLargeButton("cmNovoB", "&Novo"), &frameB);
    EXPECT_EQ(CommandBar::find(&window, "BarraComum"), bar);
    EXPECT_EQ(bar->button("cmEditarA")->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(bar->removeItemsOwnedBy(&frameA), 2);
    // Of four buttons, two belonged to frameA. The one without an owner and the one of frameB
    // stay.
    EXPECT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->removeItemsOwnedBy(&frameA), 0);
}

TEST(CommandBarTest, DropDownButtonOpensItsMenuBelowItself) {
    CommandBar bar("BarraTabSheet");
    QMenu menu;
    menu.addAction("Hoje");
    QToolButton *b = bar.addDropDownButton("cmPeriodo", "Período", &menu);
    EXPECT_EQ(b->menu(), &menu);
    // InstantPopup opens the menu on a press of any part of the button, with no separate arrow or
    // action of its own.
    EXPECT_EQ(b->popupMode(), QToolButton::InstantPopup);
}

// A bar too narrow for its buttons lists the last ones in its overflow menu, with their captions, state and
// menus; an entry clicks its button. A button hidden on purpose is no entry, and a wide bar has none.
TEST(CommandBarTest, ButtonsWithoutRoomAreEntriesOfTheOverflowMenu) {
    // Declared before the window so that it is destroyed after the bar whose button points to it.
    QMenu periodo;
    periodo.addAction("Hoje");
    QWidget janela;
    auto *lay = new QVBoxLayout(&janela);
    auto *bar = new CommandBar("BarraTabSheet", &janela);
    lay->addWidget(bar);
    lay->addStretch();
    QStringList cliques, legendas;
    for (int i = 0; i < 8; ++i) {
        QToolButton *b =
            bar->addLargeButton(QStringLiteral("cm%1").arg(i), QStringLiteral("Comando %1").arg(i));
        QObject::connect(b, &QToolButton::clicked, [&cliques, b] { cliques << b->objectName(); });
        // Number 6 is hidden below and must not be listed, so legendas holds seven commands plus
        // "Período", eight captions in bar order.
        if (i != 6) legendas << b->text();
    }
    bar->addDropDownButton("cmPeriodo", "Período", &periodo);
    legendas << QStringLiteral("Período");
    bar->button("cm7")->setEnabled(false);
    CommandBar::showItem(bar->button("cm6"), false);
    // Emits aboutToShow by hand so that the menu's entries are brought up to date without a popup
    // on screen.
    const auto entradas = [bar] {
        QMenu *m = bar->overflowMenu();
        EXPECT_TRUE(m);
        // ASSERT_TRUE can't be used in a lambda that returns a value, so a null menu is reported
        // above and gives an empty list here.
        if (!m) return QList<QAction *>();
        emit m->aboutToShow();
        return m->actions();
    };

    janela.resize(320, 200);
    janela.show();
    QApplication::processEvents();
    // This is the object name Qt itself gives to a tool bar's extension button.
    auto *mais = bar->findChild<QToolButton *>("qt_toolbar_ext_button");
    ASSERT_TRUE(mais);
    EXPECT_TRUE(mais->isVisible() && mais->isEnabled()) << "the overflow opens";
    const QList<QAction *> excedente = entradas();
    QStringList textos;
    for (QAction *a : excedente)
        textos << a->text();
    // Three entries are the least that take in "Comando 7", "Período" and an enabled command
    // before them. The upper bound makes sure that some buttons still fit on the bar.
    ASSERT_GE(textos.size(), 3);
    ASSERT_LT(textos.size(), legendas.size());
    // The entries must be the tail of the captions: with three of eight, mid(5) gives "Comando 5",
    // "Comando 7" and "Período".
    EXPECT_EQ(textos, legendas.mid(legendas.size() - textos.size()));
    EXPECT_EQ(excedente.last()->menu(), &periodo);
    EXPECT_FALSE(excedente[textos.indexOf(QStringLiteral("Comando 7"))]->isEnabled());
    EXPECT_TRUE(excedente.first()->isEnabled());
    excedente.first()->trigger();
    // The click reaches the real button, whose name the entry carries as its own.
    EXPECT_EQ(cliques, QStringList{excedente.first()->objectName()});
    EXPECT_EQ(entradas().size(), excedente.size()) << "opened again, the same entries";

    janela.resize(2000, 200);
    QApplication::processEvents();
    EXPECT_TRUE(entradas().isEmpty());
}

TEST(DockPanelsTest, LayoutSavedToAFileComesBack) {
    QTemporaryDir dir;
    const QString file = dir.filePath("VuzUruzi5.lay");
    {
        QMainWindow w;
        w.setCentralWidget(new QLabel("centro"));
        QDockWidget *a = DockPanels::addPanel(w, "dockAvisos", "Avisos", new QLabel("a"));
        DockPanels::addPanel(w, "dockAjuda", "Ajuda", new QLabel("b"));
        EXPECT_FALSE(a->features() & QDockWidget::DockWidgetFloatable);
        w.show();
        // Moves the panel away from its default left area, so that a restored layout can be told
        // from a new one.
        w.addDockWidget(Qt::RightDockWidgetArea, a);
        ASSERT_TRUE(DockPanels::saveLayout(w, file));
    }
    QMainWindow w;
    w.setCentralWidget(new QLabel("centro"));
    // The object names must match those of the saved window, because QMainWindow finds the docks
    // of a saved state by name.
    QDockWidget *a = DockPanels::addPanel(w, "dockAvisos", "Avisos", new QLabel("a"));
    QDockWidget *b = DockPanels::addPanel(w, "dockAjuda", "Ajuda", new QLabel("b"));
    w.show();
    // Confirms the default area first, so the change after restoring can only come from the file.
    EXPECT_EQ(w.dockWidgetArea(a), Qt::LeftDockWidgetArea);
    ASSERT_TRUE(DockPanels::restoreLayout(w, file));
    EXPECT_EQ(w.dockWidgetArea(a), Qt::RightDockWidgetArea);
    EXPECT_EQ(w.dockWidgetArea(b), Qt::LeftDockWidgetArea);
    // A missing or foreign file changes nothing.
    EXPECT_FALSE(DockPanels::restoreLayout(w, dir.filePath("nada.lay")));
    QFile junk(dir.filePath("junk.lay"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a layout");
    junk.close();
    EXPECT_FALSE(DockPanels::restoreLayout(w, junk.fileName()));
    // Checked after both failed restores, to show that neither moved the panel.
    EXPECT_EQ(w.dockWidgetArea(a), Qt::RightDockWidgetArea);
}

TEST(WaitPanelTest, StepsAdvanceTheBarWhileTimersStillRun) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    WaitPanel panel(&window, "Aguarde...", 20);
    EXPECT_TRUE(panel.isVisible());
    for (int row = 0; row < 20; ++row) {
        // Sleeping runs no events, so the ticks counted below must come from step() letting the
        // event loop turn.
        QThread::msleep(5);
        panel.step();
    }
    EXPECT_EQ(panel.position(), 20);
    EXPECT_GT(ticks, 0); // events ran inside the loop
    panel.step(5);
    // The position stops at the maximum: 20 + 5 stays 20.
    EXPECT_EQ(panel.position(), 20);
}
