// The styled outline view, the actionable table header and the keyboard-action table.

#include "Controls/StyledOutlineView.h"
#include "Controls/StyledTableRows.h"
#include "Controls/StyledTableView.h"
#include "Controls/TableExtras.h"

#include "AppKit/NSAnimationContext.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSScrollView.h"
#include "AppKit/NSWindow.h"
#include "Foundation/RunLoop.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// Each item the outline shows is one of these nodes. Children are held by shared pointer, so a
// node lives as long as its parent or the tree's maps hold it.
struct Node : NSObject {
    std::string name;
    std::vector<std::shared_ptr<Node>> children;
};

// A two-level tree: groups A and B with leaves, and C without children; cell views
// with the item's name; the delegate answers with a menu per item, or none.
struct Tree : NSObject, NSOutlineViewDataSource, NSOutlineViewDelegate, StyledOutlineViewDelegate {
    using Item = NSOutlineView::Item;
    std::vector<std::shared_ptr<Node>> top;
    // Every node made through add is kept here under its name, so tests can fetch items such as
    // "A1" without walking the tree.
    std::map<std::string, std::shared_ptr<Node>> byName;
    std::shared_ptr<NSMenu> menu = make<NSMenu>();
    // Builds the top level A, B, C. A and B each get the leaves named group plus index (A1, A2,
    // B1, B2), and C stays childless.
    Tree() {
        for (const char* group : {"A", "B", "C"}) {
            auto node = add(group);
            top.push_back(node);
            if (std::string(group) != "C")
                for (int i = 1; i <= 2; ++i)
                    node->children.push_back(add(std::string(group) + std::to_string(i)));
        }
        // A1 gets a child only so that it is expandable itself. The expansion test can then show
        // that expanding A leaves A1 collapsed rather than expanding it too.
        byName["A1"]->children.push_back(add("A1x"));
    }
    std::shared_ptr<Node> add(const std::string& name) {
        auto node = make<Node>();
        node->name = name;
        // Registers the node under its name and returns that same pointer. A repeated name would
        // replace the earlier map entry.
        return byName[name] = node;
    }
    // Items arrive as NSObject pointers, and the static_cast relies on every item having come from
    // this tree.
    static Node* node(const Item& item) { return static_cast<Node*>(item.get()); }
    long numberOfChildrenOfItem(NSOutlineView&, const Item& item) override {
        // Records the animation duration in force each time the outline asks for a child count.
        // The expansion test reads these to see that expansion ran inside a zero-duration group,
        // or that nothing was asked at all.
        durations.push_back(NSAnimationContext::current().duration);
        // A null item is the root, so the root answers 3 (A, B, C), and a group such as A answers
        // 2.
        return item ? long(node(item)->children.size()) : long(top.size());
    }
    Item child(NSOutlineView&, long i, const Item& of) override {
        // With a null parent, i indexes the top level, otherwise the parent's children. The
        // outline only asks for indices below the count returned above.
        return of ? node(of)->children[std::size_t(i)] : top[std::size_t(i)];
    }
    bool isItemExpandable(NSOutlineView&, const Item& item) override {
        // C has no children, so it never gets a disclosure button and disclosure(2) finds none.
        return !node(item)->children.empty();
    }
    std::shared_ptr<NSView> viewForTableColumn(NSOutlineView&, NSTableColumn*,
                                               const Item& item) override {
        // A fresh cell per request, whose label is both the cell's textField and a subview, so the
        // name is drawn.
        auto cell = make<StyledTableCellView>();
        cell->textField = NSTextField::labelWithString(node(item)->name);
        cell->addSubview(cell->textField);
        return cell;
    }
    std::shared_ptr<NSTableRowView> rowViewForItem(NSOutlineView&, const Item&) override {
        return make<StyledTableRowView>();
    }
    std::shared_ptr<NSMenu> outlineViewMenuForItem(NSOutlineView&, const Item& item) override {
        // Remembers which item the menu was asked for. The menu test expects "B" for a click 30
        // points into rows 20 high: 30 / 20 falls in row 1, which is B.
        menuAskedFor = node(item)->name;
        return menu;
    }
    std::string menuAskedFor;
    std::vector<double> durations; // the animation duration in force at each question
};

