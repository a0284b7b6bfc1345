#pragma once
// The built-in English texts of the grids (menus, filter drop-downs, the filter dialog, the group-by box)
// and their Portuguese and Spanish forms. The program picks the language once at start; the grids read
// their texts through text() when they show them.
#include <QString>
#include <QStringList>

namespace qz::widgets {

class GridTexts {
public:
    struct Row {
        const char *builtIn;
        const char *portuguese;
        const char *spanish;
    };

    // "PT" and "ES" translate every text; "EN" changes only the group-by box hint; any other code, nothing.
    static void setLanguage(const QString &code);
    static QString language();
    // The text for the language set; a text outside the table comes back as it is.
    static QString text(const QString &builtIn);
    static QString text(const char *builtIn) { return text(QString::fromUtf8(builtIn)); }
    // Every row, in table order.
    static const Row *rows(int *count);
    static QStringList builtInTexts();

    static constexpr const char *GroupBoxHint = "Drag a column header here to group by that column";
    static constexpr const char *NoData = "<No data to display>";
};

} // namespace qz::widgets
