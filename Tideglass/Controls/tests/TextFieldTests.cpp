// The styled text field and its cell, the width-resizing field, the labels and the
// validating field: geometry, drawing, the field editor's set-up and the message
// pop-over's state machine.

#include "Controls/StyledTableHeader.h"
#include "Controls/StyledTextField.h"
#include "Controls/StyledTextLabel.h"
#include "Controls/ValidatingPropertiesField.h"
#include "Controls/ValidatingTextField.h"
#include "SwiftUISupport/QuarroStyledTextField.h"

#include "AppKit/NSFont.h"
#include "AppKit/NSWindow.h"
#include "Foundation/RunLoop.h"
#include "Styles/Styles.h"
#include "Styles/TideglassResources.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// An unbounded width for measuring a cell on one line; the width-resizing test compares the
// field's intrinsic size with the cell's size in a rect this wide.
const CGFloat huge = std::numeric_limits<CGFloat>::max();

// The text's height in the style's font (what the title rect centres).
CGFloat textHeight(const StyledTextFieldCell& cell) {
    // The height of the cell's attributed string at its natural size. The geometry tests use it as
    // the title rect's height, so they hold for whatever font the style sets.
    return cell.attributedStringValue().size().height;
}

// The expected values come from the 160 × 22 bounds: padding of 2 top and bottom and 6 each side
// leaves a 148 × 18 drawing rect at (6, 2).
TEST(StyledTextField, GeometryFollowsPaddingInsetsAndTheBezelImage) {
    RunLoopTestScope scope;
    auto field = make<StyledTextField>(CGRect{20, 10, 160, 22});
    field->setStringValue("Delay");
    auto cell = std::dynamic_pointer_cast<StyledTextFieldCell>(field->cell());
    ASSERT_TRUE(cell);
    const CGRect b = field->bounds();
    const CGFloat h = textHeight(*cell);
    // Padding 2, 6, 2, 6 off the bounds; the text's height centred in that.
    EXPECT_EQ(cell->drawingRectForBounds(b), (CGRect{6, 2, 148, 18}));
    // Centring puts the text's height in the middle of the 18-point drawing rect. A text 14 points
    // high would start its title rect at y 2 + (18 − 14) / 2 = 4.
    EXPECT_EQ(cell->titleRectForBounds(b), (CGRect{6, 2 + (18 - h) / 2, 148, h}));
    // Without centring the title rect fills the whole drawing rect. Centring is turned back on
    // afterwards because the inset and baseline checks below assume the centred title rect.
    field->setVerticallyCenter(false);
    EXPECT_FALSE(cell->verticallyCenter);
    EXPECT_EQ(cell->titleRectForBounds(b), (CGRect{6, 2, 148, 18}));
    field->setVerticallyCenter(true);

    // Insets and baselines (an unflipped field: from the title rect's bottom and top).
    field->verticalInset = 3;
    // The vertical inset just set supplies the top and bottom insets; the sides stay at 2.
    EXPECT_EQ(field->alignmentRectInsets(), (NSEdgeInsets{3, 2, 3, 2}));
    const CGRect t = cell->titleRectForBounds(b);
    // Worked through with a 14-point text, the title rect starts at y 4. The first baseline then
    // lies 22 − 4 + 3 = 21 from the top and the last 0 + 4 − 3 = 1 from the bottom.
    EXPECT_EQ(field->firstBaselineOffsetFromTop(), b.maxY() - t.minY() + 3);
    EXPECT_EQ(field->lastBaselineOffsetFromBottom(), b.minY() + t.minY() - 3);
    // The factory with vertical padding stores it as the vertical inset.
    EXPECT_EQ(StyledTextField::withVerticalPadding({}, 4)->verticalInset, 4);

    // The bezel image (100 × 22) is the floor of the intrinsic size; an editable field
    // has no width of its own otherwise.
    EXPECT_EQ(field->intrinsicContentSize(), (CGSize{100, 22}));
    // Without bezel or border the padding is gone: the drawing rect is the bounds and no alignment
    // insets remain.
    field->setBezeled(false);
    EXPECT_EQ(cell->drawingRectForBounds(b), b);
    EXPECT_EQ(field->alignmentRectInsets(), (NSEdgeInsets{}));
    // Unbezeled, the width is left to layout and the height is the text's own.
    EXPECT_EQ(field->intrinsicContentSize(), (CGSize{NSView::noIntrinsicMetric, h}));
    field->setBordered(true); // a border counts as a bezel
    EXPECT_EQ(field->intrinsicContentSize(), (CGSize{100, 22}));
}

