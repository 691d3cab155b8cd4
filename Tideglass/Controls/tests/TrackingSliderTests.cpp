// The tracking slider: fixed steps by drag or scroll, its callbacks and actions, its
// cursor, its value publisher and its guards against values it cannot hold.

#include "Controls/TrackingSlider.h"

#include "AppKit/NSCursor.h"
#include "Foundation/RunLoop.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// A 20 × 20 slider at (40, 40) of a 100 × 100 key window, recording its callbacks
// and actions in order ("started 0.5", "action 0.51", "complete 0.51").
struct SliderScene {
    // Declared first, so it is built before and destroyed after the slider and harness; its clock
    // is what `drag` advances to set each move's speed.
    RunLoopTestScope scope;
    // The frame's centre is (50, 50) in window points, where `drag` starts.
    std::shared_ptr<TrackingSlider> slider = make<TrackingSlider>(CGRect{40, 40, 20, 20});
    ControlHarness h = ControlHarness::holding(slider, {100, 100});
    std::vector<std::string> log;
    // These hold the subscriptions made in the constructor for as long as the scene lives.
    AnyCancellable actions, clicks;
    SliderScene() {
        // This runs before any callback or subscription is attached, so it adds nothing to the
        // log; the logs expected later begin with "clicked".
        slider->setDoubleValue(0.5);
        slider->onSlideStarted = [this](double v) { note("started", v); };
        slider->onSlideComplete = [this](double v) { note("complete", v); };
        // The value publisher's emissions are logged as "action"; the ordering tests compare these
        // entries with the callbacks around them.
        actions = doubleValuePublisher(slider).sink([this](const double& v) { note("action", v); });
        clicks =
            slider->clicked.sink([this](const std::monostate&) { log.emplace_back("clicked"); });
    }
    // `%g` prints the shortest usual form, so a sum such as 0.5 + 0.01 shows as "0.51" and the
    // expected logs can be written as plain strings.
    void note(const char* what, double v) {
        // 48 bytes holds the longest label with a `%g` number; `snprintf` would cut a longer entry
        // rather than overflow.
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%s %g", what, v);
        log.emplace_back(buffer);
    }
    // A drag from the centre: each move `dy` points (window points, y down) after `dt`
    // seconds, so its speed is |dy| / dt.
    void drag(std::vector<CGFloat> moves, double dt = 0.01, CGFloat dx = 0) {
        CGPoint p{50, 50};
        h.press(p);
        for (CGFloat dy : moves) {
            // Time moves before each move, so a move of −4 after 0.01 s runs at 400 points per
            // second.
            scope.clock().advance(dt);
            p = {p.x + dx, p.y + dy};
            h.drag(p);
        }
        // The release also comes `dt` after the last move.
        scope.clock().advance(dt);
        h.release(p);
    }
};

