/*
 * Turns a grid layout into compact JSON and back. toBytes writes the columns, groups, sort keys
 * and filters as arrays beside the visibility flags, and fromBytes reads the same keys. The reader
 * refuses the input as a whole only when the JSON, format or version does not fit; below that
 * level it replaces missing values with defaults or drops the single entry, so a partly damaged
 * layout still restores the rest.
 */
#include "platform/widgets/GridLayoutState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qz::widgets {

namespace {
// fromBytes accepts this number alone, so raising it makes layouts stored before unreadable.
constexpr int kVersion = 1;
const QString kFormat = QStringLiteral("qz-grid-layout");
} // namespace

QByteArray GridLayoutState::toBytes() const {
    QJsonArray cols;
    for (const Column &c : columns)
        cols.append(QJsonObject{{"name", c.name},
                                {"visible", c.visible},
                                {"width", c.width},
                                {"footer", summaryKindName(c.footer)},
                                {"groupSummary", summaryKindName(c.groupSummary)}});
    QJsonArray sorts;
    for (const Sort &s : sort)
        sorts.append(QJsonObject{{"column", s.column}, {"descending", s.descending}});
    QJsonArray filts;
    for (const auto &[name, f] : filters) {
        QJsonObject o{{"column", name}, {"kind", ColumnFilter::kindName(f.kind)}};
        // Values and operands are written just for the kind that uses them; for the others the
        // reader finds nothing and gets empty lists and strings.
        if (f.kind == ColumnFilter::Kind::Values) o.insert("values", QJsonArray::fromStringList(f.values));
        if (f.kind == ColumnFilter::Kind::Custom) {
            o.insert("op", ColumnFilter::opName(f.op));
            o.insert("operand", f.operand);
            o.insert("operand2", f.operand2);
        }
        filts.append(o);
    }
    const QJsonObject root{{"format", kFormat},
                           {"version", kVersion},
                           {"columns", cols},
                           {"groups", QJsonArray::fromStringList(groups)},
                           {"sort", sorts},
                           {"filters", filts},
                           {"footerVisible", footerVisible},
                           {"groupBoxVisible", groupBoxVisible},
                           {"view", cardView ? "card" : "table"}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<GridLayoutState> GridLayoutState::fromBytes(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    // A missing version reads as 0 and is refused like a wrong one.
    if (root.value("format").toString() != kFormat || root.value("version").toInt() != kVersion)
        return std::nullopt;
    GridLayoutState s;
    for (const QJsonValue &v : root.value("columns").toArray()) {
        const QJsonObject o = v.toObject();
        Column c;
        c.name = o.value("name").toString();
        // An entry that is not an object reads as an empty one and is dropped here too.
        if (c.name.isEmpty()) continue;
        c.visible = o.value("visible").toBool(true);
        // A missing width becomes 100, -5 becomes 0 and 20000 becomes 10000.
        c.width = std::clamp(o.value("width").toInt(100), 0, 10000);
        c.footer = summaryKindFromName(o.value("footer").toString());
        c.groupSummary = summaryKindFromName(o.value("groupSummary").toString());
        s.columns.push_back(c);
    }
    for (const QJsonValue &v : root.value("groups").toArray())
        if (v.isString()) s.groups << v.toString();
    for (const QJsonValue &v : root.value("sort").toArray()) {
        const QJsonObject o = v.toObject();
        s.sort.push_back(Sort{o.value("column").toString(), o.value("descending").toBool()});
    }
    for (const QJsonValue &v : root.value("filters").toArray()) {
        const QJsonObject o = v.toObject();
        ColumnFilter f;
        f.kind = ColumnFilter::kindFromName(o.value("kind").toString());
        for (const QJsonValue &t : o.value("values").toArray())
            f.values << t.toString();
        bool ok = true;
        if (f.kind == ColumnFilter::Kind::Custom)
            f.op = ColumnFilter::opFromName(o.value("op").toString(), &ok);
        // An unknown operator drops this filter alone; ok stays true for the other kinds, whose
        // operator is not read.
        if (!ok) continue;
        f.operand = o.value("operand").toString();
        f.operand2 = o.value("operand2").toString();
        s.filters.emplace_back(o.value("column").toString(), f);
    }
    s.footerVisible = root.value("footerVisible").toBool(true);
    s.groupBoxVisible = root.value("groupBoxVisible").toBool(true);
    // Any other text, or none, means the table view.
    s.cardView = root.value("view").toString() == QLatin1String("card");
    return s;
}

} // namespace qz::widgets