// A field in a flipped container's manner: its own coordinates grow downwards.
using FlippedField = Flipped<StyledTextField>;

// Both fields hold the same frame in identical hosts. The same bezel rect and the same vertical
// scale in the image's transform show the art is not drawn upside down in the flipped one.
TEST(StyledTextField, ArtIsUprightInAFlippedField) {
    RunLoopTestScope scope;
    auto plain = make<StyledTextField>(CGRect{20, 10, 160, 22});
    auto flipped = make<FlippedField>(CGRect{20, 10, 160, 22});
    auto a = ControlHarness::holding(plain, {200, 42}).image("tgui-textfield");
    auto b = ControlHarness::holding(flipped, {200, 42}).image("tgui-textfield");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->rect, b->rect);
    EXPECT_EQ(a->transform.d, b->transform.d);
}

TEST(StyledTextField, BorderedCountsAsBezeledAndAFlippedFieldMeasuresBaselinesDownwards) {
    RunLoopTestScope scope;
    auto field = make<StyledTextField>(CGRect{20, 10, 160, 22});
    field->setStringValue("Delay");
    field->setBezeled(false);
    field->setBordered(true);
    field->verticalInset = 3;
    auto cell = std::dynamic_pointer_cast<StyledTextFieldCell>(field->cell());
    const CGRect b = field->bounds();
    // A border alone gives the same padding and insets as the bezel does.
    EXPECT_EQ(cell->drawingRectForBounds(b), (CGRect{6, 2, 148, 18}));
    EXPECT_EQ(field->alignmentRectInsets(), (NSEdgeInsets{3, 2, 3, 2}));
    {
        auto h = ControlHarness::holding(field, {200, 42});
        auto text = h.text("Delay");
        ASSERT_TRUE(text);
        // The text starts 2 points right of the title rect, measured in the harness's coordinates
        // by adding the field's position there.
        EXPECT_EQ(text->rect.minX(),
                  h.rectOf(*field).minX() + cell->titleRectForBounds(b).minX() + 2);
    }
    // A flipped field of the same size has the same title rect, so the unflipped cell's rect
    // serves as the reference. With a 14-point text t.maxY is 18, giving 15 from the top and 7
    // from the bottom.
    auto flipped = make<FlippedField>(CGRect{0, 0, 160, 22});
    flipped->setStringValue("Delay");
    flipped->verticalInset = 3;
    const CGRect t = cell->titleRectForBounds(b);
    EXPECT_EQ(flipped->firstBaselineOffsetFromTop(), t.maxY() - 3);
    EXPECT_EQ(flipped->lastBaselineOffsetFromBottom(), 22 - t.maxY() + 3);
}

