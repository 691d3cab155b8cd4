// The styled table, its rows, cells, columns and header cells.

#include "Controls/StyledOutlineView.h"
#include "Controls/StyledTableHeader.h"
#include "Controls/StyledTableRows.h"
#include "Controls/StyledTableView.h"
#include "Controls/StyledTextLabel.h"

#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSScrollView.h"
#include "AppKit/NSWindow.h"
#include "AppKitSupport/Geometry.h"
#include "Foundation/RunLoop.h"
#include "Styles/TideglassResources.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// A rectangle rid of rounding noise.
CGRect tidy(CGRect r) {
    // Each coordinate is rounded to thousandths, so exact equality survives floating-point noise.
    // For example, 7.9999996 becomes 8.
    auto f = [](CGFloat v) { return std::round(v * 1000) / 1000; };
    return {f(r.minX()), f(r.minY()), f(r.width()), f(r.height())};
}

// Rows of names in three columns; styled row and cell views with row labels.
struct Rows : NSObject, NSTableViewDataSource, NSTableViewDelegate {
    // There is one row per name. A name's position in this vector is its row index.
    std::vector<std::string> names;
    long numberOfRowsInTableView(NSTableView&) override { return long(names.size()); }
    // A cell whose identifier is "cell" is reused when the table hands one back. Otherwise a
    // styled cell is built with a plain, non-editable, non-selectable StyledTableRowLabel as its
    // text field.
    std::shared_ptr<NSView> viewForTableColumn(NSTableView& table, NSTableColumn* column,
                                               long row) override {
        auto cell = std::dynamic_pointer_cast<StyledTableCellView>(
            table.makeViewWithIdentifier("cell", nullptr));
        if (!cell) {
            cell = make<StyledTableCellView>();
            // The identifier lets a later makeViewWithIdentifier("cell") return this cell for
            // reuse.
            cell->identifier = "cell";
            cell->textField = make<StyledTableRowLabel>(CGRect{4, 4, 60, 16});
            cell->textField->setBezeled(false);
            cell->textField->setEditable(false);
            cell->textField->setSelectable(false);
            cell->addSubview(cell->textField);
        }
        // The label reads the name, a space, then the column identifier. Row 2 in column "a" gives
        // "row2 a", the text the tests look for. The row must be below names.size().
        cell->textField->setStringValue(names[std::size_t(row)] + " " + column->identifier());
        return cell;
    }
    // Every row gets a styled row view, so the cast in TableScene::rowView does not yield null for
    // a shown row.
    std::shared_ptr<NSTableRowView> rowViewForRow(NSTableView&, long) override {
        return make<StyledTableRowView>();
    }
};

// The scene is a 300 by 200 table with 20-point rows and columns "a", "b" and "c". It sits as the
// document of a scroll view at (10, 10), held by a harness 320 by 220 in size.
struct TableScene {
    // Members are built in declaration order and destroyed in reverse. The run-loop scope
    // therefore exists before every view and outlives them all.
    RunLoopTestScope scope;
    std::shared_ptr<Rows> rows = make<Rows>();
    std::shared_ptr<StyledTableView> table = make<StyledTableView>(CGRect{0, 0, 300, 200});
    std::shared_ptr<NSScrollView> scroll = make<NSScrollView>(CGRect{10, 10, 300, 200});
    // The harness is declared after scroll and table, so both already exist when it takes hold of
    // the scroll view.
    ControlHarness h = ControlHarness::holding(scroll, {320, 220});
    explicit TableScene(int count = 8) {
        for (int i = 0; i < count; ++i)
            rows->names.push_back("row" + std::to_string(i));
        table->rowHeight = 20;
        for (const char* id : {"a", "b", "c"})
            table->addTableColumn(make<StyledTableColumn>(id));
        table->dataSource = rows;
        table->delegate = rows;
        scroll->setDocumentView(table);
        // The data is loaded only after the columns, the data source and the delegate are in
        // place. The harness is then turned once, so tests start from a loaded table.
        table->reloadData();
        h.turn();
    }
    // The result is null when the row has no view or its view is not a StyledTableRowView.
    std::shared_ptr<StyledTableRowView> rowView(long row) {
        return std::dynamic_pointer_cast<StyledTableRowView>(table->rowViewAtRow(row));
    }
};

