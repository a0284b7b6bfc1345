#pragma once
// What an export or a print of a grid writes: the visible columns in order, every row that passes the
// filters with its groups expanded (group rows and data rows, with texts and typed values), and the footer.
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/FieldType.h"
#include "platform/widgets/GridSummary.h"

namespace qz::widgets {

class DataGrid;

struct GridExportTable {
    struct Column {
        QString caption;
        qz::db::FieldType type = qz::db::FieldType::WideString;
        QString displayFormat;
        int width = 100; // pixels on screen
        bool rightAligned = false;
    };
    struct Line {
        bool group = false;
        int level = 0;
        QString groupText;            // group rows
        QStringList texts;            // data rows, one per column
        std::vector<QVariant> values; // data rows, canonical
    };

    std::vector<Column> columns;
    std::vector<Line> lines;
    bool hasFooter = false;
    QStringList footerTexts;
    std::vector<SummaryValue> footerValues;

    static GridExportTable from(const DataGrid &grid);
    // The path with its extension (if any) replaced by the exporter's.
    static QString withExtension(const QString &path, const QString &extension);
};

} // namespace qz::widgets
