// The shared header drawing: white section, light-grey rule at the right edge, caption at the top.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "shell/DesenhoGrid.h"

namespace {

TEST(DesenhoGrid, TheHeaderIsWhiteWithALightGreyRightRuleAndTheCaptionAtTheTop) {
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(Qt::red);
    {
        QPainter p(&img);
        qz::widgets::HeaderDrawInfo info;
        info.painter = &p;
        info.rect = QRect(0, 0, 100, 60);
        info.caption = QStringLiteral("Descrição");
        info.alignment = Qt::AlignLeft;
        EXPECT_TRUE(CustomDrawGridHeader(info));
    }
    EXPECT_EQ(img.pixelColor(50, 55), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(99, 30), QColor(244, 244, 244));
    EXPECT_EQ(img.pixelColor(110, 30), QColor(Qt::red)); // nothing outside the section
    // Some dark caption pixels in the top half, none in the bottom half.
    auto escuros = [&img](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 98; ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(escuros(0, 25), 0);
    EXPECT_EQ(escuros(30, 60), 0);
}

} // namespace
