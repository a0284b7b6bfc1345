// The number box shows and reads the decimal separator it is given, whatever the system's locale (the C
// locale of a bare session, or a PC whose locale differs from the store's format).
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/core/NumberLocale.h"
#include "platform/widgets/DecimalSpinBox.h"

using qz::widgets::DecimalSpinBox;

namespace {

// Types the text into the box as a user does (its text selected first) and leaves the box.
double digita(DecimalSpinBox &ed, const QString &texto) {
    ed.selectAll();
    QTest::keyClicks(&ed, texto);
    ed.interpretText();
    return ed.value();
}

} // namespace

TEST(DecimalSpinBox, ShowsAndReadsTheGivenSeparatorWithoutThousandsSeparators) {
    struct Caso {
        QChar separador;
        const char *mostra;
        const char *digitado;
        double lido;
    };
    const Caso casos[] = {
        {u',', "1234,56 %", "75,25", 75.25},
        {u'.', "1234.56 %", "0.05", 0.05},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString(c.separador).toStdString());
        QWidget janela;
        auto *ed = new DecimalSpinBox(c.separador, &janela);
        ed->setDecimals(2);
        ed->setRange(0, 999999);
        ed->setSuffix(QStringLiteral(" %"));
        ed->setValue(1234.56);
        janela.show();
        EXPECT_EQ(ed->text(), QLatin1String(c.mostra));
        EXPECT_DOUBLE_EQ(digita(*ed, QString::fromLatin1(c.digitado)), c.lido);
        ed->setValue(0);
        EXPECT_EQ(ed->findChild<QLineEdit *>()->text(),
                  QString(QStringLiteral("0") + c.separador + QStringLiteral("00 %")));
    }
}

TEST(DecimalSpinBox, WithoutASeparatorFollowsTheNumberLocaleNeverTheCLocale) {
    DecimalSpinBox ed{QChar()};
    ed.setDecimals(2);
    ed.setValue(60);
    EXPECT_EQ(ed.text(), QStringLiteral("60") + qz::numberLocale().decimalPoint() + QStringLiteral("00"));
    EXPECT_NE(ed.locale().language(), QLocale::C);
}
