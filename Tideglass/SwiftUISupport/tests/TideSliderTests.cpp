// The multi-knob slider: its model (mixed values, snapping, percent, icons, reset,
// notifications, unsafe input), where the track puts fill, knob and ghosts, and drags
// on the view with their callbacks.

#include "SwiftUISupport/TideSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AppKit/NSEvent.h"
#include "Foundation/RunLoop.h"
#include "Styles/TideglassResources.h"
#include "TestSupport/ControlHarness.h"

using namespace Tideglass;
using namespace Tideglass::Testing;
using namespace SwiftUI;

namespace {

// A quiet NaN, fed to setters and starting values to check that the model ignores it or reports
// mixed.
constexpr CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();

// Every model here spans 0 to 10, steps by 3 unless told otherwise and resets to 5, so value v
// lies at 20v on a 200-point track.
std::shared_ptr<TideSliderModel>
model(std::vector<CGFloat> starting, CGFloat increment = 3, bool snap = false,
      SliderIconClickBehaviour icons = SliderIconClickBehaviour::maxMin, CGFloat defaultValue = 5) {
    return std::make_shared<TideSliderModel>(std::move(starting), defaultValue, 0, 10, increment,
                                             snap, icons);
}

// Records the callbacks as "started 5" and the like.
struct Recorder {
    // One string per callback, in call order, formatted with %g so 4.55 reads "4.55" and 3.0 reads
    // "3".
    std::vector<std::string> calls;
    void attach(TideSliderModel& m) {
        m.onSlideStarted = note("started");
        m.onSlideOngoing = note("ongoing");
        m.onSlideComplete = note("complete");
    }
    // Returns a callback that records this label and the value it was called with.
    std::function<void(double)> note(const char* what) {
        return [this, what](double v) {
            char text[48];
            std::snprintf(text, sizeof text, "%s %g", what, v);
            calls.push_back(text);
        };
    }
};

TEST(TideSliderModel, StartingValuesGiveOneValueOnlyWhenTheyAgree) {
    struct Case {
        const char* what;
        std::vector<CGFloat> starting;
        std::optional<CGFloat> value;
    };
    const Case cases[] = {
        {"all equal", {3, 3, 3}, 3},
        {"one value", {7}, 7},
        {"differing", {3, 4}, std::nullopt},
        {"a smaller one after", {4, 3}, std::nullopt},
        {"none", {}, std::nullopt},
        {"the first and last agree, not the middle", {3, 4, 3}, std::nullopt},
        {"not a number", {nan}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = model(c.starting);
        // A model has one value only when every starting value is equal and a number; otherwise
        // value and percent are both empty.
        EXPECT_EQ(m->value(), c.value);
        EXPECT_EQ(m->percent().has_value(), c.value.has_value());
    }
}

TEST(TideSliderModel, SnapsToTheIncrementWithinTheRange) {
    struct Case {
        CGFloat increment, v, snapped;
    };
    // With increment 3: 7.4 / 3 ≈ 2.47 rounds to 2, giving 6; 10.6 / 3 ≈ 3.53 gives 12, clamped to
    // 10; -2 gives -3, clamped to 0; 1.5 / 3 = 0.5 rounds away from zero to 1, giving 3.
    const Case cases[] = {
        {3, 7.4, 6},    {3, 9.9, 9}, {3, 10.6, 10},
        {3, -2, 0},     {3, 1.5, 3}, // halves away from zero
        {0, 7.4, 7.4},               // no increment: no snapping
        {-3, 7.4, 7.4},              // nor a negative one
        {0, 12, 10},                 // still within the range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "increment " << c.increment << ", " << c.v);
        // Empty starting values: snapping does not depend on the model's own value.
        auto m = model({}, c.increment);
        EXPECT_DOUBLE_EQ(m->snapped(c.v), c.snapped);
    }
}

TEST(TideSliderModel, PercentAndValueSettersKeepTheArithmeticSafe) {
    auto m = model({4});
    // 4 in 0…10 is 0.4.
    EXPECT_DOUBLE_EQ(*m->percent(), 0.4);
    // A fraction stays within 0…1 whatever the value.
    struct Case {
        CGFloat value, fraction;
    };
    for (const Case& c : {Case{-5, 0}, Case{0, 0}, Case{2.5, 0.25}, Case{10, 1}, Case{15, 1}}) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(m->fraction(c.value), c.fraction);
    }
    // A percent beyond 0…1 is clamped: 1.5 gives the maximum 10, and -1 gives the minimum 0.
    m->setPercent(1.5);
    EXPECT_EQ(m->value(), 10);
    m->setPercent(-1);
    EXPECT_EQ(m->value(), 0);
    // NaN through either setter leaves the value at its last, 0.
    m->setPercent(nan);
    m->setValue(nan);
    EXPECT_EQ(m->value(), 0) << "NaN is ignored";
    // An empty percent makes the value mixed.
    m->setPercent(std::nullopt);
    EXPECT_EQ(m->value(), std::nullopt);

    // NaN bounds are ignored, leaving 0 and 10.
    m->setMinimumValue(nan);
    m->setMaximumValue(nan);
    EXPECT_EQ(m->minimumValue(), 0);
    EXPECT_EQ(m->maximumValue(), 10);
    m->setMinimumValue(20); // above the maximum: clamps take the minimum
    EXPECT_EQ(m->clamped(15), 20);
    EXPECT_EQ(m->snapped(15), 20);
    // Half of a 20…10 range still gives 20, the minimum winning every clamp.
    m->setPercent(0.5);
    EXPECT_EQ(m->value(), 20);
    m->setMaximumValue(20);
    EXPECT_EQ(m->fraction(20), 0) << "an empty range's fraction is 0, not NaN";
}

TEST(TideSliderModel, IconsAndResetCallOnlyTheCompleteCallback) {
    using B = SliderIconClickBehaviour;
    struct Case {
        const char* what;
        std::vector<CGFloat> starting;
        B behaviour;
        std::function<void(TideSliderModel&)> act;
        CGFloat value;
    };
    // maxMin icons jump to the ends. Increment icons step by 3 and clamp: 4 + 3 = 7, 9 + 3 = 12
    // becomes 10, 1 - 3 = -2 becomes 0, and a mixed {1, 2} steps down from the default 5 to 2.
    const Case cases[] = {
        {"left to the minimum", {4}, B::maxMin, [](auto& m) { m.leftIconClicked(); }, 0},
        {"right to the maximum", {4}, B::maxMin, [](auto& m) { m.rightIconClicked(); }, 10},
        {"right steps up", {4}, B::increment, [](auto& m) { m.rightIconClicked(); }, 7},
        {"right stops at the maximum",
         {9},
         B::increment,
         [](auto& m) { m.rightIconClicked(); },
         10},
        {"left on a mixed model steps from the default",
         {1, 2},
         B::increment,
         [](auto& m) { m.leftIconClicked(); },
         2},
        {"left never goes below the minimum",
         {1},
         B::increment,
         [](auto& m) { m.leftIconClicked(); },
         0},
        {"reset to the default", {1, 2}, B::maxMin, [](auto& m) { m.resetToDefault(); }, 5},
        {"reset to an equal value still completes",
         {5},
         B::maxMin,
         [](auto& m) { m.resetToDefault(); },
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = model(c.starting, 3, false, c.behaviour);
        Recorder r;
        r.attach(*m);
        c.act(*m);
        EXPECT_EQ(m->value(), c.value);
        // Exactly one call, and it must be complete, with no started or ongoing, even when a reset
        // leaves 5 at 5.
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].rfind("complete", 0), 0u) << r.calls[0];
    }
}

