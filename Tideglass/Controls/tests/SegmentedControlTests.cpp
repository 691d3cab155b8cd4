// The styled segmented control: widths from labels, hidden selection, segment states,
// its own focus ring around the key segment, art drawn upright.

#include "Controls/StyledSegmentedControl.h"

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSFont.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSStringDrawing.h"
#include "Foundation/RunLoop.h"
#include "Styles/TideglassResources.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

using Kind = CGDisplayItem::Kind;
using State = StyledControlState;

using FlippedSegmentedControl = Flipped<StyledSegmentedControl>;

// Three labelled segments at (10, 10) of a key window.
template <class Control = StyledSegmentedControl> struct SegmentScene {
    RunLoopTestScope scope;
    std::shared_ptr<Control> control = [] {
        auto c = make<Control>(CGRect{10, 10, 300, 30});
        c->setSegmentCount(3);
        const char* labels[] = {"One", "Two", "Three"};
        for (int i = 0; i < 3; ++i) {
            c->setLabel(labels[i], i);
            c->setWidth(0, i);
        }
        c->setSelectedSegment(1);
        return c;
    }();
    ControlHarness h = ControlHarness::holding(control, {330, 50});
    std::shared_ptr<StyledSegmentedCell> cell() const {
        return std::dynamic_pointer_cast<StyledSegmentedCell>(control->cell());
    }
    // The bezel art drawn, segment by segment.
    std::vector<std::string> art() {
        std::vector<std::string> names;
        for (auto& item : h.items(Kind::image))
            names.push_back(item.imageName);
        return names;
    }
    // Puts in a new cell of class C with the same labelled segments.
    template <class C> void replaceCell() {
        auto replacement = make<C>();
        replacement->setSegmentCount(3);
        for (int i = 0; i < 3; ++i)
            replacement->setLabel(cell()->label(i), i);
        control->setCell(replacement);
    }
    // The strokes drawn once the control has keyboard focus.
    std::vector<CGDisplayItem> focusedStrokes() {
        h.focus(control);
        h.turn();
        return h.items(Kind::stroke);
    }
    // The middle of segment i, in window points.
    CGPoint middleOf(int i) {
        const CGRect f = cell()->frameOfSegment(i, control->bounds());
        return {10 + f.midX(), 10 + f.midY()};
    }
};

TEST(StyledSegmentedControl, LabelledSegmentsTakeTheirLabelsWidthPlusThePadding) {
    SegmentScene<> s;
    auto font = s.cell()->font();
    const NSEdgeInsets p = SegmentedCellStyle().segmentPadding();
    EXPECT_EQ(p.left + p.right, 42);
    s.control->setSegmentCount(4); // the fourth has no label
    s.control->setWidth(80, 0);
    s.control->setWidth(80, 3);
    EXPECT_DOUBLE_EQ(s.control->width(0), NSStringSize("One", {.font = font}).width + 42);
    EXPECT_DOUBLE_EQ(s.control->width(3), 80);
    // Without a font there is nothing to measure the label with: the caller's width stands.
    s.cell()->setFont(nullptr);
    s.control->setWidth(80, 0);
    EXPECT_DOUBLE_EQ(s.control->width(0), 80);
    s.cell()->setFont(font);

    // Uneven padding and margins: the width takes both paddings; the art spans the frame
    // less the side margins, its own height less the top and bottom ones, centred.
    const auto style = StyledSegmentedCell::classStyle();
    const NSEdgeInsets padding = style->segmentPadding(), margin = style->segmentMargin();
    style->setSegmentPadding({0, 10, 0, 30});
    style->setSegmentMargin({2, 3, 4, 5});
    s.control->setWidth(80, 0);
    EXPECT_DOUBLE_EQ(s.control->width(0), NSStringSize("One", {.font = font}).width + 40);
    const CGFloat art = style->bezelImage(State::default_)->size().height;
    EXPECT_EQ(s.cell()->segmentRect(0, {0, 0, 100, 30}),
              (CGRect{3, std::round(15 - (art - 6) / 2), 92, art - 6}));
    // A centre half a point off the grid rounds away from zero, above and below it.
    ASSERT_EQ(art, 26);
    EXPECT_EQ(s.cell()->segmentRect(0, {0, 0, 100, 31}), (CGRect{3, 6, 92, 20}));
    EXPECT_EQ(s.cell()->segmentRect(0, {0, -31, 100, 31}), (CGRect{3, -26, 92, 20}));
    // Off the grid, the first rectangle starts at the bottom margin before it is made
    // integral: from y 0.25 it reaches 25.75 and snaps to 26 high (from the top margin,
    // 0.75…26.25, it would snap to 27).
    style->setSegmentMargin({0.5, 3, 0, 5});
    EXPECT_EQ(s.cell()->segmentRect(0, {0, 0.25, 100, 30}), (CGRect{3, 2, 92, 26}));
    style->setSegmentPadding(padding);
    style->setSegmentMargin(margin);
    // Segments draw their interiors on the style's emphasized background.
    EXPECT_EQ(s.cell()->interiorBackgroundStyle(), NSBackgroundStyle::emphasized);
    for (int segment : {0, 2})
        EXPECT_EQ(s.cell()->interiorBackgroundStyle(segment), NSBackgroundStyle::emphasized);
    // They follow the style's interior background, not its outer one.
    style->setInteriorBackgroundStyle(NSBackgroundStyle::raised);
    const NSBackgroundStyle interior = s.cell()->interiorBackgroundStyle(1);
    style->setInteriorBackgroundStyle(NSBackgroundStyle::emphasized);
    EXPECT_EQ(interior, NSBackgroundStyle::raised);
}