// An outline of the tree that is its delegate for everything but menus.
struct PlainDelegate : NSObject, NSOutlineViewDelegate {};

// Puts the outline into a scroll view that the harness's window holds. It uses 20-point rows, one
// column, and the tree as both data source and delegate. The outline is made the document view
// before reloadData, and the harness turns the run loop once so rows and their views exist before
// any test looks.
struct OutlineScene {
    RunLoopTestScope scope;
    std::shared_ptr<Tree> tree = make<Tree>();
    std::shared_ptr<StyledOutlineView> outline = make<StyledOutlineView>(CGRect{0, 0, 240, 200});
    std::shared_ptr<NSScrollView> scroll = make<NSScrollView>(CGRect{0, 0, 240, 200});
    ControlHarness h = ControlHarness::holding(scroll, {240, 200});
    OutlineScene() {
        outline->rowHeight = 20;
        outline->addTableColumn(make<StyledTableColumn>("name"));
        outline->dataSource = tree;
        outline->delegate = tree;
        scroll->setDocumentView(outline);
        outline->reloadData();
        h.turn();
    }
    // Returns the first button among the row view's subviews, or null for rows that have none (not
    // expandable).
    std::shared_ptr<NSButton> disclosure(long row) {
        for (const auto& view : outline->rowViewAtRow(row)->subviews())
            if (auto button = std::dynamic_pointer_cast<NSButton>(view))
                return button;
        return nullptr;
    }
    // Joins the names of all current rows with single spaces, e.g. "A A1 A2 B C" once A is open.
    std::string rows() {
        std::string s;
        for (long r = 0; r < outline->numberOfRows(); ++r)
            s += (r ? " " : "") + Tree::node(outline->itemAtRow(r))->name;
        return s;
    }
};

// The button's frame is the level-0 outline cell, 16 wide and one 20-point row high. The cell view
// therefore starts at x 16, just after it.
TEST(StyledOutlineView, DisclosureButtonsShowTheLibrarysArtAndAreFoundByTag) {
    OutlineScene s;
    EXPECT_EQ(s.rows(), "A B C");
    EXPECT_FALSE(s.disclosure(2)); // C does not expand
    auto button = s.disclosure(0);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->tag(), 1000);
    EXPECT_EQ(button->buttonCell()->showsStateBy(), NSCellStyleMask::contents);
    EXPECT_EQ(button->frame(), (CGRect{0, 0, 16, 20})); // the outline cell of level 0
    EXPECT_EQ(s.outline->frameOfOutlineCellAtRow(0), (CGRect{0, 0, 16, 20}));
    // The cell view beside it finds it.
    auto cell = std::dynamic_pointer_cast<StyledTableCellView>(s.outline->viewAtColumn(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->disclosureButton(), button);
    EXPECT_EQ(cell->frame().minX(), 16);

    // The cases run in order on one scene, so the second click closes what the first opened.
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* rows;
        const char* artOfA;
    };
    const Case cases[] = {
        {"collapsed", [] {}, "A B C", "organiser-icon-disclose"},
        {"clicked open", [&] { s.h.click(s.h.centre(*s.disclosure(0))); }, "A A1 A2 B C",
         "organiser-icon-disclose-open"},
        {"clicked shut", [&] { s.h.click(s.h.centre(*s.disclosure(0))); }, "A B C",
         "organiser-icon-disclose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(s.rows(), c.rows);
        auto art = s.h.image(c.artOfA);
        ASSERT_TRUE(art);
        // Row A is the first row and 20 high, so its art is centred 10 points below the outline's
        // top.
        EXPECT_EQ(art->rect.midY(), s.h.rectOf(*s.outline).minY() + 10); // row A's
    }
    EXPECT_TRUE(s.outline->selectedRowIndexes().empty()); // disclosure clicks select nothing
    // A button the client makes under its own identifier is left as it is.
    s.outline->registerViewFactory("toggle", [] { return make<NSButton>(); });
    auto toggle =
        std::dynamic_pointer_cast<NSButton>(s.outline->makeViewWithIdentifier("toggle", nullptr));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->tag(), 0);
    EXPECT_EQ(toggle->image(), nullptr);
}

