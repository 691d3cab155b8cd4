// The styled search field: its size from the art, the padded drawing rectangle, where
// the search text goes, the placeholder, the cancel button, the art and the focus ring,
// and the action sent as the person types.

#include "Controls/StyledSearchField.h"
#include "Controls/StyledTextField.h"

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSFont.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSTextView.h"
#include "Foundation/RunLoop.h"
#include "Styles/Styles.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

using Kind = CGDisplayItem::Kind;

// A 200 × 22 field at (10, 10) of a key window.
struct SearchScene {
    RunLoopTestScope scope;
    std::shared_ptr<StyledSearchField> field = make<StyledSearchField>(CGRect{10, 10, 200, 22});
    ControlHarness h = ControlHarness::holding(field, {220, 42});
    std::shared_ptr<StyledSearchFieldCell> cell() const {
        return std::dynamic_pointer_cast<StyledSearchFieldCell>(field->cell());
    }
};

TEST(StyledSearchField, SizesItselfFromTheArtLessTheAlignmentInsets) {
    SearchScene s;
    const NSEdgeInsets insets = SearchFieldCellStyle().alignmentRectInsets();
    EXPECT_EQ(s.field->alignmentRectInsets(), insets);
    const CGSize art = SearchFieldCellStyle().bezelImage(StyledControlState::default_)->size();
    const CGSize size = s.field->intrinsicContentSize();
    EXPECT_EQ(size.width, art.width - insets.left - insets.right);
    EXPECT_GE(size.height, art.height - insets.top - insets.bottom);
    // Type taller than the art: the field's own height, less the insets.
    s.field->setFont(NSFont::systemFont(40));
    const CGSize tall = s.field->NSSearchField::intrinsicContentSize();
    ASSERT_GT(tall.height, art.height);
    EXPECT_EQ(s.field->intrinsicContentSize().height, tall.height - insets.top - insets.bottom);
    s.field->setFont(NSFont::systemFont(11));
    // Uneven insets: the width loses the left and right ones, the height the top and
    // bottom ones.
    const auto style = StyledSearchFieldCell::classStyle();
    style->setAlignmentRectInsets({1, 3, 5, 7});
    const CGSize uneven = s.field->intrinsicContentSize();
    style->setAlignmentRectInsets(insets);
    EXPECT_EQ(uneven.width, art.width - 10);
    EXPECT_EQ(uneven.height,
              std::max(art.height, s.field->NSSearchField::intrinsicContentSize().height) - 6);
    // A field that is not editable is as wide as its text: text wider than the art
    // keeps that width, less the insets.
    s.field->setEditable(false);
    s.field->setStringValue("a search text far wider than the search field's own art");
    const CGSize wide = s.field->NSSearchField::intrinsicContentSize();
    ASSERT_GT(wide.width, art.width);
    EXPECT_EQ(s.field->intrinsicContentSize().width, wide.width - insets.left - insets.right);
    s.field->setBezeled(false);
    EXPECT_EQ(s.field->intrinsicContentSize(),
              s.field->NSSearchField::intrinsicContentSize()); // Bordered without a bezel: the
                                                               // inherited size too.
    s.field->setBordered(true);
    EXPECT_EQ(s.field->intrinsicContentSize(), s.field->NSSearchField::intrinsicContentSize());
}

TEST(StyledSearchFieldCell, TheDrawingRectIsPaddedExceptWhileTheEditorIsPlaced) {
    SearchScene s;
    const CGRect b = s.field->bounds();
    EXPECT_EQ(s.cell()->drawingRectForBounds(b), (CGRect{6, 2, 188, 18}));
    // The editor goes where the search text is, unpadded.
    s.field->setStringValue("echo");
    ASSERT_TRUE(s.h.focus(s.field));
    auto editor = s.field->currentEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->frame(), s.cell()->searchTextRectForBounds(b));
    EXPECT_FALSE(editor->drawsBackground);
    s.field->abortEditing();
    // So does an editor placed for editing rather than selecting.
    editor = s.h.window->fieldEditor(true, s.field);
    ASSERT_TRUE(editor);
    s.cell()->editWithFrame(b, *s.field, *editor, {}, nullptr);
    EXPECT_EQ(editor->frame(), s.cell()->searchTextRectForBounds(b));
    // Once placed, the cell pads its drawing rectangle again.
    EXPECT_FALSE(s.cell()->isBeingEdited());
    EXPECT_EQ(s.cell()->drawingRectForBounds(b), (CGRect{6, 2, 188, 18}));
    s.field->abortEditing();
    // Any editor, not only a text view, ends up drawing no background of its own.
    const std::function<void(NSText&)> places[] = {
        [&](NSText& e) { s.cell()->selectWithFrame(b, *s.field, e, {}, 0, 0); },
        [&](NSText& e) { s.cell()->editWithFrame(b, *s.field, e, {}, nullptr); },
    };
    {
        // Editing from a click puts the caret where the click was, not at the end.
        s.field->setStringValue("tape echo");
        auto caret = s.h.window->fieldEditor(true, s.field);
        ASSERT_TRUE(caret);
        const CGPoint start{s.h.rectOf(*s.field).minX() +
                                s.cell()->searchTextRectForBounds(b).minX() + 1,
                            s.h.centre(*s.field).y};
        const NSEvent click = NSEvent::mouse(NSEvent::Type::leftMouseDown, start);
        s.cell()->editWithFrame(b, *s.field, *caret, {}, &click);
        EXPECT_LT(caret->selectedRange().location, 9u);
        s.field->abortEditing();
    }
    {
        // Selecting keeps the range it is given.
        auto plain = make<NSText>();
        s.field->setStringValue("tape echo");
        s.cell()->selectWithFrame(b, *s.field, *plain, {}, 1, 3);
        EXPECT_EQ(plain->selectedRange().location, 1u);
        EXPECT_EQ(plain->selectedRange().length, 3u);
        s.field->abortEditing();
        plain->removeFromSuperview();
    }
    for (const auto& place : places) {
        auto plain = make<NSText>();
        place(*plain);
        EXPECT_FALSE(s.cell()->isBeingSelected());
        EXPECT_FALSE(s.cell()->isBeingEdited());
        EXPECT_FALSE(plain->drawsBackground);
        EXPECT_EQ(plain->backgroundColor->cgColor(), NSColor::clear()->cgColor());
        s.field->abortEditing();
        plain->removeFromSuperview();
    }
    // Uneven padding, off the grid: x + left, y + bottom, the width less left and right,
    // the height less top and bottom, made integral: (3.5, 5.25, 190, 16) outward.
    const auto style = StyledSearchFieldCell::classStyle();
    const NSEdgeInsets padding = style->padding();
    style->setPadding({1, 3, 5, 7}); // top, left, bottom, right
    const CGRect uneven = s.cell()->drawingRectForBounds({0.5, 0.25, 200, 22});
    style->setPadding(padding);
    EXPECT_EQ(uneven, (CGRect{3, 5, 191, 17}));
    s.cell()->setBezeled(false);
    EXPECT_EQ(s.cell()->drawingRectForBounds(b), b);
    // A border alone pads as a bezel does.
    s.cell()->setBordered(true);
    EXPECT_EQ(s.cell()->drawingRectForBounds(b), (CGRect{6, 2, 188, 18}));
}