TEST(StyledSegmentedControl, TheSelectionShowsOnlyOnceItIsNoLongerHidden) {
    SegmentScene<> s;
    const SegmentedCellStyle style;
    EXPECT_TRUE(s.control->hideSelection());
    EXPECT_EQ(s.art(),
              (std::vector<std::string>{"tgui-window-tab", "tgui-window-tab", "tgui-window-tab"}));
    s.h.drawn(); // drawing clears the mark
    s.control->setHideSelection(false);
    EXPECT_TRUE(s.control->needsDisplay()); // the selection shows at once
    s.h.turn();
    EXPECT_EQ(s.art(), (std::vector<std::string>{"tgui-window-tab", "tgui-window-tab-selected",
                                                 "tgui-window-tab"}));
    EXPECT_EQ(s.h.text("Two")->color, style.textColor(State::selected)->cgColor());
    EXPECT_EQ(s.h.text("One")->color, style.textColor(State::default_)->cgColor());
    // In the style's font, whatever font the cell has.
    const auto own = s.cell()->font();
    s.cell()->setFont(NSFont::systemFont(30));
    s.h.turn();
    const auto one = s.h.text("One");
    s.cell()->setFont(own);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->fontSize, style.font()->pointSize());
}

TEST(StyledSegmentedControl, OnlyTheHeldSegmentIsPressedAndADisabledControlIsPlain) {
    SegmentScene<> s;
    s.h.press(s.middleOf(2));
    EXPECT_EQ(s.art(), (std::vector<std::string>{"tgui-window-tab", "tgui-window-tab",
                                                 "tgui-window-tab-down"}));
    s.h.release(s.middleOf(2));
    EXPECT_EQ(s.control->selectedSegment(), 2);
    EXPECT_EQ(s.art(),
              (std::vector<std::string>{"tgui-window-tab", "tgui-window-tab", "tgui-window-tab"}));

    s.control->setHideSelection(false);
    s.control->setEnabled(false);
    s.h.press(s.middleOf(0));
    EXPECT_EQ(s.art(), (std::vector<std::string>{"tgui-window-tab", "tgui-window-tab",
                                                 "tgui-window-tab-selected"}));
    const auto disabled = SegmentedCellStyle().textColor(State::default_ | State::disabled);
    for (const char* label : {"One", "Two"})
        EXPECT_EQ(s.h.text(label)->color, disabled->cgColor()) << label;
    // The art itself stays at full strength, laid over what is below it: only the labels
    // show the control disabled.
    for (const auto& item : s.h.items(Kind::image)) {
        EXPECT_DOUBLE_EQ(item.alpha, 1) << item.imageName;
        EXPECT_EQ(item.blendMode, CGBlendMode::normal) << item.imageName;
    }
}

// A cell whose segment 0 reports a given highlight state.
struct ReportingCell : StyledSegmentedCell {
    int reported = 1;
    int segmentHighlightState(int segment) const override { return segment == 0 ? reported : 1; }
};

