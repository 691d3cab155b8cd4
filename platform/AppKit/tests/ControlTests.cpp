/*
 * Checks how a press on an NSControl becomes an action and where that action goes when the target
 * is gone. Also checks how a control's value converts between number and text forms, how cell
 * states are folded into off, on or mixed, and that changing what a cell shows redraws its
 * control. ControlScene puts one control inside a container that is itself a ReceivingView, so an
 * action that misses its target can be caught further up the responder chain. Clicks go to the
 * window as down, one drag, then up.
 */
#include "AppKit/NSComboBox.h"
#include "AppKit/NSControl.h"
#include "AppKit/NSPopUpButton.h"
#include "AppKit/NSSearchField.h"
#include "AppKit/NSSlider.h"
#include "AppKit/NSText.h"
#include "AppKit/NSWindow.h"

#include <gtest/gtest.h>

#include "RedrawCases.h"

#include <functional>

namespace {

// Target that records each call and the sender it was given, so a check can see that the control
// passes itself as sender.
struct Receiver : NSObject {
    int calls = 0;
    NSObject* lastSender = nullptr;
    void clicked(NSObject* sender) {
        ++calls;
        lastSender = sender;
    }
};

// A view in the responder chain that also understands the message.
struct ReceivingView : NSView {
    using NSView::NSView;
    int calls = 0;
    void clicked(NSObject*) { ++calls; }
};

// The window and container are 100 × 100 and the control's frame is 10…50 by 10…30. So (20, 20)
// and (25, 25) fall inside the control, and (90, 90) falls outside it.
struct ControlScene {
    std::shared_ptr<NSWindow> window = make<NSWindow>(CGRect{0, 0, 100, 100});
    std::shared_ptr<ReceivingView> container = make<ReceivingView>(CGRect{0, 0, 100, 100});
    std::shared_ptr<NSControl> control = make<NSControl>(CGRect{10, 10, 40, 20});
    ControlScene() {
        window->setContentView(container);
        container->addSubview(control);
    }
    // The single drag between down and up is what gives a continuous control an extra send during
    // tracking.
    void click(CGPoint down, CGPoint up) {
        window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseDown, down));
        window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseDragged, up));
        window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseUp, up));
    }
};

TEST(Controls, ClickInsideSendsTheActionToTheTargetWithTheControlAsSender) {
    ControlScene s;
    auto receiver = make<Receiver>();
    s.control->setTarget(receiver);
    s.control->setAction(&Receiver::clicked);
    s.click({20, 20}, {25, 25});
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_EQ(receiver->lastSender, s.control.get());
    // After a complete click, the highlight is off again.
    EXPECT_FALSE(s.control->isHighlighted());

    // Released outside: highlighted while pressed, nothing sent.
    s.window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseDown, {20, 20}));
    EXPECT_TRUE(s.control->isHighlighted());
    s.window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseDragged, {90, 90}));
    // Dragging out of the control turns the highlight off before the release; the release outside
    // then sends nothing.
    EXPECT_FALSE(s.control->isHighlighted());
    s.window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseUp, {90, 90}));
    EXPECT_EQ(receiver->calls, 1);

    // Disabled: no highlight, no action.
    s.control->setEnabled(false);
    s.click({20, 20}, {20, 20});
    EXPECT_EQ(receiver->calls, 1);
}

TEST(Controls, AReleasedTargetIsNotCalledAndTheActionFallsToTheResponderChain) {
    ControlScene s;
    s.control->setAction(&ReceivingView::clicked);
    {
        auto receiver = make<Receiver>();
        s.control->setTarget(receiver);
    } // the control holds its target weakly: it is gone now
    EXPECT_EQ(s.control->target(), nullptr);
    // The first responder is the window; up its chain nobody understands the
    // message, so nothing happens and nothing crashes.
    EXPECT_FALSE(s.control->sendAction());
    // With a first responder inside the container, the container gets it.
    struct Focusable : NSView {
        using NSView::NSView;
        bool acceptsFirstResponder() const override { return true; }
    };
    auto field = make<Focusable>(CGRect{60, 60, 10, 10});
    s.container->addSubview(field);
    ASSERT_TRUE(s.window->makeFirstResponder(field));
    // The chain now runs from the field up to the container, a ReceivingView that understands
    // clicked, so exactly one call lands there.
    EXPECT_TRUE(s.control->sendAction());
    EXPECT_EQ(s.container->calls, 1);
    // A target of another class does not understand the message.
    auto other = make<Receiver>();
    // An action of ReceivingView sent to a Receiver is refused, and so is an empty NSAction; both
    // return false.
    EXPECT_FALSE(s.control->sendAction(&ReceivingView::clicked, other));
    EXPECT_FALSE(s.control->sendAction(NSAction(), other));
}