TEST(StyledSearchFieldCell, TheSearchTextLiesBetweenIconAndCancelButton) {
    struct Case {
        const char* what;
        std::function<void(StyledSearchFieldCell&)> set;
        CGRect expected; // for bounds (0, 0, 200, 22), text 0 high (empty)
    };
    const Case cases[] = {
        {"after the icon, up to the cancel button", [](auto&) {}, {16, 11, 164, 0}},
        {"no icon: from x 4", [](auto& c) { c.showsSearchIcon = false; }, {4, 11, 176, 0}},
        {"no cancel button: the base width",
         [](auto& c) { c.setCancelButtonCell(nullptr); },
         {16, 11, 174, 0}},
        {"not centred: the base's y and height",
         [](auto& c) { c.verticallyCenter = false; },
         {16, 0, 164, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SearchScene s;
        s.field->setStringValue("");
        c.set(*s.cell());
        CGRect r = s.cell()->searchTextRectForBounds({0, 0, 200, 22});
        EXPECT_EQ(r.minX(), c.expected.minX());
        EXPECT_EQ(r.width(), c.expected.width());
        if (!s.cell()->verticallyCenter) {
            // One line of the cell's font, in the middle of the field (snapped).
            const CGFloat line = s.cell()->font()->cgFont().lineHeight();
            EXPECT_EQ(
                r, (CGRect{c.expected.minX(), std::floor((22 - line) / 2), c.expected.width(), line}
                        .integral()));
        }
    }
    SearchScene s;
    s.field->setStringValue("wide text");
    // Centred: y = midY − half the text's height, snapped.
    const CGFloat h = s.cell()->attributedStringValue().size().height;
    EXPECT_EQ(s.cell()->searchTextRectForBounds({0, 0, 200, 22}).minY(), std::floor(11 - h / 2));
    // The field passes the choice on to its cell and redraws.
    s.h.drawn();
    s.field->setVerticallyCenter(false);
    EXPECT_FALSE(s.cell()->verticallyCenter);
    EXPECT_TRUE(s.field->needsDisplay());
    s.field->setVerticallyCenter(true);
    ASSERT_GT(s.cell()->attributedStringValue().size().height, 4);
    const CGRect low = s.cell()->searchTextRectForBounds({0, 0, 200, 4});
    EXPECT_GE(low.minY(), 0) << "never above the field in a flipped view";
}

TEST(StyledSearchField, DrawsArtPlaceholderTextAndCancelButtonByState) {
    const auto placeholderColour = Styles::TextInput::placeholderTextColor()->cgColor();
    struct Case {
        const char* what;
        std::function<void(SearchScene&)> set;
        const char* art;
        const char* text; // "" for none
        bool placeholderColoured;
        bool cancel;
    };
    const Case cases[] = {
        {"empty, no placeholder", [](SearchScene&) {}, "tgui-searchfield", "", false, false},
        {"a placeholder", [](SearchScene& s) { s.field->setPlaceholderString("Find presets"); },
         "tgui-searchfield", "Find presets", true, false},
        {"a placeholder cleared with none",
         [](SearchScene& s) {
             s.field->setPlaceholderString("Find presets");
             s.field->setPlaceholderString(std::nullopt);
         },
         "tgui-searchfield", "", false, false},
        {"text", [](SearchScene& s) { s.field->setStringValue("tape"); }, "tgui-searchfield",
         "tape", false, true},
        {"a single character is text too",
         [](SearchScene& s) {
             s.field->setPlaceholderString("Find presets");
             s.field->setStringValue("t");
         },
         "tgui-searchfield", "t", false, true},
        {"no search icon: the text field's art",
         [](SearchScene& s) { s.cell()->showsSearchIcon = false; }, "tgui-textfield", "", false,
         false},
        {"showing the first responder: no text of its own",
         [](SearchScene& s) {
             s.field->setStringValue("tape");
             s.cell()->setShowsFirstResponder(true);
         },
         "tgui-searchfield", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SearchScene s;
        c.set(s);
        s.h.turn();
        auto art = s.h.image(c.art);
        ASSERT_TRUE(art);
        EXPECT_EQ(art->rect, s.h.rectOf(*s.field));
        auto texts = s.h.texts();
        if (*c.text) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].text, c.text);
            EXPECT_EQ(texts[0].color == placeholderColour, c.placeholderColoured);
            // In the search-text rectangle moved 2 points right.
            const CGRect r = s.cell()->searchTextRectForBounds(s.field->bounds());
            EXPECT_EQ(texts[0].rect.minX(), 10 + r.minX() + 2);
        } else {
            EXPECT_TRUE(texts.empty());
        }
        // The cancel button's disc, drawn in the last 22 points of the field.
        bool cancel = false;
        for (const auto& fill : s.h.items(Kind::fill))
            cancel = cancel || fill.rect.minX() >= s.h.rectOf(*s.field).maxX() - 22;
        EXPECT_EQ(cancel, c.cancel);
        // The art lies under all the rest; the search icon is part of it, so nothing
        // is painted over the search button's 26 points.
        const auto byField = s.h.drawnBy(*s.field);
        ASSERT_FALSE(byField.empty());
        EXPECT_EQ(byField.front().kind, Kind::image);
        EXPECT_EQ(byField.front().imageName, c.art);
        for (const auto& item : byField) {
            if (item.kind == Kind::fill || item.kind == Kind::stroke) {
                EXPECT_GE(item.rect.minX(), 26) << "a mark in the search button";
            }
        }
    }
}