TEST(StyledTextField, TheCellTakesItsStyleAndFillsBehindItsBezelOrInItsBackground) {
    RunLoopTestScope scope;
    const auto style = StyledTextFieldCell::classStyle();
    auto field = make<StyledTextField>(CGRect{20, 10, 160, 22});
    auto cell = std::dynamic_pointer_cast<StyledTextFieldCell>(field->cell());
    ASSERT_TRUE(cell);
    // The cell asks for no system focus ring; the focus test instead finds a single stroke in the
    // style's ring colour.
    EXPECT_EQ(cell->focusRingType(), NSFocusRingType::none);
    EXPECT_EQ(cell->backgroundColor(), style->textBackgroundColor(cell->controlState()));
    EXPECT_EQ(cell->backgroundStyle(), style->backgroundStyle());
    EXPECT_EQ(cell->interiorBackgroundStyle(), style->interiorBackgroundStyle());
    // Black is set first, so the assertion can only pass if the change of background style
    // replaced it with the style's colour.
    cell->setTextColor(NSColor::black());
    cell->setBackgroundStyle(NSBackgroundStyle::normal);
    EXPECT_EQ(cell->textColor(), style->textColor()); // a new background style recolours

    // The text's attributes follow the cell's paragraph settings, never tightened, in
    // the style's font when the cell has none.
    cell->setAlignment(NSTextAlignment::center);
    cell->setLineBreakMode(NSLineBreakMode::byTruncatingMiddle);
    // With no font of its own, the cell falls back to the style's font in the attributes it
    // builds.
    cell->setFont(nullptr);
    const auto attributes = cell->attributedString("x", nullptr).attributes();
    EXPECT_EQ(attributes.alignment, NSTextAlignment::center);
    EXPECT_EQ(attributes.lineBreakMode, NSLineBreakMode::byTruncatingMiddle);
    EXPECT_FALSE(attributes.allowsDefaultTighteningForTruncation);
    EXPECT_EQ(attributes.font, style->font());
    const auto ownFont = NSFont::systemFont(17);
    cell->setFont(ownFont);
    EXPECT_EQ(cell->attributedString("x", nullptr).attributes().font, ownFont);
    // The style's font is put back so the drawing below measures in it.
    cell->setFont(style->font());

    // Setting what the cell draws by redraws the field.
    auto validating = make<ValidatingTextField>(CGRect{0, 0, 160, 22});
    // One row per setter that must mark its field for redraw. The flag is cleared first, so only
    // the setter can have set it again.
    struct Redraw {
        const char* what;
        std::shared_ptr<NSTextField> field;
        std::function<void()> act;
    };
    const Redraw redraws[] = {
        {"vertical centring", field, [&] { field->setVerticallyCenter(false); }},
        {"validity", validating, [&] { validating->setValid(false); }},
    };
    for (const auto& r : redraws) {
        SCOPED_TRACE(r.what);
        r.field->setNeedsDisplay(false);
        r.act();
        EXPECT_TRUE(r.field->needsDisplay());
    }
    // Centring is restored before the fill cases draw the field.
    field->setVerticallyCenter(true);

    // Behind the bezel art the frame and 2 points either side are cleared; without a
    // bezel the background colour fills the frame.
    struct Fill {
        const char* what;
        bool bezeled;
        CGRect rect; // in the field's frame
        std::shared_ptr<NSColor> color;
    };
    // The bezeled clear fill spans 160 + 2 + 2 = 164 points from x −2. The unbezeled fill is the
    // frame in the cell's background colour.
    const Fill fills[] = {
        {"bezeled", true, {-2, 0, 164, 22}, NSColor::clear()},
        {"not bezeled", false, {0, 0, 160, 22}, cell->backgroundColor()},
    };
    for (const auto& f : fills) {
        SCOPED_TRACE(f.what);
        field->setBezeled(f.bezeled);
        field->setDrawsBackground(true);
        auto h = ControlHarness::holding(field, {200, 42});
        const CGRect where = h.rectOf(*field);
        // The case's rect is given in the field's frame and is moved by the field's origin in the
        // harness. A field at x 20 would give a bezeled fill from x 18.
        const CGRect expected{where.minX() + f.rect.minX(), where.minY() + f.rect.minY(),
                              f.rect.width(), f.rect.height()};
        const auto drawn = h.items(ControlHarness::Kind::fill);
        // Other fills may be drawn as well; only one with exactly this rect and colour is
        // required.
        EXPECT_NE(std::find_if(drawn.begin(), drawn.end(),
                               [&](const CGDisplayItem& item) {
                                   return item.rect == expected && item.color == f.color->cgColor();
                               }),
                  drawn.end());
    }
}

