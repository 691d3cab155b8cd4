// The plug-in buttons driven by mouse events through a window: what they write to
// their parameter, which face and label they draw, and what a press cut short does.

#include "TestSupport/ControlHarness.h"
#include "TestSupport/ParameterRecorder.h"
#include "Views/Buttons.h"
#include "Views/OrreryResources.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Orrery;
using namespace Orrery::Testing;
using namespace Tideglass;
using namespace Tideglass::Testing;

using namespace SwiftUI;

namespace {

using Unit = AudioUnitParameterUnit;
using Write = ParameterRecorder::Write;
using Event = ParameterRecorder::Event;
using Writes = std::vector<Write>;

// An indexed parameter with id 7 whose range runs from 0 to the last string's index, 0 to 3 for
// the four models. Each string therefore owns one whole-number value.
std::shared_ptr<AudioParameter> indexed(float value, std::vector<std::string> strings) {
    auto p =
        AudioParameter::create(7, "model", "Model", Unit::indexed, {0, float(strings.size() - 1)},
                               value, ValueIncrement::linear(), strings);
    return p;
}

// A boolean parameter with id 11 on 0 to 1, named "Sync" unless a name is given. ToggleButton
// upper-cases that name for its label.
std::shared_ptr<AudioParameter> onOff(float value, const char* name = "Sync") {
    return AudioParameter::create(11, "onOff", name, Unit::boolean, {0, 1}, value);
}

// A parameter whose range reaches below zero, where truncation and rounding down part.
std::shared_ptr<AudioParameter> signedParam(float value) {
    // At -0.5, truncation gives index 0 where rounding down would give -1. The range up to 2 also
    // lets 1.5 sit past the on value of 1.
    return AudioParameter::create(12, "offset", "Offset", Unit::generic, {-2, 2}, value,
                                  ValueIncrement::linear(),
                                  std::vector<std::string>{"m2", "m1", "zero", "p1", "p2"});
}

// A colour of the framework's catalogue, as drawn.
CGColor asset(const char* name) {
    // Resolved so that it compares directly with the colours the harness reports for drawn text.
    return orreryColor(name).resolve();
}

// A view placed at the top-left corner of a larger window, so that points of the
// window are the button's own.
AnyView topLeft(AnyView view) {
    // The frame matches the 200 x 120 window and pins the button to its top-left corner.
    return view.frame(200, 120, Alignment::topLeading());
}

struct Buttons : ::testing::Test {
    RunLoopTestScope scope;
};

// Each kind is paired with each release point, using a fresh parameter and window every time. The
// test presses at the centre, drags, then releases at the point. The recorder's touch, value and
// release line up with the begin, change and end that parameterPress writes.
TEST_F(Buttons, AParameterPressIsOneEditThatCountsOnlyWhenReleasedInside) {
    struct Kind {
        const char* name;
        std::function<std::shared_ptr<AudioParameter>()> param;
        std::function<AnyView(ParameterBinding)> view;
        CGSize size;
        float newValue; // written on a release inside
    };
    std::vector<std::string> models{"bbd1", "bbd2", "pt1", "pt2"};
    // newValue per kind: the chaos toggle and mode toggle write their own index. The toggle,
    // narrow toggle and arrow write flipped's result, so 0 becomes 1 and any other start becomes
    // 0, whether 1, 0.5, 0.25 or -0.5.
    const Kind kinds[] = {
        {"chaos toggle",
         [&] { return indexed(0, models); },
         [](ParameterBinding b) {
             return AnyView(ChaosToggleButton(b, 2, ChaosButtonColor::blue));
         },
         {48, 56},
         2},
        {"mode toggle",
         [&] { return indexed(3, models); },
         [](ParameterBinding b) {
             return AnyView(ModeToggleButton(b, 1, Color::white(), ToggleButtonStyle::modern, 12));
         },
         {88, 27},
         1},
        {"toggle",
         [] { return onOff(0); },
         [](ParameterBinding b) { return AnyView(ToggleButton(b, Color::white(), {}, 12)); },
         {88, 27},
         1},
        {"toggle at 0.5",
         [] { return onOff(0.5f); },
         [](ParameterBinding b) { return AnyView(ToggleButton(b, Color::white(), {}, 12)); },
         {88, 27},
         0},
        // Only exactly 0 turns on: any other value, small or not, turns off.
        {"toggle at 0.25",
         [] { return onOff(0.25f); },
         [](ParameterBinding b) { return AnyView(ToggleButton(b, Color::white(), {}, 12)); },
         {88, 27},
         0},
        {"arrow at 0.25",
         [] { return onOff(0.25f); },
         [](ParameterBinding b) { return AnyView(LeftRightArrowButton(b, 1)); },
         {28, 34},
         0},
        // Below zero is not zero either: it turns off.
        {"toggle at -0.5",
         [] { return signedParam(-0.5f); },
         [](ParameterBinding b) { return AnyView(ToggleButton(b, Color::white(), {}, 12)); },
         {88, 27},
         0},
        {"narrow toggle",
         [] { return onOff(1); },
         [](ParameterBinding b) { return AnyView(ChaosToggleButtonNarrow(b, "X")); },
         {24, 62},
         0},
        {"narrow toggle at 0.5",
         [] { return onOff(0.5f); },
         [](ParameterBinding b) { return AnyView(ChaosToggleButtonNarrow(b, "X")); },
         {24, 62},
         0},
        {"arrow",
         [] { return onOff(0); },
         [](ParameterBinding b) { return AnyView(LeftRightArrowButton(b, 1)); },
         {28, 34},
         1},
    };
    for (const auto& kind : kinds) {
        const CGSize s = kind.size;
        // The points are in the button's own coordinates, since topLeft puts its origin at the
        // window's. For 88 x 27, x = 87.5 is inside and x = 88 is not.
        struct Release {
            CGPoint at;
            bool inside;
        } releases[] = {
            {{s.width / 2, s.height / 2}, true},
            {{s.width - 0.5, s.height - 0.5}, true},
            {{0, s.height / 2}, true},        // the left edge is inside
            {{s.width / 2, 0}, true},         // and so is the top edge
            {{s.width, s.height / 2}, false}, // the right edge is outside
            {{s.width / 2, s.height}, false}, // and so is the bottom edge
            {{s.width + 30, 5}, false},
        };
        for (const auto& r : releases) {
            // A new recorder and parameter for each release, so each expectation starts from an
            // empty write list and the kind's start value.
            ParameterRecorder rec(kind.param());
            const float start = rec.param->value.peek();
            ControlHarness hosted(topLeft(kind.view(rec.binding())), {200, 120});
            hosted.press({s.width / 2, s.height / 2});
            // The drag moves 3 points right and then to the release point. The change handler runs
            // each time, yet the pressed flag keeps the writes at a single touch, checked just
            // before the release.
            hosted.drag({s.width / 2 + 3, s.height / 2});
            hosted.drag(r.at);
            EXPECT_EQ(rec.writes, (Writes{{Event::touch, start}})) << kind.name;
            hosted.release(r.at);
            // Inside: a touch with the start value, then a value write and a release write, both
            // with newValue. Outside: a touch and a release, both with the start value, and
            // nothing between.
            Writes expected = r.inside ? Writes{{Event::touch, start},
                                                {Event::value, kind.newValue},
                                                {Event::release, kind.newValue}}
                                       : Writes{{Event::touch, start}, {Event::release, start}};
            EXPECT_EQ(rec.writes, expected) << kind.name << " at " << r.at.x << "," << r.at.y;
            // The parameter ends where the last write left it, so a release outside leaves it
            // untouched.
            EXPECT_EQ(rec.param->value.peek(), r.inside ? kind.newValue : start) << kind.name;
        }
    }
}

// The host writes through parameterObserver, and those writes never appear in the expected lists;
// only the button's own writes are compared.
TEST_F(Buttons, APressReadsTheParametersCurrentValueAtEachStep) {
    // The host moves the value away from its default before the press, or during it:
    // the begin carries the value at the press, a release inside flips the value at
    // the release, and a release outside closes with the value at the release.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<AudioParameter>()> param;
        std::function<AnyView(ParameterBinding)> view;
        std::optional<float> before, during; // host values, before and during the press
        bool inside;
        Writes expected;
    };
    std::vector<std::string> models{"bbd1", "bbd2", "pt1", "pt2"};
    auto toggle = [](ParameterBinding b) {
        return AnyView(ToggleButton(b, Color::white(), {}, 12));
    };
    auto arrow = [](ParameterBinding b) { return AnyView(LeftRightArrowButton(b, 1)); };
    auto chaos = [](ParameterBinding b) {
        return AnyView(ChaosToggleButton(b, 1, ChaosButtonColor::red));
    };
    // First case traced: the host sets 1 before the press, so the touch carries 1, and flipped
    // reads 1 at the release and writes 0. In the outside case with a change during the press, the
    // touch has 0 but the release closes with the host's 1.
    const Case cases[] = {
        {"toggle the host turned on, released inside",
         [] { return onOff(0); },
         toggle,
         1,
         {},
         true,
         {{Event::touch, 1}, {Event::value, 0}, {Event::release, 0}}},
        {"toggle the host turned on, released outside",
         [] { return onOff(0); },
         toggle,
         1,
         {},
         false,
         {{Event::touch, 1}, {Event::release, 1}}},
        {"arrow the host turned off, released inside",
         [] { return onOff(1); },
         arrow,
         0,
         {},
         true,
         {{Event::touch, 0}, {Event::value, 1}, {Event::release, 1}}},
        {"toggle the host turns on during the press, released inside",
         [] { return onOff(0); },
         toggle,
         {},
         1,
         true,
         {{Event::touch, 0}, {Event::value, 0}, {Event::release, 0}}},
        {"toggle the host turns on during the press, released outside",
         [] { return onOff(0); },
         toggle,
         {},
         1,
         false,
         {{Event::touch, 0}, {Event::release, 1}}},
        {"chaos toggle the host moves during the press, released outside",
         [&] { return indexed(0, models); },
         chaos,
         {},
         3,
         false,
         {{Event::touch, 0}, {Event::release, 3}}},
        {"chaos toggle the host moved, released inside",
         [&] { return indexed(0, models); },
         chaos,
         2,
         {},
         true,
         {{Event::touch, 2}, {Event::value, 1}, {Event::release, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterRecorder rec(c.param());
        ControlHarness hosted(topLeft(c.view(rec.binding())), {200, 120});
        // Each host write is followed by turn() before the next mouse event, so the button sees
        // the new value first.
        auto hostSets = [&](float v) {
            rec.param->setValue(v, ParameterEditor::parameterObserver,
                                ParameterEditorState::change);
            hosted.turn();
        };
        if (c.before)
            hostSets(*c.before);
        hosted.press({5, 5});
        if (c.during)
            hostSets(*c.during);
        // (5, 5) is inside every button here, and (150, 100) is outside all of them.
        hosted.release(c.inside ? CGPoint{5, 5} : CGPoint{150, 100});
        EXPECT_EQ(rec.writes, c.expected);
    }
}

// For each case, the face is checked up, while pressed and after a release outside, against its
// listed up and down asset names.
TEST_F(Buttons, FacesFollowSelectionAndPress) {
    struct Case {
        const char* name;
        std::shared_ptr<AudioParameter> param;
        std::function<AnyView(ParameterBinding)> view;
        std::string up, down;
    };
    std::vector<std::string> models{"bbd1", "bbd2", "pt1", "pt2"};
    const Case cases[] = {
        {"chaos toggle off", indexed(1, models),
         [](ParameterBinding b) { return AnyView(ChaosToggleButton(b, 2, ChaosButtonColor::red)); },
         "chaos-button-grey-off", "chaos-button-grey-off-down"},
        {"chaos toggle on (2.7 truncates)", indexed(2.7f, models),
         [](ParameterBinding b) {
             // 2.7 truncates to index 2, so this toggle for index 2 shows lit.
             return AnyView(ChaosToggleButton(b, 2, ChaosButtonColor::white));
         },
         "chaos-button-grey-on-white", "chaos-button-grey-on-white-down"},
        {"retro selected", indexed(1, models),
         [](ParameterBinding b) {
             // A selected retro toggle shows the modern "on" art until pressed, then the retro
             // pressed art.
             return AnyView(ModeToggleButton(b, 1, Color::white(), ToggleButtonStyle::retro, 12));
         },
         "modern-button-on", "retro-button-down"},
        {"retro unselected", indexed(0, models),
         [](ParameterBinding b) {
             // An unselected retro toggle has no pressed art, so both faces are "retro-button".
             return AnyView(ModeToggleButton(b, 1, Color::white(), ToggleButtonStyle::retro, 12));
         },
         "retro-button", "retro-button"},
        {"toggle at 0.5 is off", onOff(0.5f),
         [](ParameterBinding b) { return AnyView(ToggleButton(b, Color::white(), {}, 12)); },
         "modern-button", "modern-button-down"},
        {"narrow on", onOff(1),
         [](ParameterBinding b) { return AnyView(ChaosToggleButtonNarrow(b, std::nullopt)); },
         "chaos-button-narrow-grey-on-yellow", "chaos-button-narrow-grey-on-yellow-down"},
        {"arrow at its left value", onOff(1),
         [](ParameterBinding b) { return AnyView(LeftRightArrowButton(b, 1)); },
         "chaos-button-small-yellow-left", "chaos-button-small-yellow-left-down"},
        {"arrow elsewhere", onOff(0),
         [](ParameterBinding b) { return AnyView(LeftRightArrowButton(b, 1)); },
         "chaos-button-small-yellow-right", "chaos-button-small-yellow-right-down"},
        {"arrow at a left value of 0", onOff(0),
         [](ParameterBinding b) { return AnyView(LeftRightArrowButton(b, 0)); },
         "chaos-button-small-yellow-left", "chaos-button-small-yellow-left-down"},
        {"arrow at 1 with a left value of 0", onOff(1),
         [](ParameterBinding b) { return AnyView(LeftRightArrowButton(b, 0)); },
         "chaos-button-small-yellow-right", "chaos-button-small-yellow-right-down"},
        // Only the left value itself shows the left arrow, not a value near it.
        {"arrow at 0.25 with a left value of 0", onOff(0.25f),
         [](ParameterBinding b) { return AnyView(LeftRightArrowButton(b, 0)); },
         "chaos-button-small-yellow-right", "chaos-button-small-yellow-right-down"},
        {"chaos toggle on in yellow", indexed(2, models),
         [](ParameterBinding b) {
             return AnyView(ChaosToggleButton(b, 2, ChaosButtonColor::yellow));
         },
         "chaos-button-grey-on-yellow", "chaos-button-grey-on-yellow-down"},
        {"chaos toggle on in blue", indexed(2, models),
         [](ParameterBinding b) {
             return AnyView(ChaosToggleButton(b, 2, ChaosButtonColor::blue));
         },
         "chaos-button-grey-on-blue", "chaos-button-grey-on-blue-down"},
        {"chaos toggle on in red", indexed(2, models),
         [](ParameterBinding b) { return AnyView(ChaosToggleButton(b, 2, ChaosButtonColor::red)); },
         "chaos-button-grey-on-red", "chaos-button-grey-on-red-down"},
        // Only exactly 1 is on, also where the range goes past it.
        {"toggle at 1.5 is off", signedParam(1.5f),
         [](ParameterBinding b) { return AnyView(ToggleButton(b, Color::white(), {}, 12)); },
         "modern-button", "modern-button-down"},
        {"narrow at 0.75 is off", onOff(0.75f),
         [](ParameterBinding b) { return AnyView(ChaosToggleButtonNarrow(b, std::nullopt)); },
         "chaos-button-narrow-grey-off", "chaos-button-narrow-grey-off-down"},
        {"modern selected at 1.7 (truncates)", indexed(1.7f, models),
         [](ParameterBinding b) {
             return AnyView(ModeToggleButton(b, 1, Color::white(), ToggleButtonStyle::modern, 12));
         },
         "modern-button-on", "modern-button-on-down"},
        // Truncation goes toward zero: -0.5 selects index 0, not -1.
        {"chaos toggle at -0.5 is index 0", signedParam(-0.5f),
         [](ParameterBinding b) {
             return AnyView(ChaosToggleButton(b, 0, ChaosButtonColor::yellow));
         },
         "chaos-button-grey-on-yellow", "chaos-button-grey-on-yellow-down"},
        {"narrow off", onOff(0),
         [](ParameterBinding b) { return AnyView(ChaosToggleButtonNarrow(b, std::nullopt)); },
         "chaos-button-narrow-grey-off", "chaos-button-narrow-grey-off-down"},
        {"narrow at 0.5 is off", onOff(0.5f),
         [](ParameterBinding b) { return AnyView(ChaosToggleButtonNarrow(b, std::nullopt)); },
         "chaos-button-narrow-grey-off", "chaos-button-narrow-grey-off-down"},
        {"narrow at 1.5 is off", signedParam(1.5f),
         [](ParameterBinding b) { return AnyView(ChaosToggleButtonNarrow(b, std::nullopt)); },
         "chaos-button-narrow-grey-off", "chaos-button-narrow-grey-off-down"},
        {"toggle on", onOff(1),
         [](ParameterBinding b) { return AnyView(ToggleButton(b, Color::white(), {}, 12)); },
         "modern-button-on", "modern-button-on-down"},
        {"modern selected", indexed(1, models),
         [](ParameterBinding b) {
             return AnyView(ModeToggleButton(b, 1, Color::white(), ToggleButtonStyle::modern, 12));
         },
         "modern-button-on", "modern-button-on-down"},
        {"modern unselected", indexed(0, models),
         [](ParameterBinding b) {
             return AnyView(ModeToggleButton(b, 1, Color::white(), ToggleButtonStyle::modern, 12));
         },
         "modern-button", "modern-button-down"},
        // The hold button's art follows the value, not the press: only 1 is held.
        {"hold at 0.5", onOff(0.5f),
         [](ParameterBinding b) {
             // The hold button writes 0 on any release, even outside, so its art returns to the up
             // face as it does for the other cases.
             return AnyView(ParameterHoldButton(b, OrreryResources::image("settings-button"),
                                                OrreryResources::image("settings-button-down")));
         },
         "settings-button", "settings-button-down"},
        {"hold at 1.5", signedParam(1.5f),
         [](ParameterBinding b) {
             return AnyView(ParameterHoldButton(b, OrreryResources::image("settings-button"),
                                                OrreryResources::image("settings-button-down")));
         },
         "settings-button", "settings-button-down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterRecorder rec(c.param);
        ControlHarness hosted(topLeft(c.view(rec.binding())), {200, 120});
        // front() is the first image drawn, which is the face, since each face is drawn beneath
        // its label.
        ASSERT_FALSE(hosted.images().empty()) << c.name;
        EXPECT_EQ(hosted.images().front(), c.up) << c.name;
        hosted.press({5, 5});
        EXPECT_EQ(hosted.images().front(), c.down) << c.name;
        hosted.release({150, 100}); // outside: nothing changes
        EXPECT_EQ(hosted.images().front(), c.up) << c.name;
    }
}

// Host automation while the button is idle: with no mouse involved, the face must follow a value
// written by the parameter's observer.
TEST_F(Buttons, FacesFollowAValueTheHostSetsWhileTheButtonIsIdle) {
    struct Case {
        const char* name;
        std::shared_ptr<AudioParameter> param;
        std::function<AnyView(ParameterBinding)> view;
        float hostValue;
        std::string before, after;
    };
    std::vector<std::string> models{"bbd1", "bbd2", "pt1", "pt2"};
    const Case cases[] = {
        {"chaos toggle", indexed(0, models),
         [](ParameterBinding b) {
             return AnyView(ChaosToggleButton(b, 2, ChaosButtonColor::blue));
         },
         2, "chaos-button-grey-off", "chaos-button-grey-on-blue"},
        {"mode toggle", indexed(0, models),
         [](ParameterBinding b) {
             return AnyView(ModeToggleButton(b, 1, Color::white(), ToggleButtonStyle::modern, 12));
         },
         1, "modern-button", "modern-button-on"},
        {"toggle", onOff(0),
         [](ParameterBinding b) { return AnyView(ToggleButton(b, Color::white(), {}, 12)); }, 1,
         "modern-button", "modern-button-on"},
        {"narrow toggle", onOff(0),
         [](ParameterBinding b) { return AnyView(ChaosToggleButtonNarrow(b, std::nullopt)); }, 1,
         "chaos-button-narrow-grey-off", "chaos-button-narrow-grey-on-yellow"},
        {"arrow", onOff(0), [](ParameterBinding b) { return AnyView(LeftRightArrowButton(b, 1)); },
         1, "chaos-button-small-yellow-right", "chaos-button-small-yellow-left"},
        {"hold", onOff(0),
         [](ParameterBinding b) {
             return AnyView(ParameterHoldButton(b, OrreryResources::image("settings-button"),
                                                OrreryResources::image("settings-button-down")));
         },
         1, "settings-button", "settings-button-down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParameterRecorder rec(c.param);
        ControlHarness hosted(topLeft(c.view(rec.binding())), {200, 120});
        ASSERT_FALSE(hosted.images().empty());
        EXPECT_EQ(hosted.images().front(), c.before);
        // Host automation: the value arrives through the parameter's observer.
        rec.param->setValue(c.hostValue, ParameterEditor::parameterObserver,
                            ParameterEditorState::change);
        // Run after the host's write and before the faces are read again.
        hosted.turn();
        ASSERT_FALSE(hosted.images().empty());
        EXPECT_EQ(hosted.images().front(), c.after);
    }
}

TEST_F(Buttons, LabelsShowValueStringsOrNamesInTheirColours) {
    auto p = indexed(0, {"bbd1", "bbd2", "pt1", "pt2"});
    // Gives a default display item when no text is drawn. The checks below then fail on its fields
    // instead of reading from an empty list.
    auto text = [](ControlHarness& h) {
        auto runs = h.texts();
        return runs.empty() ? CGDisplayItem{} : runs.front();
    };
    {
        ControlHarness hosted(
            topLeft(ChaosToggleButton(Binding<std::shared_ptr<AudioParameter>>::constant(p), 3,
                                      ChaosButtonColor::yellow)),
            {200, 120});
        auto run = text(hosted);
        // Index 3 of the four models, upper-cased: "pt2" becomes "PT2".
        EXPECT_EQ(run.text, "PT2");
        EXPECT_EQ(run.fontName, "Dosis-Medium");
        EXPECT_EQ(run.fontSize, 13);
        EXPECT_EQ(run.color, orreryColor("chaosToggleText").resolve());
        hosted.press({5, 5});
        EXPECT_EQ(text(hosted).color, orreryColor("chaosToggleTextPressed").resolve());
        // Released outside, so p keeps its value 0, which the selected and unselected expectations
        // in the blocks below rely on.
        hosted.release({150, 100});
    }
    {
        // The narrow toggle's title darkens while pressed, as the chaos toggle's does.
        ControlHarness hosted(
            topLeft(ChaosToggleButtonNarrow(
                Binding<std::shared_ptr<AudioParameter>>::constant(onOff(0)), "Hi")),
            {200, 120});
        EXPECT_EQ(text(hosted).color, orreryColor("chaosToggleText").resolve());
        hosted.press({5, 5});
        EXPECT_EQ(text(hosted).color, orreryColor("chaosToggleTextPressed").resolve());
        hosted.release({150, 100});
    }
    {
        // An index past the value strings shows no text rather than reading past them.
        ControlHarness hosted(
            topLeft(ModeToggleButton(Binding<std::shared_ptr<AudioParameter>>::constant(p), 9,
                                     Color::white(), ToggleButtonStyle::retro, 11)),
            {200, 120});
        // Index 9 is past the four value strings.
        for (const auto& run : hosted.texts())
            EXPECT_EQ(run.text, "");
    }
    {
        // A parameter without value strings gives the index buttons no text, not its name.
        auto plain = Binding<std::shared_ptr<AudioParameter>>::constant(onOff(0, "Sync"));
        // onOff gives no value strings, so both index buttons have nothing to show at index 1.
        for (AnyView view :
             {AnyView(ChaosToggleButton(plain, 1, ChaosButtonColor::yellow)),
              AnyView(ModeToggleButton(plain, 1, Color::white(), ToggleButtonStyle::modern, 11))}) {
            ControlHarness hosted(topLeft(view), {200, 120});
            for (const auto& run : hosted.texts())
                EXPECT_EQ(run.text, "");
        }
    }
    {
        auto sync = onOff(1, "Sync");
        ControlHarness hosted(
            topLeft(ToggleButton(Binding<std::shared_ptr<AudioParameter>>::constant(sync),
                                 Color(1, 0, 0), std::nullopt, 11)),
            {200, 120});
        auto run = text(hosted);
        EXPECT_EQ(run.text, "SYNC");
        EXPECT_EQ(run.fontName, "Rocket");
        EXPECT_EQ(run.fontSize, 11);
        EXPECT_EQ(run.color, CGColor::rgb(1, 0, 0)); // selected: the caller's colour
        // A click inside flips 1 to 0, so the unselected label turns to "buttonText".
        hosted.click({5, 5});
        EXPECT_EQ(text(hosted).color, orreryColor("buttonText").resolve());
    }
    {
        // A selected mode toggle takes the caller's colour in either style.
        for (auto style : {ToggleButtonStyle::modern, ToggleButtonStyle::retro}) {
            ControlHarness hosted(
                topLeft(ModeToggleButton(Binding<std::shared_ptr<AudioParameter>>::constant(p), 0,
                                         Color(0, 1, 0), style, 11)),
                {200, 120});
            // p is still 0, so index 0 is selected in both styles.
            EXPECT_EQ(text(hosted).color, CGColor::rgb(0, 1, 0));
        }
        // Unselected mode toggles: the modern face's text colour, the retro face's.
        for (auto [style, colour] : {std::pair{ToggleButtonStyle::modern, "buttonText"},
                                     std::pair{ToggleButtonStyle::retro, "background"}}) {
            // Index 1 is unselected while p is 0; its label is "bbd2" upper-cased.
            ControlHarness hosted(
                topLeft(ModeToggleButton(Binding<std::shared_ptr<AudioParameter>>::constant(p), 1,
                                         Color::white(), style, 11)),
                {200, 120});
            auto run = text(hosted);
            EXPECT_EQ(run.text, "BBD2");
            EXPECT_EQ(run.fontName, "Rocket");
            EXPECT_EQ(run.color, orreryColor(colour).resolve());
        }
    }
    {
        // With an image instead of text: the image, dimmed while pressed.
        ControlHarness hosted(
            topLeft(ChaosToggleButton(Binding<std::shared_ptr<AudioParameter>>::constant(p), 0,
                                      ChaosButtonColor::blue, orreryImage("korvane-logo"))),
            {200, 120});
        // Returns -1 when the logo is not drawn at all, a value that none of the alpha checks
        // accept.
        auto logoAlpha = [&] {
            for (const auto& item : hosted.drawn())
                if (item.imageName == "korvane-logo")
                    return item.alpha;
            return -1.0;
        };
        // The image replaces the text label, so no text is drawn.
        EXPECT_TRUE(hosted.texts().empty());
        EXPECT_EQ(logoAlpha(), 1.0);
        // Found by its drawn rectangle. p at 0 selects index 0 here, so the face is the lit blue
        // one.
        CGPoint centre;
        for (const auto& item : hosted.drawn())
            if (item.imageName == "chaos-button-grey-on-blue")
                centre = {item.rect.midX(), item.rect.midY()};
        hosted.press(centre);
        // 0.7 is the image label's opacity while pressed, as ChaosToggleButton sets it.
        EXPECT_DOUBLE_EQ(logoAlpha(), 0.7);
        // Only the image dims: the pressed face stays opaque.
        auto face = hosted.image("chaos-button-grey-on-blue-down");
        ASSERT_TRUE(face);
        EXPECT_EQ(face->alpha, 1.0);
        // Released on the centre, inside, so index 0 is written to p again and p stays at 0.
        hosted.release(centre);
        EXPECT_EQ(logoAlpha(), 1.0);
    }
    {
        auto sync = onOff(0);
        ControlHarness hosted(
            topLeft(ToggleButton(Binding<std::shared_ptr<AudioParameter>>::constant(sync),
                                 Color(1, 0, 0), "Tempo", 11)),
            {200, 120});
        // An override is shown exactly as given, not upper-cased.
        EXPECT_EQ(text(hosted).text, "Tempo");
    }
    {
        // An empty override is still an override: no text, not the parameter's name.
        ControlHarness hosted(
            topLeft(ToggleButton(Binding<std::shared_ptr<AudioParameter>>::constant(onOff(0)),
                                 Color(1, 0, 0), "", 11)),
            {200, 120});
        for (const auto& run : hosted.texts())
            EXPECT_EQ(run.text, "");
    }
}

// Each button's single text run is checked before and during a press against the colour it should
// keep.
TEST_F(Buttons, LabelsThatDoNotDarkenKeepTheirColourWhilePressed) {
    // Only the chaos toggles' labels darken under the mouse; these keep their colour.
    struct Case {
        const char* what;
        std::function<AnyView()> view;
        CGColor colour;
    };
    auto param = [](std::shared_ptr<AudioParameter> p) {
        return Binding<std::shared_ptr<AudioParameter>>::constant(p);
    };
    std::vector<std::string> models{"bbd1", "bbd2", "pt1", "pt2"};
    // The chaos button's label keeps "ChaosYellowText" even when its colour is red.
    const Case cases[] = {
        {"chaos button", [] { return AnyView(ChaosButton("Go", ChaosButtonColor::red, {})); },
         asset("ChaosYellowText")},
        {"toggle, off",
         [&] { return AnyView(ToggleButton(param(onOff(0)), Color(1, 0, 0), {}, 11)); },
         asset("buttonText")},
        {"toggle, on",
         [&] { return AnyView(ToggleButton(param(onOff(1)), Color(1, 0, 0), {}, 11)); },
         CGColor::rgb(1, 0, 0)},
        {"modern mode toggle, unselected",
         [&] {
             return AnyView(ModeToggleButton(param(indexed(0, models)), 1, Color(1, 0, 0),
                                             ToggleButtonStyle::modern, 11));
         },
         asset("buttonText")},
        {"retro mode toggle, unselected",
         [&] {
             return AnyView(ModeToggleButton(param(indexed(0, models)), 1, Color(1, 0, 0),
                                             ToggleButtonStyle::retro, 11));
         },
         asset("background")},
        {"retro mode toggle, selected",
         [&] {
             return AnyView(ModeToggleButton(param(indexed(1, models)), 1, Color(1, 0, 0),
                                             ToggleButtonStyle::retro, 11));
         },
         CGColor::rgb(1, 0, 0)},
    };
    // Exactly one text run must appear both before and during the press, in the same colour.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControlHarness hosted(topLeft(c.view()), {200, 120});
        ASSERT_EQ(hosted.texts().size(), 1u);
        EXPECT_EQ(hosted.texts().front().color, c.colour);
        hosted.press({5, 5});
        ASSERT_EQ(hosted.texts().size(), 1u);
        EXPECT_EQ(hosted.texts().front().color, c.colour);
        hosted.release({150, 100});
    }
}

// For each button this checks the face's size and top, the drawing order of face and label, the
// label's vertical offset and horizontal centring, and the text label's font, size and colour.
TEST_F(Buttons, EachFaceFillsTheButtonAndItsLabelSitsAtItsOffset) {
    struct Case {
        const char* what;
        std::shared_ptr<AudioParameter> param;
        std::function<AnyView(ParameterBinding)> view;
        const char* face;
        CGSize size;
        const char* label; // text, or the image shown instead; "" for none
        const char* font;  // "" for an image label
        CGFloat fontSize;
        std::optional<CGColor> colour;
        CGFloat offsetY; // label centre below the face centre
    };
    std::vector<std::string> models{"bbd1", "bbd2", "pt1", "pt2"};
    const Case cases[] = {
        {"chaos button: its title unchanged",
         onOff(0),
         [](ParameterBinding) { return AnyView(ChaosButton("Go on", ChaosButtonColor::blue, {})); },
         "chaos-button-yellow",
         {48, 56},
         "Go on",
         "Dosis-Medium",
         13,
         asset("ChaosYellowText"),
         -4},
        {"chaos toggle",
         indexed(0, models),
         [](ParameterBinding b) {
             return AnyView(ChaosToggleButton(b, 1, ChaosButtonColor::yellow));
         },
         "chaos-button-grey-off",
         {48, 56},
         "BBD2",
         "Dosis-Medium",
         13,
         asset("chaosToggleText"),
         -6},
        {"chaos toggle with an image",
         indexed(0, models),
         [](ParameterBinding b) {
             return AnyView(
                 ChaosToggleButton(b, 1, ChaosButtonColor::yellow, orreryImage("korvane-logo")));
         },
         "chaos-button-grey-off",
         {48, 56},
         "korvane-logo",
         "",
         0,
         std::nullopt,
         -2},
        {"narrow toggle: its title unchanged",
         onOff(0),
         [](ParameterBinding b) { return AnyView(ChaosToggleButtonNarrow(b, "Hi x2")); },
         "chaos-button-narrow-grey-off",
         {24, 62},
         "Hi x2",
         "Dosis-Medium",
         13,
         asset("chaosToggleText"),
         -2},
        {"narrow toggle without a title",
         onOff(0),
         [](ParameterBinding b) { return AnyView(ChaosToggleButtonNarrow(b, std::nullopt)); },
         "chaos-button-narrow-grey-off",
         {24, 62},
         "",
         "",
         0,
         std::nullopt,
         0},
        {"arrow",
         onOff(0),
         [](ParameterBinding b) { return AnyView(LeftRightArrowButton(b, 1)); },
         "chaos-button-small-yellow-right",
         {28, 34},
         "",
         "",
         0,
         std::nullopt,
         0},
        {"mode toggle",
         indexed(3, models),
         [](ParameterBinding b) {
             // indexed(3) with index 3 is selected, so the face is lit and the label takes the
             // caller's blue.
             return AnyView(ModeToggleButton(b, 3, Color(0, 0, 1), ToggleButtonStyle::modern, 10));
         },
         "modern-button-on",
         {88, 27},
         "PT2",
         "Rocket",
         10,
         CGColor::rgb(0, 0, 1),
         2},
        {"toggle",
         onOff(0, "Sync"),
         [](ParameterBinding b) { return AnyView(ToggleButton(b, Color::white(), {}, 12)); },
         "modern-button",
         {88, 27},
         "SYNC",
         "Rocket",
         12,
         asset("buttonText"),
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterRecorder rec(c.param);
        ControlHarness hosted(topLeft(c.view(rec.binding())), {200, 120});
        auto face = hosted.image(c.face);
        ASSERT_TRUE(face);
        // At the top of the view; a label wider than the face widens the stack.
        EXPECT_EQ(face->rect.size, c.size);
        EXPECT_EQ(face->rect.minY(), 0);
        // A case with a label name but no font is the image-label case. An empty label marks a
        // button that draws only its face.
        const bool imageLabel = *c.label && !*c.font;
        if (!*c.label) {
            EXPECT_TRUE(hosted.texts().empty());
            // Exactly one image, the face, and no text.
            EXPECT_EQ(hosted.images().size(), 1u);
            continue;
        }
        // One face and one label, each drawn once.
        EXPECT_EQ(hosted.images().size(), imageLabel ? 2u : 1u);
        EXPECT_EQ(hosted.texts().size(), imageLabel ? 0u : 1u);
        auto label = imageLabel ? hosted.image(c.label) : hosted.text(c.label);
        ASSERT_TRUE(label);
        // The label is drawn over its face, not under it.
        const auto drawn = hosted.drawn();
        auto at = [&](auto&& is) {
            // The position of the first matching item in drawing order; a later position means
            // drawn on top.
            return std::find_if(drawn.begin(), drawn.end(), is) - drawn.begin();
        };
        const auto faceAt = at([&](const CGDisplayItem& i) { return i.imageName == c.face; });
        const auto labelAt = at([&](const CGDisplayItem& i) {
            return imageLabel ? i.imageName == c.label : i.text == c.label;
        });
        EXPECT_LT(faceAt, labelAt);
        // The offsets follow the bodies' .offset calls: -4 for the chaos button and -6 for the
        // chaos toggle's text. The image label and the narrow title use -2, and the rocket labels
        // +2.
        EXPECT_NEAR(label->rect.midY() - face->rect.midY(), c.offsetY, 0.01);
        EXPECT_NEAR(label->rect.midX(), face->rect.midX(), 0.01);
        if (imageLabel)
            continue;
        EXPECT_EQ(label->fontName, c.font);
        EXPECT_EQ(label->fontSize, c.fontSize);
        EXPECT_EQ(label->color, c.colour);
    }
}

// For each start value and release point, the press and release must write exactly one hold and
// return to 0, and a second press must repeat the same writes.
TEST_F(Buttons, TheHoldButtonIsMomentaryWhereverItIsReleased) {
    struct Case {
        const char* what;
        float start;
        CGPoint release;
        const char* startArt;
    } cases[] = {
        {"released on it", 0, {10, 10}, "settings-button"},
        {"released far outside", 0, {190, 110}, "settings-button"},
        // The press opens the gesture at 0, whatever the value was.
        {"pressed while held", 1, {10, 10}, "settings-button-down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CGPoint release = c.release;
        ParameterRecorder rec(onOff(c.start));
        ControlHarness hosted(
            topLeft(ParameterHoldButton(rec.binding(), OrreryResources::image("settings-button"),
                                        OrreryResources::image("settings-button-down"))),
            {200, 120});
        // The starting art follows the start value: a parameter already at 1 shows the down art
        // before any press.
        EXPECT_EQ(hosted.images(), (std::vector<std::string>{c.startArt}));
        hosted.press({10, 10});
        hosted.drag({12, 12});
        // Both writes come on the first press event; the drag to (12, 12) adds nothing.
        EXPECT_EQ(rec.writes, (Writes{{Event::touch, 0}, {Event::value, 1}}));
        EXPECT_EQ(hosted.images(), (std::vector<std::string>{"settings-button-down"}));
        hosted.release(release);
        EXPECT_EQ(
            rec.writes,
            (Writes{{Event::touch, 0}, {Event::value, 1}, {Event::value, 0}, {Event::release, 0}}));
        EXPECT_EQ(hosted.images(), (std::vector<std::string>{"settings-button"}));
        // The next press holds again, with the same four writes.
        rec.writes.clear();
        // A bare press and release with no drag still writes all four. The earlier writes were
        // cleared, so this pair is compared alone.
        hosted.press({10, 10});
        hosted.release(release);
        EXPECT_EQ(
            rec.writes,
            (Writes{{Event::touch, 0}, {Event::value, 1}, {Event::value, 0}, {Event::release, 0}}));
    }
}

TEST_F(Buttons, TheHoldButtonsArtFollowsAValueTheHostSetsWhileItIsHeld) {
    ParameterRecorder rec(onOff(0));
    ControlHarness hosted(
        topLeft(ParameterHoldButton(rec.binding(), OrreryResources::image("settings-button"),
                                    OrreryResources::image("settings-button-down"))),
        {200, 120});
    hosted.press({10, 10});
    EXPECT_EQ(hosted.images(), (std::vector<std::string>{"settings-button-down"}));
    // The host takes the value back to 0 while the mouse is still down.
    rec.param->setValue(0, ParameterEditor::parameterObserver, ParameterEditorState::change);
    // The art drops back to up while the gesture is still active, because the art reads the value,
    // not the pressed flag.
    hosted.turn();
    EXPECT_EQ(hosted.images(), (std::vector<std::string>{"settings-button"}));
    // The release then writes its 0 change and its end as usual.
    hosted.release({10, 10});
}

// ImageButton and ChaosButton share closurePress and both are 48 x 56. Each case releases both at
// the same point with the same flags and compares the calls made.
TEST_F(Buttons, ClosureButtonsCallBackOnAReleaseInside) {
    struct Case {
        CGPoint release;
        uint64_t flags;
        std::vector<std::string> calls;
    } cases[] = {
        {{20, 20}, 0, {"image false", "chaos"}},
        {{20, 20}, NSEvent::option, {"image true", "chaos"}},
        {{47, 20}, NSEvent::option | NSEvent::shift, {"image true", "chaos"}},
        {{48, 20}, 0, {}},
        {{20, 55.5}, 0, {"image false", "chaos"}}, // 56 high
        {{0, 0}, 0, {"image false", "chaos"}},     // the top-left corner is inside
        {{20, 56}, 0, {}},
        {{100, 100}, 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> calls;
        ControlHarness image(
            topLeft(ImageButton(
                orreryImage("chaos-button-yellow"), orreryImage("chaos-button-yellow-down"),
                [&](bool option) { calls.push_back(option ? "image true" : "image false"); })),
            {200, 120});
        image.press({20, 20});
        EXPECT_EQ(image.images(), (std::vector<std::string>{"chaos-button-yellow-down"}));
        // The flags are those read at the release; only the Option bit reaches the closure.
        image.release(c.release, c.flags);
        ControlHarness chaos(
            topLeft(ChaosButton("Go", ChaosButtonColor::red, [&] { calls.push_back("chaos"); })),
            {200, 120});
        chaos.press({20, 20});
        EXPECT_EQ(chaos.images().front(), "chaos-button-yellow-down"); // yellow whatever the colour
        chaos.release(c.release, c.flags);
        EXPECT_EQ(chaos.images().front(), "chaos-button-yellow");
        // Both buttons append to the same list, the image button first, so a counted release gives
        // two entries in that order.
        EXPECT_EQ(calls, c.calls) << c.release.x << " " << c.flags;
    }
}

TEST_F(Buttons, AnImageButtonShowsItsArtAtItsOwnSizeAndCountsReleasesInItsButtonSize) {
    // Art of 80 x 24 in a button whose release rectangle stays 48 x 56.
    struct Case {
        const char* what;
        CGPoint release;
        bool calls;
    } cases[] = {
        {"on the art and in the button", {20, 10}, true},
        {"on the art, right of the button", {60, 10}, false},
        {"below the art, in the button", {20, 40}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        ControlHarness hosted(
            topLeft(ImageButton(orreryImage("settings-button"), orreryImage("settings-button-down"),
                                [&](bool) { ++calls; })),
            {200, 120});
        auto art = hosted.image("settings-button");
        ASSERT_TRUE(art);
        // The art is drawn at its own 80 x 24 from the origin, not stretched to 48 x 56.
        EXPECT_EQ(art->rect, (CGRect{{0, 0}, {80, 24}}));
        hosted.press({20, 10});
        auto down = hosted.image("settings-button-down");
        ASSERT_TRUE(down);
        EXPECT_EQ(down->rect, (CGRect{{0, 0}, {80, 24}}));
        hosted.release(c.release);
        // (60, 10) is on the art but right of x = 48, so it does not count. (20, 40) is below the
        // 24-high art but inside the 56-high button, so it does.
        EXPECT_EQ(calls, c.calls ? 1 : 0);
    }
}

// Each button is placed in the bottom-right corner of the window, where window points and button
// points differ.
TEST_F(Buttons, ReleasesCountInTheButtonsOwnCoordinatesWhereverItSits) {
    // Each button in the bottom-right corner of the window: a release on its centre
    // is inside, one a point left of its left edge is not.
    struct Case {
        const char* what;
        std::function<AnyView(std::vector<std::string>&)> view;
        CGSize size;
    } cases[] = {
        {"chaos button",
         [](std::vector<std::string>& calls) {
             return AnyView(
                 ChaosButton("Go", ChaosButtonColor::yellow, [&] { calls.push_back("pressed"); }));
         },
         {48, 56}},
        {"image button",
         [](std::vector<std::string>& calls) {
             return AnyView(ImageButton(orreryImage("chaos-button-yellow"),
                                        orreryImage("chaos-button-yellow-down"),
                                        [&](bool) { calls.push_back("pressed"); }));
         },
         {48, 56}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // For 48 x 56 in the 200 x 120 window, the origin is (152, 64) and the centre (176, 92).
        // The release that must not count lands at x = 151.
        const CGPoint origin{200 - c.size.width, 120 - c.size.height};
        const CGPoint centre{origin.x + c.size.width / 2, origin.y + c.size.height / 2};
        for (auto [release, counts] :
             {std::pair{centre, true}, std::pair{CGPoint{origin.x - 1, centre.y}, false}}) {
            std::vector<std::string> calls;
            ControlHarness hosted(
                AnyView(c.view(calls)).frame(200, 120, Alignment::bottomTrailing()), {200, 120});
            hosted.press(centre);
            hosted.release(release);
            EXPECT_EQ(calls.size(), counts ? 1u : 0u) << release.x << "," << release.y;
        }
    }
    // The parameter buttons likewise: a counted release writes a change between the
    // begin and the end, one that does not count only the two.
    struct ParameterCase {
        const char* what;
        std::function<AnyView(ParameterBinding)> view;
        CGSize size;
    } parameterCases[] = {
        {"toggle",
         [](ParameterBinding b) { return AnyView(ToggleButton(b, Color::white(), {}, 12)); },
         {88, 27}},
        {"chaos toggle",
         [](ParameterBinding b) { return AnyView(ChaosToggleButton(b, 1, ChaosButtonColor::red)); },
         {48, 56}},
        {"narrow toggle",
         [](ParameterBinding b) { return AnyView(ChaosToggleButtonNarrow(b, "X")); },
         {24, 62}},
        {"arrow", [](ParameterBinding b) { return AnyView(LeftRightArrowButton(b, 1)); }, {28, 34}},
        {"mode toggle",
         [](ParameterBinding b) {
             return AnyView(ModeToggleButton(b, 1, Color::white(), ToggleButtonStyle::retro, 12));
         },
         {88, 27}},
    };
    for (const auto& c : parameterCases) {
        SCOPED_TRACE(c.what);
        const CGPoint origin{200 - c.size.width, 120 - c.size.height};
        const CGPoint centre{origin.x + c.size.width / 2, origin.y + c.size.height / 2};
        for (auto [release, counts] :
             {std::pair{centre, true}, std::pair{CGPoint{origin.x - 1, centre.y}, false}}) {
            // onOff(0) for every kind: the chaos toggle and mode toggle at index 1 write 1, and
            // the flipping kinds take 0 to 1. Every counted release therefore writes 1.
            ParameterRecorder rec(onOff(0));
            ControlHarness hosted(
                c.view(rec.binding()).frame(200, 120, Alignment::bottomTrailing()), {200, 120});
            hosted.press(centre);
            hosted.release(release);
            EXPECT_EQ(rec.writes,
                      counts ? (Writes{{Event::touch, 0}, {Event::value, 1}, {Event::release, 1}})
                             : (Writes{{Event::touch, 0}, {Event::release, 0}}))
                << release.x << "," << release.y;
        }
    }
}

// Null closures: both buttons must still show the pressed face and return to up, and releasing
// inside with Option held must call nothing.
TEST_F(Buttons, ClosureButtonsWithoutAClosureOnlyShowThePress) {
    ControlHarness image(topLeft(ImageButton(orreryImage("chaos-button-yellow"),
                                             orreryImage("chaos-button-yellow-down"), nullptr)),
                         {200, 120});
    ControlHarness chaos(topLeft(ChaosButton("Go", ChaosButtonColor::yellow, nullptr)), {200, 120});
    for (ControlHarness* hosted : {&image, &chaos}) {
        hosted->press({20, 20});
        EXPECT_EQ(hosted->images().front(), "chaos-button-yellow-down");
        hosted->release({20, 20}, NSEvent::option);
        EXPECT_EQ(hosted->images().front(), "chaos-button-yellow");
    }
}

// A button that a flag outside the tree removes, as a host's change may replace a
// control under the user's hand.
struct Removable : View<Removable> {
    std::shared_ptr<Observed<bool>> shown;
    std::function<AnyView()> button;
    // When shown is false the button is replaced by text, so it leaves the tree mid-press and its
    // gesture is cancelled.
    AnyView body() const { return shown->get() ? button() : AnyView(Text("gone")); }
};

TEST_F(Buttons, APressCutShortClosesTheHostsGesture) {
    auto shown = std::make_shared<Observed<bool>>(true);
    struct Case {
        const char* name;
        std::shared_ptr<AudioParameter> param;
        std::function<AnyView(ParameterBinding)> view;
        // The writes after the removal. The toggle's cancel ends with the value unchanged, while
        // the hold button's cancel also returns the value to 0 before ending.
        Writes expected;
    } cases[] = {
        {"toggle",
         onOff(0),
         [](ParameterBinding b) { return AnyView(ToggleButton(b, Color::white(), {}, 12)); },
         {{Event::touch, 0}, {Event::release, 0}}},
        {"hold",
         onOff(0),
         [](ParameterBinding b) {
             return AnyView(ParameterHoldButton(b, OrreryResources::image("settings-button"),
                                                OrreryResources::image("settings-button-down")));
         },
         {{Event::touch, 0}, {Event::value, 1}, {Event::value, 0}, {Event::release, 0}}},
    };
    for (const auto& c : cases) {
        // Reset for each case, since the flag is shared across cases and the previous case left it
        // false.
        shown->set(true);
        ParameterRecorder rec(c.param);
        auto binding = rec.binding();
        auto make = c.view;
        ControlHarness hosted(
            topLeft(Removable{{}, shown, [make, binding] { return make(binding); }}), {200, 120});
        hosted.press({10, 10});
        shown->set(false);
        // Run so that the removal takes effect before the writes are read.
        hosted.turn();
        EXPECT_EQ(rec.writes, c.expected) << c.name;
        hosted.release({10, 10});
        // The later release finds no button, so no further write appears.
        EXPECT_EQ(rec.writes, c.expected) << c.name;
    }
}

} // namespace