TEST(StyledSearchField, WhileEditedTheEditorShowsTheTextInTheStylesColoursWithTheRing) {
    SearchScene s;
    s.field->setStringValue("tape");
    ASSERT_TRUE(s.h.focus(s.field));
    s.h.turn();
    auto* editor = dynamic_cast<NSTextView*>(s.field->currentEditor().get());
    ASSERT_TRUE(editor);
    const SearchFieldCellStyle style;
    EXPECT_EQ(editor->textColor->cgColor(), style.textColor()->cgColor());
    EXPECT_EQ(editor->insertionPointColor->cgColor(), style.textColor()->cgColor());
    EXPECT_EQ(editor->selectedTextAttributes.color->cgColor(),
              style.selectedTextColor()->cgColor());
    EXPECT_EQ(editor->selectedTextAttributes.backgroundColor->cgColor(),
              style.selectedBackgroundColor()->cgColor());
    // Setting up a text view on its own also takes its background away.
    // The style's own text colour, whatever state the cell is in.
    {
        auto view = make<NSTextView>();
        s.cell()->setEnabled(false);
        s.cell()->setUpFieldEditorAttributes(*view);
        s.cell()->setEnabled(true);
        ASSERT_NE(style.textColor()->cgColor(),
                  style.textColor(StyledControlState::default_ | StyledControlState::disabled)
                      ->cgColor());
        EXPECT_EQ(view->textColor->cgColor(), style.textColor()->cgColor());
        EXPECT_EQ(view->insertionPointColor->cgColor(), style.textColor()->cgColor());
    }
    // Its selected text keeps the attributes other than the two colours.
    auto other = make<NSTextView>();
    ASSERT_TRUE(other->drawsBackground);
    const auto font = NSFont::systemFont(17);
    other->selectedTextAttributes.font = font;
    s.cell()->setUpFieldEditorAttributes(*other);
    EXPECT_EQ(other->selectedTextAttributes.font, font);
    EXPECT_FALSE(other->drawsBackground);
    EXPECT_EQ(other->backgroundColor->cgColor(), NSColor::clear()->cgColor());
    // The cell draws no text of its own; the ring lies inside the field.
    for (const auto& text : s.h.texts())
        EXPECT_GT(text.rect.minX(), s.h.rectOf(*s.field).minX() + 10) << "only the editor's";
    auto strokes = s.h.items(Kind::stroke);
    ASSERT_FALSE(strokes.empty());
    EXPECT_EQ(strokes.back().rect, s.h.rectOf(*s.field).insetBy(1, 1).insetBy(-1, -1));
    // In the style's ring colour for the field's state: a valid field's, not the error one.
    auto cell = std::dynamic_pointer_cast<StyledSearchFieldCell>(s.field->cell());
    ASSERT_TRUE(cell);
    const auto ring = style.focusRingColor(cell->controlState());
    ASSERT_NE(ring->cgColor(), style.invalidFocusRingColor()->cgColor());
    EXPECT_EQ(strokes.back().color, ring->cgColor());
}

// A cell that draws the window as its field editor is being set up, part way into the
// select or edit that places the editor.
struct PeekingSearchFieldCell : StyledSearchFieldCell {
    std::function<void()> peek;
    NSText& setUpFieldEditorAttributes(NSText& editor) override {
        if (peek)
            peek();
        return StyledSearchFieldCell::setUpFieldEditorAttributes(editor);
    }
};

TEST(StyledSearchFieldCell, NoTextIsDrawnWhileTheEditorIsBeingPlaced) {
    using Place = std::function<void(StyledSearchFieldCell&, StyledSearchField&, NSText&)>;
    const std::pair<const char*, Place> places[] = {
        {"selecting", [](StyledSearchFieldCell& c, StyledSearchField& f,
                         NSText& e) { c.selectWithFrame(f.bounds(), f, e, {}, 0, 0); }},
        {"editing", [](StyledSearchFieldCell& c, StyledSearchField& f,
                       NSText& e) { c.editWithFrame(f.bounds(), f, e, {}, nullptr); }},
    };
    for (const auto& [what, place] : places) {
        SCOPED_TRACE(what);
        SearchScene s;
        auto cell = make<PeekingSearchFieldCell>();
        s.field->setCell(cell);
        s.field->setStringValue("tape");
        ASSERT_TRUE(s.h.text("tape")); // drawn while no editor is being placed
        ASSERT_FALSE(cell->showsFirstResponder());
        std::optional<CGDisplayItem> during;
        bool peeked = false;
        cell->peek = [&] {
            peeked = true;
            during = s.h.text("tape");
        };
        auto editor = make<NSText>();
        place(*cell, *s.field, *editor);
        cell->peek = nullptr;
        s.field->abortEditing();
        editor->removeFromSuperview();
        ASSERT_TRUE(peeked);
        EXPECT_FALSE(during) << "the editor shows the text";
    }
}

TEST(StyledSearchField, TheRingTakesTheSearchStylesColourNotTheTextFieldsOne) {
    SearchScene s;
    const auto shared = StyledSearchFieldCell::classStyle();
    const auto colour = shared->focusRingColor();
    const auto red = NSColor::rgb(1, 0, 0);
    ASSERT_TRUE(s.h.focus(s.field));
    shared->setFocusRingColor(red);
    s.h.turn();
    const auto strokes = s.h.items(Kind::stroke);
    shared->setFocusRingColor(colour);
    ASSERT_FALSE(strokes.empty());
    EXPECT_EQ(strokes.back().color, red->cgColor());
}