// Trace of the first case: −4 begins the pan, then −1, −30 and −2 each step once, 0.5 → 0.51 →
// 0.52 → 0.53. The size of a move does not change its step, so −30 still counts as one.
TEST(TrackingSlider, EachFastDragEventStepsByTheIncrementWithinTheRange) {
    struct Case {
        const char* what;
        double start;
        std::vector<CGFloat> moves; // window points, positive downwards
        double expected;
        bool horizontal = false;
        CGFloat dx = 0; // sideways with each move, positive rightwards
        CGFloat increment = 0.01;
    };
    // The first move of 4 points begins the pan (no step); each later one steps.
    const Case cases[] = {
        {"upwards: up by 0.01 per event", 0.5, {-4, -1, -30, -2}, 0.53},
        {"downwards", 0.5, {4, 1, 1}, 0.48},
        {"never above the maximum", 0.995, {-4, -5, -5}, 1},
        {"never below the minimum", 0.005, {4, 5, 5}, 0},
        {"horizontal, rightwards: up", 0.5, {0, 0, 0}, 0.52, true, 4},
        {"horizontal, leftwards: down", 0.5, {0, 0, 0}, 0.48, true, -4},
        {"horizontal, rightwards and upwards: by the sideways part", 0.5, {4, 4, 4}, 0.52, true, 4},
        {"an increment of 0.25, upwards", 0.2, {-4, -1}, 0.45, false, 0, 0.25},
        {"an increment of 0.25, downwards", 0.7, {4, 1}, 0.45, false, 0, 0.25},
    };
    // Each case gets a fresh scene, so no value, log or edit mark carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderScene s;
        // This overrides the 0.5 the scene sets.
        s.slider->setDoubleValue(c.start);
        s.slider->setHorizontalDirection(c.horizontal);
        // With 0.25, start 0.2 and moves {−4, −1}: the first move begins the pan and the second
        // steps once, giving 0.45.
        s.slider->incrementBy = c.increment;
        s.drag(c.moves, 0.01, c.dx);
        // A tolerance is needed because sums of 0.01 are not exact in binary; at the bounds the
        // value clamps, e.g. 0.995 + 0.01 → 1.
        EXPECT_NEAR(s.slider->doubleValue(), c.expected, 1e-9);
        // The edit mark is set once a drag has stepped.
        EXPECT_TRUE(s.slider->valueWasEdited);
    }
}

TEST(TrackingSlider, SlowOrStillDragEventsDoNotStep) {
    struct Case {
        const char* what;
        std::vector<CGFloat> moves;
        double dt;
        CGFloat dx;
        bool horizontal = false;
        // The case's speed must exceed this value for a move to step.
        CGFloat minimumVelocity = 5;
    };
    const Case cases[] = {
        {"4 points per second", {-4, -1, -1}, 0.25, 0},
        {"exactly the threshold", {-4, -1, -1}, 0.2, 0},
        {"sideways only: no vertical velocity", {0, 0, 0}, 0.01, 6},
        {"horizontal, upwards only: no sideways velocity", {-6, -6, -6}, 0.01, 0, true},
        {"100 points per second under a minimum of 150", {-4, -1, -1}, 0.01, 0, false, 150},
        {"no vertical velocity under a minimum of −1: never a step", {0, 0, 0}, 0.01, 6, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderScene s;
        s.slider->setHorizontalDirection(c.horizontal);
        s.slider->minimumPanVelocity = c.minimumVelocity;
        // In the first case, moves of 1 point every 0.25 s run at 4 points per second, below 5. In
        // the second, 1 / 0.2 = 5 exactly, and the threshold itself is not enough.
        s.drag(c.moves, c.dt, c.dx);
        EXPECT_DOUBLE_EQ(s.slider->doubleValue(), 0.5);
        EXPECT_FALSE(s.slider->valueWasEdited);
    }
}

// A tracking slider whose y grows downwards.
using FlippedTrackingSlider = Flipped<TrackingSlider>;

// Moves of +4, +2, +2: the first begins the pan, and each of the other two steps up once, 0.5 →
// 0.52.
TEST(TrackingSlider, TheVelocityIsReadInTheSlidersOwnCoordinates) {
    // A flipped slider's y grows downwards: there a downward drag has a positive
    // vertical velocity, so it steps up.
    RunLoopTestScope scope;
    auto slider = make<FlippedTrackingSlider>(CGRect{40, 40, 20, 20});
    ControlHarness h = ControlHarness::holding(slider, {100, 100});
    slider->setDoubleValue(0.5);
    CGPoint p{50, 50};
    h.press(p);
    for (CGFloat dy : {4, 2, 2}) {
        scope.clock().advance(0.01);
        p.y += dy;
        h.drag(p);
    }
    scope.clock().advance(0.01);
    h.release(p);
    EXPECT_NEAR(slider->doubleValue(), 0.52, 1e-9);
}

TEST(TrackingSlider, AScrollKeepsTheEditMarkUntilTheNextDragBegins) {
    SliderScene s;
    // A positive vertical delta of 3 steps the value up once, which sets the edit mark.
    s.h.scroll({50, 50}, 0, 3);
    EXPECT_TRUE(s.slider->valueWasEdited);
    s.h.press({50, 50});
    s.scope.clock().advance(0.01);
    // Four points up from the centre is enough to begin the pan.
    s.h.drag({50, 46}); // the drag begins: nothing stepped in it yet
    // Beginning a drag clears the mark that the earlier scroll left.
    EXPECT_FALSE(s.slider->valueWasEdited);
    s.scope.clock().advance(0.01);
    s.h.release({50, 46});
}

// The press logs "clicked" before the pan begins. Moves −4, −2, −2: the first begins the pan with
// "started 0.5", and the next two step to 0.51 and 0.52. The release sends the action, so in
// continuous mode 0.52 appears twice.
TEST(TrackingSlider, ActionsAndCallbacksArriveInOrder) {
    struct Case {
        const char* what;
        bool continuous;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"continuous: an action per step and one at the end",
         true,
         {"clicked", "started 0.5", "action 0.51", "action 0.52", "action 0.52", "complete 0.52"}},
        {"not continuous: the action only at the end",
         false,
         {"clicked", "started 0.5", "action 0.52", "complete 0.52"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderScene s;
        s.slider->setContinuous(c.continuous);
        s.drag({-4, -2, -2});
        EXPECT_EQ(s.log, c.expected);
    }
}

// The centre of a 40 × 20 frame is (20, 10) in the slider's own coordinates.
TEST(TrackingSlider, ABegunDragCountsItsTranslationFromTheCentre) {
    // Wider than high, so the centre's x and y differ. The centre is set in the
    // slider's own coordinates, also where y grows downwards.
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "plain");
        RunLoopTestScope scope;
        const CGRect frame{30, 40, 40, 20};
        std::shared_ptr<TrackingSlider> slider =
            flipped ? make<FlippedTrackingSlider>(frame) : make<TrackingSlider>(frame);
        ControlHarness h = ControlHarness::holding(slider, {100, 100});
        h.press({50, 50});
        scope.clock().advance(0.01);
        h.drag({50, 46});
        EXPECT_EQ(slider->panGestureRecognizer()->translation(slider.get()), (CGPoint{20, 10}));
        scope.clock().advance(0.01);
        h.release({50, 46});
    }
}