// One drawing case: a setter applied to a fresh field, then the art, text and colour the harness
// must record.
struct DrawCase {
    const char* what;
    std::function<void(StyledTextField&)> set;
    const char* bezel; // the image drawn, or none
    const char* text;  // the text drawn
    std::shared_ptr<NSColor> color;
};

TEST(StyledTextField, DrawsTheStatesBezelTextAndPlaceholder) {
    RunLoopTestScope scope;
    const auto style = StyledTextFieldCell::classStyle();
    // Each case builds its own field, so settings such as disabled or unbezeled never carry into
    // the next case.
    const DrawCase cases[] = {
        {"a value", [](StyledTextField& f) { f.setStringValue("Feedback"); }, "tgui-textfield",
         "Feedback", style->textColor()},
        {"empty with a placeholder", [](StyledTextField& f) { f.setPlaceholderString("Name"); },
         "tgui-textfield", "Name", Styles::TextInput::placeholderTextColor()},
        {"disabled",
         [](StyledTextField& f) {
             f.setStringValue("Off");
             f.setEnabled(false);
         },
         "tgui-textfield", "Off", style->disabledTextColor()},
        {"without bezel",
         [](StyledTextField& f) {
             f.setStringValue("Plain");
             f.setBezeled(false);
         },
         nullptr, "Plain", style->textColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto field = make<StyledTextField>(CGRect{20, 10, 160, 22});
        c.set(*field);
        auto h = ControlHarness::holding(field, {200, 42}, 2);
        auto cell = std::dynamic_pointer_cast<StyledTextFieldCell>(field->cell());
        const CGRect where = h.rectOf(*field);
        if (c.bezel) {
            auto bezel = h.image(c.bezel);
            ASSERT_TRUE(bezel);
            EXPECT_EQ(bezel->rect, where);
            EXPECT_EQ(bezel->alpha, 1); // also when disabled
        } else {
            EXPECT_TRUE(h.images().empty());
        }
        auto text = h.text(c.text);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->color, c.color->cgColor());
        // Every case, the placeholder included, draws in the style's font size.
        EXPECT_EQ(text->fontSize, style->font()->pointSize());
        // 2 points right of the title rect in a bezel, one device pixel left without.
        const CGRect t = cell->titleRectForBounds(field->bounds());
        EXPECT_NEAR(text->rect.minX(), where.minX() + t.minX() + (c.bezel ? 2 : -0.5), 1e-9);
        // The harness measures y from the top. The title rect's top, t.maxY in the unflipped
        // field, therefore lies 22 − t.maxY below the frame's top.
        EXPECT_NEAR(text->rect.minY(), where.maxY() - t.maxY(), 0.01);
        // No focus, no ring.
        EXPECT_TRUE(h.items(ControlHarness::Kind::stroke).empty());
    }
}

TEST(StyledTextField, TheFocusRingShowsOnlyInTheKeyWindowWithFocusAndTheEditorDrawsTheText) {
    RunLoopTestScope scope;
    auto field = make<StyledTextField>(CGRect{20, 10, 160, 22});
    field->setStringValue("Mix");
    auto h = ControlHarness::holding(field, {200, 42});
    auto cell = std::dynamic_pointer_cast<StyledTextFieldCell>(field->cell());
    // Focus must succeed for the ring and field-editor checks that follow.
    ASSERT_TRUE(h.focus(field));
    auto strokes = h.items(ControlHarness::Kind::stroke);
    ASSERT_EQ(strokes.size(), 1u);
    // The mask (the frame) inset by 2, grown by half the 2-point line.
    EXPECT_EQ(strokes[0].rect, h.rectOf(*field).insetBy(2, 2).insetBy(-1, -1));
    EXPECT_EQ(strokes[0].color, StyledTextFieldCell::classStyle()->focusRingColor()->cgColor());
    // The editor, over the title rect, draws the text; the cell does not.
    auto editor = std::dynamic_pointer_cast<NSTextView>(field->currentEditor());
    ASSERT_TRUE(editor);
    // Selecting the field places the editor exactly on the title rect, so its text lines up with
    // where the cell would draw it.
    EXPECT_EQ(editor->frame(), cell->titleRectForBounds(field->bounds()));
    auto texts = h.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Mix");
    // The bezel art is still drawn while the editor shows the text.
    EXPECT_TRUE(h.image("tgui-textfield"));
    // Another window key: no ring.
    h.window->resignKeyWindow();
    EXPECT_TRUE(h.items(ControlHarness::Kind::stroke).empty());
}