TEST(StyledTableRowView, SelectionShapesMergeWithSelectedNeighbours) {
    struct Corners {
        const char* what;
        bool above, below;
        CornerRadii radii;
    };
    // A selected neighbour squares the two corners facing it. A lone row keeps all four corners
    // rounded, and a row between two selected rows has none rounded.
    const Corners corners[] = {
        {"alone", false, false, {3, 3, 3, 3}},
        {"first of a block", false, true, {3, 3, 0, 0}},
        {"last of a block", true, false, {0, 0, 3, 3}},
        {"inside a block", true, true, {0, 0, 0, 0}},
    };
    for (const auto& c : corners) {
        SCOPED_TRACE(c.what);
        const CornerRadii r =
            selectionCornerRadii(c.above, c.below, StyledTableRowView::selectionCornerRadius);
        // Both sides are compared as vectors, so a failure prints all four radii together.
        EXPECT_EQ((std::vector<CGFloat>{r.topLeft, r.topRight, r.bottomRight, r.bottomLeft}),
                  (std::vector<CGFloat>{c.radii.topLeft, c.radii.topRight, c.radii.bottomRight,
                                        c.radii.bottomLeft}));
    }

    TableScene s;
    // Rows 3, 4 and 5 form one block. Row 7 stands alone, because row 6 is not selected. The false
    // argument replaces any earlier selection rather than adding to it.
    s.table->selectRowIndexes({3, 4, 5, 7}, false);
    // Each row's corners follow its own neighbours in the table's selection.
    struct Row {
        long row;
        CornerRadii radii;
    };
    // Row 3 rounds only the side away from row 4. Row 5 is its mirror. Row 4 is square, and row 7
    // is fully rounded.
    const Row rows[] = {{3, {3, 3, 0, 0}}, {4, {0, 0, 0, 0}}, {5, {0, 0, 3, 3}}, {7, {3, 3, 3, 3}}};
    for (const auto& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row));
        const CornerRadii got = s.rowView(r.row)->selectionCorners();
        EXPECT_EQ(
            (std::vector<CGFloat>{got.topLeft, got.topRight, got.bottomRight, got.bottomLeft}),
            (std::vector<CGFloat>{r.radii.topLeft, r.radii.topRight, r.radii.bottomRight,
                                  r.radii.bottomLeft}));
    }
    // Only fills in the style's selected colour are kept, in the order they were drawn.
    const auto selectedColour = s.table->style()->selectedRowBackgroundColor()->cgColor();
    std::vector<CGRect> filled;
    for (const auto& item : s.h.items(ControlHarness::Kind::fill))
        if (item.color == selectedColour)
            filled.push_back(item.rect);
    // Each selected row: its rect, 8 points narrower on each side.
    ASSERT_EQ(filled.size(), 4u);
    const CGRect tableRect = s.h.rectOf(*s.table);
    for (std::size_t i = 0; i < 4; ++i) {
        const long row = std::vector<long>{3, 4, 5, 7}[i];
        // Row 4, for example, is expected at the table's x plus 8 and y plus 80, with a width of
        // 284 and a height of 20.
        EXPECT_EQ(tidy(filled[i]),
                  (CGRect{tableRect.minX() + 8, tableRect.minY() + 20 * row, 300 - 16, 20}));
    }

    // A partial redraw draws the part of the same shape, not a shape of the part.
    auto context = CGContext::makeBitmap(
        {300, 20}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
    {
        // The scope makes the recording context current for the drawing inside the braces.
        NSGraphicsContext::Scope current(context);
        // Only the strip from x 100 to 150 is asked for.
        s.rowView(3)->drawSelection({100, 0, 50, 20});
    }
    auto fills = context->displayItems(CGDisplayItem::Kind::fill);
    ASSERT_EQ(fills.size(), 1u);
    // The fill keeps the row's full shape, 284 wide from x 8, and the dirty rectangle becomes a
    // clip. Rebuilding the shape from the 50-point strip would round its corners at 100 and 150.
    EXPECT_EQ(tidy(fills[0].rect), (CGRect{8, 0, 284, 20}));
    ASSERT_TRUE(fills[0].clip);
    EXPECT_EQ(tidy(*fills[0].clip), (CGRect{100, 0, 50, 20}));
}