// The press logs "clicked"; the drag up to y 46 begins the pan, and the drag to y 40 steps once to
// 0.51, which adds no action here.
TEST(TrackingSlider, APanCancelledAfterItBeganStillCompletes) {
    SliderScene s;
    s.h.press({50, 50});
    s.scope.clock().advance(0.01);
    s.h.drag({50, 46});
    // The drag began: its translation starts again from the slider's centre.
    EXPECT_EQ(s.slider->panGestureRecognizer()->translation(s.slider.get()), (CGPoint{10, 10}));
    s.scope.clock().advance(0.01);
    s.h.drag({50, 40});
    // Disabling the recogniser mid-pan cancels it, so the release that follows ends a cancelled
    // pan rather than a finished one.
    s.slider->panGestureRecognizer()->setEnabled(false);
    s.h.release({50, 40});
    // Completed once, without the action; a cancelled pan also counts as a click.
    EXPECT_EQ(s.log,
              (std::vector<std::string>{"clicked", "started 0.5", "clicked", "complete 0.51"}));
    // The mark is cleared by the cancellation, even though the value stayed at 0.51.
    EXPECT_FALSE(s.slider->valueWasEdited);
}

// Only the sign of the delta along the slider's direction matters: +3 and −40 each move one
// increment, and a zero or cross-axis delta moves nothing.
TEST(TrackingSlider, AScrollStepsOnceByTheSignOfItsDelta) {
    struct Case {
        const char* what;
        bool horizontal;
        CGFloat dx, dy;
        bool inverted;
        double expected;
        size_t actions;
    };
    const Case cases[] = {
        {"up", false, 0, 3, false, 0.51, 1},
        {"down a lot: still one step", false, 0, -40, false, 0.49, 1},
        {"a quarter of a point down: a whole step", false, 0, -0.25, false, 0.49, 1},
        {"natural scrolling turns the vertical delta", false, 0, 3, true, 0.49, 1},
        {"a zero delta: nothing", false, 0, 0, false, 0.5, 0},
        {"vertical mode ignores sideways scrolling", false, 5, 0, false, 0.5, 0},
        {"horizontal mode ignores vertical scrolling", true, 0, 5, false, 0.5, 0},
        {"horizontal mode, sideways (never turned)", true, 2, 0, true, 0.51, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SliderScene s;
        s.slider->setHorizontalDirection(c.horizontal);
        s.h.scroll({50, 50}, c.dx, c.dy, true, 0, c.inverted);
        EXPECT_NEAR(s.slider->doubleValue(), c.expected, 1e-9);
        // A scroll adds only an action to the log: no click, started or complete entry, so the
        // log's size is the count of actions.
        EXPECT_EQ(s.log.size(), c.actions);
        EXPECT_EQ(s.slider->valueWasEdited, c.actions > 0);
    }
}

// Trace: currentValue 0.5 shows as 10.5. The scroll stores 10.5 + 0.01 = 10.51, which then shows
// as 20.51. The drag starts at 20.51 and stores 20.52.
TEST(TrackingSlider, StepsAndCallbacksGoThroughTheValueAccessors) {
    // A subclass that shows its value 10 higher and notes what is stored: a step starts
    // from the value shown and is stored through the setter; the callbacks carry the
    // value shown.
    struct ShiftedSlider : TrackingSlider {
        using TrackingSlider::TrackingSlider;
        std::vector<double> stored;
        // The getter adds 10 to the stored field, so every read the slider makes of its own value
        // is shifted.
        double doubleValue() const override { return currentValue + 10; }
        void setDoubleValue(double value) override {
            stored.push_back(value);
            TrackingSlider::setDoubleValue(value);
        }
    };
    RunLoopTestScope scope;
    auto slider = make<ShiftedSlider>(CGRect{40, 40, 20, 20});
    ControlHarness h = ControlHarness::holding(slider, {100, 100});
    // The range is raised so the shifted values, up to 20.52, are not clamped to 1.
    slider->maximumValue = 100;
    // The field is written directly, bypassing the overridden setter, so `stored` stays empty
    // until the first step.
    slider->currentValue = 0.5;
    std::vector<double> started;
    slider->onSlideStarted = [&](double v) { started.push_back(v); };
    h.scroll({50, 50}, 0, 3);
    ASSERT_EQ(slider->stored.size(), 1u);
    EXPECT_DOUBLE_EQ(slider->stored[0], 10.51);
    // The base setter writes `currentValue`, the field the getter reads.
    EXPECT_DOUBLE_EQ(slider->currentValue, 10.51);
    h.press({50, 50});
    scope.clock().advance(0.01);
    h.drag({50, 46}); // begins
    scope.clock().advance(0.01);
    h.drag({50, 44}); // one step up
    scope.clock().advance(0.01);
    h.release({50, 44});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_DOUBLE_EQ(started[0], 20.51);
    ASSERT_EQ(slider->stored.size(), 2u);
    EXPECT_DOUBLE_EQ(slider->stored[1], 20.52);
}

// A target that records the senders of the actions it receives.
struct SenderLog : NSObject {
    std::vector<NSObject*> senders;
    void record(NSObject* sender) { senders.push_back(sender); }
};

TEST(TrackingSlider, ItsActionComesFromTheSliderWithItsExactValue) {
    RunLoopTestScope scope;
    auto slider = make<TrackingSlider>(CGRect{40, 40, 20, 20});
    ControlHarness h = ControlHarness::holding(slider, {100, 100});
    // 0.1 and 0.11 have no exact single-precision form: a float would show.
    slider->setDoubleValue(0.1);
    std::vector<double> published;
    auto values =
        doubleValuePublisher(slider).sink([&](const double& v) { published.push_back(v); });
    h.scroll({50, 50}, 0, 3);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], slider->doubleValue());
    // Exact equality: the published value is the double sum of the value and the increment, with
    // no float round trip.
    EXPECT_EQ(published[0], 0.1 + 0.01);

    auto log = make<SenderLog>();
    slider->setTarget(log);
    slider->setAction(&SenderLog::record);
    // Both a scroll and a drag send the action, and each must name the slider as its sender.
    h.scroll({50, 50}, 0, 3);
    h.dragFromTo({50, 50}, {50, 10}, 6);
    ASSERT_FALSE(log->senders.empty());
    for (NSObject* sender : log->senders)
        EXPECT_EQ(sender, slider.get());
}