TEST(StyledTextField, TheFieldEditorTakesTheStylesFontAndColours) {
    RunLoopTestScope scope;
    auto field = make<StyledTextField>(CGRect{20, 10, 160, 22});
    field->setFont(NSFont::systemFont(20)); // the editor takes the style's font, not this
    auto h = ControlHarness::holding(field, {200, 42});
    h.focus(field);
    auto editor = std::dynamic_pointer_cast<NSTextView>(field->currentEditor());
    ASSERT_TRUE(editor);
    // Edited (as a click into the field starts it) the editor lies over the title rect,
    // as when selected.
    auto cell = std::dynamic_pointer_cast<StyledTextFieldCell>(field->cell());
    // Editing is handed the full bounds, yet the editor must still end up on the title rect, so
    // the cell narrows the frame itself.
    cell->editWithFrame(field->bounds(), *field, *editor, field, nullptr);
    EXPECT_EQ(editor->frame(), cell->titleRectForBounds(field->bounds()));
    const auto style = StyledTextFieldCell::classStyle();
    EXPECT_EQ(editor->font, style->font());
    // The editor draws no background of its own, though its background colour is still set to the
    // style's.
    EXPECT_FALSE(editor->drawsBackground);
    EXPECT_EQ(editor->backgroundColor, style->textBackgroundColor());
    EXPECT_EQ(editor->textColor, style->textColor());
    EXPECT_EQ(editor->insertionPointColor, style->textColor());
    EXPECT_EQ(editor->selectedTextAttributes.color, style->selectedTextColor());
    EXPECT_EQ(editor->selectedTextAttributes.backgroundColor, style->selectedBackgroundColor());
    // Typed characters go through the editor into the field's string value.
    h.type("12");
    EXPECT_EQ(field->stringValue(), "12");
}

// The three texts run from narrower to wider than the 40-point frame, showing that the width
// follows the text, not the frame.
TEST(WidthResizingTextField, GrowsWithItsTextMeasuredAtAnUnboundedWidth) {
    RunLoopTestScope scope;
    auto field = make<WidthResizingTextField>(CGRect{0, 0, 40, 22});
    const auto font = StyledTextFieldCell::classStyle()->font()->cgFont();
    for (const char* text : {"1", "1.25 s", "a much longer value than the field is wide"}) {
        SCOPED_TRACE(text);
        field->setStringValue(text);
        const CGSize size = field->intrinsicContentSize();
        // The text, the editor's 2-point padding each side and the style's 6-point padding.
        EXPECT_NEAR(size.width, CGTextMeasure(text, font).width + 4 + 12, 0.01);
        // The field reports the same size as the cell does for an unbounded-width rect 22 high. A
        // text measuring 30 points would give a width of 46.
        EXPECT_EQ(size, field->cell()->cellSizeForBounds({0, 0, huge, 22}));
    }
    // A wrapping field is measured on one line too, not wrapped at its present width.
    std::dynamic_pointer_cast<NSTextFieldCell>(field->cell())->setWraps(true);
    // At the field's 40-point width this text would break onto more lines if measured there.
    const std::string longer = "a value that would wrap in forty points";
    field->setStringValue(longer);
    EXPECT_NEAR(field->intrinsicContentSize().width, CGTextMeasure(longer, font).width + 4 + 12,
                0.01);
}

