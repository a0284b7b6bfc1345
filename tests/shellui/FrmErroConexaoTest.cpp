/*
 * Opens the connection-failure dialog, collects its label texts from the driver, clicks its OK
 * button and checks that it closed as accepted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "shell/FrmErroConexao.h"

TEST(ErroConexao, ListsWhatToCheckAndOkCloses) {
    QStringList textos;
    bool fechou = false;
    qz::widgets::BaseDialog::setDriver([&](qz::widgets::BaseDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Falha na conexão"));
        for (QLabel *l : d.findChildren<QLabel *>())
            textos << l->text();
        QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
        // Read right after the click, while the driver still has the dialog at hand.
        fechou = !d.isVisible() && d.result() == QDialog::Accepted;
    });
    TFrmErroConexao::Mostrar();
    // The driver refers to locals of this test, so it is removed before they go out of scope.
    qz::widgets::BaseDialog::setDriver({});
    // Comparing whole lists also fixes the order of the labels and fails if one is added.
    EXPECT_EQ(textos,
              (QStringList{
                  QStringLiteral("Não foi possível conectar ao servidor QEL"),
                  QStringLiteral("Tente os caminhos abaixo:"),
                  QStringLiteral("1. Certifique-se que o QelServ esteja em execução;"),
                  QStringLiteral("2. Na tela de login selecione corretamente o local onde o QelServ está "
                                 "instalado;"),
                  QStringLiteral("3. Certifique-se que sua rede local esteja funcionando corretamente."),
              }));
    EXPECT_TRUE(fechou);
}