// The scroll event reaches what is behind the slider as well.
struct ScrollCounter : NSView {
    using NSView::NSView;
    int scrolls = 0;
    std::function<void()> onScroll; // called as each scroll arrives
    // Counting here shows the slider's scroll reaching the view behind it.
    void scrollWheel(const NSEvent&) override {
        ++scrolls;
        if (onScroll)
            onScroll();
    }
};

// The view behind sees 0.5 on the first scroll and 0.51 on the second: each scroll is passed on
// before the slider steps, and the value ends at 0.52.
TEST(TrackingSlider, PassesEachScrollOnBeforeItSteps) {
    RunLoopTestScope scope;
    auto behind = make<ScrollCounter>(CGRect{0, 0, 100, 100});
    auto slider = make<TrackingSlider>(CGRect{40, 40, 20, 20});
    // The harness holds the view behind, so events reach the slider as its subview.
    behind->addSubview(slider);
    ControlHarness h(behind, {100, 100});
    slider->setDoubleValue(0.5);
    std::vector<double> seen;
    behind->onScroll = [&] { seen.push_back(slider->doubleValue()); };
    h.scroll({50, 50}, 0, 3);
    h.scroll({50, 50}, 0, 3);
    EXPECT_EQ(behind->scrolls, 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0], 0.5);
    EXPECT_DOUBLE_EQ(seen[1], 0.51);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0.52);
}

