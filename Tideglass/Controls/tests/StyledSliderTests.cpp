// The styled slider: its callbacks by event type, the scroll wheel, and bar, fill and
// knob drawn from the artwork where the geometry puts them.

#include "Controls/StyledSlider.h"

#include "AppKit/NSApplication.h"
#include "AppKit/NSGraphicsContext.h"
#include "Foundation/RunLoop.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <string>
#include <vector>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

using Kind = CGDisplayItem::Kind;

// The images a cell draws for a knob in the rectangle given, in a y-down context.
std::vector<CGDisplayItem> knobDrawnBy(StyledSliderCell& cell, CGRect knob, CGSize canvas) {
    auto context = CGContext::makeBitmap(
        canvas, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
    NSGraphicsContext::Scope current(context);
    cell.drawKnob(knob);
    return context->displayItems(Kind::image);
}

// A view that records the scroll events that reach it (the slider's next responder).
struct ScrollCatcher : NSView {
    using NSView::NSView;
    bool isFlipped() const override { return true; }
    int scrolls = 0;
    void scrollWheel(const NSEvent&) override { ++scrolls; }
};

// A 200 × 20 slider over 0…100 at (10, 10) of a key window, recording its callbacks
// as "started 50" and the like.
template <class Slider = StyledSlider> struct SliderScene {
    RunLoopTestScope scope;
    std::shared_ptr<Slider> slider = make<Slider>(CGRect{10, 10, 200, 20});
    std::shared_ptr<ScrollCatcher> container = make<ScrollCatcher>(CGRect{0, 0, 220, 40});
    std::vector<std::string> calls;
    ControlHarness h = [this] {
        container->addSubview(slider);
        return ControlHarness(container, {220, 40});
    }();
    SliderScene() {
        slider->setMaxValue(100);
        auto record = [this](const char* what) {
            return [this, what](double v) { calls.push_back(what + (" " + fmt(v))); };
        };
        slider->onSlideStarted = record("started");
        slider->onSlideOngoing = record("ongoing");
        slider->onSlideComplete = record("complete");
    }
    static std::string fmt(double v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
    // A window point at the slider's value v (the knob's centre travels 7…193).
    CGPoint at(double v) const { return {10 + 7 + 186 * v / 100, 20}; }
};

TEST(StyledSlider, ADragCallsEachCallbackForItsOwnEventWithTheValue) {
    SliderScene s;
    s.h.press(s.at(50));
    s.h.drag(s.at(60));
    s.h.drag(s.at(70));
    s.h.release(s.at(70));
    EXPECT_EQ(s.calls,
              (std::vector<std::string>{"started 50", "ongoing 60", "ongoing 70", "complete 70"}));
    EXPECT_DOUBLE_EQ(s.slider->doubleValue(), 70);
}

TEST(StyledSlider, TheCallbacksCarryTheValueUnrounded) {
    SliderScene s;
    s.h.press(s.at(12.5));
    s.h.drag(s.at(37.25));
    s.h.release(s.at(37.25));
    EXPECT_EQ(s.calls,
              (std::vector<std::string>{"started 12.5", "ongoing 37.25", "complete 37.25"}));
}

TEST(StyledSlider, ActionsOutsideADragCallNothing) {
    struct Case {
        const char* what;
        std::function<void(SliderScene<>&)> act;
    };
    const Case cases[] = {
        {"sent with no current event", [](SliderScene<>& s) { s.slider->sendAction(); }},
        {"sent while a key is dispatched",
         [](SliderScene<>& s) {
             NSApplication::CurrentEventScope key(NSEvent::key(NSEvent::Type::keyDown, "k", 40));
             s.slider->sendAction();
         }},
        {"another target set, then dragged",
         [](SliderScene<>& s) {
             auto other = make<NSView>();
             s.slider->setTarget(other);
             s.h.dragFromTo(s.at(10), s.at(90));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderScene s;
        c.act(s);
        EXPECT_TRUE(s.calls.empty());
    }
}

TEST(StyledScrollableSlider, TheWheelMovesAQuarterPercentPerPoint) {
    struct Case {
        const char* what;
        double start;
        CGFloat dx, dy;
        bool inverted = false;
        NSUserInterfaceLayoutDirection direction = NSUserInterfaceLayoutDirection::leftToRight;
        double expected;
    };
    using D = NSUserInterfaceLayoutDirection;
    const Case cases[] = {
        {"up by 4 points", 50, 0, 4, false, D::leftToRight, 51},
        {"natural scrolling: the other way", 50, 0, 4, true, D::leftToRight, 49},
        {"sideways, left to right", 50, 4, 0, false, D::leftToRight, 49},
        {"sideways, right to left", 50, 4, 0, false, D::rightToLeft, 51},
        {"past the maximum: clamped", 99, 0, 8, false, D::leftToRight, 100},
        {"a zero delta", 50, 0, 0, false, D::leftToRight, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderScene<StyledScrollableSlider> s;
        int actions = 0;
        s.slider->setDoubleValue(c.start);
        s.slider->setUserInterfaceLayoutDirection(c.direction);
        s.slider->onSlideOngoing = [&](double) { ++actions; };
        s.h.scroll(s.at(50), c.dx, c.dy, true, 0, c.inverted);
        EXPECT_DOUBLE_EQ(s.slider->doubleValue(), c.expected);
        EXPECT_EQ(actions, 0) << "a scroll is not a drag";
        EXPECT_EQ(s.container->scrolls, 0) << "the slider keeps its scroll events";
    }
}

TEST(StyledScrollableSlider, AVerticalSliderDropsTheSidewaysWheelOnlyWhenLinear) {
    struct Case {
        const char* what;
        NSSliderType type;
        CGFloat dx, dy;
        NSUserInterfaceLayoutDirection direction;
        double expected;
        bool inverted = false;
    };
    using D = NSUserInterfaceLayoutDirection;
    using T = NSSliderType;
    const Case cases[] = {
        {"up by 4 points", T::linear, 0, 4, D::leftToRight, 51},
        {"natural scrolling: the other way", T::linear, 0, 4, D::leftToRight, 49, true},
        {"sideways, left to right: nothing", T::linear, 4, 0, D::leftToRight, 50},
        {"sideways, right to left: nothing", T::linear, 4, 0, D::rightToLeft, 50},
        {"diagonal: the vertical part only", T::linear, 4, -4, D::leftToRight, 49},
        {"circular, up by 4 points", T::circular, 0, 4, D::leftToRight, 51},
        {"circular, sideways, left to right", T::circular, 4, 0, D::leftToRight, 49},
        {"circular, sideways, right to left", T::circular, 4, 0, D::rightToLeft, 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderScene<StyledScrollableSlider> s;
        // A plain slider cell, which can be vertical and circular (the styled cell is neither).
        s.slider->setCell(make<NSSliderCell>());
        s.slider->setMaxValue(100);
        s.slider->setSliderType(c.type);
        s.slider->setVertical(true);
        s.slider->setDoubleValue(50);
        s.slider->setUserInterfaceLayoutDirection(c.direction);
        s.h.scroll(s.at(50), c.dx, c.dy, true, 0, c.inverted);
        EXPECT_DOUBLE_EQ(s.slider->doubleValue(), c.expected);
    }
}

TEST(StyledScrollableSlider, ACircularSliderWrapsAndADisabledOneIgnoresTheWheel) {
    SliderScene<StyledScrollableSlider> s;
    // A plain slider cell, which can be circular (the styled cell is always linear).
    auto plain = make<NSSliderCell>();
    s.slider->setCell(plain);
    s.slider->setMaxValue(100);
    s.slider->setSliderType(NSSliderType::circular);
    int sent = 0;
    struct Counter : NSObject {
        int* sent;
        void count(NSObject*) { ++*sent; }
    };
    auto counter = make<Counter>();
    counter->sent = &sent;
    s.slider->setTarget(counter);
    s.slider->setAction(&Counter::count);

    s.slider->setDoubleValue(0);
    s.h.scroll(s.at(50), 0, -8); // a step of −2 from the minimum
    EXPECT_DOUBLE_EQ(s.slider->doubleValue(), 98);
    s.slider->setDoubleValue(99);
    s.h.scroll(s.at(50), 0, 8); // +2 past the maximum
    EXPECT_DOUBLE_EQ(s.slider->doubleValue(), 2);
    EXPECT_EQ(sent, 2);

    s.slider->setEnabled(false);
    s.h.scroll(s.at(50), 0, 8);
    EXPECT_DOUBLE_EQ(s.slider->doubleValue(), 2);
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(s.container->scrolls, 0);
}

TEST(StyledScrollableSlider, TheStepIsAQuarterPercentOfTheWholeRange) {
    // Over 20…100 the range is 80: 4 points are 0.8, not a percent of the maximum.
    SliderScene<StyledScrollableSlider> s;
    s.slider->setMinValue(20);
    s.slider->setDoubleValue(50);
    s.h.scroll(s.at(50), 0, 4);
    EXPECT_DOUBLE_EQ(s.slider->doubleValue(), 50.8);
}

TEST(StyledScrollableSlider, ACircularSliderWrapsOnlyPastABound) {
    struct Case {
        const char* what;
        double start;
        CGFloat dy;
        double expected;
        double minimum = 0, maximum = 100;
    };
    const Case cases[] = {
        {"down to exactly the minimum", 2, -8, 0},
        {"up to exactly the maximum: a full turn, the minimum", 98, 8, 0},
        // Over 100…0 the range is −100, so scrolling down steps by +2: 52 is below the
        // minimum and wraps to the maximum less the step's size, −2, which the circular
        // cell turns round to 98 (the maximum plus the step would give 2).
        {"a range turned round: below the minimum by a positive step", 50, -8, 98, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderScene<StyledScrollableSlider> s;
        // A plain slider cell, which can be circular (the styled cell is always linear).
        s.slider->setCell(make<NSSliderCell>());
        s.slider->setMinValue(c.minimum);
        s.slider->setMaxValue(c.maximum);
        s.slider->setSliderType(NSSliderType::circular);
        s.slider->setDoubleValue(c.start);
        s.h.scroll(s.at(50), 0, c.dy);
        EXPECT_DOUBLE_EQ(s.slider->doubleValue(), c.expected);
    }
}

TEST(StyledSliderCell, DrawsBarFillAndKnobFromTheArtwork) {
    // Bar: the base bar (0, 8, 200, 4) inset 2 left and right. Knob: 14 × 14 centred
    // on the bar, x = round(f × 186) within [0, 196 − 12]. Fill: bar start to knob centre.
    struct Case {
        const char* what;
        double value;
        bool enabled;
        bool held;
        CGFloat knobX;
        const char* knobArt;
        CGFloat alpha;
    };
    const Case cases[] = {
        {"at the minimum", 0, true, false, 0, "tgui-slider-handle", 1},
        {"half way", 50, true, false, 93, "tgui-slider-handle", 1},
        {"a quarter: 46.5 rounds away from zero", 25, true, false, 47, "tgui-slider-handle", 1},
        {"at the maximum: the knob stops at bar width − 12", 100, true, false, 184,
         "tgui-slider-handle", 1},
        {"disabled: half opacity", 50, false, false, 93, "tgui-slider-handle", 0.5},
        {"held down", 50, true, true, 93, "tgui-slider-handle-down", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderScene s;
        s.slider->setDoubleValue(c.value);
        s.slider->setEnabled(c.enabled);
        if (c.held)
            s.h.press(s.at(c.value));
        auto drawn = itemsOfKind(s.h.drawnBy(*s.slider), Kind::image);
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_EQ(drawn[0].imageName, "tgui-slider-alley");
        EXPECT_EQ(drawn[0].rect, (CGRect{2, 8, 196, 4}));
        EXPECT_EQ(drawn[1].imageName, "tgui-slider");
        EXPECT_EQ(drawn[1].rect, (CGRect{2, 8, c.knobX + 7 - 2, 4}));
        EXPECT_EQ(drawn[2].imageName, c.knobArt);
        EXPECT_EQ(drawn[2].rect, (CGRect{c.knobX, 3, 14, 14}));
        for (const auto& item : drawn)
            EXPECT_DOUBLE_EQ(item.alpha, c.alpha) << item;
    }
}

using FlippedSlider = Flipped<StyledSlider>;

TEST(StyledSliderCell, ArtIsDrawnUprightWhereItIsInAFlippedSlider) {
    SliderScene<> plain;
    SliderScene<FlippedSlider> flipped;
    for (auto* s : {&plain.slider->cell(), &flipped.slider->cell()})
        ASSERT_TRUE(std::dynamic_pointer_cast<StyledSliderCell>(*s));
    plain.slider->setDoubleValue(35);
    flipped.slider->setDoubleValue(35);
    auto a = itemsOfKind(plain.h.drawnBy(*plain.slider), Kind::image);
    auto b = itemsOfKind(flipped.h.drawnBy(*flipped.slider), Kind::image);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i].imageName);
        EXPECT_EQ(a[i].imageName, b[i].imageName);
        EXPECT_EQ(a[i].rect, b[i].rect);
        EXPECT_EQ(a[i].transform.d, b[i].transform.d);
    }
}

TEST(StyledSliderCell, AFlippedBarIsTurnedOverTheDrawingRectanglesHeight) {
    // A cell drawing 3 points in from the top and the bottom: the bar (2, 8, 196, 4) is
    // turned over the drawing rectangle's 14 points, not the slider's 20, so in the
    // flipped slider it lands at y 14 − 12 = 2, where the plain slider has it at 8.
    struct InsetCell : StyledSliderCell {
        CGRect drawingRectForBounds(CGRect bounds) const override { return bounds.insetBy(0, 3); }
    };
    SliderScene<FlippedSlider> s;
    s.slider->setCell(make<InsetCell>());
    s.slider->setMaxValue(100);
    s.slider->setDoubleValue(35);
    auto drawn = itemsOfKind(s.h.drawnBy(*s.slider), Kind::image);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].imageName, "tgui-slider-alley");
    EXPECT_EQ(drawn[0].rect, (CGRect{2, 2, 196, 4}));
    EXPECT_EQ(drawn[1].imageName, "tgui-slider");
    EXPECT_EQ(drawn[1].rect.minY(), 2);
}

TEST(StyledSliderCell, KeysOnlyDisabledAndAHighlightWhileEnabledOnAClearBackground) {
    struct Case {
        const char* what;
        bool enabled, highlighted;
        StyledControlState expected;
    };
    using State = StyledControlState;
    const Case cases[] = {
        {"at rest", true, false, State::default_},
        {"held", true, true, State::default_ | State::highlighted},
        {"disabled", false, false, State::default_ | State::disabled},
        {"disabled and held", false, true, State::default_ | State::disabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = make<StyledSliderCell>();
        cell->setEnabled(c.enabled);
        cell->setHighlighted(c.highlighted);
        EXPECT_EQ(cell->controlState(), c.expected);
        EXPECT_EQ(cell->interiorBackgroundStyle(), NSBackgroundStyle::emphasized);
    }
    EXPECT_EQ(StyledSliderCell::classStyle()->backgroundColor()->cgColor(),
              NSColor::clear()->cgColor());
}

TEST(StyledSliderCell, OneStyleForEveryCellMadeOnce) {
    // The shared style, and the artwork it holds, are the same objects on every read.
    auto a = make<StyledSliderCell>(), b = make<StyledSliderCell>();
    EXPECT_EQ(StyledSliderCell::classStyle(), StyledSliderCell::classStyle());
    EXPECT_EQ(a->style(), b->style());
    EXPECT_EQ(a->style(), StyledSliderCell::classStyle());
    EXPECT_EQ(a->styleBarImage(), b->styleBarImage());
    EXPECT_EQ(a->styleKnobImage(), b->styleKnobImage());
}

// A cell under the slider's with a style of its own, on a normal interior background.
struct OwnStyleSliderStyle : SliderCellStyle {
    OwnStyleSliderStyle() { setInteriorBackgroundStyle(NSBackgroundStyle::lowered); }
};
struct OwnStyleSliderCell
    : StyledControl<OwnStyleSliderCell, OwnStyleSliderStyle, StyledSliderCell> {};

TEST(StyledSliderCell, ASubclassWithItsOwnStyleGetsItsInteriorBackground) {
    EXPECT_EQ(make<OwnStyleSliderCell>()->interiorBackgroundStyle(), NSBackgroundStyle::lowered);
    EXPECT_EQ(make<StyledSliderCell>()->interiorBackgroundStyle(), NSBackgroundStyle::emphasized);
}

TEST(StyledSliderCell, TheKnobIsAsThickAsTheBarArtUnlessVertical) {
    // The bar art is 14 wide; the plain cell's knob is 20 (regular), 16 (small).
    struct VerticalCell : StyledSliderCell {
        bool isVertical() const override { return true; }
    };
    struct Case {
        const char* what;
        std::shared_ptr<StyledSliderCell> cell;
        bool setVertical;
        NSControlSize size;
        CGFloat expected;
    };
    const Case cases[] = {
        {"the bar art's width", make<StyledSliderCell>(), false, NSControlSize::regular, 14},
        {"small: still the art's width", make<StyledSliderCell>(), false, NSControlSize::small, 14},
        {"set vertical: still horizontal, the art's width", make<StyledSliderCell>(), true,
         NSControlSize::regular, 14},
        {"a subclass that is vertical: the plain knob", make<VerticalCell>(), false,
         NSControlSize::small, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.cell->setVertical(c.setVertical);
        c.cell->setControlSize(c.size);
        EXPECT_EQ(c.cell->knobThickness(), c.expected);
    }
}

// A cell with a style of its own, whose art a test may reshape or mark as a template
// without touching the library's shared slider style.
struct ReshapedArtSliderStyle : SliderCellStyle {};
struct ReshapedArtSliderCell
    : StyledControl<ReshapedArtSliderCell, ReshapedArtSliderStyle, StyledSliderCell> {};

TEST(StyledSliderCell, ThicknessAndSizeReadTheBarAndTheKnobArtEachForItsOwnPart) {
    // A bar 40 × 30 over a knob 10 × 20: the knob is as thick as the bar is wide (not as
    // the knob is), and a slider of 5 points' fixed width is as wide as the bar and as
    // high as the higher art, here the bar (not the knob).
    auto cell = make<ReshapedArtSliderCell>();
    auto style = cell->styleAs<SliderCellStyle>();
    ASSERT_TRUE(style);
    style->barImage(StyledControlState::default_)->setSize({40, 30});
    style->knobImage(StyledControlState::default_)->setSize({10, 20});
    EXPECT_EQ(cell->knobThickness(), 40);
    auto slider = make<StyledSlider>();
    slider->setCell(cell);
    slider->fixedWidth = 5;
    EXPECT_EQ(slider->intrinsicContentSize(), (CGSize{40, 30}));
}

TEST(StyledSliderCell, AKnobArtTallerThanWideIsCentredByItsWidthAndSizedByBoth) {
    // A knob 10 wide and 20 high over the 14 × 4 bar: half way along the 186 points of
    // travel its centre is at 100, so it starts at 100 − 5 = 95 (not 90, as half its
    // height would give); it keeps its own 10 × 20 and sits centred on the bar's 10.
    // A slider of 5 points' fixed width is as high as this knob, the higher art.
    auto cell = make<ReshapedArtSliderCell>();
    auto style = cell->styleAs<SliderCellStyle>();
    ASSERT_TRUE(style);
    style->barImage(StyledControlState::default_)->setSize({14, 4});
    style->knobImage(StyledControlState::default_)->setSize({10, 20});
    auto slider = make<StyledSlider>(CGRect{0, 0, 200, 20});
    slider->setCell(cell);
    slider->setMaxValue(100);
    slider->setDoubleValue(50);
    EXPECT_EQ(cell->knobRect(false), (CGRect{95, 0, 10, 20}));
    slider->fixedWidth = 5;
    EXPECT_EQ(slider->intrinsicContentSize(), (CGSize{14, 20}));
}

// A slider style with only one of its two art tables: the other finds no image.
struct OneArtSliderStyle : SliderCellStyle {
    std::string missing = "tgui-slider-handle"; // the default image of the table to drop
    std::shared_ptr<NSImage> findImage(StyledControlState state,
                                       const StateImages& images) const override {
        for (const auto& [key, image] : images)
            if (image && image->name() == missing)
                return nullptr;
        return SliderCellStyle::findImage(state, images);
    }
};
struct OneArtSliderCell : StyledControl<OneArtSliderCell, OneArtSliderStyle, StyledSliderCell> {};

TEST(StyledSlider, AFixedWidthTakesTheBarArtWithoutAKnobAndTheHeightNeedsBoth) {
    // A bar alone widens the 5 points to its 14, but the height stays the base
    // slider's; a knob alone neither widens nor heightens it.
    struct Case {
        const char* what;
        const char* missing;
    };
    const Case cases[] = {{"no knob art", "tgui-slider-handle"},
                          {"no bar art", "tgui-slider-alley"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = make<OneArtSliderCell>();
        auto style = cell->styleAs<OneArtSliderStyle>();
        ASSERT_TRUE(style);
        style->missing = c.missing;
        auto slider = make<StyledSlider>(CGRect{0, 0, 200, 20});
        slider->setCell(cell);
        const CGFloat baseHeight = slider->intrinsicContentSize().height;
        slider->fixedWidth = 5;
        const bool bar = cell->styleBarImage() != nullptr;
        EXPECT_EQ(bar, std::string(c.missing) == "tgui-slider-handle");
        EXPECT_EQ(cell->styleKnobImage() != nullptr, !bar);
        EXPECT_EQ(slider->intrinsicContentSize(), (CGSize{bar ? 14.0 : 5.0, baseHeight}));
    }
}

TEST(StyledSliderCell, TheBarIsCentredOnTheCellsDrawingRectangle) {
    // A cell drawing in the lower 12 of 20 points: the bar at round(6 − 2) = 4, not at 8
    // as on the bounds' centre; the knob centred on that bar at 6 − 7 = −1.
    struct LowCell : StyledSliderCell {
        CGRect drawingRectForBounds(CGRect bounds) const override {
            return {bounds.minX(), bounds.minY(), bounds.width(), bounds.height() - 8};
        }
    };
    auto slider = make<StyledSlider>(CGRect{0, 0, 200, 20});
    slider->setCell(make<LowCell>());
    auto* cell = dynamic_cast<StyledSliderCell*>(slider->cell().get());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->barRect(false), (CGRect{2, 4, 196, 4}));
    EXPECT_EQ(cell->knobRect(false).minY(), -1);
}

TEST(StyledSliderCell, KnobAndFillFollowASubclasssBarAndKnob) {
    // A subclass's bar, 100 wide and 5 high at y 9, holds the knob: at the maximum it
    // stops at 100 − 12 = 88 and is centred on that bar, 11.5 − 7 = 4.5 rounding away
    // from zero to 5. A subclass's knob at x 50 ends the fill at its centre, 57: 55 wide
    // from the bar's start at 2.
    struct ShortBarCell : StyledSliderCell {
        CGRect barRect(bool) const override { return {2, 9, 100, 5}; }
    };
    struct FixedKnobCell : StyledSliderCell {
        CGRect knobRect(bool) const override { return {50, 3, 14, 14}; }
    };
    SliderScene s;
    s.slider->setCell(make<ShortBarCell>());
    s.slider->setMaxValue(100);
    s.slider->setDoubleValue(100);
    auto* shortBar = dynamic_cast<StyledSliderCell*>(s.slider->cell().get());
    ASSERT_TRUE(shortBar);
    EXPECT_EQ(shortBar->knobRect(false), (CGRect{88, 5, 14, 14}));

    s.slider->setCell(make<FixedKnobCell>());
    s.slider->setMaxValue(100);
    s.slider->setDoubleValue(20);
    auto drawn = itemsOfKind(s.h.drawnBy(*s.slider), Kind::image);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1].imageName, "tgui-slider");
    EXPECT_EQ(drawn[1].rect, (CGRect{2, 8, 55, 4}));
    EXPECT_EQ(drawn[2].rect, (CGRect{50, 3, 14, 14}));
}

TEST(StyledSliderCell, TheKnobIsDrawnIntoTheRectangleItIsGiven) {
    // Not into the cell's own knob rectangle, in a plain and in a flipped slider alike.
    SliderScene<> plain;
    SliderScene<FlippedSlider> flipped;
    for (NSView* view :
         {static_cast<NSView*>(plain.slider.get()), static_cast<NSView*>(flipped.slider.get())}) {
        SCOPED_TRACE(view->isFlipped() ? "flipped" : "plain");
        auto* cell = dynamic_cast<StyledSliderCell*>(static_cast<NSSlider*>(view)->cell().get());
        ASSERT_TRUE(cell);
        auto drawn = knobDrawnBy(*cell, {120, 2, 14, 14}, {200, 20});
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].imageName, "tgui-slider-handle");
        EXPECT_EQ(drawn[0].rect, (CGRect{120, 2, 14, 14}));
    }
}

TEST(StyledSliderCell, IsAlwaysALinearHorizontalSliderWhateverIsSet) {
    auto cell = make<StyledSliderCell>();
    cell->setSliderType(NSSliderType::circular);
    cell->setVertical(true);
    EXPECT_EQ(cell->sliderType(), NSSliderType::linear);
    EXPECT_FALSE(cell->isVertical());
}

TEST(StyledSlider, WithKeyboardFocusInTheKeyWindowItDrawsTheLibraryRing) {
    struct Case {
        const char* what;
        bool focused, key, enabled;
        bool ring;
    };
    const Case cases[] = {
        {"focused in the key window", true, true, true, true},
        {"focused in a window that is not key", true, false, true, false},
        {"not focused", false, true, true, false},
        {"disabled: it takes no focus", true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderScene s;
        s.slider->setEnabled(c.enabled);
        if (c.focused) {
            EXPECT_EQ(s.h.focus(s.slider), c.enabled);
        }
        if (!c.key)
            s.h.window->resignKeyWindow();
        auto drawn = s.h.drawnBy(*s.slider);
        auto strokes = itemsOfKind(drawn, Kind::stroke);
        auto fills = itemsOfKind(drawn, Kind::fill);
        if (!c.ring) {
            EXPECT_TRUE(strokes.empty());
            continue;
        }
        // Around the whole slider (its cell's focus-ring mask: the frame), inside it.
        const auto colour = StyledSliderCell::classStyle()->focusRingColor();
        ASSERT_EQ(strokes.size(), 1u);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(strokes[0].rect, (CGRect{0, 0, 200, 20}));
        EXPECT_EQ(*strokes[0].color, colour->cgColor());
        EXPECT_EQ(*fills[0].color, colour->withAlphaComponent(0.3)->cgColor());
    }
}

TEST(StyledSliderCell, ABarHalfAPointOffTheGridRoundsAwayFromZero) {
    // 21 points high: the 4-point bar would start at midY − 2, half a point off the grid.
    struct Case {
        const char* what;
        CGFloat originY;
        CGFloat barY;
    };
    const Case cases[] = {
        {"bounds from 0: 8.5 rounds to 9", 0, 9},
        {"bounds from −31: −22.5 rounds to −23", -31, -23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto slider = make<StyledSlider>(CGRect{0, 0, 200, 21});
        slider->setBoundsOrigin({0, c.originY});
        auto* cell = dynamic_cast<StyledSliderCell*>(slider->cell().get());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->barRect(false).minY(), c.barY);
        EXPECT_EQ(cell->barRect(false).height(), 4);
    }
}

TEST(StyledSliderCell, TheKnobStaysOnANarrowBar) {
    // A slider 16 points wide: bar 12, so the knob's x is at most max(12 − 12, 1) = 1:
    // at the minimum it starts at 0, at the maximum (x 2 unclamped) it stops at 1.
    struct Case {
        double value;
        CGFloat x; // NaN: anywhere within [0, 1]
    };
    for (const Case& c : {Case{0, 0}, Case{50, std::nan("")}, Case{100, 1}}) {
        SCOPED_TRACE(c.value);
        auto slider = make<StyledSlider>(CGRect{0, 0, 16, 20});
        slider->setMaxValue(100);
        slider->setDoubleValue(c.value);
        auto* cell = dynamic_cast<StyledSliderCell*>(slider->cell().get());
        CGRect knob = cell->knobRect(false);
        EXPECT_GE(knob.minX(), 0);
        EXPECT_LE(knob.minX(), 1);
        if (!std::isnan(c.x)) {
            EXPECT_EQ(knob.minX(), c.x);
        }
    }
}

TEST(StyledSliderCell, ItsFocusRingMaskDrawsNothing) {
    // The library draws the slider's ring itself; a mask would add the system's ring too.
    SliderScene s;
    auto* cell = dynamic_cast<StyledSliderCell*>(s.slider->cell().get());
    ASSERT_TRUE(cell);
    for (bool bezeled : {false, true}) {
        SCOPED_TRACE(bezeled ? "bezeled" : "plain");
        cell->setBezeled(bezeled);
        auto context = CGContext::makeBitmap({200, 20}, {.recordsDisplayList = true});
        {
            NSGraphicsContext::Scope current(context);
            cell->drawFocusRingMask(s.slider->bounds(), *s.slider);
            s.slider->drawFocusRingMask();
        }
        EXPECT_TRUE(context->displayList().empty());
    }
}

TEST(StyledSliderCell, TheFocusRingMaskIsTheFrameOnlyWhenBezeledOrBordered) {
    // A cell whose drawing rectangle is inset, so that it and the frame differ.
    struct InsetCell : StyledSliderCell {
        CGRect drawingRectForBounds(CGRect bounds) const override { return bounds.insetBy(3, 2); }
    };
    struct Case {
        const char* what;
        bool bezeled, bordered;
        CGRect expected;
    };
    const CGRect frame{0, 0, 200, 20};
    const Case cases[] = {
        {"bezeled: the frame", true, false, frame},
        {"bordered: the frame", false, true, frame},
        {"bezeled and bordered: the frame", true, true, frame},
        {"neither: the drawing rectangle", false, false, {3, 2, 194, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = make<InsetCell>();
        cell->setBezeled(c.bezeled);
        cell->setBordered(c.bordered);
        auto view = make<NSView>(frame);
        EXPECT_EQ(cell->focusRingMaskBounds(frame, *view), c.expected);
    }
}

TEST(StyledSliderCell, TheKnobSitsOnTheBarAndNeverLeftOfZero) {
    struct Case {
        const char* what;
        CGSize size;
        CGPoint boundsOrigin;
        CGRect knob;
    };
    const Case cases[] = {
        // The base knob starts at −50: kept at 0.
        {"bounds from x −50, at the minimum", {200, 20}, {-50, 0}, {0, 3, 14, 14}},
        // 9 high: the bar at round(4.5 − 2) = 3, its centre 5, so the knob at 5 − 7;
        // the slider's centre 4.5 would put it at round(−2.5) = −3.
        {"9 points high: centred on the bar, not the slider", {200, 9}, {0, 0}, {0, -2, 14, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto slider = make<StyledSlider>(CGRect{{0, 0}, c.size});
        slider->setBoundsOrigin(c.boundsOrigin);
        auto* cell = dynamic_cast<StyledSliderCell*>(slider->cell().get());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->knobRect(false), c.knob);
    }
}

TEST(StyledSliderCell, WithoutAGraphicsContextTheBarDrawsNothing) {
    // Flipped or not, in a slider: nothing to draw into, so nothing is touched.
    auto slider = make<StyledSlider>(CGRect{0, 0, 200, 20});
    auto* cell = dynamic_cast<StyledSliderCell*>(slider->cell().get());
    ASSERT_TRUE(cell);
    ASSERT_EQ(NSGraphicsContext::current(), nullptr);
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "not flipped");
        cell->drawBar({2, 8, 196, 4}, flipped);
        EXPECT_EQ(NSGraphicsContext::current(), nullptr);
    }
}

TEST(StyledSliderCell, AKnobDrawnWithoutASliderStillFadesWhenDisabled) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        auto cell = make<StyledSliderCell>();
        cell->setEnabled(enabled);
        auto drawn = knobDrawnBy(*cell, {2, 3, 14, 14}, {20, 20});
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].imageName, "tgui-slider-handle");
        EXPECT_EQ(drawn[0].rect, (CGRect{2, 3, 14, 14}));
        EXPECT_DOUBLE_EQ(drawn[0].alpha, enabled ? 1 : 0.5);
    }
}

