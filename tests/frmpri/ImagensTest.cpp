// The program's pictures as the build lays them beside the admin program: every image list is filled at its
// sizes, and the shortcut bar keeps its icons when the captions are hidden (its buttons, grabbed, hold far
// more than their background). The main window takes the screen's free area.
#include <map>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QToolButton>

#include "AdminTeste.h"
#include "platform/widgets/ShortcutBar.h"
#include "shell/FrmPri.h"
#include "shell/dmImagens.h"
#include "shell/dmImgEsp.h"

namespace qz::test {
namespace {

// Pixels that are not (nearly) transparent.
int visiveis(const QImage &imagem) {
    const QImage i = imagem.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            if (qAlpha(i.pixel(x, y)) > 32) ++n;
    return n;
}

// Pixels that differ clearly from the most frequent colour (the background).
int foraDoFundo(const QImage &imagem) {
    const QImage i = imagem.convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> contagem;
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            ++contagem[i.pixel(x, y)];
    QRgb fundo = 0;
    int maior = -1;
    for (const auto &[cor, n] : contagem)
        if (n > maior) fundo = cor, maior = n;
    int n = 0;
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x) {
            const QRgb p = i.pixel(x, y);
            if (std::abs(qRed(p) - qRed(fundo)) + std::abs(qGreen(p) - qGreen(fundo)) +
                    std::abs(qBlue(p) - qBlue(fundo)) >
                60)
                ++n;
        }
    return n;
}

class Imagens : public AdminTeste {
protected:
    void SetUp() override {
        AdminTeste::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(QZ_IMAGENS), home.filePath(QStringLiteral("imagens"))));
    }
};

TEST_F(Imagens, EveryListIsFilledAndHiddenCaptionsKeepTheShortcutIcons) {
    iniciaAtePasso9();
    const TdmImagens *im = dmImagens();
    const TdmImgEsp *esp = dmImgEsp();
    ASSERT_NE(im, nullptr);
    ASSERT_NE(esp, nullptr);
    // The shortcut bar, the fiscal button in both states, the toolbar and status pictures the screens name.
    const int nomeados[] = {0,  1,  2,  3,  4,   5,   6,   7,   8,   9,   10, 53,
                            66, 67, 74, 98, 113, 161, 168, 188, 201, 228, 229};
    for (const qz::widgets::ImageList *lista : {&im->im16, &im->im20, &im->im24, &im->im32}) {
        SCOPED_TRACE(lista->size().width());
        for (const int i : nomeados) {
            ASSERT_TRUE(lista->valid(i)) << i;
            EXPECT_EQ(lista->image(i).size(), lista->size()) << i;
            // A minus sign is a thin picture; an empty one has none of its pixels.
            EXPECT_GT(visiveis(lista->image(i).toImage()),
                      lista->size().width() * lista->size().height() / 16)
                << i;
        }
    }
    for (const qz::widgets::ImageList *lista : {&esp->imgs16, &esp->imgs24, &esp->imgs48})
        for (int i = 0; i < 8; ++i) {
            ASSERT_TRUE(lista->valid(i)) << lista->size().width() << " " << i;
            EXPECT_GT(visiveis(lista->image(i).toImage()),
                      lista->size().width() * lista->size().height() / 8);
        }
    // One flag per country of the set; the index file tells which.
    EXPECT_GT(im->imBandeiras.count(), 200);
    const QStringList indice = readText(QStringLiteral(QZ_IMAGENS "/bandeiras/bandeiras.txt")).split(u'\n');
    int br = -1;
    for (const QString &l : indice)
        if (l.section(u'=', 1) == QLatin1String("BR")) br = l.section(u'=', 0, 0).toInt();
    ASSERT_GE(br, 0);
    EXPECT_GT(visiveis(im->imBandeiras.image(br).toImage()), 120);

    TFrmPri &f = *prog->FrmPri();
    f.AjustaCaptions(true);
    QApplication::processEvents();
    int botoes = 0;
    for (QToolButton *b : f.barAtalhos->buttons()) {
        if (b->isHidden()) continue;
        ++botoes;
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
        EXPECT_GT(foraDoFundo(b->grab().toImage()), 150) << b->objectName().toStdString() << " is blank";
    }
    EXPECT_GE(botoes, 6);
    f.AjustaCaptions(false);

    // Step 8 gave the window, with its frame, the screen's free area.
    ASSERT_NE(f.screen(), nullptr);
    EXPECT_EQ(f.frameGeometry().size(), f.screen()->availableGeometry().size());
}

} // namespace
} // namespace qz::test