TEST(StyledTableRowView, WithoutAHighlightStyleOrATableTheRowDrawsThePlatformSelection) {
    const auto platformColour = NSColor::selectedContentBackgroundColor()->cgColor();
    struct Case {
        const char* what;
        std::function<std::shared_ptr<StyledTableRowView>(TableScene&)> row;
    };
    const Case cases[] = {
        {"no highlight style",
         [](TableScene& s) {
             // The table draws no highlight. The row's own style is made regular only while row 2
             // is selected, and is set back to none before drawing.
             s.table->setSelectionHighlightStyle(NSTableViewSelectionHighlightStyle::none);
             auto row = s.rowView(2);
             row->selectionHighlightStyle = NSTableViewSelectionHighlightStyle::regular;
             s.table->selectRowIndexes({2}, false);
             row->selectionHighlightStyle = NSTableViewSelectionHighlightStyle::none;
             return row;
         }},
        {"outside a table",
         [](TableScene&) {
             // This row is never placed in a table, so no table style reaches it.
             auto row = make<StyledTableRowView>(CGRect{0, 0, 300, 20});
             row->setSelected(true);
             return row;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TableScene s;
        auto row = c.row(s);
        auto context = CGContext::makeBitmap({300, 20}, {.recordsDisplayList = true});
        {
            NSGraphicsContext::Scope current(context);
            row->drawSelection(row->bounds());
        }
        auto fills = context->displayItems(CGDisplayItem::Kind::fill);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color, platformColour);
        // The platform fill covers the whole bounds, without the 8-point inset of the styled
        // shape.
        EXPECT_EQ(fills[0].rect, (CGRect{0, 0, 300, 20})); // not inset
    }
}

// A selectable view that counts how it was told.
struct Mark : NSView, Selectable {
    using NSView::NSView;
    // This holds the last value passed to setSelected.
    bool on = false;
    bool isSelected() const override { return on; }
    void setSelected(bool s) override { on = s; }
};

TEST(StyledTableRowView, TheSelectionIsPushedDownTwoLevelsAndIntoLaterCells) {
    RunLoopTestScope scope;
    auto row = make<StyledTableRowView>(CGRect{0, 0, 200, 20});
    auto first = make<Mark>(), second = make<Mark>(), third = make<Mark>();
    auto plain = make<NSView>();
    auto behindPlain = make<Mark>();
    row->addSubview(first);
    first->addSubview(second);
    second->addSubview(third);
    row->addSubview(plain);
    plain->addSubview(behindPlain);
    // The selection reaches selectable subviews and their selectable subviews: two levels from the
    // row.
    row->setSelected(true);
    EXPECT_TRUE(first->on);
    EXPECT_TRUE(second->on);
    // Third sits three levels down.
    EXPECT_FALSE(third->on);       // a third level is not reached
    // Plain is not Selectable, so the push stops there and behindPlain is never reached.
    EXPECT_FALSE(behindPlain->on); // nor anything behind a view that is not selectable
    // A cell view added to a selected row comes up selected and recoloured.
    auto cell = make<StyledTableCellView>();
    cell->textField = make<StyledTableRowLabel>();
    cell->addSubview(cell->textField);
    row->addSubview(cell);
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(cell->textField->textColor(), StyledTableCellView::classStyle()->selectedTextColor());
    // Two levels also for a view added later, and a cell view pushes on two levels of its own.
    auto later = make<Mark>(), underLater = make<Mark>();
    later->addSubview(underLater);
    row->addSubview(later);
    EXPECT_TRUE(underLater->on);
    auto inCell = make<Mark>(), underInCell = make<Mark>();
    inCell->addSubview(underInCell);
    cell->addSubview(inCell);
    // Selecting the cell pushes to inCell and then to underInCell.
    cell->setSelected(true);
    EXPECT_TRUE(underInCell->on);
    // The flag is cleared first, so the check below can only pass if deselecting set it.
    row->setNeedsDisplay(false);
    row->setSelected(false);
    EXPECT_TRUE(row->needsDisplay()); // the selection shape goes at once
    EXPECT_EQ(cell->textField->textColor(), StyledTableCellView::classStyle()->textColor());
    EXPECT_EQ(StyledTableRowView::userInterfaceIdentifier(), "StyledTableRowView");
    // Two reads return distinct objects, so they never compare equal by pointer.
    EXPECT_NE(StyledTableRowView::rowStyle(), StyledTableRowView::rowStyle()); // new each read
}

// A cell view whose alignment rectangle is inset unevenly at the sides.
struct InsetCellView : StyledTableCellView {
    using StyledTableCellView::StyledTableCellView;
    // NSEdgeInsets are ordered top, left, bottom, right, so this is 3 on the left and 5 on the
    // right.
    NSEdgeInsets alignmentRectInsets() const override { return {0, 3, 0, 5}; }
};

TEST(StyledTableCellView, AnObjectValueClearsTheTextAndTheSizeFollowsTheField) {
    RunLoopTestScope scope;
    auto cell = make<StyledTableCellView>(CGRect{0, 0, 200, 20});
    auto label = make<StyledTableRowLabel>(CGRect{6, 2, 80, 16});
    cell->textField = label;
    cell->addSubview(label);
    label->setStringValue("old text");
    cell->setSelected(true);
    // This stands in for a stale colour. Setting the object value must bring back the selected
    // text colour.
    label->setTextColor(NSColor::black()); // left by the cell's earlier content
    auto row = make<NSView>(CGRect{0, 0, 200, 20});
    row->addSubview(cell);
    // Laying out first clears needsLayout, so the check below shows setObjectValue asked for
    // layout again.
    row->layoutSubtreeIfNeeded();
    cell->setObjectValue(std::string("new"));
    EXPECT_TRUE(row->needsLayout()); // its size is asked for again
    // A new object value empties the text rather than showing the value.
    EXPECT_EQ(label->stringValue(), "");
    EXPECT_EQ(label->textColor(), StyledTableCellView::classStyle()->selectedTextColor());
    EXPECT_EQ(std::any_cast<std::string>(cell->objectValue()), "new");
    label->setStringValue("wide enough");
    // The width is the label's x of 6 plus the label's own width: a 60-point label gives 66. There
    // is no intrinsic height.
    EXPECT_EQ(cell->intrinsicContentSize(),
              (CGSize{6 + label->intrinsicContentSize().width, NSView::noIntrinsicMetric}));
    // Without a text field, neither width nor height has an intrinsic value.
    EXPECT_EQ(make<StyledTableCellView>()->intrinsicContentSize(),
              (CGSize{NSView::noIntrinsicMetric, NSView::noIntrinsicMetric}));
    // Both side insets come off the width.
    auto inset = make<InsetCellView>(CGRect{0, 0, 200, 20});
    inset->textField = label;
    // With the 60-point label, this gives 66 - 8 = 58.
    EXPECT_EQ(inset->intrinsicContentSize().width,
              6 + label->intrinsicContentSize().width - (3 + 5));
    EXPECT_EQ(cell->disclosureButton(), nullptr); // no superview
}

TEST(StyledTableView, HeaderRestylingSkipsHiddenColumnsAndTheColumnsImageWins) {
    TableScene s;
    auto columns = s.table->tableColumns();
    auto art = TideglassResources::nsImage("properties-table-add");
    columns[0]->setTitle("Name");
    columns[0]->headerCell()->setImage(art); // a StyledTableColumn without image clears it
    columns[1]->setTitle("Hidden");
    columns[1]->setHidden(true);
    // This cell object is held to show that a hidden column's header cell is not replaced.
    auto keptCell = columns[1]->headerCell();
    // Every TableScene column is a StyledTableColumn, so the unchecked cast holds.
    auto third = std::static_pointer_cast<StyledTableColumn>(columns[2]);
    third->setTitle("Value");
    third->image = art;
    const auto text = NSColor::whiteColor(), tint = NSColor::black();
    const auto font = NSFont::systemFont(11);
    // The arguments are the text colour, the tint and the font, as the checks below read them
    // back.
    s.table->setHeaderStyle(text, tint, font);

    struct Case {
        const char* what;
        long column;
        std::string title;
        std::shared_ptr<NSImage> image;
    };
    // The first column has no image of its own, so the art set on its cell is cleared. The third
    // column's image is placed into its cell.
    const Case cases[] = {{"first column", 0, "Name", nullptr}, {"third column", 2, "Value", art}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = std::dynamic_pointer_cast<StyledTableHeaderCell>(
            columns[std::size_t(c.column)]->headerCell());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->stringValue(), c.title);
        EXPECT_EQ(cell->image(), c.image);
        EXPECT_EQ(cell->tintColor, tint);
        EXPECT_EQ(cell->attributedStringValue().attributes().color, text);
        EXPECT_EQ(cell->attributedStringValue().attributes().font, font);
        EXPECT_TRUE(cell->drawsBackground());
        EXPECT_EQ(cell->backgroundColor(), NSColor::clear());
        EXPECT_EQ(cell->textColor(), text);
        EXPECT_EQ(cell->backgroundStyle(), NSBackgroundStyle::raised);
    }
    // The hidden column keeps the very same cell object.
    EXPECT_EQ(columns[1]->headerCell(), keptCell);
    // Reading a column's header cell puts the column's image into it, none included.
    columns[0]->headerCell()->setImage(art);
    // An image set straight on the cell is replaced, on the next read, by the column's image (here
    // none).
    EXPECT_EQ(columns[0]->headerCell()->image(), nullptr);
    auto other = TideglassResources::nsImage("properties-tableheader-overflow");
    third->image = other;
    EXPECT_EQ(third->headerCell()->image(), other);
    // Setting a cell puts the column's image into that very cell.
    auto held = StyledTableHeaderCell::withText("Held", art);
    // The cell passed in arrives with art, and setHeaderCell overwrites it with the column's
    // image.
    third->setHeaderCell(held);
    EXPECT_EQ(held->image(), other);
    // A plain column keeps the image its old header cell had.
    auto plainTable = make<StyledTableView>(CGRect{0, 0, 100, 50});
    // A plain NSTableColumn has no image of its own. Its cell is replaced by a styled one, but the
    // old cell's image is carried across.
    auto plain = make<NSTableColumn>("plain");
    plain->setTitle("Plain");
    plain->headerCell()->setImage(art);
    plainTable->addTableColumn(plain);
    plainTable->setHeaderStyle(text, tint, font);
    ASSERT_TRUE(std::dynamic_pointer_cast<StyledTableHeaderCell>(plain->headerCell()));
    EXPECT_EQ(plain->headerCell()->image(), art);
    // Hidden column 1 is still counted. A table without columns gives an empty set.
    EXPECT_EQ(s.table->allColumnIndexes(), (std::set<long>{0, 1, 2}));
    EXPECT_TRUE(make<StyledTableView>()->allColumnIndexes().empty());
}

