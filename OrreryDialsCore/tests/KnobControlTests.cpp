// The knob driven by mouse events through a window: begin / change / end of a drag
// through both mappings, the minimum distance, resets, indexed steps, the frame that
// follows the value, and a drag cut short.

#include "KnobControl.h"
#include "KnobMapping.h"
#include "TestSupport/ControlHarness.h"
#include "TestSupport/ParameterRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Orrery;
using namespace Orrery::Testing;
using namespace OrreryDials;
using namespace Tideglass;
using namespace Tideglass::Testing;

using namespace SwiftUI;

namespace {

using Unit = AudioUnitParameterUnit;
using Event = ParameterRecorder::Event;
using Writes = std::vector<ParameterRecorder::Write>;

// A 60 × 280 knob at the top-left of the window, whose frame number is its identifier;
// it turns by the dials' 0.005 per point, has their 51 frames and starts after their 6
// points unless told otherwise.
AnyView knob(const ParameterRecorder& rec, float dragScale = 0.005f, int frames = 51,
             CGFloat minDrag = 6) {
    // The arguments after the binding are, in order, the minimum distance, the value change per
    // point, the frame count and the closure that draws a frame. The 200 × 300 frame pins the
    // knob's view to the window's top-left, so the harness's points land on it.
    return KnobControl(rec.binding(), minDrag, dragScale, frames,
                       [](int frame) {
                           // Each frame carries its own number as its identifier, which is how
                           // shownFrame tells which frame is on screen.
                           return Color::gray().frame(60, 280).accessibilityIdentifier(
                               "frame " + std::to_string(frame));
                       })
        .frame(200, 300, Alignment::topLeading());
}

// Returns the first frame from 1 to 51 that the view graph holds, or 0 if none does. Frames above
// 51 are never looked for.
int shownFrame(ControlHarness& hosted) {
    for (int i = 1; i <= 51; ++i)
        if (hosted.host->graph().find("frame " + std::to_string(i)))
            return i;
    return 0;
}

// A percent parameter over 0...100 that maps linearly. With the knob's 0.005 per point, each point
// of travel moves it by 0.5.
std::shared_ptr<AudioParameter> linear(float value = 50) {
    return AudioParameter::create(0, "mix", "Mix", Unit::percent, {0, 100}, value);
}

// The fixture keeps a RunLoopTestScope alive for the whole of each test.
struct Knob : ::testing::Test {
    RunLoopTestScope scope;
};

// Travel counts from where the drag began (y 94), not from the press. Linear case: 10 points up is
// 50 + 0.05 × 100 = 55, and 20 points down from there is 45. Logarithmic case: 632.456 sits at
// 0.5, so the same moves give 0.55 and 0.45, and each is mapped back as 20 × 1000^position.
TEST_F(Knob, AVerticalDragIsOneEditThroughEitherMapping) {
    struct Case {
        const char* name;
        std::shared_ptr<AudioParameter> param;
        float up10, down20; // after 10 points up, then 20 points down
    } cases[] = {
        {"linear", linear(50), 55, 45},
        {"logarithmic",
         AudioParameter::create(9, "lowCut", "Low Cut", Unit::hertz, {20, 20000}, 632.456f,
                                ValueIncrement::logarithmic()),
         20 * std::pow(1000.0f, 0.55f), 20 * std::pow(1000.0f, 0.45f)},
    };
    for (const auto& c : cases) {
        ParameterRecorder rec(c.param);
        const float start = rec.param->value.peek();
        ControlHarness hosted(knob(rec), {200, 300});
        hosted.press({30, 100});
        hosted.drag({30, 94}); // the drag begins: no change yet
        // The edit mark is already set once the 6 points are covered, before any value has been
        // written.
        EXPECT_TRUE(rec.param->isBeingInteractivelyEdited.peek());
        hosted.drag({30, 84});
        hosted.drag({30, 104});
        EXPECT_TRUE(rec.param->isBeingInteractivelyEdited.peek());
        hosted.release({30, 104});
        EXPECT_FALSE(rec.param->isBeingInteractivelyEdited.peek());
        // Four writes are expected: a touch at the start value, one value for each later drag, and
        // a release.
        ASSERT_EQ(rec.writes.size(), 4u) << c.name;
        EXPECT_EQ(rec.writes[0], (ParameterRecorder::Write{Event::touch, start})) << c.name;
        EXPECT_EQ(rec.writes[1].event, Event::value);
        EXPECT_NEAR(rec.writes[1].value, c.up10, c.up10 * 1e-4) << c.name;
        EXPECT_EQ(rec.writes[2].event, Event::value);
        EXPECT_NEAR(rec.writes[2].value, c.down20, c.down20 * 1e-4) << c.name;
        EXPECT_EQ(rec.writes[3].event, Event::release);
        // The release repeats the last value sent; it does not compute a new one.
        EXPECT_EQ(rec.writes[3].value, rec.writes[2].value);
    }
}

// Ten points up from 50 on 0...100 move the value by 10 × scale × 100: 0.005 gives 55, 0.01 gives
// 60 and 0.002 gives 52.
TEST_F(Knob, EachPointOfTravelMovesByTheScaleFactor) {
    struct Case {
        const char* name;
        float scale;
        float up10; // after 10 points up from 50 of 0...100
    } cases[] = {
        {"0.005 per point", 0.005f, 55},
        {"0.01 per point", 0.01f, 60},
        {"0.002 per point", 0.002f, 52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterRecorder rec(linear(50));
        ControlHarness hosted(knob(rec, c.scale), {200, 300});
        hosted.press({30, 100});
        hosted.drag({30, 94}); // begins
        hosted.drag({30, 84});
        // The two writes are the touch from the begin and one value; the release is sent after the
        // check so it stays out of the count.
        ASSERT_EQ(rec.writes.size(), 2u);
        EXPECT_NEAR(rec.writes[1].value, c.up10, 1e-3);
        hosted.release({30, 84});
    }
}

// The value mirror only catches up on a turn of the main queue, so each change is built on the
// knob's own running value. Sending 60 after 55 shows it does not re-read a stale 50.
TEST_F(Knob, TheEndCarriesTheLastValueSentEvenBeforeTheMirrorCatchesUp) {
    ParameterRecorder rec(linear(50));
    ControlHarness hosted(knob(rec), {200, 300});
    // Events back to back, with no turn of the main queue in between.
    auto send = [&](NSEvent::Type type, CGFloat y) {
        // The point is converted to window coordinates, the form a mouse event carries, and the
        // event goes straight to the window without any turn of the queue.
        hosted.window->sendEvent(
            NSEvent::mouse(type, hosted.host->convertToView(CGPoint{30, y}, nullptr)));
    };
    send(NSEvent::Type::leftMouseDown, 100);
    send(NSEvent::Type::leftMouseDragged, 94);
    send(NSEvent::Type::leftMouseDragged, 84);
    send(NSEvent::Type::leftMouseDragged, 74);
    send(NSEvent::Type::leftMouseUp, 74);
    const Writes expected{
        {Event::touch, 50}, {Event::value, 55}, {Event::value, 60}, {Event::release, 60}};
    ASSERT_EQ(rec.writes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rec.writes[i].event, expected[i].event) << i;
        EXPECT_NEAR(rec.writes[i].value, expected[i].value, 1e-4) << i;
    }
    // Only after a turn does the parameter's own value show the 60 sent.
    hosted.turn();
    EXPECT_NEAR(rec.param->value.peek(), 60, 1e-4);
}

// Both drag points lie 5 points from the press (0, −5 and 3, −4), which is inside the 6-point
// minimum, so no touch is sent. A plain click neither resets nor marks an edit.
TEST_F(Knob, NothingHappensBeforeTheMinimumDistanceAndAPlainClickDoesNothing) {
    ParameterRecorder rec(linear());
    ControlHarness hosted(knob(rec), {200, 300});
    hosted.press({30, 30});
    hosted.drag({30, 25});
    hosted.drag({33, 26});
    EXPECT_TRUE(rec.writes.empty());
    hosted.release({30, 25});
    EXPECT_TRUE(rec.writes.empty());
    hosted.click({30, 30});
    EXPECT_TRUE(rec.writes.empty());
    EXPECT_FALSE(rec.param->isBeingInteractivelyEdited.peek());
}

// The three cases straddle the threshold: 8 points pass a 6-point minimum, 8 points fail a
// 12-point minimum, and 14 points pass it.
TEST_F(Knob, TheDragStartsAfterTheCallersMinimumDistance) {
    struct Case {
        const char* name;
        CGFloat minDrag, travel;
        bool begins;
    } cases[] = {
        {"6 points: 8 points of travel begin it", 6, 8, true},
        {"12 points: 8 points of travel do nothing", 12, 8, false},
        {"12 points: 14 points of travel begin it", 12, 14, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterRecorder rec(linear(50));
        ControlHarness hosted(knob(rec, 0.005f, 51, c.minDrag), {200, 300});
        hosted.press({30, 100});
        hosted.drag({30, 100 - c.travel});
        // A drag that begins writes only the touch, at the unchanged 50. The point where it begins
        // counts as zero travel.
        EXPECT_EQ(rec.writes, (c.begins ? Writes{{Event::touch, 50}} : Writes{}));
        hosted.release({30, 100 - c.travel});
    }
}

// Each reset is a single value write of 50, with no touch or release around it. A plain click
// leaves the 80 in place.
TEST_F(Knob, DoubleClickAndOptionClickResetWithOneChange) {
    struct Case {
        const char* name;
        std::function<void(ControlHarness&)> gesture;
        Writes expected;
        float value;
    } cases[] = {
        {"double-click",
         [](ControlHarness& h) {
             h.doubleClick({30, 30});
         },
         {{Event::value, 50}},
         50},
        {"option-click",
         [](ControlHarness& h) {
             h.click({30, 30}, NSEvent::option);
         },
         {{Event::value, 50}},
         50},
        {"a plain click: nothing",
         [](ControlHarness& h) {
             h.click({30, 30});
         },
         {},
         80},
    };
    for (const auto& c : cases) {
        ParameterRecorder rec(linear(50));
        // The value is moved to 80 before the knob is hosted, so a reset has a change to make.
        // This move is not among the writes the cases expect.
        rec.param->setValue(80, ParameterEditor::parameterObserver, ParameterEditorState::change);
        ControlHarness hosted(knob(rec), {200, 300});
        c.gesture(hosted);
        EXPECT_EQ(rec.writes, c.expected) << c.name;
        EXPECT_EQ(rec.param->value.peek(), c.value) << c.name;
    }
}

// Indexed 0...3 at 0.005 per point moves 0.015 of an index per point. The value stays at 0 until
// the rounded position reaches the next index.
TEST_F(Knob, IndexedStepsWaitForHalfAnIndexOfTravel) {
    ParameterRecorder rec(AudioParameter::create(5, "lfoType", "Shape", Unit::indexed, {0, 3}, 0,
                                                 ValueIncrement::linear(),
                                                 std::vector<std::string>{"a", "b", "c", "d"}));
    ControlHarness hosted(knob(rec), {200, 300});
    hosted.press({30, 200});
    hosted.drag({30, 194}); // begins
    CGFloat y = 194;
    // One point per drag event, so the index is rounded after every single point.
    for (int point = 0; point < 33; ++point)
        hosted.drag({30, --y}); // 0.015 of an index per point: 0.495 after 33
    EXPECT_EQ(rec.writes, (Writes{{Event::touch, 0}}));
    hosted.drag({30, --y}); // 0.51: the next index
    EXPECT_EQ(rec.writes, (Writes{{Event::touch, 0}, {Event::value, 1}}));
    hosted.release({30, y});
    // The release carries the index reached, 1.
    EXPECT_EQ(rec.writes.back(), (ParameterRecorder::Write{Event::release, 1}));
}

// The begin is at 194 and the drag ends at 94, so 100 points × 0.005 × range 1 = 0.5 of travel.
TEST_F(Knob, HalfAnIndexOfTravelRoundsAwayFromZero) {
    // Two entries over 0...1: 100 points up is 0.5 exactly, which goes to 1, not to
    // the even 0.
    ParameterRecorder rec(AudioParameter::create(5, "bypass", "Bypass", Unit::indexed, {0, 1}, 0,
                                                 ValueIncrement::linear(),
                                                 std::vector<std::string>{"off", "on"}));
    ControlHarness hosted(knob(rec), {200, 300});
    hosted.press({30, 200});
    hosted.drag({30, 194}); // begins
    hosted.drag({30, 94});
    EXPECT_EQ(rec.writes, (Writes{{Event::touch, 0}, {Event::value, 1}}));
    hosted.release({30, 94});
}

// An automation observer on the underlying parameter reads the edit mark at touch, value and
// release. The results are true, true and false, so the mark is set before the touch and cleared
// before the release.
TEST_F(Knob, TheEditMarkIsClearedBeforeTheEndIsSent) {
    // What the parameter says about being edited as each write reaches its observers.
    ParameterRecorder rec(linear(50));
    std::vector<bool> editing;
    AudioParameter* param = rec.param.get();
    param->auParameter->tokenByAddingParameterAutomationObserver(
        [&editing, param](const AUParameterAutomationEvent&) {
            editing.push_back(param->isBeingInteractivelyEdited.peek());
        });
    ControlHarness hosted(knob(rec), {200, 300});
    hosted.press({30, 100});
    hosted.drag({30, 94});
    hosted.drag({30, 84});
    hosted.release({30, 84});
    EXPECT_EQ(editing, (std::vector<bool>{true, true, false}));
}

// Linear case: 90 sits at 0.9, and 204 points up would reach 1.92. It is held at 1 (100), so 10
// points down give 0.95 (95) at once. Logarithmic case: 244 points down from 200 are held at 0,
// which is 20, and 10 points up give position 0.05.
TEST_F(Knob, TravelPastTheEndIsNotStoredSoTheWayBackMovesAtOnce) {
    // The position is held within the travel before it is mapped back: on a logarithmic
    // travel with a midpoint, a power of a position below zero would be no number.
    struct Case {
        const char* name;
        std::shared_ptr<AudioParameter> param;
        CGFloat from, past, back; // press at, drag far past the end to, then back to
        float end;
    } cases[] = {
        {"linear, past the top", linear(90), 250, 40, 50, 100},
        {"logarithmic with a midpoint, past the bottom",
         AudioParameter::create(9, "lowCut", "Low Cut", Unit::hertz, {20, 20000}, 200,
                                ValueIncrement::logarithmic(1000)),
         40, 290, 280, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterRecorder rec(c.param);
        const KnobMapping mapping(*rec.param);
        ControlHarness hosted(knob(rec), {200, 300});
        hosted.press({30, c.from});
        // The begin point is 6 points toward the far end, which covers exactly the minimum
        // distance.
        hosted.drag({30, c.from + (c.past > c.from ? 6 : -6)});
        hosted.drag({30, c.past});
        EXPECT_EQ(rec.writes.back(), (ParameterRecorder::Write{Event::value, c.end}));
        hosted.drag({30, c.back}); // ten points back
        // The expected value goes through the same mapping: the end position plus 10 points ×
        // 0.005, mapped back.
        const float expected =
            mapping.denormalise(mapping.normalise(c.end) + 0.005f * float(c.past - c.back));
        ASSERT_TRUE(std::isfinite(rec.writes.back().value));
        EXPECT_NEAR(rec.writes.back().value, expected, 1e-3);
        hosted.release({30, c.back});
        EXPECT_TRUE(std::isfinite(rec.param->value.peek()));
    }
}

// On 20...20000 logarithmic, 20 is frame 1. The geometric mean 632.456 sits at 0.5, giving
// round(0.5 × 50 + 1) = 26, and 20000 is frame 51.
TEST_F(Knob, TheFrameFollowsTheValueFromAnySource) {
    ParameterRecorder rec(AudioParameter::create(9, "lowCut", "Low Cut", Unit::hertz, {20, 20000},
                                                 20, ValueIncrement::logarithmic()));
    ControlHarness hosted(knob(rec), {200, 300});
    EXPECT_EQ(shownFrame(hosted), 1);
    rec.param->setValue(632.456f, ParameterEditor::parameterObserver, ParameterEditorState::change);
    hosted.turn();
    hosted.turn();
    EXPECT_EQ(shownFrame(hosted), 26);
    rec.param->setValue(20000, ParameterEditor::parameterObserver, ParameterEditorState::change);
    hosted.turn();
    hosted.turn();
    EXPECT_EQ(shownFrame(hosted), 51);
}

TEST_F(Knob, TheFrameCountsTheCallersStrip) {
    // A strip of 11: 30 of 0...100 is frame round(0.3 × 10 + 1) = 4, the maximum frame 11.
    ParameterRecorder rec(linear(30));
    ControlHarness hosted(knob(rec, 0.005f, 11), {200, 300});
    EXPECT_EQ(shownFrame(hosted), 4);
    rec.param->setValue(100, ParameterEditor::parameterObserver, ParameterEditorState::change);
    hosted.turn();
    hosted.turn();
    EXPECT_EQ(shownFrame(hosted), 11);
}

// The closure records every frame number the knob asks for. Before the value arrives it asks for
// frame 1; the last request is 4, for 30 on an 11-frame strip.
TEST_F(Knob, TheStripIsNeverAskedForAFrameOutsideIt) {
    // The frame shown before the value is first observed is the first, not frame 0.
    ParameterRecorder rec(linear(30));
    std::vector<int> asked;
    AnyView view = KnobControl(rec.binding(), 6, 0.005f, 11, [&asked](int frame) {
                       asked.push_back(frame);
                       return Color::gray().frame(60, 280);
                   }).frame(200, 300, Alignment::topLeading());
    ControlHarness hosted(view, {200, 300});
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 1);
    for (int frame : asked)
        EXPECT_TRUE(frame >= 1 && frame <= 11) << frame;
    EXPECT_EQ(asked.back(), 4);
}

// A knob that a flag outside the tree replaces.
struct Replaceable : View<Replaceable> {
    // A shared flag: setting it to false makes the next body show the text, which drops the knob
    // from the tree.
    std::shared_ptr<Observed<bool>> shown;
    std::function<AnyView()> content;
    AnyView body() const { return shown->get() ? content() : AnyView(Text("another dial")); }
};

TEST_F(Knob, ADragCutShortEndsTheEditSoOutsideChangesApplyAgain) {
    ParameterRecorder rec(linear(50));
    auto shown = std::make_shared<Observed<bool>>(true);
    // The empty braces initialise the View base, and the closure rebuilds the knob from the same
    // recorder.
    ControlHarness hosted(Replaceable{{}, shown, [&rec] { return knob(rec); }}, {200, 300});
    hosted.press({30, 100});
    hosted.drag({30, 94});
    hosted.drag({30, 84});
    ASSERT_TRUE(rec.param->isBeingInteractivelyEdited.peek());
    // The knob leaves the tree while the mouse is still down.
    shown->set(false); // the dial is replaced mid-drag
    hosted.turn();
    EXPECT_FALSE(rec.param->isBeingInteractivelyEdited.peek());
    // Leaving the tree ends the edit with a release at the last value sent, 55.
    EXPECT_EQ(rec.writes, (Writes{{Event::touch, 50}, {Event::value, 55}, {Event::release, 55}}));
    hosted.release({30, 84});
    // The mouse-up that comes afterwards adds no write.
    EXPECT_EQ(rec.writes.size(), 3u);
    rec.param->setValue(20, ParameterEditor::parameterObserver, ParameterEditorState::change);
    hosted.turn();
    // Once the edit has ended, a value set from outside holds after a turn.
    EXPECT_EQ(rec.param->value.peek(), 20);
}

// The turn after each drag lets the value reach 55, so the second touch starts from 55 and its 10
// points reach 60.
TEST_F(Knob, EachDragIsAnEditOfItsOwn) {
    // The second drag begins afresh: its first event sends the begin, not a change
    // measured from where the first drag let go.
    ParameterRecorder rec(linear(50));
    ControlHarness hosted(knob(rec), {200, 300});
    for (int drag = 0; drag < 2; ++drag) {
        hosted.press({30, 100});
        hosted.drag({30, 94});
        hosted.drag({30, 84});
        hosted.release({30, 84});
        hosted.turn();
    }
    const Writes expected{{Event::touch, 50}, {Event::value, 55}, {Event::release, 55},
                          {Event::touch, 55}, {Event::value, 60}, {Event::release, 60}};
    ASSERT_EQ(rec.writes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rec.writes[i].event, expected[i].event) << i;
        EXPECT_NEAR(rec.writes[i].value, expected[i].value, 1e-4) << i;
    }
}

// The placeholder parameter's range is 0...0, so every write carries 0 and the frame stays at 1.
TEST_F(Knob, AnEmptyRangeShowsTheFirstFrameAndDragsToItsOnlyValue) {
    ParameterRecorder rec(AudioParameter::dummyParam());
    ControlHarness hosted(knob(rec), {200, 300});
    EXPECT_EQ(shownFrame(hosted), 1);
    hosted.press({30, 100});
    hosted.drag({30, 94});
    hosted.drag({30, 80});
    hosted.release({30, 80});
    for (const auto& w : rec.writes)
        EXPECT_EQ(w.value, 0);
    EXPECT_EQ(shownFrame(hosted), 1);
}

} // namespace