TEST(StyledSegmentedCell, OnlyHighlightStatesTwoThreeAndFiveCountAsPressed) {
    auto cell = make<ReportingCell>();
    cell->setSegmentCount(2);
    cell->setSelectedSegment(0);
    for (int reported : {-1, 0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(reported);
        cell->reported = reported;
        const bool pressed = reported == 2 || reported == 3 || reported == 5;
        EXPECT_EQ(cell->segmentState(0),
                  pressed ? State::default_ | State::highlighted : State::default_);
    }
    // Only the whole cell's enabled flag counts: a segment disabled on its own keeps
    // the plain state.
    cell->reported = 1;
    cell->setEnabledForSegment(false, 1);
    EXPECT_EQ(cell->segmentState(1), State::default_);
    cell->setEnabledForSegment(true, 1);
    cell->reported = 2;
    cell->hideSelection = false;
    cell->setEnabled(false);
    EXPECT_EQ(cell->segmentState(0),
              State::default_ | State::disabled | State::highlighted | State::selected);
    EXPECT_EQ(cell->segmentState(1), State::default_ | State::disabled);
}

TEST(StyledSegmentedControl, TheRingSurroundsTheKeySegmentWheneverTheControlHasFocus) {
    struct Case {
        const char* what;
        std::function<void(SegmentScene<>&)> act;
        bool ring;
    };
    const Case cases[] = {
        {"focus elsewhere", [](SegmentScene<>&) {}, false},
        {"focused in the key window", [](SegmentScene<>& s) { s.h.focus(s.control); }, true},
        {"focused in a window no longer key",
         [](SegmentScene<>& s) {
             s.h.focus(s.control);
             s.h.window->resignKeyWindow();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SegmentScene<> s;
        EXPECT_EQ(s.cell()->focusRingMaskBounds({}, *s.control), CGRect{}); // nothing drawn yet
        c.act(s);
        s.h.turn();
        auto strokes = s.h.items(Kind::stroke);
        ASSERT_EQ(strokes.size(), c.ring ? 1u : 0u);
        // Mask bounds: the key segment (0, or the selected 1 once focused) in the frame
        // it was drawn in.
        const int key = s.cell()->keySegment();
        EXPECT_EQ(key, c.ring ? 1 : 0);
        const CGRect mask = s.cell()->focusRingMaskBounds({}, *s.control);
        EXPECT_EQ(mask, s.cell()->segmentRect(key, s.cell()->cachedSegmentFrames().at(key)));
        if (c.ring) {
            const CGRect r = mask.offsetBy(10, 10).insetBy(2, 2);
            EXPECT_EQ(strokes[0].rect, r.insetBy(-1, -1)); // grown by half the line width
            // Round the key segment's art where it was drawn.
            EXPECT_EQ(strokes[0].rect, s.h.items(Kind::image).at(key).rect.insetBy(1, 1));
            EXPECT_EQ(strokes[0].lineWidth, 2);
            const auto colour = StyledSegmentedCell::classStyle()->focusRingColor();
            EXPECT_EQ(strokes[0].color, colour->cgColor());
            auto fills = s.h.items(Kind::fill);
            ASSERT_FALSE(fills.empty());
            EXPECT_EQ(fills.back().color, colour->withAlphaComponent(0.3)->cgColor());
            // Over the key segment's art, under its label.
            const auto drawn = s.h.drawn();
            auto at = [&](auto is) { return std::find_if(drawn.begin(), drawn.end(), is); };
            const auto ring = at([](const CGDisplayItem& i) { return i.kind == Kind::stroke; });
            const auto label = at([](const CGDisplayItem& i) { return i.text == "Two"; });
            const auto art =
                at([](const CGDisplayItem& i) { return i.imageName == "tgui-window-tab"; });
            EXPECT_LT(art, ring);
            EXPECT_LT(ring, label);
            // Filled first, then stroked: the stroke lies on top of the fill.
            const auto fill = at([&](const CGDisplayItem& i) {
                return i.kind == Kind::fill &&
                       i.color == colour->withAlphaComponent(0.3)->cgColor();
            });
            EXPECT_LT(fill, ring);
        }
    }
}

TEST(StyledSegmentedControl, EachSegmentsArtLiesUnderItsLabel) {
    SegmentScene<> s;
    const auto drawn = s.h.drawn();
    std::vector<std::size_t> art, labels;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i].kind == Kind::image)
            art.push_back(i);
        else if (drawn[i].kind == Kind::text)
            labels.push_back(i);
    }
    ASSERT_EQ(art.size(), 3u);
    ASSERT_EQ(labels.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(drawn[labels[i]].text);
        EXPECT_LT(art[i], labels[i]);
        if (i > 0) {
            EXPECT_LT(labels[i - 1], art[i]); // one segment after the other
        }
    } // A segment without a label has its art and no text.
    s.control->setSegmentCount(4);
    s.h.turn();
    EXPECT_EQ(s.art().size(), 4u);
    EXPECT_EQ(s.h.texts().size(), 3u);
}