// A cell that reports its text as invalid.
struct InvalidSearchFieldCell : StyledSearchFieldCell {
    StyledControlState controlState() const override {
        return StyledControlState::default_ | StyledControlState::invalid;
    }
};

TEST(StyledSearchField, TheRingAndThePlainArtFollowTheCellsState) {
    SearchScene s;
    s.field->setCell(make<InvalidSearchFieldCell>());
    ASSERT_TRUE(s.h.focus(s.field));
    s.h.turn();
    auto strokes = s.h.items(Kind::stroke);
    ASSERT_FALSE(strokes.empty());
    EXPECT_EQ(strokes.back().color, SearchFieldCellStyle().invalidFocusRingColor()->cgColor());
    // Without the search icon, the plain text field's art for that state.
    s.cell()->showsSearchIcon = false;
    const auto plain = TextFieldCellStyle().bezelImage(s.cell()->controlState());
    ASSERT_TRUE(plain);
    ASSERT_NE(plain->name(), TextFieldCellStyle().bezelImage(StyledControlState::default_)->name());
    ASSERT_TRUE(s.cell()->styleBezelImage());
    EXPECT_EQ(s.cell()->styleBezelImage()->name(), plain->name());
}

// A search cell whose overridable answers differ from what the platform's cell keeps:
// the button and text rectangles, first-responder display, no cancel button, the bezel
// and border flags; it counts the interiors drawn.
struct OwnAnswersSearchFieldCell : StyledSearchFieldCell {
    std::optional<CGRect> searchButton, cancelButton, searchText;
    bool reportsFirstResponder = false;
    bool reportsNoCancelButton = false;
    std::optional<bool> reportsBezeled; // as bezeled and as bordered
    int interiors = 0;
    CGRect searchButtonRectForBounds(CGRect b) const override {
        return searchButton ? *searchButton : StyledSearchFieldCell::searchButtonRectForBounds(b);
    }
    CGRect cancelButtonRectForBounds(CGRect b) const override {
        return cancelButton ? *cancelButton : StyledSearchFieldCell::cancelButtonRectForBounds(b);
    }
    CGRect searchTextRectForBounds(CGRect b) const override {
        return searchText ? *searchText : StyledSearchFieldCell::searchTextRectForBounds(b);
    }
    bool showsFirstResponder() const override {
        return reportsFirstResponder || StyledSearchFieldCell::showsFirstResponder();
    }
    const std::shared_ptr<NSButtonCell>& cancelButtonCell() const override {
        static const std::shared_ptr<NSButtonCell> none;
        return reportsNoCancelButton ? none : StyledSearchFieldCell::cancelButtonCell();
    }
    bool isBezeled() const override {
        return reportsBezeled ? *reportsBezeled : StyledSearchFieldCell::isBezeled();
    }
    bool isBordered() const override {
        return reportsBezeled ? *reportsBezeled : StyledSearchFieldCell::isBordered();
    }
    void drawInteriorWithFrame(CGRect frame, NSView& view) override {
        ++interiors;
        StyledSearchFieldCell::drawInteriorWithFrame(frame, view);
    }
};

// A scene whose field has an OwnAnswersSearchFieldCell holding "tape".
struct OwnAnswersScene : SearchScene {
    std::shared_ptr<OwnAnswersSearchFieldCell> own = [this] {
        auto c = make<OwnAnswersSearchFieldCell>();
        field->setCell(c);
        field->setStringValue("tape");
        return c;
    }();
    // Whether the cancel button's disc is drawn, and where its centre lies.
    std::optional<CGPoint> cancelDisc() {
        for (const auto& fill : h.items(Kind::fill))
            if (fill.rect.minX() >= h.rectOf(*field).minX() + 120)
                return CGPoint{fill.rect.midX(), fill.rect.midY()};
        return std::nullopt;
    }
};

TEST(StyledSearchFieldCell, TheTextRectangleFollowsTheCellsOwnButtonRectangles) {
    OwnAnswersScene s;
    const CGRect b{0, 0, 200, 22};
    s.own->searchButton = CGRect{0, 0, 40, 22};
    s.own->cancelButton = CGRect{150, 0, 22, 22};
    const CGRect r = s.own->searchTextRectForBounds(b);
    EXPECT_EQ(r.minX(), 30);   // 40 − 10
    EXPECT_EQ(r.width(), 122); // 150 + 2 − 30
    // A cancel rectangle with no width is still a rectangle, not the zero one.
    s.own->cancelButton = CGRect{150, 0, 0, 22};
    EXPECT_EQ(s.own->searchTextRectForBounds(b).width(), 122);
    s.own->cancelButton = CGRect{150, 0, 22, 22};
    // The cancel button is drawn in the rectangle the cell reports.
    const auto disc = s.cancelDisc();
    ASSERT_TRUE(disc);
    EXPECT_DOUBLE_EQ(disc->x, 10 + 161);
}

