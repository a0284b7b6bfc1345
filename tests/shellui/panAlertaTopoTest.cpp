// The alert panel at the top of a frame, and the product-cloning alert.
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "shell/panAlertaTopo.h"

TEST(AlertPanelTest, PanelGoesToTheTopOfTheHostAndFecharTakesItBack) {
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *content = new QLabel("lista");
    layout->addWidget(content);
    // A QPointer turns null when its object is destroyed, which is how the test sees that the
    // alert deletes itself.
    QPointer<TpanAlertaTopo> alert = new TpanAlertaTopo(&host);
    alert->lbMensagem->setText("Aviso");
    alert->Mostrar(&host);
    EXPECT_EQ(alert->panPri->parentWidget(), &host);
    EXPECT_EQ(layout->indexOf(alert->panPri), 0);
    EXPECT_EQ(alert->panPri->height(), 34);
    EXPECT_EQ(alert->panPri->palette().color(QPalette::Window), QColor(255, 255, 191));
    // Copied now because alert->panPri cannot be read once the alert is gone.
    QPointer<QFrame> pan = alert->panPri;
    alert->Fechar();
    // The panel leaves the layout at once; the objects themselves go only when the deferred
    // deletions below are delivered.
    EXPECT_EQ(layout->indexOf(pan), -1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alert);
    EXPECT_FALSE(pan);
    EXPECT_EQ(layout->indexOf(content), 0);
}

TEST(AlertPanelTest, CloningAlertHidesThePictureAndClosesFromItsLink) {
    QWidget host;
    new QVBoxLayout(&host);
    QPointer<TpanAlertaClonarProduto> alert = new TpanAlertaClonarProduto(&host);
    alert->setProduto("Caneta azul");
    alert->Mostrar(&host);
    // With the host shown, isVisible() being false means that the picture itself is hidden, not
    // merely that its window is.
    host.show();
    EXPECT_FALSE(alert->Img->isVisible());
    EXPECT_EQ(alert->lbClonando->text(), "Clonando produto: Caneta azul");
    EXPECT_TRUE(alert->lbMensagem->text().startsWith("Esta opção serve para facilitar"));
    // Stands in for a click on the link, which must close the alert as Fechar does.
    emit alert->lbFechar->linkActivated("#");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alert);
}