TEST(StyledTableHeaderCell, FillsWithItsTintAndPlacesTitleAndImage) {
    TableScene s;
    s.table->tableColumns()[0]->setTitle("Name");
    s.table->tableColumns()[1]->setTitle("Time");
    auto art = TideglassResources::nsImage("properties-tableheader-overflow");
    std::static_pointer_cast<StyledTableColumn>(s.table->tableColumns()[1])->image = art;
    s.table->setHeaderStyle(NSColor::whiteColor(), NSColor::black(), NSFont::systemFont(11));
    const CGRect header = s.h.rectOf(*s.table->headerView());
    // Centred on the line of the cell's own font.
    const auto cellFont = s.table->tableColumns()[0]->headerCell()->font();
    const CGFloat line = cellFont->ascender() - cellFont->descender();
    // The header is 23 high. A 14-point line, for example, gives floor(4.5) = 4 points from the
    // top.
    const CGFloat dy = std::floor((23 - line) * 0.5);
    struct Case {
        const char* what;
        const char* title;
        CGFloat x;
    };
    // The columns are 100 wide. The first title sits 4 points in, and a later one 1 point past its
    // column's start. The image below is centred at 150, the middle of the second column.
    const Case cases[] = {{"first column: 4 points in", "Name", header.minX() + 4},
                          {"next column: 1 point in", "Time", header.minX() + 100 + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto title = s.h.text(c.title);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->rect.minX(), c.x);
        EXPECT_EQ(title->rect.minY(), header.minY() + dy);
    }
    auto image = s.h.image("properties-tableheader-overflow");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->rect.midX(), header.minX() + 150);
    // The tint over each visible header cell.
    auto fills = s.h.items(ControlHarness::Kind::fill);
    EXPECT_NE(std::find_if(fills.begin(), fills.end(),
                           [&](const CGDisplayItem& f) {
                               // This is the black tint covering the first column's full 100 by 23
                               // header.
                               return f.rect == CGRect{header.minX(), header.minY(), 100, 23} &&
                                      f.color == NSColor::black()->cgColor();
                           }),
              fills.end());
    // A copy keeps the tint.
    auto cell =
        std::static_pointer_cast<StyledTableHeaderCell>(s.table->tableColumns()[0]->headerCell());
    auto copy = std::dynamic_pointer_cast<StyledTableHeaderCell>(cell->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->tintColor, cell->tintColor);
    EXPECT_EQ(copy->stringValue(), "Name");

    // Drawn on its own: the first column's 4-point inset holds for a cell starting left
    // of x 5, and highlighting draws the same cell.
    struct Direct {
        const char* what;
        CGFloat x;
        bool highlighted;
        CGFloat titleX;
    };
    // A frame at x 4 puts the title at 8, using the 4-point inset. A frame at x 5 puts it at 6,
    // using the 1-point inset. The highlighted cell at x 0 draws like an unhighlighted one, at 4.
    const Direct direct[] = {
        {"from x 4", 4, false, 8}, {"from x 5", 5, false, 6}, {"highlighted", 0, true, 4}};
    for (const auto& d : direct) {
        SCOPED_TRACE(d.what);
        auto context = CGContext::makeBitmap(
            {200, 23}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
        {
            NSGraphicsContext::Scope current(context);
            const CGRect frame{d.x, 0, 100, 23};
            if (d.highlighted)
                cell->highlight(true, frame, *s.table->headerView());
            else
                cell->drawWithFrame(frame, *s.table->headerView());
        }
        auto title = firstText(context->displayItems(CGDisplayItem::Kind::text), "Name");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->rect.minX(), d.titleX);
        // Exactly one fill is drawn, the tint, with or without highlighting.
        EXPECT_EQ(context->displayItems(CGDisplayItem::Kind::fill).size(), 1u); // the tint
    }
    // The image is centred on the cell's height alone: the frame's own y is not added.
    auto timeCell = s.table->tableColumns()[1]->headerCell();
    auto context = CGContext::makeBitmap(
        {200, 60}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
    {
        NSGraphicsContext::Scope current(context);
        timeCell->drawWithFrame({0, 20, 100, 23}, *s.table->headerView());
    }
    auto drawn = firstImage(context->displayItems(CGDisplayItem::Kind::image),
                            "properties-tableheader-overflow");
    ASSERT_TRUE(drawn);
    // The frame starts at y 20, yet the image's y is half of 23 minus its height. A 13-high image,
    // for example, sits at 5, not 25.
    EXPECT_EQ(drawn->rect.minY(), (23 - art->size().height) / 2);
    // This is the middle of the 100-wide frame.
    EXPECT_EQ(drawn->rect.midX(), 50);
}