TEST(Controls, ContinuousControlsSendWhileTrackingAndCellsDrawTheirTitleCentred) {
    ControlScene s;
    auto receiver = make<Receiver>();
    s.control->setTarget(receiver);
    s.control->setAction(&Receiver::clicked);
    s.control->cell()->setContinuous(true);
    s.click({20, 20}, {25, 25}); // down, one drag, up inside
    // Three calls, against one for the plain click in the first check: tracking a continuous
    // control sends more than the final action.
    EXPECT_EQ(receiver->calls, 3);

    s.control->cell()->setTitle("MIX");
    s.control->cell()->setAlignment(NSTextAlignment::center);
    s.control->setFont(NSFont::named("Dosis-Medium", 10));
    auto snapshot = s.control->cacheDisplay(1, true);
    auto texts = snapshot->displayItems(CGDisplayItem::Kind::text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "MIX");
    EXPECT_EQ(texts[0].fontName, "Dosis-Medium");
    // The control is 40 × 20, so centred text has its midpoint at (20, 10), within half a point.
    EXPECT_NEAR(texts[0].rect.midX(), 20, 0.5);
    EXPECT_NEAR(texts[0].rect.midY(), 10, 0.5);
    EXPECT_EQ(texts[0].color, NSColor::controlTextColor()->cgColor());
    s.control->setEnabled(false);
    texts = s.control->cacheDisplay(1, true)->displayItems(CGDisplayItem::Kind::text);
    // Disabled, the same title is drawn in the disabled text colour.
    EXPECT_EQ(texts[0].color, NSColor::disabledControlTextColor()->cgColor());
}

TEST(Controls, ValuesConvertBetweenNumberAndTextForms) {
    auto control = make<NSControl>(CGRect{});
    struct Case {
        std::function<void()> set;
        double asDouble;
        long asInteger;
        std::string asString;
    } cases[] = {
        {[&] { control->setDoubleValue(3.75); }, 3.75, 3, "3.75"},
        {[&] { control->setDoubleValue(-2.5); }, -2.5, -2, "-2.5"},
        {[&] { control->setIntegerValue(42); }, 42, 42, "42"},
        {[&] { control->setFloatValue(0.5f); }, 0.5, 0, "0.5"},
        {[&] { control->setStringValue("12.5 dB"); }, 12.5, 12, "12.5 dB"},
        {[&] { control->setStringValue("abc"); }, 0, 0, "abc"},
    };
    // A fresh control's string value is empty.
    EXPECT_EQ(control->stringValue(), "");
    // Each row sets one form and reads back all three. integerValue drops the fraction toward zero
    // (3.75 → 3, −2.5 → −2). A string keeps its text, while its leading number gives 12.5 and 12.
    // Text with no leading number reads as 0.
    for (Case& c : cases) {
        c.set();
        SCOPED_TRACE(c.asString);
        EXPECT_EQ(control->doubleValue(), c.asDouble);
        EXPECT_EQ(control->integerValue(), c.asInteger);
        EXPECT_EQ(control->stringValue(), c.asString);
    }
    // States advance off → on → off, or through mixed when allowed.
    auto cell = control->cell();
    // Without mixed allowed, the states cycle off → on → off; once mixed is allowed, on advances
    // to mixed instead.
    EXPECT_EQ(cell->nextState(), NSCell::StateValue::on);
    cell->setState(NSCell::StateValue::on);
    EXPECT_EQ(cell->nextState(), NSCell::StateValue::off);
    cell->setAllowsMixedState(true);
    EXPECT_EQ(cell->nextState(), NSCell::StateValue::mixed);
    EXPECT_EQ(static_cast<int>(NSCell::StateValue::mixed), -1);
    // The cell points back to the control it belongs to.
    EXPECT_EQ(cell->controlView(), control);
}

