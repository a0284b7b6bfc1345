/*
 * Turns an export table into one worksheet through libxlsxwriter: the captions in row 0, then one
 * sheet row per table line, then the footer. Formats are made on first use and kept for the whole
 * workbook, so cells with the same pattern and weight share one. The type handed to writeValue
 * picks the kind of cell: a data cell brings its column's type, a footer cell its own. The path is
 * returned only after closing has succeeded, because closing is what produces the file.
 */
#include "platform/widgets/XlsxExporter.h"

#include <map>

#include <xlsxwriter.h>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/NumberLocale.h"
#include "platform/db/FieldValue.h"
#include "platform/widgets/DisplayFormat.h"
#include "platform/widgets/GridExportTable.h"
#include "platform/widgets/WidgetError.h"

namespace qz::widgets {

using qz::db::FieldType;

namespace {

// Owns the workbook handle. workbook_close both writes the file and frees the handle, so it must
// run once and no more.
class Workbook {
public:
    explicit Workbook(const QByteArray &path) : m_wb(workbook_new(path.constData())) {}
    ~Workbook() {
        if (m_wb) workbook_close(m_wb); // only when close() was not reached
    }
    lxw_workbook *get() const { return m_wb; }
    lxw_error close() {
        lxw_workbook *wb = m_wb;
        // Cleared before the call because the handle is freed even when closing fails; the
        // destructor then finds null and does not close it twice.
        m_wb = nullptr;
        return workbook_close(wb);
    }

private:
    lxw_workbook *m_wb;
};

lxw_datetime toExcel(const DateTime &d) {
    const QDateTime t = d.toQDateTime();
    // Milliseconds go in as a fraction of the second: 30 s and 500 ms become 30.5.
    return lxw_datetime{t.date().year(), t.date().month(),  t.date().day(),
                        t.time().hour(), t.time().minute(), t.time().second() + t.time().msec() / 1000.0};
}

} // namespace

QString XlsxExporter::excelFormat(const QString &displayPattern) {
    QString f = displayPattern;
    // In a number format mm means minutes beside hours or seconds, so hh:nn:ss can become
    // hh:mm:ss.
    f.replace(QStringLiteral("nn"), QStringLiteral("mm"));
    return f;
}

QString XlsxExporter::write(const GridExportTable &t, const QString &path, const QString &sheetName) {
    const QString target = GridExportTable::withExtension(path, QStringLiteral("xlsx"));
    // The library prints numbers into the XML with the C library, which follows LC_NUMERIC.
    const CNumericScope numbers;
    // Declared after the numeric scope and so destroyed before it: a close from the destructor
    // still runs inside that scope.
    Workbook wb(target.toUtf8());
    if (!wb.get()) throw WidgetError(QStringLiteral("Não foi possível gravar o arquivo %1").arg(target));
    // Excel takes at most 31 characters in a sheet name.
    lxw_worksheet *ws = workbook_add_worksheet(wb.get(), sheetName.left(31).toUtf8().constData());
    lxw_format *bold = workbook_add_format(wb.get());
    format_set_bold(bold);
    std::map<std::pair<QString, bool>, lxw_format *> formats;
    // A format object carries pattern and weight together, so both form the key. An empty pattern
    // needs no entry: it gives the shared bold format or none.
    auto formatFor = [&](const QString &numberFormat, bool isBold) -> lxw_format * {
        if (numberFormat.isEmpty()) return isBold ? bold : nullptr;
        auto &slot = formats[{numberFormat, isBold}];
        if (!slot) {
            slot = workbook_add_format(wb.get());
            format_set_num_format(slot, numberFormat.toUtf8().constData());
            if (isBold) format_set_bold(slot);
        }
        return slot;
    };
    std::vector<lxw_format *> groupFormats;
    auto groupFormat = [&](int level) {
        // Fills the lower levels too, so that index and indent agree: a first request for level 2
        // makes indents 0, 1 and 2. The level must not be negative.
        while (int(groupFormats.size()) <= level) {
            lxw_format *f = workbook_add_format(wb.get());
            format_set_bold(f);
            format_set_indent(f, uint8_t(groupFormats.size()));
            groupFormats.push_back(f);
        }
        return groupFormats[size_t(level)];
    };
    auto writeValue = [&](lxw_row_t row, lxw_col_t col, const GridExportTable::Column &c, const QVariant &v,
                          const QString &text, bool isBold, FieldType type) {
        // A null leaves the cell empty instead of showing 0.
        if (qz::db::value::isNull(v)) return;
        // A count under a column of another type is a plain integer.
        const bool ownFormat = type == c.type || type == FieldType::Double || type == FieldType::Money;
        const QString given = ownFormat ? c.displayFormat : QString();
        const QString pattern = excelFormat(given.isEmpty() ? DisplayFormat::defaultPattern(type) : given);
        if (type == FieldType::Money) {
            worksheet_write_number(
                ws, row, col, Currency::fromRaw(v.toLongLong()).toDouble(),
                formatFor(pattern.isEmpty() ? QStringLiteral("#,##0.00") : pattern, isBold));
        } else if (qz::db::isIntegerType(type)) {
            // A cell number is a double, which holds integers exactly up to 2^53.
            worksheet_write_number(ws, row, col, double(v.toLongLong()), formatFor(pattern, isBold));
        } else if (type == FieldType::Double || type == FieldType::Number) {
            worksheet_write_number(ws, row, col, v.toDouble(), formatFor(pattern, isBold));
        } else if (qz::db::isDateType(type)) {
            lxw_datetime dt = toExcel(DateTime(v.toDouble()));
            worksheet_write_datetime(ws, row, col, &dt, formatFor(pattern, isBold));
        } else {
            worksheet_write_string(ws, row, col, text.toUtf8().constData(), isBold ? bold : nullptr);
        }
    };

    lxw_row_t row = 0;
    for (size_t c = 0; c < t.columns.size(); ++c) {
        worksheet_write_string(ws, row, lxw_col_t(c), t.columns[c].caption.toUtf8().constData(), bold);
        // Pixels become character widths at 7 to one, with a floor of 6: 140 gives 20, while 30
        // would give 4.3 and gets 6.
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(6.0, t.columns[c].width / 7.0),
                             nullptr);
    }
    ++row;
    for (const auto &line : t.lines) {
        if (line.group) {
            worksheet_write_string(ws, row, 0, line.groupText.toUtf8().constData(), groupFormat(line.level));
        } else {
            for (size_t c = 0; c < t.columns.size(); ++c)
                writeValue(row, lxw_col_t(c), t.columns[c], line.values[c], line.texts[c], false,
                           t.columns[c].type);
        }
        ++row;
    }
    if (t.hasFooter)
        for (size_t c = 0; c < t.columns.size(); ++c)
            writeValue(row, lxw_col_t(c), t.columns[c], t.footerValues[c].value, t.footerTexts[c], true,
                       t.footerValues[c].type);
    // The cells are held back until this call writes them out, so a full disk or a locked file
    // shows up here.
    if (const lxw_error e = wb.close(); e != LXW_NO_ERROR)
        throw WidgetError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(target, QString::fromUtf8(lxw_strerror(e))));
    return target;
}

} // namespace qz::widgets
