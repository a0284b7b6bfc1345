// The fiscal status badges of the transaction lists: one distinct picture and description per status the
// lists show, nothing for any other code, and the cell with or without its description.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSet>

#include "objects/StatusNFE.h"
#include "shell/ImagensStatusNFE.h"

namespace qz::test {
namespace {

// Looks for exact white, so even a faintly tinted pixel counts as painted. QRect's right() and
// bottom() are the last pixels inside the rectangle, hence the inclusive loops; r must lie within
// the image.
bool branca(const QImage &img, const QRect &r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

TEST(ImagensStatusNFE, EachShownStatusHasItsOwnBadgeAndDescription) {
    const std::vector<std::pair<int, const char *>> casos{
        {1, "Gerar NF"},   {2, "Transmitindo"}, {20, "Em contingência"},          {30, "Consultando"},
        {50, "Rejeitada"}, {100, "Aprovada"},   {101, "Aprovada em contingência"}};
    QSet<QByteArray> vistos;
    for (const auto &[status, descricao] : casos) {
        EXPECT_EQ(DescricaoStatusNFE(status), QString::fromUtf8(descricao));
        const QPixmap img = ImagemStatusNFE(status);
        ASSERT_FALSE(img.isNull()) << status;
        EXPECT_EQ(img.size(), QSize(16, 16));
        // One common format makes the raw bytes comparable: 16 x 16 pixels of 4 bytes give 1024
        // bytes per badge, and the set merges equal ones.
        const QImage i = img.toImage().convertToFormat(QImage::Format_ARGB32);
        vistos.insert(QByteArray(reinterpret_cast<const char *>(i.constBits()), i.sizeInBytes()));
        EXPECT_EQ(ImagemStatusNFE(status, 24).size(), QSize(24, 24));
    }
    EXPECT_EQ(vistos.size(), qsizetype(casos.size())) << "no two statuses look alike";
    // Codes below, between and above the shown ones, such as 99 right beside 100, must not fall to
    // a neighbour's badge.
    for (int outro : {0, 3, 99, 150}) {
        EXPECT_TRUE(ImagemStatusNFE(outro).isNull()) << outro;
        EXPECT_TRUE(DescricaoStatusNFE(outro).isEmpty()) << outro;
    }
}

TEST(ImagensStatusNFE, TheCellShowsTheDescriptionOnlyWhenAsked) {
    const QRect celula(0, 0, 160, 20);
    // Each call paints on a fresh white canvas, so whatever is not white came from PintaStatusNFE.
    const auto pinta = [&](int status, bool descricao, bool *pintou) {
        QImage img(celula.size(), QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        *pintou = PintaStatusNFE(p, celula, status, descricao, Qt::black);
        // The painter lets go of the image before it is returned.
        p.end();
        return img;
    };
    bool pintou = false;
    QImage com = pinta(snfRejeitada, true, &pintou);
    EXPECT_TRUE(pintou);
    EXPECT_FALSE(branca(com, QRect(0, 2, 16, 16))) << "the badge at the left";
    EXPECT_FALSE(branca(com, QRect(22, 0, 130, 20))) << "the description beside it";
    QImage sem = pinta(snfRejeitada, false, &pintou);
    // Centred means x = (160 - 16) / 2 = 72, so the badge covers columns 72 to 87 and both outer
    // strips stay white.
    EXPECT_TRUE(branca(sem, QRect(0, 0, 60, 20))) << "alone, the badge is centred";
    EXPECT_FALSE(branca(sem, QRect(72, 2, 16, 16)));
    EXPECT_TRUE(branca(sem, QRect(100, 0, 60, 20)));
    // Status 0 has no badge, so nothing is painted even though the description was asked for.
    QImage nada = pinta(0, true, &pintou);
    EXPECT_FALSE(pintou);
    EXPECT_TRUE(branca(nada, celula));
}

} // namespace
} // namespace qz::test