TEST(StyledSearchFieldCell, DrawingAndEditingFollowTheCellsOwnAnswers) {
    struct Case {
        const char* what;
        std::function<void(OwnAnswersSearchFieldCell&, StyledSearchField&)> set;
        bool art, text, cancel;
        CGSize shift;       // of the text from the text rectangle, when drawn
        CGRect drawingRect; // for bounds (0, 0, 200, 22)
    };
    const CGRect padded{6, 2, 188, 18}, plain{0, 0, 200, 22};
    const Case cases[] = {
        {"its own text rectangle",
         [](auto& c, auto&) {
             c.searchText = CGRect{50, 3, 100, 16};
         },
         true,
         true,
         true,
         {2, 1},
         padded},
        {"showing the first responder by its own answer",
         [](auto& c, auto&) { c.reportsFirstResponder = true; },
         true,
         false,
         true,
         {2, 1},
         padded},
        {"no cancel button by its own answer",
         [](auto& c, auto&) { c.reportsNoCancelButton = true; },
         true,
         true,
         false,
         {2, 1},
         padded},
        {"bezeled by its own answer though neither flag is kept",
         [](auto& c, auto& f) {
             f.setBezeled(false);
             f.setBordered(false);
             c.reportsBezeled = true;
         },
         true,
         true,
         true,
         {2, 1},
         padded},
        {"neither bezeled nor bordered by its own answer, though both flags are kept",
         [](auto& c, auto&) { c.reportsBezeled = false; },
         false,
         true,
         true,
         {0, 0},
         plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnAnswersScene s;
        c.set(*s.own, *s.field);
        s.own->interiors = 0;
        s.h.drawn();
        EXPECT_EQ(s.own->interiors, 1) << "through the cell's own interior";
        EXPECT_EQ(bool(s.h.image("tgui-searchfield")), c.art);
        const auto text = s.h.text("tape");
        ASSERT_EQ(bool(text), c.text);
        if (text) {
            const CGRect r = s.own->searchTextRectForBounds(s.field->bounds());
            EXPECT_EQ(text->rect.minX(), 10 + r.minX() + c.shift.width);
            EXPECT_EQ(text->rect.minY(), 10 + r.minY() + c.shift.height);
        }
        EXPECT_EQ(bool(s.cancelDisc()), c.cancel);
        EXPECT_EQ(s.own->drawingRectForBounds({0, 0, 200, 22}), c.drawingRect);
    }
    // The editor goes in the text rectangle the cell reports, placed either way.
    OwnAnswersScene s;
    s.own->searchText = CGRect{50, 3, 100, 16};
    const std::function<void(NSText&)> places[] = {
        [&](NSText& e) { s.own->selectWithFrame(s.field->bounds(), *s.field, e, {}, 0, 0); },
        [&](NSText& e) { s.own->editWithFrame(s.field->bounds(), *s.field, e, {}, nullptr); },
    };
    for (const auto& place : places) {
        auto editor = make<NSText>();
        place(*editor);
        EXPECT_EQ(editor->frame(), (CGRect{50, 3, 100, 16}));
        s.field->abortEditing();
        editor->removeFromSuperview();
    }
}

// A search field whose ring mask and alignment insets are its own.
struct OwnAnswersSearchField : StyledSearchField {
    using StyledSearchField::StyledSearchField;
    std::optional<CGRect> mask;
    std::optional<NSEdgeInsets> insets;
    CGRect focusRingMaskBounds() const override {
        return mask ? *mask : StyledSearchField::focusRingMaskBounds();
    }
    NSEdgeInsets alignmentRectInsets() const override {
        return insets ? *insets : StyledSearchField::alignmentRectInsets();
    }
};

TEST(StyledSearchField, TheRingAndTheSizeFollowTheFieldsOwnMaskAndInsets) {
    SearchScene plain; // its run-loop scope serves the window
    auto field = make<OwnAnswersSearchField>(CGRect{10, 10, 200, 22});
    auto h = ControlHarness::holding(field, {220, 42});
    field->mask = CGRect{20, 2, 100, 18};
    field->insets = NSEdgeInsets{1, 3, 5, 7};
    const CGSize art = SearchFieldCellStyle().bezelImage(StyledControlState::default_)->size();
    EXPECT_EQ(field->intrinsicContentSize().width, art.width - 10);
    ASSERT_TRUE(h.focus(field));
    h.turn();
    const auto strokes = h.items(Kind::stroke);
    ASSERT_FALSE(strokes.empty());
    EXPECT_EQ(strokes.back().rect, (CGRect{30, 12, 100, 18}).insetBy(1, 1).insetBy(-1, -1));
}

// A cell that reports itself focused.
struct FocusedSearchFieldCell : StyledSearchFieldCell {
    StyledControlState controlState() const override {
        return StyledControlState::default_ | StyledControlState::focused;
    }
};

TEST(StyledSearchField, TheArtAndTheTextColoursFollowTheStateTheCellReports) {
    // The art of the state the cell reports: its focused face.
    {
        SearchScene s;
        s.field->setCell(make<FocusedSearchFieldCell>());
        s.h.turn();
        EXPECT_EQ(s.h.images(), (std::vector<std::string>{"tgui-searchfield-focus"}));
    }
    // Text in the colour of the state the cell reports: a new cell, a background style
    // set, and the text drawn.
    const SearchFieldCellStyle style;
    const auto invalid =
        style.textColor(StyledControlState::default_ | StyledControlState::invalid);
    ASSERT_NE(invalid->cgColor(), style.textColor()->cgColor());
    SearchScene s;
    // A new cell, also one whose background style setter does not recolour.
    struct PlainBackgroundCell : InvalidSearchFieldCell {
        void setBackgroundStyle(NSBackgroundStyle b) override {
            NSSearchFieldCell::setBackgroundStyle(b);
        }
    };
    EXPECT_EQ(make<PlainBackgroundCell>()->textColor()->cgColor(), invalid->cgColor()) << "new";
    auto cell = make<InvalidSearchFieldCell>();
    EXPECT_EQ(cell->textColor()->cgColor(), invalid->cgColor()) << "new";
    cell->setTextColor(style.textColor());
    cell->setBackgroundStyle(NSBackgroundStyle::normal);
    EXPECT_EQ(cell->textColor()->cgColor(), invalid->cgColor()) << "background style set";
    s.field->setCell(cell);
    s.field->setStringValue("tape");
    s.h.turn();
    const auto text = s.h.text("tape");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->color, invalid->cgColor());
}

TEST(StyledSearchFieldCell, WithoutTheIconTheArtComesFromAPlainTextFieldStyle) {
    // A plain text-field style of its own, not the text field's shared one, whatever
    // that one has been changed to.
    SearchScene s;
    s.cell()->showsSearchIcon = false;
    const auto shared = StyledTextFieldCell::classStyle();
    const auto table = shared->bezelImages();
    shared->setBezelImages({{StyledControlState::default_, NSImage::blank({10, 10})}});
    const auto art = s.cell()->styleBezelImage();
    shared->setBezelImages(table);
    ASSERT_TRUE(art);
    EXPECT_EQ(art->name(), "tgui-textfield");
}

