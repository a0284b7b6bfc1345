// The shared image lists: pictures read by their index from each list's folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "shell/dmImagens.h"
#include "shell/dmImgEsp.h"

namespace {

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not the
// test that called it.
void Grava(const QString &pasta, const QString &nome, QSize tamanho, QColor cor) {
    QDir().mkpath(pasta);
    QImage img(tamanho, QImage::Format_ARGB32);
    img.fill(cor);
    ASSERT_TRUE(img.save(pasta + u'/' + nome, "PNG"));
}

TEST(dmImagensTest, ListsKeepEveryIndexAndSkipOtherFiles) {
    QTemporaryDir dir;
    const QString raiz = dir.path();
    Grava(raiz + QStringLiteral("/im16"), QStringLiteral("0.png"), QSize(16, 16), Qt::red);
    // Saved at twice the list's size on purpose: image(3) must still come out as 16 x 16.
    Grava(raiz + QStringLiteral("/im16"), QStringLiteral("3.png"), QSize(32, 32), Qt::blue);
    Grava(raiz + QStringLiteral("/im16"), QStringLiteral("botao.png"), QSize(16, 16), Qt::green);
    // A valid index with unreadable content. Index 2 has no file at all, and both must give the
    // same placeholder.
    QFile ruim(raiz + QStringLiteral("/im16/1.png"));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    ruim.write("não é uma imagem");
    ruim.close();
    Grava(raiz + QStringLiteral("/imgs48"), QStringLiteral("4.png"), QSize(48, 48), Qt::yellow);

    EXPECT_EQ(dmImagens(), nullptr);
    {
        // The global accessors answer only while these objects live, so the inner block lets the
        // test check them before, during and after.
        TdmImagens imagens(raiz);
        TdmImgEsp especies(raiz);
        EXPECT_EQ(dmImagens(), &imagens);
        EXPECT_EQ(dmImgEsp(), &especies);

        // The highest index is 3, so the count is 3 + 1 = 4; botao.png has no number for a name
        // and adds nothing.
        EXPECT_EQ(imagens.im16.count(), 4);
        EXPECT_EQ(imagens.im16.image(0).toImage().pixelColor(5, 5), QColor(Qt::red));
        // Unreadable or missing: a transparent picture keeps the index.
        for (int i : {1, 2}) {
            EXPECT_EQ(imagens.im16.image(i).size(), QSize(16, 16));
            EXPECT_EQ(imagens.im16.image(i).toImage().pixelColor(5, 5).alpha(), 0);
        }
        EXPECT_EQ(imagens.im16.image(3).size(), QSize(16, 16));
        // Index 9 is past the end and gives a null icon instead of a placeholder.
        EXPECT_TRUE(TdmImagens::Icone(imagens.im16, 9).isNull());
        EXPECT_FALSE(TdmImagens::Icone(imagens.im16, 3).isNull());
        // No folder: an empty list.
        EXPECT_EQ(imagens.im32.count(), 0);
        // An empty list still knows its nominal size.
        EXPECT_EQ(imagens.im32.size(), QSize(32, 32));
        EXPECT_EQ(imagens.imBandeiras.count(), 0);

        // The single file 4.png makes five entries, since 0 to 3 are counted too.
        EXPECT_EQ(especies.imgs48.count(), 5);
        EXPECT_EQ(especies.imgs48.image(4).size(), QSize(48, 48));
        EXPECT_EQ(especies.imgs16.count(), 0);
    }
    EXPECT_EQ(dmImagens(), nullptr);
    EXPECT_EQ(dmImgEsp(), nullptr);
}

} // namespace
