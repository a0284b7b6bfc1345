/*
 * Edits per-state numbers kept as text lists of "UF=value" lines, one list per value column and
 * one row per state. After addValueColumn, load spreads a list over the rows and store merges the
 * rows back into a list, both using the column number that addValueColumn returned. The cells hold
 * plain doubles; the delegate formats them for display only.
 */
#include "purchases/PerStateGrid.h"

#include <cmath>

#include <QHeaderView>
#include <QRegularExpression>
#include <QStyledItemDelegate>

#include "engine/UFsBrasil.h"
#include "objects/qzBaseNumeros.h"
#include "platform/widgets/DecimalSpinBox.h"

namespace {

QStringList perStateLines(const QString &aList) {
    return aList.split(QRegularExpression(QStringLiteral("\r\n|\n")));
}

// Keeps four decimals, halves going away from zero: 18.12345 times 10000 is about 181234.5, while
// 18.12346 gives 181234.6, then 181235 and 18.1235.
double perStateRound4(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

class PerStateDelegate : public QStyledItemDelegate {
public:
    PerStateDelegate(PerStateGrid::Kind aKind, QObject *aParent)
        : QStyledItemDelegate(aParent), FKind(aKind) {}
    QString displayText(const QVariant &aValue, const QLocale &) const override {
        const double v = aValue.toDouble();
        if (FKind == PerStateGrid::Kind::Percent) return PercStr(v);
        return MoedaStr(qz::Currency::fromDouble(v));
    }
    QWidget *createEditor(QWidget *aParent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override {
        auto *e = new qz::widgets::DecimalSpinBox(QChar(), aParent);
        e->setDecimals(2);
        e->setRange(0, FKind == PerStateGrid::Kind::Percent ? 9999.99 : 999999999.99);
        e->setFrame(false);
        return e;
    }

private:
    PerStateGrid::Kind FKind;
};

} // namespace

PerStateGrid::PerStateGrid(QWidget *aParent) : QTableWidget(aParent) {
    setObjectName(QStringLiteral("grid"));
    setColumnCount(1);
    setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("UF")));
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    for (const QString &uf : UFsBrasil()) {
        const int r = rowCount();
        insertRow(r);
        auto *item = new QTableWidgetItem(uf);
        // load and store find a state's line by this text, so the user must not change it.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        setItem(r, 0, item);
    }
}

int PerStateGrid::addValueColumn(const QString &aCaption, Kind aKind, bool aRound4) {
    const int c = columnCount();
    setColumnCount(c + 1);
    setHorizontalHeaderItem(c, new QTableWidgetItem(aCaption));
    setItemDelegateForColumn(c, new PerStateDelegate(aKind, this));
    // Column 0 is the UF and has no entry here, so grid column c is described by FColumns at c -
    // 1.
    FColumns << Column{aKind, aRound4};
    for (int r = 0; r < rowCount(); ++r) {
        auto *item = new QTableWidgetItem;
        // Each cell gets its item now, because load and value use items without checking for null.
        item->setData(Qt::EditRole, 0.0);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(r, c, item);
    }
    return c;
}

// The first line for the state wins, whatever its case or blanks: "sp = 18.5" gives 18.5 for SP. A
// missing state or an unreadable number gives 0.
double PerStateGrid::readValue(const QString &aList, const QString &aUF) {
    for (const QString &s : perStateLines(aList))
        if (s.section(u'=', 0, 0).trimmed().compare(aUF, Qt::CaseInsensitive) == 0)
            return LeFloatPonto(s.section(u'=', 1).trimmed()).value_or(0);
    return 0;
}

void PerStateGrid::load(int aColumn, const QString &aList) {
    const Column &c = FColumns.at(aColumn - 1);
    for (int r = 0; r < rowCount(); ++r) {
        const double v = readValue(aList, item(r, 0)->text());
        item(r, aColumn)->setData(Qt::EditRole, c.round4 ? perStateRound4(v) : v);
    }
}

double PerStateGrid::value(int aRow, int aColumn) const {
    return item(aRow, aColumn)->data(Qt::EditRole).toDouble();
}

int PerStateGrid::rowOf(const QString &aUF) const {
    for (int r = 0; r < rowCount(); ++r)
        if (item(r, 0)->text().compare(aUF, Qt::CaseInsensitive) == 0) return r;
    return -1;
}

// A number still being typed lives only in the cell's editor. Without this step store would write
// the cell's previous value.
void PerStateGrid::commitPending() {
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget *e = indexWidget(currentIndex())) {
        commitData(e);
        closeEditor(e, QAbstractItemDelegate::NoHint);
    }
}

// Lines for keys that are not in the grid stay where they are, and a state's line is replaced in
// place or added at the end, zeros included. With SP at 12, "SP=18" becomes "SP=12". If a state is
// repeated only its first line changes, the one readValue reads.
QString PerStateGrid::store(int aColumn, const QString &aList) {
    commitPending();
    const Column &c = FColumns.at(aColumn - 1);
    QStringList linhas = aList.isEmpty() ? QStringList() : perStateLines(aList);
    // Trailing blank lines go first, so that added states do not end up after a gap.
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    for (int r = 0; r < rowCount(); ++r) {
        const QString uf = item(r, 0)->text();
        const double v = c.round4 ? perStateRound4(value(r, aColumn)) : value(r, aColumn);
        const QString linha = uf + u'=' + FloatToStrPonto(v);
        bool achou = false;
        for (QString &s : linhas)
            if (s.section(u'=', 0, 0).trimmed().compare(uf, Qt::CaseInsensitive) == 0) {
                s = linha;
                achou = true;
                break;
            }
        if (!achou) linhas << linha;
    }
    return linhas.join(QStringLiteral("\r\n"));
}