// A cell with a search button of its own, made as a plain button cell.
struct OwnButtonSearchFieldCell : StyledSearchFieldCell {
    std::shared_ptr<NSButtonCell> own = make<NSButtonCell>();
    const std::shared_ptr<NSButtonCell>& searchButtonCell() const override { return own; }
};

TEST(StyledSearchFieldCell, ANewCellHasNoSystemRingTheStylesLookAndAnImageOnlySearchButton) {
    SearchScene s;
    const SearchFieldCellStyle style;
    EXPECT_EQ(s.cell()->focusRingType(), NSFocusRingType::none);
    EXPECT_EQ(s.cell()->backgroundStyle(), style.backgroundStyle());
    EXPECT_EQ(s.cell()->textColor()->cgColor(),
              style.textColor(s.cell()->controlState())->cgColor());
    ASSERT_TRUE(s.cell()->searchButtonCell());
    EXPECT_EQ(s.cell()->searchButtonCell()->imagePosition(), NSCellImagePosition::imageOnly);
    // Not left to the button the platform makes: a button of the cell's own, made with no
    // image position, is set to show its image only too.
    ASSERT_EQ(make<NSButtonCell>()->imagePosition(), NSCellImagePosition::noImage);
    EXPECT_EQ(make<OwnButtonSearchFieldCell>()->searchButtonCell()->imagePosition(),
              NSCellImagePosition::imageOnly);
    // The background style is the shared style's outer one, not its interior one.
    const auto shared = StyledSearchFieldCell::classStyle();
    shared->setBackgroundStyle(NSBackgroundStyle::raised);
    const auto later = make<StyledSearchField>(CGRect{0, 0, 200, 22});
    shared->setBackgroundStyle(style.backgroundStyle());
    auto laterCell = std::dynamic_pointer_cast<StyledSearchFieldCell>(later->cell());
    ASSERT_TRUE(laterCell);
    EXPECT_EQ(laterCell->backgroundStyle(), NSBackgroundStyle::raised);
}

TEST(StyledSearchFieldCell, ABackgroundStyleSetRecoloursTheTextForTheState) {
    SearchScene s;
    const SearchFieldCellStyle style;
    s.cell()->setEnabled(false);
    s.cell()->setBackgroundStyle(NSBackgroundStyle::normal);
    EXPECT_EQ(s.cell()->backgroundStyle(), NSBackgroundStyle::normal);
    EXPECT_EQ(
        s.cell()->textColor()->cgColor(),
        style.textColor(StyledControlState::default_ | StyledControlState::disabled)->cgColor());
    EXPECT_EQ(s.cell()->interiorBackgroundStyle(), NSBackgroundStyle::emphasized);
    // The interior follows the style's interior background, not its outer one.
    const auto shared = StyledSearchFieldCell::classStyle();
    shared->setInteriorBackgroundStyle(NSBackgroundStyle::raised);
    const NSBackgroundStyle interior = s.cell()->interiorBackgroundStyle();
    shared->setInteriorBackgroundStyle(NSBackgroundStyle::emphasized);
    EXPECT_EQ(interior, NSBackgroundStyle::raised);
}

TEST(StyledSearchField, ItsTextIsDrawnInTheColourOfTheCellsState) {
    SearchScene s;
    const SearchFieldCellStyle style;
    const auto disabled =
        style.textColor(StyledControlState::default_ | StyledControlState::disabled);
    ASSERT_NE(disabled->cgColor(), style.textColor()->cgColor());
    s.field->setStringValue("tape");
    s.field->setEnabled(false);
    s.h.turn();
    auto text = s.h.text("tape");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->color, disabled->cgColor());
}

using FlippedSearchField = Flipped<StyledSearchField>;

TEST(StyledSearchField, ArtIsUprightInAFlippedFieldAndOnlyABezeledOrBorderedOneDrawsIt) {
    SearchScene plain; // its run-loop scope serves both windows
    auto flippedField = make<FlippedSearchField>(CGRect{10, 10, 200, 22});
    auto h = ControlHarness::holding(flippedField, {220, 42});
    auto a = plain.h.image("tgui-searchfield"), b = h.image("tgui-searchfield");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->rect, b->rect);
    EXPECT_EQ(a->transform.d, b->transform.d);
    EXPECT_DOUBLE_EQ(a->alpha, 1);
    EXPECT_EQ(a->blendMode, CGBlendMode::normal); // laid over what is below it
    // Bordered without a bezel: the art all the same.
    plain.field->setBezeled(false);
    plain.field->setBordered(true);
    auto bordered = plain.h.image("tgui-searchfield");
    ASSERT_TRUE(bordered);
    EXPECT_EQ(bordered->rect, a->rect);
    // Neither bezeled nor bordered: no art at all.
    plain.field->setBezeled(false);
    plain.field->setBordered(false);
    EXPECT_TRUE(plain.h.images().empty());
}

// A flipped field whose cell draws in a frame 4 points below its top.
struct LoweredSearchField : FlippedSearchField {
    using FlippedSearchField::FlippedSearchField;
    void drawRect(CGRect) override { cell()->drawWithFrame({0, 4, 200, 18}, *this); }
};

TEST(StyledSearchField, AFlippedFieldTurnsTheArtOverTheFramesHeight) {
    // The art fills the frame at y 4 (4…22); turned over the frame's height, 18 − 22 = −4
    // is where it lands, the right way up.
    SearchScene plain; // its run-loop scope serves the window
    auto field = make<LoweredSearchField>(CGRect{10, 10, 200, 22});
    auto h = ControlHarness::holding(field, {220, 42});
    auto art = h.image("tgui-searchfield");
    ASSERT_TRUE(art);
    EXPECT_EQ(art->rect, (CGRect{10, 10 - 4, 200, 18}));
}

