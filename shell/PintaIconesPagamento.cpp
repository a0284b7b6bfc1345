/*
 * Maps the payment ids to picture indexes and draws them from top to bottom in the cell.
 */
#include "shell/PintaIconesPagamento.h"

#include <QIcon>
#include <QPainter>

#include "objects/qzEspecie.h"
#include "shell/CelulasTran.h"
#include "shell/dmImgEsp.h"

namespace {
constexpr int kLadoIcone = 16;
constexpr int kIconeDebito = 5;
} // namespace

void PintaIconesPagamento(QPainter &p, const QRect &aCelula, const QString &aIdsPagto) {
    TdmImgEsp *imgs = dmImgEsp();
    // Without the image module the cell simply gets no pictures.
    if (!imgs) return;
    const std::vector<int> icones =
        IconesPagamento(aIdsPagto, [](int aEspecie) { return gEspecies().ImgIndex(aEspecie); });
    for (size_t n = 0; n < icones.size(); ++n) {
        const int i = icones[n];
        // An index without a picture is skipped but its place stays empty: the third entry is
        // drawn at top + 35 either way.
        if (!imgs->imgs16.valid(i)) continue;
        const QPixmap &img = imgs->imgs16.image(i);
        // Debt stands out; the other kinds are drawn grey.
        const QPixmap desenho = i == kIconeDebito ? img : QIcon(img).pixmap(img.size(), QIcon::Disabled);
        p.drawPixmap(aCelula.left() + 2, aCelula.top() + 3 + kLadoIcone * int(n), desenho);
    }
}
