/*
 * Keeps each grid view's cell padding in one static list and answers every query from it.
 * setPadding makes or updates an entry through padding; the rectangle and margin methods go
 * through cellPadding, which lets the handler change the value. The list has no lock, so calls
 * belong on the user-interface thread.
 */
#include "platform/widgets/qzGridPadding.h"

#include <memory>
#include <vector>

#include <QAbstractItemView>

namespace {

std::vector<std::unique_ptr<TqzGridPaddingItem>> &entries() {
    // Held by pointer, so an entry returned by padding stays valid while the vector grows.
    static std::vector<std::unique_ptr<TqzGridPaddingItem>> list;
    return list;
}

} // namespace

TqzGridPaddingItem *TqzGridPadding::padding(QAbstractItemView *view, bool create) {
    for (const auto &e : entries())
        if (e->gridView == view) return e.get();
    if (!create || !view) return nullptr;
    auto e = std::make_unique<TqzGridPaddingItem>();
    e->gridView = view;
    // Only the pointer's value is compared, so this works while the view is being destroyed.
    // Without it a new view at the same address would inherit the entry.
    QObject::connect(view, &QObject::destroyed, [view] { TqzGridPadding::remove(view); });
    entries().push_back(std::move(e));
    return entries().back().get();
}

void TqzGridPadding::setPadding(QAbstractItemView *view, int paddingPx,
                                TqzGridPaddingItem::GetPadding handler) {
    TqzGridPaddingItem *e = padding(view, true);
    if (!e) return;
    e->defPadding = paddingPx;
    // A call without a handler drops the earlier one.
    e->OnGetPadding = std::move(handler);
    if (view->viewport()) view->viewport()->update();
}

int TqzGridPadding::paddingPixels(QAbstractItemView *view) {
    const TqzGridPaddingItem *e = padding(view, false);
    return e ? e->defPadding : 0;
}

int TqzGridPadding::cellPadding(QAbstractItemView *view, const QModelIndex &cell) {
    const TqzGridPaddingItem *e = padding(view, false);
    if (!e) return 0;
    int p = e->defPadding;
    if (e->OnGetPadding) e->OnGetPadding(cell, p);
    return p;
}

QRect TqzGridPadding::ajustaRect(QAbstractItemView *view, const QRect &rect, const QModelIndex &cell) {
    const int p = cellPadding(view, cell);
    return rect.adjusted(p, p, -p, -p);
}

QMargins TqzGridPadding::offset(QAbstractItemView *view, const QModelIndex &cell) {
    const int p = cellPadding(view, cell);
    return QMargins(p, p, p, p);
}

int TqzGridPadding::bestFit(QAbstractItemView *view, int unpaddedWidth) {
    if (unpaddedWidth == 0) return 0;
    // Uses the entry's own padding, as no cell is at hand for the handler: 100 with padding 4
    // gives 106.
    return unpaddedWidth + 2 * paddingPixels(view) - 2;
}

void TqzGridPadding::remove(QAbstractItemView *view) {
    std::erase_if(entries(), [view](const auto &e) { return e->gridView == view; });
}