// A plain, unflipped view that draws the cell of a field elsewhere in a frame 4 points
// above its bottom.
struct ForeignPlainView : NSView {
    using NSView::NSView;
    std::shared_ptr<StyledSearchFieldCell> cell;
    void drawRect(CGRect) override { cell->drawWithFrame({0, 4, 200, 18}, *this); }
};

TEST(StyledSearchField, TheViewDrawnInNotTheCellsOwnFieldDecidesTheTurn) {
    // The cell's own field is flipped; the view it is drawn in is not, so the art is
    // drawn as it is, not turned over the frame: 4 above the bottom of the 22-high view,
    // its top lies at 22 − 4 − 18 = 0 below the view's.
    SearchScene own;
    ASSERT_TRUE(own.field->isFlipped());
    auto view = make<ForeignPlainView>(CGRect{10, 10, 200, 22});
    view->cell = own.cell();
    auto h = ControlHarness::holding(view, {220, 42});
    auto art = h.image("tgui-searchfield");
    ASSERT_TRUE(art);
    EXPECT_EQ(art->rect, (CGRect{10, 10 + 0, 200, 18}));
}

// A field whose cell draws in a frame inset from its bounds on every side.
struct InsetSearchField : StyledSearchField {
    using StyledSearchField::StyledSearchField;
    static constexpr CGRect cellFrame{20, 4, 160, 16};
    void drawRect(CGRect) override { cell()->drawWithFrame(cellFrame, *this); }
};

TEST(StyledSearchField, TheTextAndTheCancelButtonGoWhereTheCellIsDrawn) {
    SearchScene plain; // its run-loop scope serves the window
    auto field = make<InsetSearchField>(CGRect{10, 10, 200, 22});
    auto h = ControlHarness::holding(field, {220, 42});
    field->setStringValue("tape");
    auto cell = std::dynamic_pointer_cast<StyledSearchFieldCell>(field->cell());
    ASSERT_TRUE(cell);
    h.turn();
    const auto text = h.text("tape");
    ASSERT_TRUE(text);
    const CGRect r = cell->searchTextRectForBounds(InsetSearchField::cellFrame);
    ASSERT_NE(r.minX(), cell->searchTextRectForBounds(field->bounds()).minX());
    EXPECT_EQ(text->rect.minX(), 10 + r.minX() + 2);
    EXPECT_EQ(text->rect.minY(), 10 + r.minY() + 1);
    // The cancel button's disc, centred in the cancel rectangle of the cell's frame.
    const CGRect cancel = cell->cancelButtonRectForBounds(InsetSearchField::cellFrame);
    ASSERT_NE(cancel.midX(), cell->cancelButtonRectForBounds(field->bounds()).midX());
    bool seen = false;
    for (const auto& fill : h.items(Kind::fill))
        if (fill.rect.minX() >= 10 + cancel.minX() - 2) {
            seen = true;
            EXPECT_DOUBLE_EQ(fill.rect.midX(), 10 + cancel.midX());
        }
    EXPECT_TRUE(seen);
}

TEST(StyledSearchFieldCell, ThePlaceholderIsKeptAndGivenThePlaceholderColour) {
    SearchScene s;
    s.field->setPlaceholderString("Find presets");
    EXPECT_EQ(s.cell()->placeholder(), "Find presets");
    EXPECT_EQ(s.cell()->placeholderString(), "Find presets");
    const auto& attributed = s.cell()->placeholderAttributedString();
    ASSERT_TRUE(attributed);
    EXPECT_EQ(attributed->string(), "Find presets");
    ASSERT_TRUE(attributed->attributes().color);
    EXPECT_EQ(attributed->attributes().color->cgColor(),
              Styles::TextInput::placeholderTextColor()->cgColor());
    EXPECT_EQ(attributed->attributes().font, SearchFieldCellStyle().font());
    // Laid out with the cell's own alignment and line breaking.
    s.cell()->setAlignment(NSTextAlignment::center);
    s.cell()->setLineBreakMode(NSLineBreakMode::byTruncatingMiddle);
    s.field->setPlaceholderString("Find");
    ASSERT_TRUE(s.cell()->placeholderAttributedString());
    const NSStringAttributes laidOut = s.cell()->placeholderAttributedString()->attributes();
    EXPECT_EQ(laidOut.alignment, NSTextAlignment::center);
    EXPECT_EQ(laidOut.lineBreakMode, NSLineBreakMode::byTruncatingMiddle);
    EXPECT_FALSE(laidOut.allowsDefaultTighteningForTruncation);
    s.field->setPlaceholderString(std::nullopt);
    EXPECT_EQ(s.cell()->placeholder(), std::nullopt);
    EXPECT_FALSE(s.cell()->placeholderAttributedString());
}

TEST(StyledSearchFieldDeathTest, ACellOfAnotherClassEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SearchScene s;
    EXPECT_DEATH(s.field->setCell(make<NSSearchFieldCell>()), "StyledSearchFieldCell");
}

TEST(StyledSearchField, NoCellGivesTheFieldANewStyledCell) {
    SearchScene s;
    const auto old = s.cell();
    s.field->setCell(nullptr);
    ASSERT_TRUE(s.cell());
    EXPECT_NE(s.cell(), old);
}

// A field that slips a plain cell past its own setter.
struct PlainCellSearchField : StyledSearchField {
    using StyledSearchField::StyledSearchField;
    void installPlainCell() { NSSearchField::setCell(make<NSSearchFieldCell>()); }
};

TEST(StyledSearchField, WithAPlainCellItHasTheInheritedInsetsAndSize) {
    SearchScene plain; // its run-loop scope
    auto field = make<PlainCellSearchField>(CGRect{10, 10, 200, 22});
    field->installPlainCell();
    ASSERT_FALSE(std::dynamic_pointer_cast<StyledSearchFieldCell>(field->cell()));
    EXPECT_EQ(field->alignmentRectInsets(), field->NSSearchField::alignmentRectInsets());
    EXPECT_NE(field->alignmentRectInsets(), SearchFieldCellStyle().alignmentRectInsets());
    EXPECT_EQ(field->intrinsicContentSize(), field->NSSearchField::intrinsicContentSize());
}