TEST(StyledTableView, KeysGoToTheSuperviewUnlessNavigationIsAllowed) {
    // A container that notes the keys it is passed.
    struct Container : NSView {
        using NSView::NSView;
        std::vector<std::string> keys;
        // Only the characters of each passed key are kept.
        void keyDown(const NSEvent& e) override { keys.push_back(e.characters()); }
    };
    RunLoopTestScope scope;
    auto rows = make<Rows>();
    rows->names = {"a", "b", "c"};
    auto table = make<StyledTableView>(CGRect{0, 0, 200, 100});
    table->addTableColumn(make<StyledTableColumn>("x"));
    table->dataSource = rows;
    table->delegate = rows;
    auto container = make<Container>(CGRect{0, 0, 200, 100});
    container->addSubview(table);
    ControlHarness h(container, {200, 100});
    table->reloadData();
    table->selectRowIndexes({0}, false);
    h.focus(table);
    // With navigation off, the down arrow leaves the selection on row 0 and is handed to the
    // container.
    h.key(NSEventSpecialKey::downArrow);
    EXPECT_EQ(table->selectedRow(), 0);
    EXPECT_EQ(container->keys.size(), 1u);
    table->allowKeyboardNavigation = true;
    // With navigation on, the table moves the selection itself and passes nothing on.
    h.key(NSEventSpecialKey::downArrow);
    EXPECT_EQ(table->selectedRow(), 1);
    EXPECT_EQ(container->keys.size(), 1u);
    // Without a superview the key is dropped.
    table->allowKeyboardNavigation = false;
    // Once removed, the table has no superview, so the key goes nowhere and the count stays at 1.
    table->removeFromSuperview();
    table->keyDown(NSEvent::key(NSEvent::Type::keyDown, "x", 0));
    EXPECT_EQ(container->keys.size(), 1u);
}

