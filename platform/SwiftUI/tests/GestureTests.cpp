// Pointer and key input: buttons, drags, taps, their competition, modifier keys and the
// text field's keys and focus.

#include "SwiftUI/SwiftUI.h"

#include <gtest/gtest.h>

#include "Foundation/RunLoop.h"

using namespace SwiftUI;

namespace {

using Phase = PointerEvent::Phase;

// Each test gets its own run-loop scope, and `events` collects what the views record. turn()
// drains the main run loop, where the graph's update after a state change waits, so a change from
// a gesture (pressed look, focus, change actions) shows in the tree only after a turn.
struct InputTest : ::testing::Test {
    RunLoopTestScope scope;
    std::vector<std::string> events;

    void turn() { RunLoop::main().runUntilIdle(); }
    // The event is built in field order (phase, location, clickCount, modifiers), so the timestamp
    // stays 0 on every event: a double click comes only from a count of 2, never from timing.
    static void send(ViewGraph& g, Phase phase, CGPoint p, int clicks = 1, unsigned mods = 0) {
        g.pointer({phase, p, clicks, mods});
    }
    // Sends a key-down only, with the same string as key and characters and no modifiers; no
    // key-up follows.
    void key(ViewGraph& g, std::string k) { g.keyPress({k, k}); }
};

// A button whose style shows the pressed state in the tree.
struct PressedStyle {
    // The identifier switches with isPressed, so find("pressed") or find("up") reads the button's
    // pressed state from the tree after a rebuild.
    AnyView makeBody(const ButtonStyleConfiguration& c) const {
        return c.label.frame(40, 20).accessibilityIdentifier(c.isPressed ? "pressed" : "up");
    }
};

TEST_F(InputTest, AButtonIsPressedWhileHeldOverItAndActsOnlyWhenReleasedOverIt) {
    int actions = 0;
    ViewGraph graph(Button([&] { ++actions; }, Color::blue()).buttonStyle(PressedStyle{}));
    graph.setSize({40, 20});
    // The release points probe the 40×20 bounds: (39.9, 19.9) counts as inside and acts, while x =
    // 40 on the right edge counts as outside, as CGRect::contains on the next lines predicts.
    struct Case {
        CGPoint release;
        int actions;
    } cases[] = {{{30, 10}, 1}, {{60, 10}, 0}, {{39.9, 19.9}, 1}, {{40, 10}, 0}};
    for (const auto& c : cases) {
        // The same button serves every case, so each release must leave it unpressed for the next
        // press.
        actions = 0;
        send(graph, Phase::down, {10, 10});
        // isPressed is view state: the style shows "pressed" only once the scheduled update has
        // run.
        turn();
        EXPECT_TRUE(graph.find("pressed"));
        send(graph, Phase::dragged, c.release);
        turn();
        EXPECT_EQ(graph.find("pressed") != nullptr, CGRect(0, 0, 40, 20).contains(c.release));
        send(graph, Phase::up, c.release);
        turn();
        // After the release the button shows "up" in every case, whether or not it acted.
        EXPECT_TRUE(graph.find("up"));
        EXPECT_EQ(actions, c.actions) << c.release.x;
    }
}

// Press and release at the button's centre: the count stays 0 even with no turn between the
// events.
TEST_F(InputTest, ADisabledButtonDoesNotAct) {
    int actions = 0;
    ViewGraph graph(Button([&] { ++actions; }, Color::blue().frame(40, 20)).disabled(true));
    graph.setSize({40, 20});
    send(graph, Phase::down, {10, 10});
    send(graph, Phase::up, {10, 10});
    EXPECT_EQ(actions, 0);
}

// Each line reads "what startY locationY translationY", truncated to whole points. `events` is
// captured by reference, so it must outlive the graph.
AnyView dragArea(std::vector<std::string>& events, CGFloat minimum) {
    auto log = [&events](const char* what, const DragGesture::Value& v) {
        events.push_back(std::string(what) + " " + std::to_string(int(v.startLocation.y)) + " " +
                         std::to_string(int(v.location.y)) + " " +
                         std::to_string(int(v.translation.height)));
    };
    return Color::gray().frame(100, 100).gesture(
        DragGesture(minimum)
            .onChanged([log](const DragGesture::Value& v) { log("changed", v); })
            .onEnded([log](const DragGesture::Value& v) { log("ended", v); }));
}

TEST_F(InputTest, ADragBeginsAtItsMinimumDistanceAndEndsOnce) {
    // padding(10) puts the 100×100 area at (10, 10), so root y 60 is local y 50. At 57 the press
    // has moved 3 points, under 6. At 54 it has moved 6: the drag begins with local y 44 and a
    // translation of -6. Root 40 becomes local 30, a translation of -20, and the release ends with
    // the same values.
    ViewGraph graph(dragArea(events, 6).padding(10));
    graph.setSize({120, 120});
    send(graph, Phase::down, {50, 60});
    send(graph, Phase::dragged, {50, 57}); // 3 points: nothing yet
    EXPECT_TRUE(events.empty());
    send(graph, Phase::dragged, {50, 54}); // 6 points: begins here
    send(graph, Phase::dragged, {50, 40});
    send(graph, Phase::up, {50, 40});
    // Locations are local to the dragged view (10 points in).
    EXPECT_EQ(events, (std::vector<std::string>{"changed 50 44 -6", "changed 50 30 -20",
                                                "ended 50 30 -20"}));
    events.clear();
    // A 2-point move never reaches the minimum of 6, so the drag never begins, and a drag that
    // never began reports no end either.
    send(graph, Phase::down, {50, 60}); // a click shorter than the distance: nothing
    send(graph, Phase::dragged, {52, 60});
    send(graph, Phase::up, {52, 60});
    EXPECT_TRUE(events.empty());
}

TEST_F(InputTest, AZeroDistanceDragReportsThePressItself) {
    // With a minimum of 0 the press alone begins the drag: no dragged event is sent, yet changed
    // and ended both report y 30 with a translation of 0.
    ViewGraph graph(dragArea(events, 0));
    graph.setSize({100, 100});
    send(graph, Phase::down, {20, 30});
    send(graph, Phase::up, {20, 30});
    EXPECT_EQ(events, (std::vector<std::string>{"changed 30 30 0", "ended 30 30 0"}));
}

// The knob's arrangement: a drag, a double tap and an Option-click together.
TEST_F(InputTest, TapsWithCountsAndModifiersRunBesideADrag) {
    // Makes an action that appends the fixed string `s`, captured by value.
    auto record = [this](std::string s) { return [this, s] { events.push_back(s); }; };
    ViewGraph graph(
        Color::gray()
            .frame(50, 50)
            .gesture(DragGesture(6).onChanged(
                [this](const DragGesture::Value&) { events.push_back("drag"); }))
            .simultaneousGesture(TapGesture(2).onEnded(record("double")))
            .simultaneousGesture(
                TapGesture().modifiers(EventModifiers::option).onEnded(record("option"))));
    graph.setSize({50, 50});
    // The count and the modifiers go with every event of a click. A plain single click fires
    // neither tap. A count of 2 fires only the double tap. Option fires only the option tap. An
    // Option press moved 20 points (over the drag's 6) becomes a drag, and the option tap does not
    // fire.
    struct Click {
        int count;
        unsigned modifiers;
        CGFloat move;
        std::vector<std::string> expected;
    } clicks[] = {
        {1, 0, 0, {}},
        {2, 0, 0, {"double"}},
        {1, EventModifiers::option, 0, {"option"}},
        {1, EventModifiers::option, 20, {"drag"}}, // moved: a drag, not a click
    };
    for (const auto& c : clicks) {
        events.clear();
        send(graph, Phase::down, {25, 25}, c.count, c.modifiers);
        if (c.move)
            send(graph, Phase::dragged, {25, 25 - c.move}, c.count, c.modifiers);
        send(graph, Phase::up, {25, 25 - c.move}, c.count, c.modifiers);
        EXPECT_EQ(events, c.expected) << c.count << " " << c.modifiers;
    }
}

TEST_F(InputTest, AChildsGestureWinsUnlessTheParentsHasHighPriority) {
    auto tapper = [this](const char* name) {
        return TapGesture().onEnded([this, name] { events.push_back(name); });
    };
    // The child is 20×20 at (5, 5) inside a 30×30 padded view, so (15, 15) hits both gestures and
    // (2, 2) only the padding.
    ViewGraph plain(
        Color::gray().frame(20, 20).gesture(tapper("child")).padding(5).gesture(tapper("parent")));
    ViewGraph high(Color::gray()
                       .frame(20, 20)
                       .gesture(tapper("child"))
                       .padding(5)
                       .highPriorityGesture(tapper("parent")));
    for (ViewGraph* g : {&plain, &high}) {
        g->setSize({30, 30});
        send(*g, Phase::down, {15, 15});
        send(*g, Phase::up, {15, 15});
        send(*g, Phase::down, {2, 2}); // outside the child: padding is not hit
        send(*g, Phase::up, {2, 2});
    }
    // One entry comes from each graph's centre click: in the plain graph the child wins, in the
    // high graph the parent's high-priority tap wins. The corner clicks add nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"child", "parent"}));
}

// A dial label's editing field: Return submits, Escape is handled around the field,
// a click elsewhere, before or after it, ends the focus.
struct Editor : View<Editor> {
    // The view is held by value in the graph, so it writes through a pointer to the fixture's
    // vector.
    std::vector<std::string>* events;
    AnyView body(ViewContext& ctx) const {
        // The slots are claimed in a fixed order, text then focus; claiming them in another order
        // on a rebuild stops the program.
        State<std::string> text = ctx.state(std::string("50.0"));
        FocusState<bool> focused = ctx.focusState();
        auto ev = events;
        return VStack(Color::gray().frame(50, 20).accessibilityIdentifier("above"),
                      TextField("", text.binding())
                          .focused(focused)
                          .onSubmit([ev, text] { ev->push_back("submit " + *text); })
                          .onKeyPress(KeyPress::down | KeyPress::repeat,
                                      [ev](const KeyPress& k) {
                                          if (k.key != KeyEquivalent::escape)
                                              return KeyPressResult::ignored;
                                          ev->push_back("escape");
                                          return KeyPressResult::handled;
                                      })
                          .frame(50, 20)
                          .accessibilityIdentifier("field"),
                      Color::gray().frame(50, 20).accessibilityIdentifier("elsewhere"),
                      Text("focus")
                          .onTapGesture([focused] { focused = true; })
                          .accessibilityIdentifier("focus"))
            .onChange(*focused, false, [ev](const bool&, const bool& now) {
                ev->push_back(now ? "focused" : "unfocused");
            });
    }
};

TEST_F(InputTest, ATextFieldTakesKeysSubmitsAndLosesItsFocus) {
    // The first braces initialise the View<Editor> base, the second member is the events pointer.
    ViewGraph graph(Editor{{}, &events});
    graph.setSize({100, 100});
    // Dereferencing the optional frame requires the identifier to be present in the laid-out tree.
    auto centre = [&](const char* id) {
        CGRect f = *graph.frame(id);
        return CGPoint{f.midX(), f.midY()};
    };
    // Focused from its state: the text is selected, typing replaces it.
    send(graph, Phase::down, centre("focus"));
    send(graph, Phase::up, centre("focus"));
    turn();
    EXPECT_TRUE(graph.hasFocus());
    // Trace: "50.0" is all selected, so "9" replaces it; then "99", Delete gives "9", and "7"
    // gives "97", which Return submits.
    key(graph, "9");
    key(graph, "9");
    key(graph, KeyEquivalent::deleteKey);
    key(graph, "7");
    EXPECT_TRUE(graph.keyPress({KeyEquivalent::escape, KeyEquivalent::escape}));
    key(graph, KeyEquivalent::returnKey);
    // "focused" comes from the change action, which runs as part of an update, hence the turn
    // before the check.
    turn();
    EXPECT_EQ(events, (std::vector<std::string>{"focused", "escape", "submit 97"}));
    events.clear();

    send(graph, Phase::down, centre("elsewhere"));
    send(graph, Phase::up, centre("elsewhere"));
    turn();
    EXPECT_FALSE(graph.hasFocus());
    EXPECT_FALSE(graph.keyPress({"5", "5"}));  // no focused field: not taken
    // A press alone, with no release, is enough to give the field the focus back.
    send(graph, Phase::down, centre("field")); // a click focuses it again
    turn();
    // A click on what stands before the field in the stack ends the focus too: the
    // field takes only the clicks inside it.
    send(graph, Phase::down, centre("above"));
    send(graph, Phase::up, centre("above"));
    turn();
    EXPECT_FALSE(graph.hasFocus());
    send(graph, Phase::down, centre("field"));
    turn();
    graph.resignFocus(); // the window's keyboard went elsewhere
    turn();
    // Three losses, through a click elsewhere, a click above and resignFocus, alternate with two
    // regains.
    EXPECT_EQ(events, (std::vector<std::string>{"unfocused", "focused", "unfocused", "focused",
                                                "unfocused"}));
}

// In the focused field a click puts the caret at the nearest character boundary, Shift
// extends the selection, a drag selects, a double click selects the word; keys edit at
// the caret, keys that type nothing insert nothing, and Tab submits as Return does.
TEST_F(InputTest, AFocusedFieldsCaretFollowsClicksDragsAndKeys) {
    ViewGraph graph(Editor{{}, &events});
    graph.setSize({100, 100});
    const CGRect field = *graph.frame("field");
    // Points 1 point inside the field's left and right edges, at mid-height; the pairs below are
    // (anchor, caret) in UTF-8 offsets.
    const CGPoint left{field.minX() + 1, field.midY()}, right{field.maxX() - 1, field.midY()};
    auto selection = [&] {
        const auto s = graph.fieldSelection();
        return std::pair{s.anchor, s.caret};
    };
    using P = std::pair<std::size_t, std::size_t>;
    send(graph, Phase::down, left); // the click that focuses selects all
    send(graph, Phase::up, left);
    turn();
    ASSERT_TRUE(graph.hasFocus());
    EXPECT_EQ(graph.keyPress({"\xef\x9c\x82", "\xef\x9c\x82"}), true); // Left: to the start
    EXPECT_EQ(selection(), (P{0, 0}));
    send(graph, Phase::down, right); // "50.0" ends well before the field's right edge
    send(graph, Phase::up, right);
    EXPECT_EQ(selection(), (P{4, 4}));
    // Shift keeps the anchor at 4 and moves only the caret to 0.
    send(graph, Phase::down, left, 1, EventModifiers::shift);
    send(graph, Phase::up, left, 1, EventModifiers::shift);
    EXPECT_EQ(selection(), (P{4, 0}));
    send(graph, Phase::down, left);
    send(graph, Phase::dragged, right);
    send(graph, Phase::up, right);
    EXPECT_EQ(selection(), (P{0, 4}));
    send(graph, Phase::down, left);
    send(graph, Phase::up, left);
    // The count of 2 marks the second click as a double click; the expected (0, 4) shows the word
    // here spans all of "50.0".
    send(graph, Phase::down, left, 2);
    send(graph, Phase::up, left, 2);
    EXPECT_EQ(selection(), (P{0, 4}));

    // End, Page Up, F5, Backspace, 1, Home, Shift-Right, 2: "50.0" → "50.1" → "20.1".
    for (const char* k :
         {"\xef\x9c\xab", "\xef\x9c\xac", "\xef\x9c\x88", "\x7f", "1", "\xef\x9c\xa9"})
        graph.keyPress({k, k});
    // After Home the caret is at 0; Shift keeps the anchor there and moves the caret to 1, so "2"
    // replaces the selected "5".
    graph.keyPress({"\xef\x9c\x83", "\xef\x9c\x83", EventModifiers::shift});
    key(graph, "2");
    EXPECT_FALSE(graph.keyPress({"c", "c", EventModifiers::command})) << "a shortcut passes";
    // Control-A is taken by the field, and afterwards the selection covers all four bytes of
    // "20.1".
    EXPECT_TRUE(graph.keyPress({"a", "a", EventModifiers::control}));
    EXPECT_EQ(selection(), (P{0, 4}));
    // Only "focused" precedes the submit: this editing sent no Escape.
    key(graph, KeyEquivalent::tab);
    turn();
    EXPECT_EQ(events, (std::vector<std::string>{"focused", "submit 20.1"}));
}

} // namespace