TEST(StyledTextLabel, LabelsDrawTheirOwnFontsAndColoursWithoutBezelOrPadding) {
    RunLoopTestScope scope;
    // Each label kind is paired with the font and colour its style table names for it.
    struct Case {
        const char* what;
        std::shared_ptr<StyledTextField> field;
        std::shared_ptr<NSFont> font;
        std::shared_ptr<NSColor> color;
    };
    const Case cases[] = {
        {"text label", make<StyledTextLabel>(CGRect{10, 10, 150, 20}), Styles::Label::font(),
         Styles::Label::nsTextColor()},
        {"row label", make<StyledTableRowLabel>(CGRect{10, 10, 150, 20}), Styles::TableRow::font(),
         Styles::TableRow::textColor()},
        {"group row label", make<StyledTableGroupRowLabel>(CGRect{10, 10, 150, 20}),
         Styles::TableGroupRow::font(), Styles::TableGroupRow::textColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.field->setStringValue("0.5 s");
        auto cell = std::dynamic_pointer_cast<StyledTextFieldCell>(c.field->cell());
        // Labels have no padding: the drawing rect is the bounds.
        EXPECT_EQ(cell->drawingRectForBounds(c.field->bounds()), c.field->bounds());
        auto h = ControlHarness::holding(c.field, {200, 40});
        EXPECT_TRUE(h.images().empty()); // bezeled, yet no art
        auto text = h.text("0.5 s");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->fontSize, c.font->pointSize());
        EXPECT_EQ(cell->font(), c.font); // the row label's digits are of equal width
        EXPECT_EQ(text->color, c.color->cgColor());
        // The style's insets; bordered or bezeled, no image to subtract them from.
        EXPECT_EQ(c.field->alignmentRectInsets(), (NSEdgeInsets{2, 2, 2, 2}));
        // With no art to measure against, bezeled and bordered give the same intrinsic size.
        const CGSize bezeled = c.field->intrinsicContentSize();
        c.field->setBezeled(false);
        c.field->setBordered(true);
        EXPECT_EQ(c.field->intrinsicContentSize(), bezeled);
    }
    // The row label's style also carries the table row's selected font.
    EXPECT_EQ(StyledTableRowLabelCell::classStyle()->selectedFont(),
              Styles::TableRow::selectedFont());
    // None of the three label styles has cap insets.
    for (const NSEdgeInsets capInsets :
         {StyledTextLabelCell::classStyle()->bezelImageCapInsets(),
          StyledTableRowLabelCell::classStyle()->bezelImageCapInsets(),
          StyledTableGroupRowLabelCell::classStyle()->bezelImageCapInsets()})
        EXPECT_EQ(capInsets, (NSEdgeInsets{}));
    // A disabled label draws in the label's disabled colour.
    auto disabled = make<StyledTextLabel>(CGRect{10, 10, 150, 20});
    disabled->setStringValue("Off");
    disabled->setEnabled(false);
    auto h = ControlHarness::holding(disabled, {200, 40});
    ASSERT_TRUE(h.text("Off"));
    EXPECT_EQ(h.text("Off")->color, Styles::Label::disabledTextColor()->cgColor());
    // The row font itself is checked for monospaced digits, which the font equality above relies
    // on.
    EXPECT_TRUE(Styles::TableRow::font()->isMonospacedDigits());
}