TEST(StyledTableView, AClickInAnInactiveWindowMakesItKeyAndSelects) {
    TableScene s;
    s.h.window->resignKeyWindow();
    EXPECT_FALSE(s.h.window->isKeyWindow());
    // The click must both make the window key and select the row, and clickedRow must report the
    // row too.
    s.h.click(s.h.centre(*s.rowView(2)));
    EXPECT_TRUE(s.h.window->isKeyWindow());
    EXPECT_EQ(s.table->selectedRow(), 2);
    EXPECT_EQ(s.table->clickedRow(), 2);
    // The table's state: default, plus disabled and highlighted as they come.
    using State = StyledControlState;
    EXPECT_EQ(s.table->controlState(), State::default_);
    s.table->setHighlighted(true);
    s.table->setEnabled(false);
    // The flags are combined with the default state rather than replacing it.
    EXPECT_EQ(s.table->controlState(), State::default_ | State::disabled | State::highlighted);
    s.table->setHighlighted(false);
    s.table->setEnabled(true);
    // The cells show the selection in their text colour.
    auto label = s.h.text("row2 a");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->color, StyledTableCellView::classStyle()->selectedTextColor()->cgColor());
    // The scroll view and the table take the style's background.
    EXPECT_EQ(s.table->backgroundColor->cgColor(), s.table->style()->backgroundColor()->cgColor());

    // Asked not to, a click selects and leaves the window as it was.
    TableScene still;
    // With makeKeyOnClick off, the click still selects but leaves the window inactive.
    still.table->makeKeyOnClick = false;
    still.h.window->resignKeyWindow();
    still.h.click(still.h.centre(*still.rowView(3)));
    EXPECT_FALSE(still.h.window->isKeyWindow());
    EXPECT_EQ(still.table->selectedRow(), 3);
}