TEST(StyledSliderCell, TemplateKnobArtTakesTheControlTextColour) {
    // The knob art marked as a template comes out in the system's control-text colour
    // (white at 0.85), not in the art's own brown.
    auto cell = make<ReshapedArtSliderCell>();
    auto style = cell->styleAs<SliderCellStyle>();
    ASSERT_TRUE(style);
    style->knobImage(StyledControlState::default_)->isTemplate = true;
    auto context = CGContext::makeBitmap({20, 20}, {.origin = CGContext::Origin::topLeft});
    {
        NSGraphicsContext::Scope current(context);
        cell->drawKnob({0, 0, 14, 14});
    }
    const auto pixel = context->makeImage().pixel(7, 8); // the knob's middle
    EXPECT_EQ(pixel.r, 255);
    EXPECT_EQ(pixel.a, 217);
}

TEST(StyledSliderCell, WithoutASliderTheBarIsTheBaseBar) {
    // No control view to centre on: the base cell's bar as it is.
    auto cell = make<StyledSliderCell>();
    EXPECT_EQ(cell->barRect(false), cell->NSSliderCell::barRect(false));
}

TEST(StyledSliderCell, TheBarIsTurnedOverWhenTheCallerSaysFlipped) {
    // The flag, not the slider, decides: a plain slider's cell asked to draw flipped
    // turns the context over the drawing rectangle's height.
    SliderScene s;
    auto* cell = dynamic_cast<StyledSliderCell*>(s.slider->cell().get());
    ASSERT_TRUE(cell);
    auto barDrawn = [&](bool flipped) {
        auto context = CGContext::makeBitmap({200, 20}, {.recordsDisplayList = true});
        {
            NSGraphicsContext::Scope current(context);
            cell->drawBar(CGRect{2, 8, 196, 4}, flipped);
        }
        auto drawn = context->displayItems(Kind::image);
        EXPECT_EQ(drawn.size(), 2u);
        return drawn.empty() ? CGDisplayItem{} : drawn[0];
    };
    const auto plain = barDrawn(false), turned = barDrawn(true);
    EXPECT_EQ(turned.transform.d, -plain.transform.d);
    EXPECT_EQ(turned.transform.ty, plain.transform.ty + plain.transform.d * 20);
}