TEST(StyledSegmentedControl, EachSegmentIsAsHighAsItsOwnStatesArt) {
    // Selected art taller than the plain one: the selected segment's rectangle takes
    // the selected art's height, the others the plain art's, whatever the whole cell's
    // state.
    SegmentScene<> s;
    const auto style = StyledSegmentedCell::classStyle();
    const auto table = style->bezelImages();
    style->setBezelImages(
        {{State::default_, NSImage::blank({80, 26})}, {State::selected, NSImage::blank({80, 40})}});
    s.control->setHideSelection(false);
    const NSEdgeInsets m = style->segmentMargin();
    const CGRect frame{0, 0, 100, 50};
    const CGRect selected = s.cell()->segmentRect(1, frame),
                 plain = s.cell()->segmentRect(0, frame);
    style->setBezelImages(table);
    ASSERT_EQ(s.control->selectedSegment(), 1);
    EXPECT_EQ(selected.height(), std::ceil(40 - m.top - m.bottom));
    EXPECT_EQ(plain.height(), std::ceil(26 - m.top - m.bottom));
}

TEST(StyledSegmentedControl, TheRingTakesTheKeySegmentsOwnArtHeight) {
    // The focused control's key segment is the selected 1, whose art is taller than the
    // first segment's: the mask is the key segment's rectangle, not the first one's.
    SegmentScene<> s;
    const auto style = StyledSegmentedCell::classStyle();
    const auto table = style->bezelImages();
    style->setBezelImages(
        {{State::default_, NSImage::blank({80, 20})}, {State::selected, NSImage::blank({80, 28})}});
    s.control->setHideSelection(false);
    s.h.focus(s.control);
    s.h.drawn();
    const int key = s.cell()->keySegment();
    const CGRect mask = s.cell()->focusRingMaskBounds({}, *s.control);
    const CGRect keyRect = s.cell()->segmentRect(1, s.cell()->cachedSegmentFrames().at(1));
    const NSEdgeInsets m = style->segmentMargin();
    style->setBezelImages(table);
    ASSERT_EQ(key, 1);
    EXPECT_EQ(mask.height(), std::ceil(28 - m.top - m.bottom));
    EXPECT_EQ(mask, keyRect);
}

// A cell that reports the whole control as invalid.
struct InvalidSegmentedCell : StyledSegmentedCell {
    StyledControlState controlState() const override { return State::default_ | State::invalid; }
};

TEST(StyledSegmentedControl, TheRingTakesTheColourOfTheCellsWholeState) {
    SegmentScene<> s;
    s.replaceCell<InvalidSegmentedCell>();
    auto strokes = s.focusedStrokes();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].color, SegmentedCellStyle().invalidFocusRingColor()->cgColor());
}

// A cell whose focus-ring mask is a fixed rectangle of its own.
struct OwnMaskSegmentedCell : StyledSegmentedCell {
    CGRect focusRingMaskBounds(CGRect, NSView&) const override { return {40, 4, 60, 20}; }
};

TEST(StyledSegmentedControl, TheRingFollowsTheCellsMaskBounds) {
    SegmentScene<> s;
    s.replaceCell<OwnMaskSegmentedCell>();
    auto strokes = s.focusedStrokes();
    ASSERT_EQ(strokes.size(), 1u);
    // The mask inset by 2, grown by half the line width, in window points.
    EXPECT_EQ(strokes[0].rect, (CGRect{40, 4, 60, 20}).offsetBy(10, 10).insetBy(1, 1));
}

// A cell whose overridable answers differ from what the platform's cell keeps: it may
// report itself disabled, a key segment and a font of its own, and a raised interior;
// it counts the interiors drawn.
struct OwnAnswersSegmentedCell : StyledSegmentedCell {
    using StyledSegmentedCell::interiorBackgroundStyle;
    bool reportsEnabled = true;
    int reportedKey = -1; // −1: the platform's key segment
    std::shared_ptr<NSFont> reportedFont;
    int interiors = 0;
    bool isEnabled() const override { return reportsEnabled && StyledSegmentedCell::isEnabled(); }
    int keySegment() const override {
        return reportedKey < 0 ? StyledSegmentedCell::keySegment() : reportedKey;
    }
    const std::shared_ptr<NSFont>& font() const override {
        return reportedFont ? reportedFont : StyledSegmentedCell::font();
    }
    NSBackgroundStyle interiorBackgroundStyle() const override { return NSBackgroundStyle::raised; }
    void drawInteriorWithFrame(CGRect frame, NSView& view) override {
        ++interiors;
        StyledSegmentedCell::drawInteriorWithFrame(frame, view);
    }
};