TEST(StyledTextLabel, OnlyABezeledLabelTakesItsInsetsOffTheBezelArt) {
    RunLoopTestScope scope;
    // The label style given art for a while: the label then measures against it.
    const auto style = StyledTextLabelCell::classStyle();
    // The style is shared by every label of the class, so its images are saved and restored at the
    // end. Only non-fatal expectations come between, so the restore is always reached.
    const StateImages kept = style->bezelImages();
    auto art = TideglassResources::nsImage("tgui-textfield");
    style->setBezelImages({{StyledControlState::default_, art}});
    auto label = make<StyledTextLabel>(CGRect{10, 10, 20, 10});
    label->setStringValue("1");
    const NSEdgeInsets i = style->alignmentRectInsets();
    struct Case {
        const char* what;
        bool bezeled, bordered;
        CGSize size;
    };
    const CGSize image = art->size();
    // Only a bezel takes the insets off the art. With 100 × 22 art and 2-point insets all round,
    // the bezeled label would measure 96 × 18, while the bordered one takes the full image.
    const Case cases[] = {
        {"bezeled",
         true,
         false,
         {image.width - (i.left + i.right), image.height - (i.top + i.bottom)}},
        {"bordered only", false, true, image},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        label->setBezeled(c.bezeled);
        label->setBordered(c.bordered);
        EXPECT_EQ(label->intrinsicContentSize(), c.size);
    }
    style->setBezelImages(kept);
}

TEST(ValidatingTextField, TheMessagePopoverFollowsFocusAndTyping) {
    RunLoopTestScope scope;
    auto field = make<ValidatingTextField>(CGRect{20, 60, 160, 22});
    auto other = make<StyledTextField>(CGRect{20, 100, 160, 22});
    auto content = make<NSView>(CGRect{0, 0, 240, 140});
    content->addSubview(field);
    content->addSubview(other);
    ControlHarness h(content, {240, 140});
    // One pop-over object serves all cases, so its shown state and text carry from case to case.
    const auto& popover = field->popoverController()->popover();
    // The content field keeps the last message after the pop-over closes, which is why the closed
    // cases still expect the old text.
    auto shownText = [&] { return popover->contentTextField()->stringValue(); };
    struct Case {
        const char* what;
        std::function<void()> act;
        bool shown;
        std::string text;
    };
    // The cases run in order on shared state, so each expectation assumes the cases before it;
    // reordering or removing one changes the rest.
    const Case cases[] = {
        {"focused with no message", [&] { h.focus(field); }, false, ""},
        {"a message set while focused waits", [&] { field->setMessage("Too low"); }, false, ""},
        {"the next keystroke shows it", [&] { h.type("1"); }, true, "Too low"},
        {"replaced in place by a longer one",
         [&] {
             field->setMessage("Must be at least 10 ms");
             h.type("2");
         },
         true, "Must be at least 10 ms"},
        {"tabbing out closes it", [&] { h.key(NSEventSpecialKey::tab); }, false,
         "Must be at least 10 ms"},
        {"tabbing back in shows it again", [&] { h.key(NSEventSpecialKey::tab); }, true,
         "Must be at least 10 ms"},
        {"a keystroke with no message closes it",
         [&] {
             field->setMessage(std::nullopt);
             h.type("0");
         },
         false, "Must be at least 10 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(popover->isShown(), c.shown);
        EXPECT_EQ(shownText(), c.text);
        // The harness finds the message on screen only while the pop-over shows a non-empty one.
        EXPECT_EQ(h.text(c.text).has_value(), c.shown && !c.text.empty());
        if (c.shown) {
            // The whole message: the panel fits the text one padding around it.
            const auto& text = popover->contentTextField();
            const CGSize padding = popover->style()->padding();
            const CGSize fitted = text->intrinsicContentSize();
            // With text fitting 120 × 16 and padding of 8 × 4, the panel would be 136 × 24.
            EXPECT_EQ(popover->contentSize(), (CGSize{fitted.width + 2 * padding.width,
                                                      fitted.height + 2 * padding.height}));
            // The pop-over stays anchored to the validating field.
            EXPECT_EQ(popover->currentPositioningView(), field);
        }
    }
}

TEST(ValidatingTextField, InvalidDrawsTheErrorBezelAndColoursButNoPopover) {
    RunLoopTestScope scope;
    auto field = make<ValidatingTextField>(CGRect{20, 10, 160, 22});
    field->setStringValue("abc");
    field->setMessage("Not a number");
    auto h = ControlHarness::holding(field, {200, 42});
    // Validity changes after the harness first drew, so the redraw flag shows the setter asked for
    // a redraw.
    field->setValid(false);
    EXPECT_TRUE(field->needsDisplay());
    EXPECT_TRUE(h.image("tgui-textfield-error"));
    EXPECT_EQ(h.text("abc")->color,
              StyledTextFieldCell::classStyle()->invalidTextColor()->cgColor());
    // A message is set but the field is not focused, so the pop-over stays closed.
    EXPECT_FALSE(field->popoverController()->popover()->isShown());
    // Focused: the ring takes the invalid colour.
    h.focus(field);
    auto strokes = h.items(ControlHarness::Kind::stroke); // the ring, the pop-over's panel
    // There are two strokes: the focus ring first, then the pop-over's panel, now that focus
    // brought the message up.
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].color,
              StyledTextFieldCell::classStyle()->invalidFocusRingColor()->cgColor());
    EXPECT_TRUE(field->popoverController()->popover()->isShown()); // focus arrived
    field->setToolTip("Delay in ms");
    EXPECT_EQ(field->toolTip(), "Delay in ms");
    // The field serves as its own text field.
    EXPECT_EQ(field->textField(), field);
}

