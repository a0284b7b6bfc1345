/*
 * Turns an export table into one self-contained HTML page with its styles inside, and saves it as
 * a file. The page is built in memory as a single string, with header, body and optional footer in
 * that order, and then written out as UTF-8, the encoding that its meta tag declares.
 */
#include "platform/widgets/HtmlExporter.h"

#include <QSaveFile>

#include "platform/widgets/GridExportTable.h"
#include "platform/widgets/WidgetError.h"

namespace qz::widgets {

// Each data line needs a text for every column, and so does the footer when there is one, as they
// are read by column index without a check. Titles, captions and cell texts are all escaped, so a
// "<" in the data shows as a character.
QString HtmlExporter::toHtml(const GridExportTable &t, const QString &title) {
    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
         title.toHtmlEscaped() +
         QStringLiteral("</title>\n<style>\n"
                        "table{border-collapse:collapse;font-family:sans-serif;font-size:10pt}\n"
                        "th,td{border:1px solid #c0c0c0;padding:2px 4px}\n"
                        "th{background:#e8e8e8;text-align:left}\n"
                        "td.n{text-align:right}\n"
                        "tr.grupo td{background:#eceff5;font-weight:bold}\n"
                        "tfoot td{font-weight:bold;background:#f4f4f4}\n"
                        "</style>\n</head>\n<body>\n<table>\n<thead>\n<tr>");
    for (const auto &c : t.columns)
        h += QStringLiteral("<th>") + c.caption.toHtmlEscaped() + QStringLiteral("</th>");
    h += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    // At least 1, since a colspan of 0 is not valid when there are no columns.
    const QString span = QString::number(std::max<size_t>(1, t.columns.size()));
    for (const auto &line : t.lines) {
        if (line.group) {
            // The indent grows with the level: 4 pixels at level 0, 36 at level 2. The group text
            // is appended after the arg calls, so a "%1" inside it is not taken for a placeholder.
            h += QStringLiteral("<tr class=\"grupo\"><td colspan=\"%1\" style=\"padding-left:%2px\">")
                     .arg(span)
                     .arg(4 + 16 * line.level) +
                 line.groupText.toHtmlEscaped() + QStringLiteral("</td></tr>\n");
            continue;
        }
        h += QStringLiteral("<tr>");
        for (size_t c = 0; c < t.columns.size(); ++c)
            h += (t.columns[c].rightAligned ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) +
                 line.texts[qsizetype(c)].toHtmlEscaped() + QStringLiteral("</td>");
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</tbody>\n");
    if (t.hasFooter) {
        h += QStringLiteral("<tfoot>\n<tr>");
        for (size_t c = 0; c < t.columns.size(); ++c)
            h += (t.columns[c].rightAligned ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) +
                 t.footerTexts[qsizetype(c)].toHtmlEscaped() + QStringLiteral("</td>");
        h += QStringLiteral("</tr>\n</tfoot>\n");
    }
    h += QStringLiteral("</table>\n</body>\n</html>\n");
    return h;
}

// Returns the path really written, which can differ from the one given because of the extension.
QString HtmlExporter::write(const GridExportTable &t, const QString &path, const QString &title) {
    const QString target = GridExportTable::withExtension(path, QStringLiteral("html"));
    QSaveFile f(target);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure at
    // any step leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(toHtml(t, title).toUtf8()) < 0 || !f.commit())
        throw WidgetError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(target));
    return target;
}

} // namespace qz::widgets