// Any value stored is folded into a state the cell allows: a positive value becomes on, and a
// negative value becomes mixed when allowed, otherwise on.
TEST(Cells, TheStateIsAlwaysOneOfTheCellsStates) {
    using V = NSCell::StateValue;
    struct Case {
        const char* what;
        bool allowsMixed;
        V set, expected;
    };
    const Case cases[] = {
        {"off", false, V::off, V::off},
        {"on", false, V::on, V::on},
        {"mixed, allowed", true, V::mixed, V::mixed},
        {"mixed, not allowed: on", false, V::mixed, V::on},
        {"another positive value: on", true, V(2), V::on},
        {"another negative value, mixed allowed: mixed", true, V(-3), V::mixed},
        {"another negative value, mixed not allowed: on", false, V(-3), V::on},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto control = make<NSControl>(CGRect{0, 0, 40, 20});
        control->cell()->setAllowsMixedState(c.allowsMixed);
        control->cell()->setState(c.set);
        EXPECT_EQ(control->cell()->state(), c.expected);
        // Setting the state through the control folds it the same way as setting it through the
        // cell.
        control->setState(c.set);
        EXPECT_EQ(control->state(), c.expected);
    }
    // Taking mixed away from a mixed cell leaves it on.
    auto control = make<NSControl>(CGRect{0, 0, 40, 20});
    control->cell()->setAllowsMixedState(true);
    control->cell()->setState(V::mixed);
    // Disallowing mixed after a cell is already mixed refolds its stored state to on.
    control->cell()->setAllowsMixedState(false);
    EXPECT_EQ(control->state(), V::on);
}

TEST(Cells, ChangingWhatACellShowsRedrawsItsControl) {
    auto control = make<NSControl>(CGRect{0, 0, 40, 20});
    auto cell = control->cell();
    const auto font = NSFont::systemFont(9);
    const RedrawCase cases[] = {
        {"state", [&] { cell->setState(NSCell::StateValue::on); },
         [&] { return cell->state() == NSCell::StateValue::on; }},
        {"enabled", [&] { cell->setEnabled(false); }, [&] { return !cell->isEnabled(); }},
        {"highlighted", [&] { cell->setHighlighted(true); }, [&] { return cell->isHighlighted(); }},
        {"bordered", [&] { cell->setBordered(true); }, [&] { return cell->isBordered(); }},
        {"bezeled", [&] { cell->setBezeled(true); }, [&] { return cell->isBezeled(); }},
        {"editable", [&] { cell->setEditable(true); }, [&] { return cell->isEditable(); }},
        {"selectable", [&] { cell->setSelectable(true); }, [&] { return cell->isSelectable(); }},
        {"title", [&] { cell->setTitle("Sync"); }, [&] { return cell->title() == "Sync"; }},
        {"font", [&] { cell->setFont(font); }, [&] { return cell->font() == font; }},
        {"alignment", [&] { cell->setAlignment(NSTextAlignment::center); },
         [&] { return cell->alignment() == NSTextAlignment::center; }},
        {"line breaks", [&] { cell->setLineBreakMode(NSLineBreakMode::byClipping); },
         [&] { return cell->lineBreakMode() == NSLineBreakMode::byClipping; }},
        {"control size", [&] { cell->setControlSize(NSControlSize::small); },
         [&] { return cell->controlSize() == NSControlSize::small; }},
        {"first responder", [&] { cell->setShowsFirstResponder(true); },
         [&] { return cell->showsFirstResponder(); }},
        {"focus ring", [&] { cell->setFocusRingType(NSFocusRingType::none); },
         [&] { return cell->focusRingType() == NSFocusRingType::none; }},
    };
    expectEachRedrawsOnChange(*control, cases);
    // A cell whose control is gone stores as before.
    control.reset();
    cell->setTitle("Alone");
    EXPECT_EQ(cell->title(), "Alone");
}

