#pragma once
// Cell padding of the data grids: one process-wide list of entries, one per grid view, each with the padding
// on every side of a data cell and an optional handler that changes it per cell. A view without an entry
// has padding 0. An entry goes away with its view.
#include <functional>

#include <QMargins>
#include <QModelIndex>
#include <QRect>

class QAbstractItemView;

class TqzGridPaddingItem {
public:
    using GetPadding = std::function<void(const QModelIndex &cell, int &padding)>;

    QAbstractItemView *gridView = nullptr;
    int defPadding = 0;
    GetPadding OnGetPadding;
};

class TqzGridPadding {
public:
    // Creates or updates the view's entry.
    static void setPadding(QAbstractItemView *view, int padding, TqzGridPaddingItem::GetPadding handler = {});
    // The view's entry; with create, a new entry with padding 0 when missing (else nullptr).
    static TqzGridPaddingItem *padding(QAbstractItemView *view, bool create);
    static int paddingPixels(QAbstractItemView *view);
    // The padding of one cell: the entry's, passed through its handler.
    static int cellPadding(QAbstractItemView *view, const QModelIndex &cell);
    // An edit rectangle shrunk by the cell's padding on every side.
    static QRect ajustaRect(QAbstractItemView *view, const QRect &rect, const QModelIndex &cell);
    // Content offsets: the cell's padding on every side.
    static QMargins offset(QAbstractItemView *view, const QModelIndex &cell);
    // A column's best-fit width: the unpadded width grown by 2 × padding − 2 (0 stays 0).
    static int bestFit(QAbstractItemView *view, int unpaddedWidth);
    static void remove(QAbstractItemView *view);
};
