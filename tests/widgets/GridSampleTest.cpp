// The sample window behind docs/grid-sample.png renders again: grouped by seller, with the footer sums, and a
// picture of the same size as the one in the repository.
#include <gtest/gtest.h>

#include <QImage>
#include <QStyleFactory>

#include "bench/grid/GridSampleWindow.h"
#include "platform/widgets/GridTexts.h"

TEST(GridSample, RendersTheGroupedSampleWithItsFooter) {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    qz::widgets::GridTexts::setLanguage("PT");
    const qz::bench::GridSample sample = qz::bench::buildGridSample();
    EXPECT_EQ(sample.grid->footerText("Cliente"), QStringLiteral("1000"));
    EXPECT_GE(sample.grid->model()->rowCount(), 3) << "one group row per seller";

    const QImage picture = sample.window->grab().toImage();
    const QImage stored(QStringLiteral(QZ_SOURCE_DIR "/docs/grid-sample.png"));
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(picture.size(), stored.size());
    // Not a blank window: the grid draws more than one colour.
    EXPECT_NE(picture.pixel(picture.width() / 2, picture.height() / 2),
              picture.pixel(5, picture.height() - 5));
}