namespace {

TEST_F(InputTest, AMenuPresentsItsItemsOnAClickAndRunsTheChosenOne) {
    std::vector<std::string> chosen;
    auto pick = [&](std::string s) { return [&chosen, s] { chosen.push_back(s); }; };
    // Three items: a checked button, a divider and a submenu holding one button.
    ViewGraph graph(Menu({MenuItem::button("Default", pick("default"), true), MenuItem::divider(),
                          MenuItem::submenu("Echo", {MenuItem::button("Tape", pick("tape"))})},
                         Color::gray().frame(154, 22)));
    graph.setSize({154, 22});
    EXPECT_FALSE(graph.presentedMenu());
    send(graph, Phase::down, {10, 10});
    send(graph, Phase::up, {10, 10});
    ASSERT_TRUE(graph.presentedMenu());
    const auto& items = *graph.presentedMenu();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(items[1].kind, MenuItem::Kind::divider);
    // A title path must end at a button: a submenu's own title, or a title that is not in the
    // submenu, runs nothing.
    EXPECT_FALSE(graph.chooseMenuItem({"Echo"})); // a submenu is not an action
    EXPECT_FALSE(graph.chooseMenuItem({"Echo", "Plate"}));
    EXPECT_TRUE(graph.chooseMenuItem({"Echo", "Tape"}));
    // A successful choice dismisses the menu.
    EXPECT_FALSE(graph.presentedMenu());
    EXPECT_EQ(chosen, (std::vector<std::string>{"tape"}));
}

} // namespace