TEST(StyledSliderCell, TheFillIsAWholePointRectangleAndNeedsASliderToTurn) {
    // The bar goes where it is asked; the fill from the bar's left edge to the knob's
    // centre is made integral. Without a slider the cell has no drawing rectangle to turn
    // over, so a flipped bar is drawn as it is.
    struct Case {
        const char* what;
        bool inSlider;
        CGRect bar;
        bool flipped;
        CGRect fill;
    };
    // At 0 the knob's centre is 7, in the slider and without one.
    const Case cases[] = {
        {"half a point in: the fill widened to whole points",
         true,
         {2.5, 8.25, 196, 4},
         false,
         {2, 8, 5, 5}},
        {"without a slider, flipped: drawn unturned", false, {2, 8, 196, 4}, true, {2, 8, 5, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderScene s;
        s.slider->setDoubleValue(0);
        auto cell = c.inSlider ? std::dynamic_pointer_cast<StyledSliderCell>(s.slider->cell())
                               : make<StyledSliderCell>();
        ASSERT_TRUE(cell);
        auto context = CGContext::makeBitmap(
            {200, 20}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
        {
            NSGraphicsContext::Scope current(context);
            cell->drawBar(c.bar, c.flipped);
        }
        auto drawn = context->displayItems(Kind::image);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[0].rect, c.bar);
        EXPECT_EQ(drawn[1].imageName, "tgui-slider");
        EXPECT_EQ(drawn[1].rect, c.fill);
        EXPECT_EQ(drawn[0].transform.d, 1);
    }
}

TEST(StyledSlider, IntrinsicSizeFromTheFixedWidthAndTheArtwork) {
    struct Case {
        const char* what;
        std::optional<CGFloat> fixedWidth;
        CGSize expected;
        bool plainCell = false;
    };
    const Case cases[] = {
        {"no fixed width: the plain slider's", std::nullopt, {NSView::noIntrinsicMetric, 21}},
        {"wider than the bar art", 150, {150, 14}},
        {"narrower than the bar art: the art's width", 5, {14, 14}},
        {"a plain cell, with no art: the fixed width at the plain height", 150, {150, 21}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto slider = make<StyledSlider>();
        if (c.plainCell)
            slider->setCell(make<NSSliderCell>());
        slider->fixedWidth = c.fixedWidth;
        EXPECT_EQ(slider->intrinsicContentSize(), c.expected);
    }
}

} // namespace