TEST(Cells, PopUpSliderComboAndSearchCellsRedrawTheirControlOnAChange) {
    auto popUp = make<NSPopUpButton>(CGRect{0, 0, 120, 22});
    auto popUpCell = popUp->popUpCell();
    const RedrawCase popUpCases[] = {
        {"pulls down", [&] { popUpCell->setPullsDown(true); },
         [&] { return popUpCell->pullsDown(); }},
        {"own item", [&] { popUpCell->setUsesItemFromMenu(false); },
         [&] { return !popUpCell->usesItemFromMenu(); }},
    };
    expectEachRedrawsOnChange(*popUp, popUpCases);

    auto slider = make<NSSlider>(CGRect{0, 0, 120, 22});
    auto sliderCell = std::dynamic_pointer_cast<NSSliderCell>(slider->cell());
    const RedrawCase sliderCases[] = {
        {"tick marks", [&] { sliderCell->setNumberOfTickMarks(5); },
         [&] { return sliderCell->numberOfTickMarks() == 5; }},
    };
    expectEachRedrawsOnChange(*slider, sliderCases);

    auto box = make<NSComboBox>(CGRect{0, 0, 120, 22});
    auto boxCell = std::dynamic_pointer_cast<NSComboBoxCell>(box->cell());
    const RedrawCase boxCases[] = {
        {"button border", [&] { boxCell->setButtonBordered(false); },
         [&] { return !boxCell->isButtonBordered(); }},
    };
    expectEachRedrawsOnChange(*box, boxCases);

    auto search = make<NSSearchField>(CGRect{0, 0, 120, 22});
    auto searchCell = std::dynamic_pointer_cast<NSSearchFieldCell>(search->cell());
    // Removing the search and cancel button cells by setting them to null also counts as a change
    // of what the cell shows.
    const RedrawCase searchCases[] = {
        {"no search button", [&] { searchCell->setSearchButtonCell(nullptr); },
         [&] { return !searchCell->searchButtonCell(); }},
        {"no cancel button", [&] { searchCell->setCancelButtonCell(nullptr); },
         [&] { return !searchCell->cancelButtonCell(); }},
    };
    expectEachRedrawsOnChange(*search, searchCases);
}

TEST(Cells, ASubclassAnswersForItsStateAndTheControlSeesIt) {
    // The control reads state and enabled through its cell. So with these overrides, setState(off)
    // and setEnabled(true) change nothing that the control reports.
    struct AlwaysOn : NSCell {
        StateValue state() const override { return StateValue::on; }
        bool isEnabled() const override { return false; }
    };
    auto control = make<NSControl>(CGRect{0, 0, 40, 20});
    control->setCell(make<AlwaysOn>());
    control->setState(NSCell::StateValue::off);
    control->setEnabled(true);
    EXPECT_EQ(control->state(), NSCell::StateValue::on);
    EXPECT_FALSE(control->isEnabled());
    // nextState starts from the overridden state, so on advances to off.
    EXPECT_EQ(control->cell()->nextState(), NSCell::StateValue::off);
}

TEST(Controls, TheFieldEditorIsTheCurrentEditorOnlyOfItsControlWhileFirstResponder) {
    ControlScene s;
    auto other = make<NSControl>(CGRect{60, 10, 30, 20});
    s.container->addSubview(other);
    auto editor = make<NSText>();
    s.container->addSubview(editor);
    // With the editor's delegate set to the control, the control reports it as its current editor
    // only while the editor is first responder; other reports none.
    editor->setDelegate(s.control);
    EXPECT_EQ(s.control->currentEditor(), nullptr); // not first responder yet
    ASSERT_TRUE(s.window->makeFirstResponder(editor));
    EXPECT_EQ(s.control->currentEditor(), editor);
    EXPECT_EQ(other->currentEditor(), nullptr);
    // Clearing the first responder clears the control's current editor too.
    s.window->makeFirstResponder(nullptr);
    EXPECT_EQ(s.control->currentEditor(), nullptr);
    EXPECT_EQ(make<NSControl>()->currentEditor(), nullptr); // in no window
}

} // namespace

namespace {

// A free function in action form, taking the receiver first and then the sender; each send adds 1
// to the control's integer value.
void nudge(NSControl& control, NSObject*) {
    control.setIntegerValue(control.integerValue() + 1);
}

TEST(Controls, AnExtensionMethodReachesReceiversOfItsClassOnly) {
    auto control = make<NSControl>(CGRect{0, 0, 10, 10});
    // Wraps nudge as an action that only NSControl receivers accept.
    auto action = NSAction::extensionMethod<NSControl>(&nudge);
    EXPECT_TRUE(action.sendTo(*control, nullptr));
    EXPECT_EQ(control->integerValue(), 1);
    auto window = make<NSWindow>();
    // A window is not an NSControl, so sendTo refuses it and returns false.
    EXPECT_FALSE(action.sendTo(*window, nullptr));
}

} // namespace
