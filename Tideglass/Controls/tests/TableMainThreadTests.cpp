// Every entry point of the tables, the outline view, their rows, cells and headers is
// confined to the main thread: a call from another thread ends the program, naming the
// member, before it touches the view.

#include "Controls/StyledOutlineView.h"
#include "Controls/StyledTableHeader.h"
#include "Controls/StyledTableRows.h"
#include "Controls/StyledTableView.h"
#include "Controls/StyledTextField.h"
#include "Controls/TableExtras.h"
#include "Styles/StyleProtocols.h"

#include "AppKit/NSEvent.h"
#include "TestSupport/OffTheMainThread.h"

#include <gtest/gtest.h>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// The header's set-up, which its initialiser runs, called again.
struct HeaderWithButtons : ActionableTableHeaderView {
    using ActionableTableHeaderView::setUpButtons;
};

TEST(TablesOffTheMainThreadDeathTest, EachMemberNamesItselfAndEndsTheProgram) {
    // Gtest's "threadsafe" death-test style re-runs the test binary in the child process instead
    // of forking it. That keeps the threads started by each case from sharing a forked state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The events are static so the capture-less lambdas below can name them. A lambda may use a
    // variable with static storage without capturing it.
    static const NSEvent down = NSEvent::mouse(NSEvent::Type::leftMouseDown, {5, 5});
    static const NSEvent right = NSEvent::mouse(NSEvent::Type::rightMouseDown, {5, 5});
    // A return-key press and release, sent to the keyDown and keyUp members below.
    static const NSEvent key = NSEvent::key(NSEvent::Type::keyDown, "\r", 36);
    static const NSEvent keyUp = NSEvent::key(NSEvent::Type::keyUp, "\r", 36);
    // Each maker builds a fresh view of a fixed size, so no case sees state left by another.
    auto outline = [] { return make<StyledOutlineView>(CGRect{0, 0, 200, 120}); };
    auto table = [] { return make<StyledTableView>(CGRect{0, 0, 200, 120}); };
    auto row = [] { return make<StyledTableRowView>(CGRect{0, 0, 200, 20}); };
    auto cell = [] { return make<StyledTableCellView>(CGRect{0, 0, 200, 20}); };
    auto header = [] { return make<ActionableTableHeaderView>(); };
    // Each case has three parts: a description, the action to run, and a pattern the dying
    // program's message must match. The parentheses are escaped because gtest reads the pattern as
    // a regular expression. Several expected names are property names rather than setter names:
    // setSelected reports isSelected, setEnabled reports isEnabled, and setTableView reports
    // tableView.
    const MainThreadCase cases[] = {
        {"an outline view moved to no superview",
         madeThenCalled(outline, [](StyledOutlineView& o) { o.viewWillMoveToSuperview(nullptr); }),
         "StyledOutlineView.viewWillMove\\(toSuperview:\\)"},
        {"an outline view's cell view made",
         madeThenCalled(outline,
                        [](StyledOutlineView& o) { o.makeViewWithIdentifier("name", nullptr); }),
         "StyledOutlineView.makeView"},
        {"an outline view's menu",
         madeThenCalled(outline, [](StyledOutlineView& o) { o.menuForEvent(right); }),
         "StyledOutlineView.menu\\(for:\\)"},
        {"an outline item expanded",
         madeThenCalled(outline,
                        [](StyledOutlineView& o) { o.expandItemWithoutAnimation(nullptr); }),
         "StyledOutlineView.expandItemWithoutAnimation"},
        {"a header cell made",
         [] { offTheMainThread([] { StyledTableHeaderCell::withText("Name", nullptr); }); },
         "StyledTableHeaderCell.init\\(text:image:\\)"},
        {"a header cell drawn",
         [] {
             // The cell and the view are built outside offTheMainThread. Only the draw call runs
             // on the other thread, so the message names draw, not the initialiser.
             auto c = StyledTableHeaderCell::withText("Name", nullptr);
             auto view = make<NSView>(CGRect{0, 0, 80, 20});
             offTheMainThread([&] { c->drawWithFrame(view->bounds(), *view); });
         },
         "StyledTableHeaderCell.draw"},
        {"a row selected", madeThenCalled(row, [](StyledTableRowView& r) { r.setSelected(true); }),
         "StyledTableRowView.isSelected"},
        {"a row's selection drawn",
         madeThenCalled(row, [](StyledTableRowView& r) { r.drawSelection(r.bounds()); }),
         "StyledTableRowView.drawSelection"},
        {"a cell view selected",
         madeThenCalled(cell, [](StyledTableCellView& c) { c.setSelected(true); }),
         "StyledTableCellView.isSelected"},
        {"a cell view's value",
         madeThenCalled(cell, [](StyledTableCellView& c) { c.setObjectValue(std::any()); }),
         "StyledTableCellView.objectValue"},
        {"a cell view reused",
         madeThenCalled(cell, [](StyledTableCellView& c) { c.prepareForReuse(); }),
         "StyledTableCellView.prepareForReuse"},
        {"a table disabled", madeThenCalled(table, [](StyledTableView& t) { t.setEnabled(false); }),
         "StyledTableView.isEnabled"},
        {"a table moved to no superview",
         madeThenCalled(table, [](StyledTableView& t) { t.viewWillMoveToSuperview(nullptr); }),
         "StyledTableView.viewWillMove\\(toSuperview:\\)"},
        {"a table pressed", madeThenCalled(table, [](StyledTableView& t) { t.mouseDown(down); }),
         "StyledTableView.mouseDown"},
        {"a table's key", madeThenCalled(table, [](StyledTableView& t) { t.keyDown(key); }),
         "StyledTableView.keyDown"},
        {"a table's header style",
         madeThenCalled(table,
                        [](StyledTableView& t) { t.setHeaderStyle(nullptr, nullptr, nullptr); }),
         "StyledTableView.setHeaderStyle"},
        {"a column's header cell",
         [] {
             // The column and its new header cell are made first. Only setHeaderCell runs off the
             // main thread, and it must report itself as StyledTableColumn.headerCell.
             auto column = make<StyledTableColumn>("name");
             auto c = StyledTableHeaderCell::withText("Name", nullptr);
             offTheMainThread([&] { column->setHeaderCell(c); });
         },
         "StyledTableColumn.headerCell"},
        {"a header's buttons set up",
         madeThenCalled([] { return make<HeaderWithButtons>(); },
                        [](HeaderWithButtons& h) { h.setUpButtons(); }),
         "ActionableTableHeaderView.setUpButtons"},
        {"a header's table",
         madeThenCalled(header, [](ActionableTableHeaderView& h) { h.setTableView(nullptr); }),
         "ActionableTableHeaderView.tableView"},
        {"a header laid out",
         madeThenCalled(header, [](ActionableTableHeaderView& h) { h.layout(); }),
         "ActionableTableHeaderView.layout"},
        {"a key let go over a keyboard table",
         madeThenCalled(
             [] {
                 // The keyboard table is built by the maker. Only its keyUp is sent from the other
                 // thread.
                 return make<KeyboardActionTableView>(CGRect{0, 0, 200, 100});
             },
             [](KeyboardActionTableView& t) { t.keyUp(keyUp); }),
         "KeyboardActionTableView.keyUp"},
        {"a selection handed to the subviews",
         [] {
             // The view is given a StyledTextField subview, so applySelectionState has something
             // beneath it to pass the selection to.
             auto view = make<NSView>(CGRect{0, 0, 200, 20});
             view->addSubview(make<StyledTextField>(CGRect{0, 0, 100, 20}));
             // applySelectionState is a free function, so its message carries no type name.
             offTheMainThread([&] { applySelectionState(*view, true, false); });
         },
         "applySelectionState"},
    };
    // Every case must end the program, and each with a message that matches its own pattern.
    expectEachEndsOffTheMainThread(cases);
}

} // namespace
