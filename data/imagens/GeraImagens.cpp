// Lays the program's pictures into its images folder at build time: each picture of the map at every size of
// its lists, from the icon set's bitmaps of that size when there is one, else from its drawing, else scaled
// from its nearest bitmap; and the country flags centred on 16-pixel squares, in the order of their codes.
//
// qz_gera_imagens MAP ICON_SET FLAGS OUT
#include <cstdio>
#include <cstdlib>
#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QStringList>

namespace {

// One output folder and the side, in pixels, of the square pictures written to it.
struct Lista {
    QString pasta;
    int tamanho;
};

// The keys are the first word of a map line, so a line of "icones" yields four files and one of
// "especies" three.
const std::map<QString, QList<Lista>> Listas = {
    {QStringLiteral("icones"),
     {{QStringLiteral("im16"), 16},
      {QStringLiteral("im20"), 20},
      {QStringLiteral("im24"), 24},
      {QStringLiteral("im32"), 32}}},
    {QStringLiteral("especies"),
     {{QStringLiteral("imgs16"), 16}, {QStringLiteral("imgs24"), 24}, {QStringLiteral("imgs48"), 48}}},
};

// The bitmap sizes tried when a picture has neither a bitmap of the exact size nor a drawing.
const int Bitmaps[] = {16, 22, 24, 32};

// Ends the program with status 1, so a build step sees the failure; being noreturn, it also lets
// desenho end without a return value.
[[noreturn]] void falha(const QString &texto) {
    std::fprintf(stderr, "qz_gera_imagens: %s\n", qPrintable(texto));
    std::exit(1);
}

// Fits the picture into a transparent square, keeping its proportions and enlarging smaller ones.
// A 32x16 picture at size 16 becomes 16x8 and is drawn 4 pixels down, (16 - 8) / 2.
QImage quadrado(const QImage &origem, int tamanho) {
    QImage r(tamanho, tamanho, QImage::Format_ARGB32_Premultiplied);
    r.fill(Qt::transparent);
    const QImage s = origem.size() == QSize(tamanho, tamanho)
                         ? origem
                         : origem.scaled(tamanho, tamanho, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&r);
    p.drawImage((tamanho - s.width()) / 2, (tamanho - s.height()) / 2, s);
    p.end();
    return r;
}

QImage desenho(const QString &conjunto, const QString &nome, int tamanho) {
    const QString exato = QStringLiteral("%1/%2x%2/%3.png").arg(conjunto).arg(tamanho).arg(nome);
    // A missing or unreadable file gives a null image, which simply passes on to the next source.
    if (QImage i(exato); !i.isNull()) return quadrado(i, tamanho);
    QImageReader svg(QStringLiteral("%1/scalable/%2.svg").arg(conjunto, nome));
    // Set before read, so that the drawing is rendered at the wanted size instead of being scaled
    // afterwards.
    svg.setScaledSize(QSize(tamanho, tamanho));
    if (QImage i = svg.read(); !i.isNull()) return quadrado(i, tamanho);
    // The smallest bitmap above the size, else the largest below it.
    int melhor = 0;
    for (const int b : Bitmaps) {
        if (!QFile::exists(QStringLiteral("%1/%2x%2/%3.png").arg(conjunto).arg(b).arg(nome))) continue;
        const bool acima = b >= tamanho, melhorAcima = melhor >= tamanho;
        // Zero means none found yet. For size 20 with bitmaps 16, 22 and 24, 16 is taken first, 22
        // replaces it for being above the size, and 24 loses to 22. For size 48 each larger bitmap
        // wins, ending at 32.
        if (melhor == 0 || (acima && (!melhorAcima || b < melhor)) || (!acima && !melhorAcima && b > melhor))
            melhor = b;
    }
    if (melhor > 0)
        if (QImage i(QStringLiteral("%1/%2x%2/%3.png").arg(conjunto).arg(melhor).arg(nome)); !i.isNull())
            return quadrado(i, tamanho);
    // Also reached when the chosen bitmap exists but cannot be loaded.
    falha(QStringLiteral("sem imagem para %1 em %2 pixels").arg(nome).arg(tamanho));
}

void grava(const QImage &imagem, const QString &arquivo) {
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    if (!imagem.save(arquivo, "PNG")) falha(QStringLiteral("não foi possível gravar ") + arquivo);
}

} // namespace

int main(int argc, char **argv) {
    // Pictures only: no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    // The program's own name plus four arguments.
    if (a.size() != 5) falha(QStringLiteral("uso: qz_gera_imagens MAPA CONJUNTO BANDEIRAS SAIDA"));
    const QString conjunto = a[2], bandeiras = a[3], saida = a[4];
    QFile mapa(a[1]);
    if (!mapa.open(QIODevice::ReadOnly | QIODevice::Text)) falha(QStringLiteral("mapa ilegível: ") + a[1]);
    int n = 0;
    for (const QString &linha : QString::fromUtf8(mapa.readAll()).split(u'\n')) {
        const QString l = linha.trimmed();
        if (l.isEmpty() || l.startsWith(u'#')) continue;
        const QStringList c = l.split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        // A line needs exactly three words: list, index and picture name. Any other count leaves
        // ok false, so the one test below rejects it together with a bad number.
        const int indice = c.size() == 3 ? c[1].toInt(&ok) : -1;
        const auto lista = c.isEmpty() ? Listas.end() : Listas.find(c[0]);
        if (!ok || indice < 0 || lista == Listas.end()) falha(QStringLiteral("linha inválida: ") + l);
        for (const Lista &li : lista->second) {
            // The index becomes the file name: index 5 of "icones" is written as im16/5.png,
            // im20/5.png, im24/5.png and im32/5.png.
            grava(desenho(conjunto, c[2], li.tamanho),
                  QStringLiteral("%1/%2/%3.png").arg(saida, li.pasta).arg(indice));
            ++n;
        }
    }
    const QDir flags(bandeiras);
    // The name order decides each flag's index, so adding or removing a file shifts the indexes
    // after it.
    const QStringList codigos = flags.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    if (codigos.isEmpty()) falha(QStringLiteral("sem bandeiras em ") + bandeiras);
    QStringList ordem;
    for (int i = 0; i < codigos.size(); ++i) {
        const QImage b(flags.filePath(codigos[i]));
        if (b.isNull()) falha(QStringLiteral("bandeira ilegível: ") + codigos[i]);
        grava(quadrado(b, 16), QStringLiteral("%1/bandeiras/%2.png").arg(saida).arg(i));
        // With br.png at position 3 the line is "3=BR": the part before the first dot, in
        // capitals.
        ordem << QStringLiteral("%1=%2").arg(i).arg(codigos[i].section(u'.', 0, 0).toUpper());
        ++n;
    }
    // Which flag each index holds, for the country list that refers to them.
    QFile indice(saida + QStringLiteral("/bandeiras/bandeiras.txt"));
    if (!indice.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        indice.write((ordem.join(u'\n') + u'\n').toUtf8()) < 0)
        falha(QStringLiteral("não foi possível gravar ") + indice.fileName());
    std::printf("qz_gera_imagens: %d imagens em %s\n", n, qPrintable(saida));
    return 0;
}