TEST(StyledSegmentedControl, TheCellsOwnAnswersDecideStateRingWidthAndInterior) {
    SegmentScene<> s;
    s.replaceCell<OwnAnswersSegmentedCell>();
    auto cell = std::dynamic_pointer_cast<OwnAnswersSegmentedCell>(s.control->cell());
    ASSERT_TRUE(cell);
    // The whole cell is drawn through its own interior, once a drawing.
    cell->interiors = 0;
    s.h.drawn();
    EXPECT_EQ(cell->interiors, 1);
    // Every segment asks the cell's own interior, whatever the segment.
    const NSSegmentedCell& plain = *cell;
    for (int segment : {0, 2})
        EXPECT_EQ(plain.interiorBackgroundStyle(segment), NSBackgroundStyle::raised) << segment;

    // A cell that reports itself disabled draws its segments disabled, though the flag it
    // keeps says enabled.
    cell->reportsEnabled = false;
    ASSERT_TRUE(cell->NSSegmentedCell::isEnabled());
    EXPECT_EQ(cell->segmentState(0), State::default_ | State::disabled);
    s.h.turn();
    const auto disabled = SegmentedCellStyle().textColor(State::default_ | State::disabled);
    ASSERT_TRUE(s.h.text("One"));
    EXPECT_EQ(s.h.text("One")->color, disabled->cgColor());
    cell->reportsEnabled = true;

    // The key segment the cell reports (2), not the one the platform keeps (the selected
    // or first): the ring surrounds its art, drawn with it, and the mask is its rectangle.
    cell->reportedKey = 2;
    auto strokes = s.focusedStrokes();
    ASSERT_NE(cell->NSSegmentedCell::keySegment(), 2);
    ASSERT_EQ(strokes.size(), 1u);
    const auto drawn = s.h.drawn();
    std::vector<std::size_t> art;
    std::size_t ring = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i].kind == Kind::image)
            art.push_back(i);
        else if (drawn[i].kind == Kind::stroke)
            ring = i;
    }
    ASSERT_EQ(art.size(), 3u);
    EXPECT_EQ(drawn[ring].rect, drawn[art[2]].rect.insetBy(1, 1));
    EXPECT_GT(ring, art[2]) << "drawn with the key segment, after its art";
    EXPECT_EQ(cell->focusRingMaskBounds({}, *s.control),
              cell->segmentRect(2, cell->cachedSegmentFrames().at(2)));

    // A label is measured in the font the cell reports, also when it keeps none.
    const auto big = NSFont::systemFont(20);
    cell->setFont(nullptr);
    cell->reportedFont = big;
    s.control->setWidth(80, 0);
    EXPECT_DOUBLE_EQ(s.control->width(0), NSStringSize("One", {.font = big}).width + 42);
}

// A segmented cell with a style of its own: other art, text colour, font, padding,
// interior background and ring colour.
class OwnStyleSegmentedCell
    : public StyledControl<OwnStyleSegmentedCell, SegmentedCellStyle, StyledSegmentedCell> {
  public:
    static std::shared_ptr<SegmentedCellStyle> makeStyle() {
        auto style = std::make_shared<SegmentedCellStyle>();
        style->setBezelImages(
            {{State::default_, TideglassResources::nsImage("tgui-window-tab-down")}});
        style->setTextColor(NSColor::rgb(1, 0, 0));
        style->setFont(NSFont::systemFont(17));
        style->setSegmentPadding({0, 5, 0, 7});
        style->setInteriorBackgroundStyle(NSBackgroundStyle::raised);
        style->setFocusRingColor(NSColor::rgb(0, 1, 0));
        style->setSegmentMargin({2, 3, 4, 5});
        return style;
    }

  protected:
    using StyledControl::StyledControl;
};

