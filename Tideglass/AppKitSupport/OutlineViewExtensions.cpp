/*
 * Outline-view helpers built on row indexes. Item lists come from mapping rows through itemAtRow,
 * the selection is written by mapping items back to rows with rowForItem, and the clicked items
 * combine the clicked row with the current selection.
 */
#include "AppKitSupport/OutlineViewExtensions.h"

#include <algorithm>

namespace Tideglass {

namespace {
constexpr const char* where = "Tideglass/NSOutlineView";

// Accepts any range of rows, such as the vector from allRows or the selection's index set; rows
// without an item are dropped.
std::vector<OutlineItem> itemsOfRows(const NSOutlineView& view, const auto& rows) {
    std::vector<OutlineItem> items;
    for (long row : rows)
        if (auto item = view.itemAtRow(row))
            items.push_back(std::move(item));
    return items;
}
} // namespace

std::vector<long> allRows(const NSOutlineView& view) {
    std::vector<long> rows(size_t(std::max(0L, view.numberOfRows())));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = long(i);
    return rows;
}

std::vector<OutlineItem> allItems(const NSOutlineView& view) {
    return itemsOfRows(view, allRows(view));
}

OutlineItem selectedItem(const NSOutlineView& view) {
    return view.numberOfSelectedRows() == 1 ? view.itemAtRow(view.selectedRow()) : nullptr;
}

std::vector<OutlineItem> selectedItems(const NSOutlineView& view) {
    return itemsOfRows(view, view.selectedRowIndexes());
}

void setSelectedItems(NSOutlineView& view, const std::vector<OutlineItem>& items) {
    Runtime::assertMainThread(where);
    // A set drops duplicate rows, and items that are not shown (row -1) are skipped; false
    // replaces the selection instead of extending it.
    std::set<long> rows;
    for (const auto& item : items)
        if (long row = view.rowForItem(item); row >= 0)
            rows.insert(row);
    view.selectRowIndexes(rows, false);
}

OutlineItem clickedItem(const NSOutlineView& view) {
    return view.itemAtRow(view.clickedRow());
}

std::vector<OutlineItem> clickedItems(const NSOutlineView& view) {
    if (view.selectedRowIndexes().contains(view.clickedRow()))
        return selectedItems(view);
    if (auto item = clickedItem(view))
        return {item};
    return {};
}

std::vector<long> indexPath(const NSOutlineView& view, const OutlineItem& item) {
    std::vector<long> path;
    // Walks up through the parents, so the path is built bottom-up and then reversed: the second
    // child of the first top-level item gives [1, 0], then [0, 1].
    for (auto current = item; current; current = view.parentForItem(current))
        path.push_back(view.childIndexForItem(current));
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace Tideglass