TEST(TrackingSlider, ADisabledSliderIgnoresDragsAndScrollsButPassesTheScrollOn) {
    RunLoopTestScope scope;
    auto behind = make<ScrollCounter>(CGRect{0, 0, 100, 100});
    auto slider = make<TrackingSlider>(CGRect{40, 40, 20, 20});
    behind->addSubview(slider);
    ControlHarness h(behind, {100, 100});
    slider->setDoubleValue(0.5);
    slider->setEnabled(false);
    int started = 0;
    slider->onSlideStarted = [&](double) { ++started; };
    h.scroll({50, 50}, 0, 3);
    h.dragFromTo({50, 50}, {50, 10}, 6);
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0.5);
    EXPECT_EQ(started, 0);
    // The disabled slider still passes its one scroll to the view behind.
    EXPECT_EQ(behind->scrolls, 1);
}

// The last two cases: when the minimum exceeds the maximum, the minimum wins; a NaN minimum is
// skipped, so −7 is kept and only the maximum of 1 applies.
TEST(TrackingSlider, SettersKeepTheValueInRangeAndGettersSaturate) {
    struct Case {
        const char* what;
        double minimum, maximum, set, expected;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"5 with the default range", 0, 1, 5, 1},
        {"below the minimum", 0, 1, -3, 0},
        {"NaN is ignored", 0, 1, nan, 0.5},
        {"a minimum above the maximum: the minimum", 2, 1, 1.5, 2},
        {"a NaN bound is passed over", nan, 1, -7, -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto slider = make<TrackingSlider>();
        // Setting 0.5 before the bounds gives the NaN case a value to keep.
        slider->setDoubleValue(0.5);
        slider->minimumValue = c.minimum;
        slider->maximumValue = c.maximum;
        slider->setDoubleValue(c.set);
        EXPECT_DOUBLE_EQ(slider->doubleValue(), c.expected);
    }
    auto slider = make<TrackingSlider>();
    // This range is wide enough that the integer checks below are never clamped.
    slider->minimumValue = -1e30;
    slider->maximumValue = 1e30;
    slider->setIntValue(-7);
    EXPECT_EQ(slider->integerValue(), -7);
    slider->setFloatValue(2.9f);
    EXPECT_FLOAT_EQ(slider->floatValue(), 2.9f);
    // 2.9f read as an int truncates to 2.
    EXPECT_EQ(slider->intValue(), 2) << "truncated toward zero";
    // 1e20 is beyond both `int` and `long`, so each getter returns its type's maximum rather than
    // overflowing.
    slider->setDoubleValue(1e20);
    EXPECT_EQ(slider->intValue(), std::numeric_limits<int>::max());
    EXPECT_EQ(slider->integerValue(), std::numeric_limits<long>::max());
    slider->setDoubleValue(-1e20);
    EXPECT_EQ(slider->intValue(), std::numeric_limits<int>::min());
}