TEST(StyledSegmentedControl, ACellWithAStyleOfItsOwnDrawsAndSizesFromThatStyle) {
    SegmentScene<> s;
    s.replaceCell<OwnStyleSegmentedCell>();
    const auto own = OwnStyleSegmentedCell::classStyle();
    EXPECT_EQ(s.art(), (std::vector<std::string>{"tgui-window-tab-down", "tgui-window-tab-down",
                                                 "tgui-window-tab-down"}));
    const auto one = s.h.text("One");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->color, own->textColor()->cgColor());
    EXPECT_EQ(one->fontSize, 17);
    s.control->setWidth(80, 0);
    EXPECT_DOUBLE_EQ(s.control->width(0),
                     NSStringSize("One", {.font = s.cell()->font()}).width + 5 + 7);
    EXPECT_EQ(s.cell()->interiorBackgroundStyle(), NSBackgroundStyle::raised);
    EXPECT_EQ(s.cell()->interiorBackgroundStyle(1), NSBackgroundStyle::raised);
    const auto strokes = s.focusedStrokes();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].color, own->focusRingColor()->cgColor());
    // Each segment's art lies in that style's margins, as high as that style's art.
    SegmentScene<> plain;
    const auto base = plain.h.items(Kind::image), drawn = s.h.items(Kind::image);
    ASSERT_EQ(base.size(), 3u);
    ASSERT_EQ(drawn.size(), 3u);
    const CGFloat artHeight = own->bezelImage(State::default_)->size().height;
    // The first segment starts where the plain control's does; the segments abut, so
    // one's right margin and the next one's left lie between their art (within the
    // point that making a label-wide rectangle whole can take).
    EXPECT_EQ(drawn[0].rect.minX(), base[0].rect.minX() + 3);
    EXPECT_NEAR(drawn[1].rect.minX() - drawn[0].rect.maxX(), 5 + 3, 1);
    EXPECT_EQ(drawn[1].rect.height(), artHeight - 2 - 4);
    // The control's size grows to the art of the cell's own style.
    const auto table = own->bezelImages();
    own->setBezelImages({{State::default_, NSImage::blank({500, 60})}});
    const CGSize size = s.control->intrinsicContentSize();
    own->setBezelImages(table);
    const CGSize inherited = s.control->NSSegmentedControl::intrinsicContentSize();
    EXPECT_EQ(size, (CGSize{std::max<CGFloat>(inherited.width, 500),
                            std::max<CGFloat>(inherited.height, 60)}));
}

TEST(StyledSegmentedControl, ArtIsUprightInAFlippedViewAndSizesTheControl) {
    SegmentScene<> plain;
    SegmentScene<FlippedSegmentedControl> flipped;
    auto a = plain.h.image("tgui-window-tab"), b = flipped.h.image("tgui-window-tab");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->rect, b->rect);
    EXPECT_EQ(a->transform.d, b->transform.d);
    // The art is 26 points high, centred in the 30-point frame; it sets the least size.
    EXPECT_EQ(a->rect.height(), 26);
    EXPECT_EQ(a->rect.minY(), 12);
    // Each label is centred on its segment's art, both ways, in either kind of view.
    for (auto* scene : {&plain.h, &flipped.h}) {
        auto art = scene->items(Kind::image);
        auto labels = scene->texts();
        ASSERT_EQ(art.size(), 3u);
        ASSERT_EQ(labels.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(labels[i].text);
            EXPECT_NEAR(labels[i].rect.midY(), art[i].rect.midY(), 0.5);
            EXPECT_NEAR(labels[i].rect.midX(), art[i].rect.midX(), 0.5);
        }
    }
    auto empty = make<StyledSegmentedControl>();
    EXPECT_EQ(empty->intrinsicContentSize(), (CGSize{80, 26}));
    // Segments wider together than the art keep their own width; the art's height
    // stands.
    const CGSize inherited = plain.control->NSSegmentedControl::intrinsicContentSize();
    ASSERT_GT(inherited.width, 80);
    EXPECT_EQ(plain.control->intrinsicContentSize(),
              (CGSize{inherited.width, std::max<CGFloat>(inherited.height, 26)}));
    // Art lower than the inherited height leaves that height.
    const auto style = StyledSegmentedCell::classStyle();
    const auto table = style->bezelImages();
    style->setBezelImages({{State::default_, NSImage::blank({20, 10})}});
    const CGSize small = plain.control->intrinsicContentSize();
    // The art is the one for the whole cell's state: a held cell takes the pressed art.
    style->setBezelImages({{State::default_, NSImage::blank({20, 10})},
                           {State::highlighted, NSImage::blank({400, 60})}});
    plain.cell()->setHighlighted(true);
    const CGSize held = plain.control->intrinsicContentSize();
    plain.cell()->setHighlighted(false);
    style->setBezelImages(table);
    EXPECT_EQ(small, inherited);
    EXPECT_EQ(held, (CGSize{std::max<CGFloat>(inherited.width, 400),
                            std::max<CGFloat>(inherited.height, 60)}));
}