TEST(StyledOutlineView, ExpandsWithoutAnimationOnlyWhatIsCollapsedAndExpandable) {
    OutlineScene s;
    // Clears what the scene's initial load recorded, so only the calls below count.
    s.tree->durations.clear();
    s.outline->expandItemWithoutAnimation(s.tree->byName["C"]); // not expandable
    EXPECT_EQ(s.rows(), "A B C");
    // C is not expandable, so the outline asks the data source nothing at all.
    EXPECT_TRUE(s.tree->durations.empty());
    s.outline->expandItemWithoutAnimation(s.tree->byName["A"]);
    EXPECT_EQ(s.rows(), "A A1 A2 B C"); // its children stay collapsed
    EXPECT_FALSE(s.outline->isItemExpanded(s.tree->byName["A1"]));
    ASSERT_FALSE(s.tree->durations.empty());
    for (double d : s.tree->durations)
        EXPECT_EQ(d, 0); // expanded inside a group of duration 0
    s.tree->durations.clear();
    // A second expansion of an already expanded item must not reload its children, so the duration
    // log stays empty.
    s.outline->expandItemWithoutAnimation(s.tree->byName["A"]); // already: nothing
    EXPECT_TRUE(s.tree->durations.empty());
    // A is level 0, so its children are level 1.
    EXPECT_EQ(s.outline->levelForItem(s.tree->byName["A1"]), 1);
    // The group is closed again.
    EXPECT_EQ(NSAnimationContext::current().duration, 0.25);
}

TEST(StyledOutlineView, ContextMenusComeFromTheDelegateForAnItemOnly) {
    OutlineScene s;
    // The outline's own menu is set only to show it is not used: menus come from the delegate or
    // not at all.
    s.outline->setMenu(make<NSMenu>()); // never given
    auto at = [&](CGPoint p) {
        // Window coordinates count y from the bottom, so the top-down point is flipped against the
        // content height.
        return NSEvent::mouse(NSEvent::Type::rightMouseDown,
                              {p.x, s.h.window->contentSize().height - p.y});
    };
    const CGRect outline = s.h.rectOf(*s.outline);
    EXPECT_EQ(s.outline->menuForEvent(at({20, outline.minY() + 30})), s.tree->menu);
    EXPECT_EQ(s.tree->menuAskedFor, "B");
    // Three 20-point rows end 60 points down, so 150 points hits no item and no menu is given.
    EXPECT_EQ(s.outline->menuForEvent(at({20, outline.minY() + 150})), nullptr); // below the rows
    // PlainDelegate does not take StyledOutlineViewDelegate, so even over row B there is no menu
    // to give.
    s.outline->delegate = make<PlainDelegate>();
    EXPECT_EQ(s.outline->menuForEvent(at({20, outline.minY() + 30})), nullptr);
}

// A wide table in a narrow scroll view with the actionable header.
struct HeaderScene {
    // Four columns make the table 400 wide inside a 200-wide scroll view, so half the table is
    // always out of view and the header's buttons must follow the visible trailing edge.
    RunLoopTestScope scope;
    std::shared_ptr<StyledTableView> table = make<StyledTableView>(CGRect{0, 0, 200, 100});
    std::shared_ptr<NSScrollView> scroll = make<NSScrollView>(CGRect{0, 0, 200, 100});
    std::shared_ptr<ActionableTableHeaderView> header = make<ActionableTableHeaderView>();
    ControlHarness h = ControlHarness::holding(scroll, {200, 100});
    HeaderScene() {
        for (const char* id : {"a", "b", "c", "d"})
            table->addTableColumn(make<StyledTableColumn>(id)); // 400 points wide
        scroll->setDocumentView(table);
        table->setHeaderView(header);
        h.turn();
    }
};

