#pragma once
// One column of a data grid: the dataset field it shows, caption, display format, width, visibility, the
// footer and group summaries it carries and an optional font colour.
#include <QColor>
#include <QString>

namespace qz::widgets {

enum class SummaryKind { None, Sum, Min, Max, Count, Average };

QString summaryKindName(SummaryKind kind);            // "Sum", ... (layout texts)
SummaryKind summaryKindFromName(const QString &name); // unknown: None

struct GridColumn {
    QString name;  // unique in the grid; the field name when left empty
    QString field; // dataset field
    QString caption;
    QString displayFormat; // empty: the type's default (DisplayFormat)
    int width = 100;
    bool visible = true;
    int alignment = 0; // Qt::Alignment; 0: numbers right, the rest left
    SummaryKind footer = SummaryKind::None;
    SummaryKind groupSummary = SummaryKind::None;
    QColor fontColor; // invalid: the view's

    static GridColumn make(const QString &field, const QString &caption, int width = 100,
                           const QString &displayFormat = {}, SummaryKind footer = SummaryKind::None);
};

} // namespace qz::widgets
