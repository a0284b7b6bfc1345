/*
 * Turns an export table into tab-separated text and saves it through QSaveFile, which replaces the
 * target only on commit.
 */
#include "platform/widgets/TextExporter.h"

#include <QSaveFile>

#include "platform/widgets/GridExportTable.h"
#include "platform/widgets/WidgetError.h"

namespace qz::widgets {

QString TextExporter::toText(const GridExportTable &t) {
    QStringList out;
    QStringList captions;
    for (const auto &c : t.columns)
        captions << c.caption;
    out << captions.join(u'\t');
    // A group line has its text alone, without tabs; at level 2 it starts with four blanks.
    for (const auto &line : t.lines)
        out << (line.group ? QString(2 * line.level, u' ') + line.groupText : line.texts.join(u'\t'));
    if (t.hasFooter) out << t.footerTexts.join(u'\t');
    return out.join(u'\n') + u'\n';
}

QString TextExporter::write(const GridExportTable &t, const QString &path) {
    const QString target = GridExportTable::withExtension(path, QStringLiteral("txt"));
    QSaveFile f(target);
    // A failed open or write skips the commit, so a file already at the target stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(toText(t).toUtf8()) < 0 || !f.commit())
        throw WidgetError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(target));
    return target;
}

} // namespace qz::widgets