// The offset is the visible trailing edge minus the table width. At scroll x 0 it is 0 + 200 - 400
// = -200, at x 120 it is -80, and at x 200 it is 0. The expected edge is then 400 + offset - 2,
// e.g. 198 at the left edge.
TEST(ActionableTableHeaderView, ButtonsStayAtTheVisibleTrailingEdge) {
    HeaderScene s;
    const CGSize option = s.header->optionButton->image()->size();
    const CGSize add = s.header->addItemButton->image()->size();
    const CGFloat midY = s.header->bounds().midY();
    struct Case {
        const char* what;
        std::function<void()> act;
        CGFloat offset;   // trailingScrollOffset
        bool optionShown; // and the add button is always shown
    };
    const Case cases[] = {
        {"scrolled to the left edge", [] {}, -200, true},
        {"scrolled half way",
         [&] {
             s.scroll->contentView()->scrollToPoint({120, 0});
         },
         -80, true},
        {"scrolled fully right",
         [&] {
             s.scroll->contentView()->scrollToPoint({200, 0});
         },
         0, true},
        {"option button removed, at the next layout",
         [&] {
             // The removal persists for the rest of the test. The frame is checked only after the
             // layout asked for here.
             s.header->removeOptionButton();
             s.header->setNeedsLayout(true);
         },
         0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        s.h.turn(); // the clip view's change asks the header for layout
        EXPECT_EQ(s.header->trailingScrollOffset(), c.offset);
        const CGFloat edge = 400 + c.offset - 2; // 2 points in from the visible edge
        const CGRect o = s.header->optionButton->frame();
        const CGRect a = s.header->addItemButton->frame();
        if (c.optionShown) {
            EXPECT_EQ(o, (CGRect{edge - option.width, midY - option.height / 2, option.width,
                                 option.height}));
            EXPECT_EQ(a.maxX(), o.minX()); // touching, no gap
        } else {
            EXPECT_EQ(o.size, (CGSize{0, 0}));
            EXPECT_EQ(a.maxX(), edge); // the add button takes the trailing place
        }
        EXPECT_EQ(a.size, add);
        EXPECT_EQ(a.midY(), midY);
    }
    // Both gone: nothing visible, nothing else moves.
    s.header->removeAddButton();
    s.h.turn();
    s.header->setNeedsLayout(true);
    s.h.turn();
    EXPECT_EQ(s.header->addItemButton->frame().size, (CGSize{0, 0}));
    EXPECT_TRUE(s.h.images().empty());
}

TEST(ActionableTableHeaderView, EachButtonShowsItsArtAndItsPressedArtWhileHeld) {
    HeaderScene s;
    // An extra turn so both buttons have been drawn before their art is looked up.
    s.h.turn();
    struct Case {
        const char* what;
        std::shared_ptr<NSButton> button;
        const char *art, *pressed;
    };
    const Case cases[] = {
        {"add item", s.header->addItemButton, "properties-table-add", "properties-table-add-down"},
        {"options", s.header->optionButton, "properties-tableheader-overflow",
         "properties-tableheader-overflow-down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.button->title(), "");
        // Only the art: no bezel, no title beside it, at its own size; never squeezed.
        EXPECT_EQ(c.button->bezelStyle(), NSBezelStyle::regularSquare);
        EXPECT_FALSE(c.button->isBordered());
        EXPECT_EQ(c.button->imagePosition(), NSCellImagePosition::imageOnly);
        EXPECT_EQ(c.button->imageScaling(), NSImageScaling::scaleNone);
        for (auto o : {NSView::Orientation::horizontal, NSView::Orientation::vertical}) {
            EXPECT_EQ(c.button->contentHuggingPriority(o), 1000);
            EXPECT_EQ(c.button->compressionResistancePriority(o), 1000);
        }
        const CGPoint middle = s.h.centre(*c.button);
        auto shows = [&](const char* name) {
            auto image = s.h.image(name);
            return image && image->rect == s.h.rectOf(*c.button);
        };
        EXPECT_TRUE(shows(c.art));
        // While the mouse is held, the pressed art replaces the normal art at the button's exact
        // rect. After release, the normal art returns.
        s.h.press(middle);
        EXPECT_TRUE(shows(c.pressed)) << "held";
        EXPECT_FALSE(shows(c.art));
        s.h.release(middle);
        EXPECT_TRUE(shows(c.art)) << "let go";
    }
    // The add button first, so the option button lies over it.
    const auto subviews = s.header->subviews();
    // Later subviews draw above earlier ones, so the add button comes first in the list.
    EXPECT_LT(std::find(subviews.begin(), subviews.end(), s.header->addItemButton),
              std::find(subviews.begin(), subviews.end(), s.header->optionButton));
    // The header's own clip view tells it of scrolling and of resizing.
    EXPECT_TRUE(s.scroll->contentView()->postsBoundsChangedNotifications);
    EXPECT_TRUE(s.scroll->contentView()->postsFrameChangedNotifications);
}

TEST(ActionableTableHeaderView, AnotherTablesClipViewDoesNotCancelAPendingLayout) {
    HeaderScene s;
    auto otherTable = make<StyledTableView>(CGRect{0, 0, 100, 50});
    auto otherScroll = make<NSScrollView>(CGRect{0, 0, 100, 50});
    otherScroll->setDocumentView(otherTable);
    otherScroll->contentView()->postsBoundsChangedNotifications = true;
    s.header->setNeedsLayout(true);
    // The other table is 50 high in a 50-high view, so no scrolling happens. The bounds origin
    // change that follows does post a notification.
    otherScroll->contentView()->scrollToPoint({0, 10}); // nothing to scroll: posts nothing
    otherScroll->contentView()->setBoundsOrigin({5, 0});
    // Delivers that notification. The header must still need layout afterwards, because the
    // notification came from another table's clip view.
    RunLoop::main().runUntilIdle(); // deliver, without laying out
    EXPECT_TRUE(s.header->needsLayout());
}

// Notes each action the table sends.
struct Target : NSObject {
    // Counts actions received. log, when set, points to the witness's log so keys and actions are
    // interleaved in one vector.
    int sent = 0;
    std::vector<std::string>* log = nullptr;
    void act(NSObject*) {
        ++sent;
        if (log)
            log->push_back("action");
    }
};

// A table's superview: the key-ups that the platform's own handling passes on reach it.
struct KeyUpWitness : NSView {
    using NSView::NSView;
    std::vector<std::string> log;
    // Records each key-up that reaches the table's superview.
    void keyUp(const NSEvent&) override { log.push_back("key up"); }
};

// Counts in the cases are cumulative. Return sends nothing on key-down alone and sends once on
// release. Keypad Enter also sends, while arrows and letters add nothing.
TEST(KeyboardActionTableView, ReturnAndEnterActOnRelease) {
    RunLoopTestScope scope;
    auto table = make<KeyboardActionTableView>(CGRect{0, 0, 200, 100});
    auto target = make<Target>();
    table->setTarget(target);
    auto h = ControlHarness::holding(table, {200, 100});
    h.focus(table);
    struct Case {
        const char* what;
        std::function<void()> act;
        int sent;
    };
    const Case cases[] = {
        {"no action set", [&] { h.key(NSEventSpecialKey::carriageReturn); }, 0},
        {"Return held down",
         [&] {
             table->keyboardAction = &Target::act;
             h.keyDown("\r");
         },
         0},
        {"Return released", [&] { h.keyUp("\r"); }, 1},
        {"keypad Enter", [&] { h.key(NSEventSpecialKey::enter); }, 2},
        {"another special key", [&] { h.key(NSEventSpecialKey::downArrow); }, 2},
        {"a letter", [&] { h.key("x"); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(target->sent, c.sent);
    }
}

TEST(KeyboardActionTableView, ThePlatformsKeyUpRunsBeforeTheAction) {
    RunLoopTestScope scope;
    auto witness = make<KeyUpWitness>(CGRect{0, 0, 200, 100});
    auto table = make<KeyboardActionTableView>(CGRect{0, 0, 200, 100});
    witness->addSubview(table);
    auto target = make<Target>();
    // Points the target at the witness's log, so the vector shows whether the key-up reached the
    // superview before the action ran.
    target->log = &witness->log;
    table->setTarget(target);
    table->keyboardAction = &Target::act;
    ControlHarness h(witness, {200, 100});
    h.focus(table);
    h.key(NSEventSpecialKey::carriageReturn);
    // The key-up passed on by the platform's handling is logged first, then the action.
    EXPECT_EQ(witness->log, (std::vector<std::string>{"key up", "action"}));
    // Any other key is passed on as well, and acts on nothing.
    h.key("x");
    // x still passes its key-up on to the superview but adds no action.
    EXPECT_EQ(witness->log, (std::vector<std::string>{"key up", "action", "key up"}));
}

} // namespace