TEST(StyledSearchField, TemplateArtIsDrawnAsATintedCopy) {
    // Template art that paints itself red: drawn as it is, the red would reach the
    // window; tinted, it arrives as a finished image instead.
    const auto red = NSColor::rgb(1, 0, 0);
    auto art = NSImage::withSize({200, 22}, false, [red](CGRect r) {
        red->setFill();
        NSBezierPath::fillRect(r);
        return true;
    });
    art->isTemplate = true;
    const auto style = StyledSearchFieldCell::classStyle();
    const auto table = style->bezelImages();
    style->setBezelImages({{StyledControlState::default_, art}});
    SearchScene s;
    s.h.turn();
    const auto images = s.h.items(Kind::image);
    const auto fills = s.h.items(Kind::fill);
    style->setBezelImages(table);
    EXPECT_EQ(images.size(), 1u);
    for (const auto& fill : fills)
        EXPECT_NE(fill.color, red->cgColor());
}

TEST(StyledSearchField, TemplateArtIsTintedInTheControlTextColour) {
    // Opaque black template art comes out in the system's control text colour (white at
    // 0.85), not the plain text colour.
    auto black = opaqueBlackTemplate({200, 22});
    const auto style = StyledSearchFieldCell::classStyle();
    const auto table = style->bezelImages();
    style->setBezelImages({{StyledControlState::default_, black}});
    SearchScene s;
    s.field->setStringValue("");
    auto drawn = CGContext::makeBitmap({200, 22}, {.recordsDisplayList = true});
    {
        NSGraphicsContext::Scope current(drawn);
        s.cell()->drawWithFrame({0, 0, 200, 22}, *s.field);
    }
    style->setBezelImages(table);
    const auto pixel = drawn->makeImage().pixel(100, 11);
    EXPECT_EQ(pixel.a, 217);
    EXPECT_EQ(pixel.r, 255);
}

struct UnflippedSearchField : StyledSearchField {
    using StyledSearchField::StyledSearchField;
    bool isFlipped() const override { return false; }
};

TEST(StyledSearchFieldCell, OnlyAFlippedFieldMirrorsACentredTextAboveItsTop) {
    SearchScene plain; // its run-loop scope serves the window
    for (bool flipped : {true, false}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        std::shared_ptr<StyledSearchField> field;
        if (flipped)
            field = make<FlippedSearchField>(CGRect{10, 10, 200, 22});
        else
            field = make<UnflippedSearchField>(CGRect{10, 10, 200, 22});
        auto h = ControlHarness::holding(field, {220, 42});
        auto cell = std::dynamic_pointer_cast<StyledSearchFieldCell>(field->cell());
        ASSERT_TRUE(cell);
        field->setStringValue("wide text");
        // Four points high: the centred y would lie above the top, by more than a point.
        const CGRect bounds{0, 0, 200, 4};
        const CGRect base = cell->NSSearchFieldCell::searchTextRectForBounds(bounds);
        const CGFloat y = base.midY() - 0.5 * cell->attributedStringValue().size().height;
        ASSERT_LE(y, -1);
        // Flipped: the same distance below the top, not pinned to it; unflipped: as
        // centred.
        EXPECT_EQ(cell->searchTextRectForBounds(bounds).minY(),
                  flipped ? std::floor(-y) : std::floor(y));
    }
}

TEST(StyledSearchField, ABorderedFieldMovesItsTextAndTheCancelButtonStaysInItsRect) {
    SearchScene s;
    s.field->setStringValue("tape");
    s.field->setBezeled(false);
    s.field->setBordered(true);
    s.h.turn();
    auto text = s.h.text("tape");
    ASSERT_TRUE(text);
    const CGRect r = s.cell()->searchTextRectForBounds(s.field->bounds());
    EXPECT_EQ(text->rect.minX(), 10 + r.minX() + 2);
    // The cancel button's disc is centred in the cancel button's rectangle, unmoved.
    const CGRect cancel = s.cell()->cancelButtonRectForBounds(s.field->bounds()).offsetBy(10, 10);
    bool seen = false;
    for (const auto& fill : s.h.items(Kind::fill))
        if (fill.rect.minX() >= cancel.minX() - 2) {
            seen = true;
            EXPECT_DOUBLE_EQ(fill.rect.midX(), cancel.midX());
            EXPECT_DOUBLE_EQ(fill.rect.midY(), cancel.midY());
        }
    EXPECT_TRUE(seen);
}

TEST(NSSearchField, TypingSendsTheActionAfterAPauseReturnAtOnceCancelClears) {
    SearchScene s;
    struct Receiver : NSObject {
        std::vector<std::string> seen;
        void search(NSObject* sender) {
            seen.push_back(dynamic_cast<NSControl*>(sender)->stringValue());
        }
    };
    auto receiver = make<Receiver>();
    s.field->setTarget(receiver);
    s.field->setAction(&Receiver::search);
    s.h.click(s.h.centre(*s.field));
    s.h.type("ta");
    EXPECT_TRUE(receiver->seen.empty()) << "not before the pause";
    s.scope.clock().advance(NSSearchField::searchDelay + 0.01);
    s.h.turn();
    EXPECT_EQ(receiver->seen, (std::vector<std::string>{"ta"}));
    s.h.type("pe");
    s.h.key(NSEventSpecialKey::carriageReturn);
    s.scope.clock().advance(1);
    s.h.turn();
    EXPECT_EQ(receiver->seen, (std::vector<std::string>{"ta", "tape"})) << "Return, once";
    const CGRect field = s.h.rectOf(*s.field);
    s.h.click({field.maxX() - 11, field.midY()});
    EXPECT_EQ(s.field->stringValue(), "");
    EXPECT_EQ(receiver->seen.back(), "");
}

} // namespace
