/*
 * Checks the outline-view helpers (rows, items, index paths, collapse state, selection and clicked
 * items) against a fixed two-level tree. The Outline fixture places an outline view in a window,
 * gives it the Tree data source and expands a, so every test starts with the rows a, a0, a1, b.
 * rightClickRow sends a right mouse down and up at the middle of a row.
 */
#include "AppKitSupport/OutlineViewExtensions.h"

#include "AppKit/NSWindow.h"

#include <gtest/gtest.h>

using namespace Tideglass;

namespace {

struct Node : NSObject {
    std::vector<std::shared_ptr<NSObject>> children;
};

// Top level: a (with children a0, a1) and b.
struct Tree : NSOutlineViewDataSource {
    std::shared_ptr<Node> a = make<Node>(), a0 = make<Node>(), a1 = make<Node>(), b = make<Node>();
    Tree() { a->children = {a0, a1}; }
    // A null item stands for the root. The root reports two children, a and b, and any other node
    // reports its own children count.
    long numberOfChildrenOfItem(NSOutlineView&, const Item& item) override {
        return item ? long(std::static_pointer_cast<Node>(item)->children.size()) : 2;
    }
    Item child(NSOutlineView&, long i, const Item& of) override {
        if (of)
            return std::static_pointer_cast<Node>(of)->children[size_t(i)];
        // At the top level, index 0 is a and every other index is b.
        return i == 0 ? Item(a) : Item(b);
    }
    bool isItemExpandable(NSOutlineView&, const Item& item) override {
        // Only a has children, so a is the only item that can expand.
        return !std::static_pointer_cast<Node>(item)->children.empty();
    }
};

struct Outline : ::testing::Test {
    std::shared_ptr<Tree> tree = std::make_shared<Tree>();
    std::shared_ptr<NSWindow> window = make<NSWindow>(CGRect{0, 0, 100, 100});
    std::shared_ptr<NSOutlineView> view = make<NSOutlineView>(CGRect{0, 0, 100, 100});
    void SetUp() override {
        window->contentView()->addSubview(view);
        view->dataSource = tree;
        view->reloadData();
        view->expandItem(tree->a); // rows: a, a0, a1, b
    }
    void rightClickRow(long row) {
        // The window is 100 high and y counts up from its bottom, so rows are measured down from
        // the top. With a rowHeight of 20, row 3 lands at y 100 - 3.5 * 20 = 30.
        CGPoint p{10, 100 - (row + 0.5) * view->rowHeight};
        window->sendEvent(NSEvent::mouse(NSEvent::Type::rightMouseDown, p));
        window->sendEvent(NSEvent::mouse(NSEvent::Type::rightMouseUp, p));
    }
};

TEST_F(Outline, RowsItemsAndIndexPaths) {
    EXPECT_EQ(allRows(*view), (std::vector<long>{0, 1, 2, 3}));
    EXPECT_EQ(allItems(*view).size(), 4u);
    EXPECT_EQ(allItems(*view)[3], tree->b);
    // The index path lists child positions from the top down: a is top-level child 0 and a1 is its
    // child 1.
    EXPECT_EQ(indexPath(*view, tree->a1), (std::vector<long>{0, 1}));
    EXPECT_EQ(indexPath(*view, tree->b), (std::vector<long>{1}));
    EXPECT_FALSE(isItemCollapsed(*view, tree->a));
    // A leaf that was never expanded counts as collapsed.
    EXPECT_TRUE(isItemCollapsed(*view, tree->b));
    // An outline with no data source and no window has no rows.
    auto empty = make<NSOutlineView>(CGRect{});
    EXPECT_TRUE(allRows(*empty).empty());
}

TEST_F(Outline, SelectedItemsFollowTheSelectionOfShownItems) {
    EXPECT_EQ(selectedItem(*view), nullptr);
    setSelectedItems(*view, {tree->b, tree->a0});
    EXPECT_EQ(selectedItems(*view), (std::vector<OutlineItem>{tree->a0, tree->b})); // row order
    // selectedItem gives an item only when exactly one row is selected.
    EXPECT_EQ(selectedItem(*view), nullptr);                                        // two rows
    view->collapseItem(tree->a);
    // Items in collapsed parents have no row, so they are silently left out of the selection.
    setSelectedItems(*view, {tree->a1, tree->b}); // a1 is not shown
    EXPECT_EQ(selectedItems(*view), (std::vector<OutlineItem>{tree->b}));
    EXPECT_EQ(selectedItem(*view), tree->b);
    // The first row counts as shown, and a new selection replaces the old one.
    setSelectedItems(*view, {tree->a});
    EXPECT_EQ(selectedItems(*view), (std::vector<OutlineItem>{tree->a}));
    EXPECT_EQ(selectedItem(*view), tree->a);
}

TEST_F(Outline, ClickedItemsAreTheSelectionOnlyWhenTheClickIsInIt) {
    EXPECT_EQ(clickedItem(*view), nullptr);
    EXPECT_TRUE(clickedItems(*view).empty());
    setSelectedItems(*view, {tree->a0, tree->a1});
    rightClickRow(3); // b, not selected
    EXPECT_EQ(clickedItems(*view), (std::vector<OutlineItem>{tree->b}));
    rightClickRow(2); // a1, selected
    // A right click inside the selection yields the whole selection. clickedItem is still the item
    // of the clicked row.
    EXPECT_EQ(clickedItems(*view), (std::vector<OutlineItem>{tree->a0, tree->a1}));
    EXPECT_EQ(clickedItem(*view), tree->a1);
}

} // namespace
