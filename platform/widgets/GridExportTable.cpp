/*
 * Takes a snapshot of a grid for export. The visible columns are read first, then the model's
 * lines in order, then the footer if a visible column has one. Texts and values are stored by
 * position, so entry i of a data line or of the footer belongs to columns[i].
 */
#include "platform/widgets/GridExportTable.h"

#include <QDir>

#include "platform/widgets/DataGrid.h"

namespace qz::widgets {

GridExportTable GridExportTable::from(const DataGrid &grid) {
    GridExportTable t;
    const GridModel &m = *grid.model();
    const std::vector<int> cols = grid.visibleColumns();
    for (int c : cols) {
        const GridColumn &gc = m.column(c);
        Column col;
        col.caption = gc.caption;
        col.type = m.columnType(c);
        col.displayFormat = gc.displayFormat;
        col.width = grid.header()->sectionSize(c);
        const auto type = col.type;
        // An explicit alignment wins. Otherwise numeric types go right, except AutoInc, which
        // stays left although it is an integer type.
        col.rightAligned = gc.alignment
                               ? (gc.alignment & Qt::AlignRight) != 0
                               : type == qz::db::FieldType::Money || type == qz::db::FieldType::Double ||
                                     type == qz::db::FieldType::Number ||
                                     (qz::db::isIntegerType(type) && type != qz::db::FieldType::AutoInc);
        t.columns.push_back(col);
        if (gc.footer != SummaryKind::None) t.hasFooter = true;
    }
    for (const GridModel::Line &l : m.lines()) {
        Line line;
        line.group = l.group;
        line.level = l.level;
        if (l.group) {
            line.groupText = l.groupText;
        } else {
            for (int c : cols) {
                line.texts << m.displayText(l.dataRow, c);
                line.values.push_back(m.rawValue(l.dataRow, c));
            }
        }
        t.lines.push_back(std::move(line));
    }
    if (t.hasFooter)
        for (int c : cols) {
            // Columns without a summary get an entry too, which keeps the positions aligned.
            t.footerTexts << m.footerText(c);
            t.footerValues.push_back(m.footerValue(c));
        }
    return t;
}

QString GridExportTable::withExtension(const QString &path, const QString &extension) {
    const int slash = int(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(QDir::separator())));
    const int dot = int(path.lastIndexOf(u'.'));
    // The dot must follow at least one character of the file name. With "csv", "data.txt" becomes
    // "data.csv", but "a.b/report" becomes "a.b/report.csv" and ".profile" becomes ".profile.csv".
    const QString base = dot > slash + 1 ? path.left(dot) : path;
    return base + u'.' + extension;
}

} // namespace qz::widgets