TEST(StyledSegmentedControl, TemplateArtIsDrawnAsATintedCopy) {
    // Template art that paints itself red: drawn as it is, the red would reach the
    // window; tinted, it arrives as a finished image instead.
    const auto red = NSColor::rgb(1, 0, 0);
    auto art = NSImage::withSize({80, 26}, false, [red](CGRect r) {
        red->setFill();
        NSBezierPath::fillRect(r);
        return true;
    });
    art->isTemplate = true;
    const auto style = StyledSegmentedCell::classStyle();
    const auto table = style->bezelImages();
    style->setBezelImages({{State::default_, art}});
    SegmentScene<> s;
    s.h.turn();
    const auto images = s.h.items(Kind::image);
    const auto fills = s.h.items(Kind::fill);
    style->setBezelImages(table);
    EXPECT_EQ(images.size(), 3u);
    for (const auto& fill : fills)
        EXPECT_NE(fill.color, red->cgColor());
}

TEST(StyledSegmentedControl, TemplateArtIsTintedInTheControlTextColour) {
    // Opaque black template art comes out in the system's control text colour (white at
    // 0.85), not the plain text colour.
    auto black = opaqueBlackTemplate({80, 26});
    const auto style = StyledSegmentedCell::classStyle();
    const auto table = style->bezelImages();
    style->setBezelImages({{State::default_, black}});
    SegmentScene<> s;
    auto drawn = CGContext::makeBitmap({100, 30}, {.recordsDisplayList = true});
    {
        NSGraphicsContext::Scope current(drawn);
        s.cell()->drawSegment(0, {0, 0, 100, 30}, *s.control);
    }
    style->setBezelImages(table);
    const auto pixel = drawn->makeImage().pixel(50, 15); // inside the art, off the label
    EXPECT_EQ(pixel.a, 217);
    EXPECT_EQ(pixel.r, 255);
}

// A control that draws only its first segment, in a frame of a chosen width.
struct NarrowSegmentControl : StyledSegmentedControl {
    using StyledSegmentedControl::StyledSegmentedControl;
    CGFloat segmentWidth = 100;
    void drawRect(CGRect) override {
        auto cell = std::dynamic_pointer_cast<StyledSegmentedCell>(this->cell());
        cell->drawSegment(0, {0, 0, segmentWidth, 30}, *this);
    }
};

TEST(StyledSegmentedControl, ALabelIsMeasuredInTheSegmentLessItsMargins) {
    SegmentScene<NarrowSegmentControl> s;
    const auto style = StyledSegmentedCell::classStyle();
    const NSEdgeInsets margin = style->segmentMargin();
    s.control->setLabel("Tap Echo", 0);
    const CGFloat wide = NSStringSize("Tap Echo", {.font = style->font()}).width;
    style->setSegmentMargin({0, 10, 0, 10});
    s.control->segmentWidth = std::ceil(wide) + 10; // fits the frame, not the art
    s.h.turn();
    const auto art = s.h.items(Kind::image);
    const auto texts = s.h.texts();
    style->setSegmentMargin(margin);
    ASSERT_EQ(art.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    // Wrapped to the art's width, the label's two lines stand centred on the art.
    EXPECT_GT(texts[0].rect.height(), s.h.text("Tap Echo")->fontSize * 1.5);
    EXPECT_NEAR(texts[0].rect.midY(), art[0].rect.midY(), 0.5);
}

TEST(StyledSegmentedControl, ALabelIsDrawnInTheSegmentsFullHeightFromItsCentredTop) {
    // In a y-up space the label hangs from the top of the rectangle it is drawn in: that
    // rectangle starts half the spare height up and is as high as the segment.
    SegmentScene<> s;
    const auto style = StyledSegmentedCell::classStyle();
    const CGRect frame{0, 0, 100, 30};
    const CGRect r = s.cell()->segmentRect(0, frame);
    NSStringAttributes attributes;
    attributes.font = style->font();
    attributes.color = style->textColor(State::default_);
    attributes.alignment = NSTextAlignment::center;
    const CGFloat h = NSStringBoundingSize("One", attributes, r.size).height;
    ASSERT_LT(h, r.height());
    auto expected = CGContext::makeBitmap({120, 40}, {.recordsDisplayList = true});
    {
        NSGraphicsContext::Scope current(expected);
        NSStringDraw("One",
                     CGRect{r.minX(), r.minY() + (r.height() - h) * 0.5, r.width(), r.height()},
                     attributes);
    }
    auto drawn = CGContext::makeBitmap({120, 40}, {.recordsDisplayList = true});
    {
        NSGraphicsContext::Scope current(drawn);
        s.cell()->drawSegment(0, frame, *s.control);
    }
    const auto want = expected->displayItems(Kind::text);
    const auto got = drawn->displayItems(Kind::text);
    ASSERT_EQ(want.size(), 1u);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].rect, want[0].rect);
}