TEST(TideSliderModel, NotifiesOnlyWhenAValueChanges) {
    auto m = model({4});
    struct Step {
        const char* what;
        std::function<void()> change;
        bool notifies;
    };
    // The steps share one model and run in order, so "mixed again" starts from the mixed state the
    // step before left.
    const Step steps[] = {
        {"the same value", [&] { m->setValue(4); }, false},
        {"another value", [&] { m->setValue(5); }, true},
        {"mixed", [&] { m->setValue(std::nullopt); }, true},
        {"mixed again", [&] { m->setValue(std::nullopt); }, false},
        {"the same snap", [&] { m->setSnap(false); }, false},
        {"a new increment", [&] { m->setIncrementBy(2); }, true},
        {"the same starting values", [&] { m->setStartingValues({4}); }, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        int notified = 0;
        // Reading value, snap, incrementBy and startingValues registers all four for one change
        // notice.
        auto tracking = withObservationTracking(
            [&] {
                m->value();
                m->snap();
                m->incrementBy();
                m->startingValues();
            },
            [&] { ++notified; });
        s.change();
        tracking.cancel(); // one that did not fire ends with its step
        EXPECT_EQ(notified, s.notifies ? 1 : 0);
    }
}

TEST(TideSliderTrack, PlacesFillKnobAndGhostsByWidthAndModel) {
    // On a 200-point track a value v sits at 20v. The 16-point knob's centre stays 8 from each
    // end, so 0.2, at 4, puts the knob at 8 with a fill of 16, and 10 puts it at 192 with a fill
    // of 200.
    struct Case {
        const char* what;
        std::vector<CGFloat> starting;
        CGFloat w;
        CGFloat fill, knob;
        double opacity;
        std::vector<CGFloat> ghosts; // of indices 1…4 that exist
    };
    // Mixed values draw no fill and a 0.3-opaque knob at the first value (2 → 40), with ghosts at
    // the others (5 → 100, 8 → 160). Six values, more than maxKnobs, give a full fill, a knob at
    // opacity 0 and no ghosts. Tracks of 10 or 0 points put knob and fill at 0, while 13 centres
    // the knob at 6.5.
    const Case cases[] = {
        {"a value", {5}, 200, 100, 100, 1, {}},
        {"a value near the start", {0.2}, 200, 16, 8, 1, {}},
        {"a value at the end", {10}, 200, 200, 192, 1, {}},
        {"three mixed values", {2, 5, 8}, 200, 0, 40, 0.3, {100, 160}},
        {"five mixed values: the most knobs", {1, 2, 3, 4, 5}, 200, 0, 20, 0.3, {40, 60, 80, 100}},
        {"six mixed values", {1, 2, 3, 4, 5, 6}, 200, 200, 20, 0, {}},
        {"mixed, none", {}, 200, 0, 8, 0.3, {}},
        {"a narrow track", {5}, 10, 0, 0, 1, {}},
        {"a narrow mixed track", {2, 5, 8}, 10, 0, 0, 0.3, {}},
        {"no track", {5}, 0, 0, 0, 1, {}},
        {"13 wide keeps the knob inside", {10}, 13, 13, 6.5, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = model(c.starting);
        const TideSliderTrack t{*m, c.w};
        EXPECT_DOUBLE_EQ(t.fillWidth(), c.fill);
        EXPECT_DOUBLE_EQ(t.knobX(), c.knob);
        EXPECT_DOUBLE_EQ(t.knobOpacity(), c.opacity);
        std::vector<CGFloat> ghosts;
        // Collects every ghost index below maxKnobs that has a position.
        for (int i = 1; i < TideSliderTrack::maxKnobs; ++i)
            if (auto x = t.ghostX(i))
                ghosts.push_back(*x);
        EXPECT_EQ(ghosts, c.ghosts);
    }
    auto m = model({5});
    const TideSliderTrack t{*m, 200};
    // position maps a point to a place on the track. Inside the end zones it goes to 0 or the full
    // width, below 0 it clamps to 0, and elsewhere it adds the grab offset: 100 + 5 = 105.
    EXPECT_EQ(t.position(5, 0), 0) << "the start's end zone";
    EXPECT_EQ(t.position(195, 0), 200) << "the end's end zone";
    EXPECT_EQ(t.position(-30, 0), 0);
    EXPECT_EQ(t.position(100, 5), 105) << "the grab offset";
}

// Drags straight on the track, without a window: the callbacks' order in every path.
TEST(TideSliderDrag, CallbacksBalanceInEveryPath) {
    struct Move {
        CGFloat x;
        bool shift = false;
    };
    // Each case presses at the first x and moves through the rest, with the translation measured
    // from the press, then ends the drag.
    struct Case {
        const char* what;
        std::vector<CGFloat> starting;
        bool snap;
        CGFloat w;
        std::vector<Move> moves; // the first is the press
        std::vector<std::string> calls;
        std::optional<CGFloat> value;
    };
    // A press at 40 is far from the knob at 100, so it jumps to 40 / 20 = 2 and reports started 2.
    // 91 lies one point left of the knob's box (92…108) and jumps to 4.55, and 7 and 193 fall in
    // the end zones. With snap, 40 → 2 snaps to 3, 45 and 80 still snap to 3 and call nothing, and
    // 130 → 6.5 snaps to 6. Without snap, a repeated 60 calls ongoing 3 twice.
    const Case cases[] = {
        {"a press jumps and drags follow",
         {5},
         false,
         200,
         {{40}, {60}, {60}},
         {"started 2", "ongoing 3", "ongoing 3", "complete 3"},
         3},
        {"a press just beside the knob's 16-point box jumps",
         {5},
         false,
         200,
         {{91}},
         {"started 4.55", "complete 4.55"},
         4.55},
        {"a press in the start zone sets the minimum",
         {5},
         false,
         200,
         {{7}},
         {"started 0", "complete 0"},
         0},
        {"a press in the end zone sets the maximum",
         {5},
         false,
         200,
         {{193}},
         {"started 10", "complete 10"},
         10},
        {"snapping: unchanged values call nothing",
         {5},
         true,
         200,
         {{40}, {45}, {80}, {130}},
         {"started 3", "ongoing 6", "complete 6"},
         6},
        {"Shift snaps a free slider",
         {5},
         false,
         200,
         {{40}, {41, true}, {50, true}, {130, true}},
         {"started 2", "ongoing 3", "ongoing 6", "complete 6"},
         6},
        {"a grabbed mixed knob starts once it gives a value",
         {2, 8},
         false,
         200,
         {{41}, {51}, {61}, {71}},
         {"started 3", "ongoing 3.5", "complete 3.5"},
         3.5},
        {"a mixed knob grabbed and let go calls nothing",
         {2, 8},
         false,
         200,
         {{41}},
         {},
         std::nullopt},
        {"a track 0 wide ignores the drag", {5}, false, 0, {{0}, {10}}, {}, 5},
    };
    // In the mixed {2, 8} case the knob stands at 40, so a press at 41 grabs it one point right of
    // centre. Nothing is reported until the summed movement reaches 20 at 61, where 60 gives
    // started 3, then 71 gives 3.5. Shift snaps a free slider: 41 → 2.05 gives 3, and 50 → 2.5
    // stays at 3 and calls nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = model(c.starting, 3, c.snap);
        Recorder r;
        r.attach(*m);
        TideSliderDrag drag;
        const CGFloat start = c.moves.front().x;
        for (const auto& move : c.moves)
            drag.changed(*m, c.w, {move.x, 12}, {move.x - start, 0}, move.shift);
        // ended is always called, so every path that started must also complete, and the drag must
        // not be left dragging.
        drag.ended(*m);
        EXPECT_EQ(r.calls, c.calls);
        EXPECT_EQ(m->value(), c.value);
        EXPECT_FALSE(drag.isDragging);
        // No callback may report NaN, which %g prints as nan.
        for (const auto& call : r.calls)
            EXPECT_FALSE(call.find("nan") != std::string::npos) << call;
    }
}

TEST(TideSliderDrag, AKnobGrabbedOffCentreHoldsForTwentyPoints) {
    auto m = model({5}); // the knob at 100 on a 200-point track
    Recorder r;
    r.attach(*m);
    TideSliderDrag drag;
    drag.changed(*m, 200, {105, 12}, {0, 0}, false); // 5 right of the centre
    // The offset is the knob's centre minus the press point, 100 - 105 = -5, and the press leaves
    // the value alone.
    EXPECT_EQ(drag.xDragOffset, -5);
    EXPECT_EQ(m->value(), 5);
    // 2 points per event: the summed translations reach 20 at the fourth event.
    std::vector<std::optional<CGFloat>> values;
    for (int i = 1; i <= 4; ++i) {
        // Translations 2, 4, 6 and 8 sum to 20 at the fourth event, where 113 - 5 = 108 gives 5.4.
        drag.changed(*m, 200, {105 + 2.0 * i, 12}, {2.0 * i, 0}, false);
        values.push_back(m->value());
    }
    EXPECT_EQ(values, (std::vector<std::optional<CGFloat>>{5, 5, 5, 5.4}));
    EXPECT_EQ(drag.xDistanceDragged, 20);
    // started comes on the press with the current 5; the held events call nothing until the value
    // moves.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"started 5", "ongoing 5.4"}));
}

TEST(TideSliderDrag, APressInTheKnobsBoxHoldsItUntilTheDragHasGoneTwentyPointsEitherWay) {
    // The knob at 100 on a 200-point track (value 5); its box 16 wide and 24 high.
    struct Press {
        const char* what;
        CGPoint at;
        std::optional<CGFloat> value; // after the press
    };
    // The box spans 92…108 across and the whole 24-point row down, so 107 and a press at y 22 grab
    // the knob, while 109 jumps to 109 / 20 = 5.45.
    const Press presses[] = {
        {"7 right of the centre: in the box", {107, 12}, 5},
        {"low in the 24-point row: in the box", {104, 22}, 5},
        {"9 right of the centre: the value jumps", {109, 12}, 5.45},
    };
    for (const auto& c : presses) {
        SCOPED_TRACE(c.what);
        auto m = model({5});
        TideSliderDrag drag;
        drag.changed(*m, 200, c.at, {0, 0}, false);
        EXPECT_EQ(m->value(), c.value);
    }

    struct Drag {
        const char* what;
        CGFloat pressX;
        std::vector<CGFloat> xs; // later events; the translation is x − pressX
        std::vector<std::optional<CGFloat>> values;
    };
    // Summed translations 2 + 4 + 6 + 7 = 19 still hold; adding 9 passes 20, and 114 - 5 = 109
    // gives 5.45. Leftwards, 2 + 4 + 6 + 8 reaches 20 at 97, and 97 - 5 = 92 gives 4.6. Grabbed at
    // 100 the offset is 0, and the knob follows 102 to 5.1 at once.
    const Drag drags[] = {
        {"19 points summed: still held", 105, {107, 109, 111, 112, 114}, {5, 5, 5, 5, 5.45}},
        {"leftwards counts as far", 105, {103, 101, 99, 97}, {5, 5, 5, 4.6}},
        {"grabbed at its centre: follows at once", 100, {102}, {5.1}},
    };
    for (const auto& c : drags) {
        SCOPED_TRACE(c.what);
        auto m = model({5});
        TideSliderDrag drag;
        drag.changed(*m, 200, {c.pressX, 12}, {0, 0}, false);
        std::vector<std::optional<CGFloat>> values;
        for (CGFloat x : c.xs) {
            drag.changed(*m, 200, {x, 12}, {x - c.pressX, 0}, false);
            values.push_back(m->value());
        }
        ASSERT_EQ(values.size(), c.values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(*values[i], *c.values[i], 1e-9) << "event " << i + 1;
    }

    // A grab and its distance last one drag: the next press lands where it is.
    auto m = model({5});
    TideSliderDrag drag;
    drag.changed(*m, 200, {105, 12}, {0, 0}, false);
    // A 40-point translation passes the hold at once: 145 - 5 = 140 gives 7.
    drag.changed(*m, 200, {145, 12}, {40, 0}, false);
    EXPECT_EQ(m->value(), 7);
    drag.ended(*m);
    EXPECT_EQ(drag.xDragOffset, 0);
    EXPECT_EQ(drag.xDistanceDragged, 0);
    // With offset and distance cleared by ended, a press at 40 is away from the knob at 140 and
    // jumps to 2.
    drag.changed(*m, 200, {40, 12}, {0, 0}, false);
    EXPECT_EQ(m->value(), 2);
}

// ---- On a window

// A slider in a 240 × 24 window; the track's rectangle found from a full fill.
struct SliderScene {
    RunLoopTestScope scope;
    std::shared_ptr<TideSliderModel> m;
    Recorder r;
    ControlHarness h;
    CGRect track;
    // The model starts at 10 so the fill covers the whole track and its clips give the track's
    // rectangle; only then are the test's starting values applied.
    explicit SliderScene(std::vector<CGFloat> starting)
        : m(model({10})),
          h(AnyView(TideSlider(m, Image(TideglassResources::image("organiser-icon-star-empty")),
                               Image(TideglassResources::image("organiser-icon-star")))),
            {240, 24}) {
        h.turn();
        // The fill is drawn in three clipped pieces (its ends keep their shape): their
        // clips together are the whole fill, here the whole track.
        const auto drawn = h.drawn();
        // A clip followed directly by the fill image is one of the fill's pieces; their union is
        // the track.
        for (size_t i = 0; i + 1 < drawn.size(); ++i)
            if (drawn[i].kind == CGDisplayItem::Kind::clip &&
                drawn[i + 1].imageName == "tgui-customslider-on")
                track = track.isEmpty() ? drawn[i].rect : track.unionWith(drawn[i].rect);
        m->setStartingValues(starting);
        // A throwaway model with the same starting values yields their single value, or none when
        // they differ, and the scene's model takes it.
        m->setValue(TideSliderModel(starting, 0, 0, 1, 1, false, {}).value());
        // The recorder is attached after the setup, so setting the values is not recorded.
        r.attach(*m);
        h.turn();
    }
    // A point x along the track at its vertical middle, in the harness's coordinates.
    CGPoint at(CGFloat x) const { return {track.minX() + x, track.midY()}; }
};

TEST(TideSlider, TheViewDrawsTheTrackAndADragCallsBackInOrder) {
    SliderScene s({5});
    // Between the 14-point icons, 2 points in from each end of the 240-point row and a
    // row's spacing (8) from each icon.
    EXPECT_NEAR(s.track.minX(), 2 + 14 + 8, 0.5);
    EXPECT_NEAR(s.track.width(), 240 - 2 * (2 + 14 + 8), 0.5);
    auto knob = s.h.image("tgui-customslider-handle");
    ASSERT_TRUE(knob);
    // Value 5 on the 192-point track puts the knob at its middle, 24 + 96 = 120.
    EXPECT_NEAR(knob->rect.midX(), s.track.minX() + s.track.width() / 2, 0.5);
    // The knob's centre 12 points down the track, the middle of the 24-point row.
    EXPECT_NEAR(knob->rect.midY(), 12, 0.5);
    // 20 points along is far from the knob at 96, so the press jumps the value and shows the held
    // artwork.
    s.h.press(s.at(20));
    EXPECT_TRUE(s.h.image("tgui-customslider-handle-down")) << "the knob is held";
    // 2 points from the end falls in the end zone, so the drag reaches the maximum 10.
    s.h.drag(s.at(s.track.width() - 2));
    s.h.release(s.at(s.track.width() - 2));
    ASSERT_EQ(s.r.calls.size(), 3u);
    // Only the prefix of started is checked, as its value depends on the measured track.
    EXPECT_EQ(s.r.calls[0].rfind("started", 0), 0u);
    EXPECT_EQ(s.r.calls[1], "ongoing 10");
    EXPECT_EQ(s.r.calls[2], "complete 10");
    // After release the knob is back to its normal artwork.
    EXPECT_TRUE(s.h.image("tgui-customslider-handle"));
}

TEST(TideSlider, TheEndIconsSetTheEndsAndTheBezelReachesTheRowsEdges) {
    SliderScene s({5});
    // The text-field art behind the whole row, 2 points beyond it on either side: its
    // margin, so that the bezel's edge is the row's.
    auto bezel = s.h.image("tgui-textfield");
    ASSERT_TRUE(bezel);
    EXPECT_NEAR(bezel->rect.minX(), -2, 0.5);
    EXPECT_NEAR(bezel->rect.width(), 244, 0.5);
    struct Case {
        const char* what;
        CGPoint at;
        CGFloat value;
    };
    // The 14-point icons start 2 points in from each edge, so their centres are at 9 and 231; with
    // maxMin icons they give 0 and 10.
    const Case cases[] = {{"left icon: the minimum", {2 + 7, 12}, 0},
                          {"right icon: the maximum", {240 - 2 - 7, 12}, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.h.click(c.at);
        EXPECT_EQ(s.m->value(), c.value);
    }
    // Icon clicks report only complete, one per click.
    EXPECT_EQ(s.r.calls, (std::vector<std::string>{"complete 0", "complete 10"}));
}

TEST(TideSlider, GhostKnobsShowMixedValuesAndAnOptionClickResets) {
    SliderScene s({2, 5, 8});
    auto knobs = s.h.items(CGDisplayItem::Kind::image);
    int translucent = 0;
    // The main knob and the ghosts share the handle artwork; an alpha of 0.3 marks those of a
    // mixed model.
    for (const auto& item : knobs)
        if (item.imageName == "tgui-customslider-handle" && std::abs(item.alpha - 0.3) < 1e-9)
            ++translucent;
    EXPECT_EQ(translucent, 3) << "the main knob and two ghosts";
    // Option-clicking the track resets to the default 5, where a plain press at 100 of 192 points
    // would set about 5.2, and it reports only complete.
    s.h.click(s.at(100), NSEvent::option);
    EXPECT_EQ(s.m->value(), 5);
    EXPECT_EQ(s.r.calls, (std::vector<std::string>{"complete 5"})) << "no drag started";
}

} // namespace