TEST(TextFieldDeathTest, RefusedCellsAndUnsupportedInitialisersEndTheProgram) {
    // The threadsafe style runs each death statement in a freshly re-executed test binary rather
    // than a fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message;
    };
    // Every case must end the program with a message naming the required cell class or the
    // unimplemented initialiser. The messages are regular expressions, hence the escaped
    // parentheses.
    const Case cases[] = {
        {"a plain cell in a styled field",
         [] { make<StyledTextField>()->setCell(make<NSTextFieldCell>()); }, "StyledTextFieldCell"},
        {"a styled cell in a validating field",
         [] { make<ValidatingTextField>()->setCell(make<StyledTextFieldCell>()); },
         "ValidatingTextFieldCell"},
        {"a styled cell in a label",
         [] { make<StyledTextLabel>()->setCell(make<StyledTextFieldCell>()); },
         "StyledTextLabelCell"},
        {"a plain cell in a row label",
         [] { make<StyledTableRowLabel>()->setCell(make<NSTextFieldCell>()); },
         "StyledTableRowLabelCell"},
        {"a row label's cell in a group-row label",
         [] { make<StyledTableGroupRowLabel>()->setCell(make<StyledTableRowLabelCell>()); },
         "StyledTableGroupRowLabelCell"},
        {"a header cell from a text alone", [] { StyledTableHeaderCell::withTextCell("Name"); },
         "unimplemented initializer 'init\\(textCell:\\)' for class "
         "'Tideglass.StyledTableHeaderCell'"},
        {"a properties field with a frame",
         [] {
             ValidatingPropertiesField::withFrame(CGRect{0, 0, 80, 24});
         },
         "unimplemented initializer 'init\\(frame:\\)' for class "
         "'Tideglass.ValidatingPropertiesField'"},
        {"a properties field from an archive", [] { ValidatingPropertiesField::fromArchive(); },
         "init\\(coder:\\) has not been implemented"},
        {"a declarative field's coordinator without its view",
         [] { QuarroStyledTextFieldCoordinator::plain(); },
         "unimplemented initializer 'init\\(\\)' for class "
         "'Tideglass.QuarroStyledTextField.Coordinator'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each action runs in a child process, so the fields and cells it makes never reach the
        // rest of this test.
        EXPECT_DEATH(c.act(), c.message);
    }
    // None is accepted: the field takes a new cell of its own class.
    auto label = make<StyledTableGroupRowLabel>();
    label->setCell(nullptr);
    // The dynamic cast checks the replacement's class, not merely that some cell is present.
    EXPECT_TRUE(std::dynamic_pointer_cast<StyledTableGroupRowLabelCell>(label->cell()));
}

} // namespace
