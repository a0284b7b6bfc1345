// Renders the sample window of a data grid of 1 000 sales rows, grouped by seller, with group and footer
// summaries, to a PNG (default docs/grid-sample.png). Run under QT_QPA_PLATFORM=offscreen.
#include <QApplication>
#include <QStyleFactory>
#include <cstdio>

#include "GridSampleWindow.h"
#include "platform/widgets/GridTexts.h"

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    qz::widgets::GridTexts::setLanguage("PT");
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/grid-sample.png");

    const qz::bench::GridSample sample = qz::bench::buildGridSample();
    if (!sample.window->grab().save(out)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}
