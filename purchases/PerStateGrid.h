#pragma once
// The grid of the 27 states of a per-state value list ("UF=value" lines): the state read-only, one or more
// value columns. Values are kept exactly as read until the user types over one, and lines of the list that
// are not states survive a rewrite.
#include <QString>
#include <QTableWidget>

class PerStateGrid : public QTableWidget {
    Q_OBJECT
public:
    enum class Kind { Percent, Money };
    explicit PerStateGrid(QWidget *aParent = nullptr);

    // A value column; its index. Money and the rounded percentages keep 4 decimals.
    int addValueColumn(const QString &aCaption, Kind aKind, bool aRound4);
    void load(int aColumn, const QString &aList);
    // The list with every state's line replaced (or added) by the column's value; a value still being typed
    // counts (F2 confirms without Enter).
    QString store(int aColumn, const QString &aList);
    void commitPending();
    double value(int aRow, int aColumn) const;
    int rowOf(const QString &aUF) const;

    // "40.5" reads 40.5; a value with a comma or no value reads 0.
    static double readValue(const QString &aList, const QString &aUF);

private:
    struct Column {
        Kind kind;
        bool round4;
    };
    QList<Column> FColumns;
};