TEST(TrackingSlider, IntegerGettersTruncateTowardZeroAndTheIntegerSetterKeepsWideValues) {
    struct Case {
        const char* what;
        double value;
        int asInt;
        long asInteger;
    };
    // Truncation goes toward zero: −2.9 → −2 and −0.5 → 0, never rounding down.
    const Case cases[] = {
        {"2.9", 2.9, 2, 2},
        {"−2.9: toward zero, not down", -2.9, -2, -2},
        {"−0.5", -0.5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto slider = make<TrackingSlider>();
        slider->minimumValue = -10;
        slider->maximumValue = 10;
        slider->setDoubleValue(c.value);
        EXPECT_EQ(slider->intValue(), c.asInt);
        EXPECT_EQ(slider->integerValue(), c.asInteger);
    }
    // A 64-bit integer beyond 32 bits reaches the value whole.
    auto slider = make<TrackingSlider>();
    slider->maximumValue = 1e30;
    // 5,000,000,000 exceeds the 32-bit `int` maximum of 2,147,483,647, but a double holds it
    // exactly, so both reads compare with `EXPECT_EQ`.
    slider->setIntegerValue(5'000'000'000);
    EXPECT_EQ(slider->doubleValue(), 5e9);
    EXPECT_EQ(slider->integerValue(), 5'000'000'000);
}

// No range is set, so the expected 1 and 0 show every setter clamping to the default range of 0 to
// 1.
TEST(TrackingSlider, EverySetterKeepsTheValueInRange) {
    struct Case {
        const char* what;
        std::function<void(TrackingSlider&)> set;
        double expected;
    };
    const Case cases[] = {
        {"a float above the maximum", [](TrackingSlider& s) { s.setFloatValue(5); }, 1},
        {"a float below the minimum", [](TrackingSlider& s) { s.setFloatValue(-2); }, 0},
        {"an int above the maximum", [](TrackingSlider& s) { s.setIntValue(5); }, 1},
        {"an int below the minimum", [](TrackingSlider& s) { s.setIntValue(-3); }, 0},
        {"an integer above the maximum", [](TrackingSlider& s) { s.setIntegerValue(7); }, 1},
        {"an integer below the minimum", [](TrackingSlider& s) { s.setIntegerValue(-7); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto slider = make<TrackingSlider>();
        c.set(*slider);
        EXPECT_DOUBLE_EQ(slider->doubleValue(), c.expected);
    }
}

TEST(TrackingSlider, ShowsItsCursorWhileThePointerIsOverIt) {
    SliderScene s;
    // Clearing the history means it shows only this test's push and pop.
    NSCursor::clearHistory();
    // The pointer starts outside the slider, so the next move is a real entry.
    s.h.move({10, 10});
    s.h.move({50, 50});
    EXPECT_EQ(NSCursor::current(), s.slider->cursor);
    EXPECT_EQ(s.slider->cursor->hotSpot(), (CGPoint{3, 4}));
    // Neither its click nor its pan recogniser holds back a press.
    ASSERT_EQ(s.slider->gestureRecognizers().size(), 2u);
    for (const auto& recogniser : s.slider->gestureRecognizers())
        EXPECT_FALSE(recogniser->delaysPrimaryMouseButtonEvents);
    s.h.move({90, 90});
    // Leaving the slider pops the cursor it pushed on entry.
    EXPECT_EQ(NSCursor::history(), (std::vector<std::string>{"push cursor-trackingslider", "pop"}));
    // The area follows the bounds.
    s.slider->setFrameSize({30, 30});
    ASSERT_TRUE(s.slider->trackingArea);
    EXPECT_EQ(s.slider->trackingAreas().size(), 1u);
    EXPECT_EQ(s.slider->trackingArea->rect(), (CGRect{0, 0, 30, 30}));
    // Entering and leaving, in any window, key or not.
    EXPECT_EQ(s.slider->trackingArea->options(),
              NSTrackingArea::mouseEnteredAndExited | NSTrackingArea::activeAlways);
}

// What is behind the slider sees the enter and exit events it passes on, and notes the
// cursor history at that moment.
struct CursorWitness : NSView {
    using NSView::NSView;
    std::vector<std::string> atEnter, atExit;
    void mouseEntered(const NSEvent&) override { atEnter = NSCursor::history(); }
    void mouseExited(const NSEvent&) override { atExit = NSCursor::history(); }
};

// At entry the history is still empty, and at exit it holds the push but not the pop. So the
// slider passes each enter or exit event on first, and only then pushes or pops its cursor.
TEST(TrackingSlider, PassesEnterAndExitOnBeforeItPushesOrPopsItsCursor) {
    RunLoopTestScope scope;
    auto behind = make<CursorWitness>(CGRect{0, 0, 100, 100});
    auto slider = make<TrackingSlider>(CGRect{40, 40, 20, 20});
    behind->addSubview(slider);
    ControlHarness h(behind, {100, 100});
    NSCursor::clearHistory();
    // The pointer starts outside the slider, so the move to (50, 50) is an entry.
    h.move({10, 10});
    h.move({50, 50});
    EXPECT_EQ(behind->atEnter, std::vector<std::string>{});
    h.move({90, 90});
    EXPECT_EQ(behind->atExit, (std::vector<std::string>{"push cursor-trackingslider"}));
    EXPECT_EQ(NSCursor::history(), (std::vector<std::string>{"push cursor-trackingslider", "pop"}));
}

TEST(TrackingSlider, NeitherMovesTheWindowNorTakesTheKeyboardFocus) {
    SliderScene s;
    EXPECT_FALSE(s.slider->mouseDownCanMoveWindow());
    EXPECT_FALSE(s.slider->acceptsFirstResponder());
    // The harness cannot focus the slider, because it refuses to become first responder.
    EXPECT_FALSE(s.h.focus(s.slider));
}

// Raw 0 maps to horizontal and 1 to vertical; any other raw value, including −1, gives no
// direction.
TEST(TrackingSlider, RawDirections) {
    EXPECT_EQ(TrackingSlider::directionFromRawValue(0),
              TrackingSlider::MovementDirection::horizontal);
    EXPECT_EQ(TrackingSlider::directionFromRawValue(1),
              TrackingSlider::MovementDirection::vertical);
    EXPECT_EQ(TrackingSlider::directionFromRawValue(2), std::nullopt);
    EXPECT_EQ(TrackingSlider::directionFromRawValue(-1), std::nullopt);
}

} // namespace