TEST(StyledSegmentedControl, TheRingGoesWhereTheKeySegmentWasLastDrawn) {
    SegmentScene<NarrowSegmentControl> s;
    s.h.drawn();
    ASSERT_EQ(s.cell()->keySegment(), 0);
    s.control->segmentWidth = 60;
    s.control->setNeedsDisplay();
    s.h.drawn();
    EXPECT_EQ(s.cell()->cachedSegmentFrames().at(0), (CGRect{0, 0, 60, 30}));
    EXPECT_EQ(s.cell()->focusRingMaskBounds({}, *s.control),
              s.cell()->segmentRect(0, {0, 0, 60, 30}));
}

// A flipped control that draws its first segment in a frame 4 points below its top.
struct LoweredSegmentControl : FlippedSegmentedControl {
    using FlippedSegmentedControl::FlippedSegmentedControl;
    void drawRect(CGRect) override {
        auto cell = std::dynamic_pointer_cast<StyledSegmentedCell>(this->cell());
        cell->drawSegment(0, {0, 4, 100, 26}, *this);
    }
};

TEST(StyledSegmentedControl, AFlippedViewTurnsTheArtOverTheSegmentFramesHeight) {
    // The art (26 high) centred in the frame at y 4 spans 4…30; turned over the frame's
    // height, 26 − 30 = −4 is where it lands, the right way up.
    SegmentScene<LoweredSegmentControl> s;
    auto art = s.h.image("tgui-window-tab");
    ASSERT_TRUE(art);
    const NSEdgeInsets m = StyledSegmentedCell::classStyle()->segmentMargin();
    EXPECT_EQ(art->rect, (CGRect{10 + m.left, 10 - 4, 100 - m.left - m.right, 26}));
    SegmentScene<> plain;
    auto upright = plain.h.image("tgui-window-tab");
    ASSERT_TRUE(upright);
    EXPECT_EQ(art->transform.d, upright->transform.d);
}

// A plain, unflipped view that draws the first segment of a control elsewhere in a frame
// 4 points above its bottom.
struct ForeignPlainView : NSView {
    using NSView::NSView;
    std::shared_ptr<StyledSegmentedCell> cell;
    void drawRect(CGRect) override { cell->drawSegment(0, {0, 4, 100, 26}, *this); }
};

TEST(StyledSegmentedControl, TheViewDrawnInNotTheCellsOwnControlDecidesTheTurn) {
    // The cell's own control is flipped, the view it is drawn in is not: the art is drawn
    // as it is, not turned over the frame. 4 above the bottom of the 30-high view, its
    // top lies at 30 − 4 − 26 = 0 below the view's.
    SegmentScene<> own;
    ASSERT_TRUE(own.control->isFlipped());
    auto view = make<ForeignPlainView>(CGRect{10, 10, 300, 30});
    view->cell = own.cell();
    auto h = ControlHarness::holding(view, {330, 50});
    auto art = h.image("tgui-window-tab");
    ASSERT_TRUE(art);
    const NSEdgeInsets m = StyledSegmentedCell::classStyle()->segmentMargin();
    EXPECT_EQ(art->rect, (CGRect{10 + m.left, 10 + 0, 100 - m.left - m.right, 26}));
}

TEST(StyledSegmentedControl, AForeignCellHidesNoSelectionButTheControlStillRedraws) {
    SegmentScene<> s;
    s.control->setCell(make<NSSegmentedControl>()->cell());
    s.h.drawn(); // drawing clears the mark
    ASSERT_FALSE(s.control->needsDisplay());
    s.control->setHideSelection(true);
    EXPECT_FALSE(s.control->hideSelection());
    EXPECT_TRUE(s.control->needsDisplay()); // Nor does it size the control by the segmented art.
    EXPECT_EQ(s.control->intrinsicContentSize(),
              s.control->NSSegmentedControl::intrinsicContentSize());
}

} // namespace
