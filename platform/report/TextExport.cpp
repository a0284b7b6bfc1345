/*
 * Lays the text items of each page on a grid of characters: pageText turns positions into columns
 * and rows, fit brings a line to its column width, and write puts the encoded result in a file.
 * Other kinds of item are left out.
 */
#include "platform/report/TextExport.h"

#include <cmath>

#include <QSaveFile>
#include <QStringList>

#include "platform/core/CodePage.h"
#include "platform/report/ReportError.h"

namespace qz::report {

namespace {

// The result has exactly width characters. An odd remainder in Center goes to the right: 5 spare
// columns give 2 before and 3 after.
QString fit(const QString &line, int width, HAlign align) {
    if (line.size() >= width) return line.left(width);
    const qsizetype pad = width - line.size();
    switch (align) {
    case HAlign::Left:
        break;
    case HAlign::Right:
        return QString(pad, u' ') + line;
    case HAlign::Center:
        return QString(pad / 2, u' ') + line + QString(pad - pad / 2, u' ');
    }
    return line + QString(pad, u' ');
}

QString pageText(const PreparedPage &page) {
    QStringList grid;
    for (const PreparedItem &item : page.items) {
        if (item.kind != PreparedItem::Kind::Text) continue;
        const int col = std::max(0, int(std::lround((item.rect.left() - page.leftMargin) / page.charWidth)));
        const int row = std::max(0, int(std::lround((item.rect.top() - page.topMargin) / page.lineHeight)));
        // The small addition saves a quotient like 2.9999999 from losing its third column.
        const int width = std::max(1, int(std::floor(item.rect.width() / page.charWidth + 1e-6)));
        const QStringList lines = item.text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            while (grid.size() <= row + i)
                grid << QString();
            QString &g = grid[row + i];
            const QString segment = fit(lines[i], width, item.align);
            // QString::replace does nothing past the end, so the row is first padded; a later item
            // overwrites what it covers, blanks included.
            if (g.size() < col + width) g += QString(col + width - g.size(), u' ');
            g.replace(col, width, segment);
        }
    }
    QString out;
    for (QString &line : grid) {
        while (line.endsWith(u' '))
            line.chop(1);
        out += line + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace

QString TextExport::text(const PreparedReport &report) {
    QStringList pages;
    for (const PreparedPage &p : report.pages)
        pages << pageText(p);
    return pages.join(u'\f');
}

QByteArray TextExport::bytes(const PreparedReport &report) {
    return qz::Win1252::encode(text(report));
}

void TextExport::write(const PreparedReport &report, const QString &path) {
    QSaveFile f(path);
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file as it
    // was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes(report)) < 0 || !f.commit())
        throw ReportError(
            QStringLiteral("Não foi possível gravar o texto %1: %2").arg(path, f.errorString()));
}

} // namespace qz::report