TEST(StyledTableView, ADisabledTableDrawsItsRowsAtHalfStrength) {
    TableScene s;
    s.table->selectRowIndexes({2}, false);
    const auto selected = TideglassResources::nsColor("Highlight/System")->cgColor();
    struct Case {
        const char* what;
        bool enabled;
        CGFloat alpha;
    };
    // Re-enabling must bring the alpha back to full, not just stop lowering it.
    const Case cases[] = {{"enabled", true, 1}, {"disabled", false, 0.5}, {"again", true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.table->setEnabled(c.enabled);
        auto label = s.h.text("row2 a");
        ASSERT_TRUE(label);
        // Disabled, both the label and the selection fill draw at alpha 0.5.
        EXPECT_EQ(label->alpha, c.alpha);
        const auto fills = s.h.items(ControlHarness::Kind::fill);
        auto selection = std::find_if(fills.begin(), fills.end(),
                                      [&](const auto& f) { return f.color == selected; });
        ASSERT_NE(selection, fills.end());
        EXPECT_EQ(selection->alpha, c.alpha);
    }
}

TEST(StyledTableView, TablesOutlinesAndTheirScrollViewsStandOnTheDarkerBackground) {
    // Read from what is drawn, against the asset colour itself: a style that kept the
    // page's background would pass a comparison with its own value.
    const auto darker = TideglassResources::nsColor("Background/Darker")->cgColor();
    // If the two assets were equal, this test could not tell the darker background from the normal
    // one.
    ASSERT_NE(darker, TideglassResources::nsColor("Background/Normal")->cgColor());
    struct Case {
        const char* what;
        std::function<std::shared_ptr<NSView>()> make;
        bool scrollDraws; // a table turns its scroll view's background on, an outline not
    };
    const Case cases[] = {
        {"table",
         [] {
             return make<StyledTableView>(CGRect{0, 0, 200, 120});
         },
         true},
        {"outline",
         [] {
             return make<StyledOutlineView>(CGRect{0, 0, 200, 120});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunLoopTestScope scope;
        auto scroll = make<NSScrollView>(CGRect{10, 10, 200, 160});
        // The scroll view starts out black and not drawing, so the checks show what the table
        // changed. No black fill may appear.
        scroll->backgroundColor = NSColor::black();
        scroll->drawsBackground = false;
        // Both the table and the outline must be NSTableViews, or the cast yields null.
        auto table = std::dynamic_pointer_cast<NSTableView>(c.make());
        table->addTableColumn(make<StyledTableColumn>("a"));
        scroll->setDocumentView(table);
        auto h = ControlHarness::holding(scroll, {220, 180});
        const CGRect scrolled = h.rectOf(*scroll), tableRect = h.rectOf(*table);
        bool scrollFilled = false, tableFilled = false;
        for (const auto& fill : h.items(ControlHarness::Kind::fill)) {
            // A fill counts only if it covers exactly the view's rectangle in the darker colour.
            scrollFilled |= fill.rect == scrolled && fill.color == darker;
            tableFilled |= fill.rect == tableRect && fill.color == darker;
            EXPECT_NE(fill.color, NSColor::black()->cgColor()) << fill;
        }
        // A table turns its scroll view's background drawing on, while an outline leaves it off.
        // Either way, the scroll view's colour becomes the darker one.
        EXPECT_EQ(scroll->drawsBackground, c.scrollDraws);
        EXPECT_EQ(scroll->backgroundColor->cgColor(), darker);
        EXPECT_EQ(scrollFilled, c.scrollDraws) << "the scroll view's background";
        EXPECT_TRUE(tableFilled) << "the table's background";
    }
}

} // namespace
