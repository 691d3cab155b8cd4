/*
 * Tests the ways a control's action can reach code: a closure, a selector on a target, or one
 * publisher per control, plus a helper that focuses a control each time a subject emits. A closure
 * passed to setAction becomes the control's target through an ActionTrampoline, and the control
 * keeps that trampoline alive. controlEventPublisher stores a single publisher on the control
 * under an associated-object key and passes each click to every subscriber. Installing either
 * bridge takes the action from the other, so the bridge installed last receives clicks. Wrong
 * senders, a foreign object under the publisher key, and use off the main thread are all expected
 * to end the process.
 */
#include "AppKitSupport/NSControlActions.h"

#include "AppKit/NSWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace Tideglass;

namespace {

// Target for the selector form of setAction; counts calls to fired and ignores the sender.
struct Counter : NSObject {
    int actions = 0;
    void fired(NSObject*) { ++actions; }
};

// A button that accepts first responder, so makeFirstResponder can actually focus it in the focus
// and death tests.
struct FocusableButton : NSButton {
    using NSButton::NSButton;
    bool acceptsFirstResponder() const override { return true; }
};

TEST(ClosureActionTest, TheClosureLivesAsLongAsItsControlAndOnlyTheLastOneActs) {
    auto button = make<NSButton>(CGRect{0, 0, 20, 20});
    // The first closure captures sentinel by value, so watched expires only once the closure's
    // copy is destroyed too.
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> watched = sentinel;
    std::vector<std::string> calls;
    setAction<NSButton>(button, [&calls, sentinel](const std::shared_ptr<NSButton>& b) {
        calls.push_back("first " + b->title());
    });
    button->setTitle("OK");
    button->performClick();
    // Installing a second closure must drop the first; after sentinel.reset() the only remaining
    // owner would be that first closure.
    setAction<NSButton>(button, [&calls](const std::shared_ptr<NSButton>& b) {
        calls.push_back("second " + b->title());
    });
    sentinel.reset();
    EXPECT_TRUE(watched.expired()); // the replaced closure was released
    button->performClick();
    // Both clicks read the title set before the first click, so each entry ends in OK.
    EXPECT_EQ(calls, (std::vector<std::string>{"first OK", "second OK"}));

    auto sentinel2 = std::make_shared<int>(0);
    std::weak_ptr<int> watched2 = sentinel2;
    // This closure is the only owner of sentinel2 once the local copy is reset on the next line.
    setAction<NSButton>(button, [sentinel2](const std::shared_ptr<NSButton>&) {});
    sentinel2.reset();
    EXPECT_FALSE(watched2.expired()); // kept by the control, though its target is weak
    button.reset();
    EXPECT_TRUE(watched2.expired()); // and released with it
}

TEST(ClosureActionTest, ASelectorActionSetsTheTargetAndTheAction) {
    auto button = make<NSButton>(CGRect{0, 0, 20, 20});
    auto counter = make<Counter>();
    // The member-function overload takes the control by reference and the target as a shared
    // pointer; target() must return that same pointer.
    setAction(*button, &Counter::fired, counter);
    EXPECT_EQ(button->target(), counter);
    button->performClick();
    EXPECT_EQ(counter->actions, 1);
}

TEST(ControlBridgeDeathTest, StrangeSendersStrangersUnderTheKeyAndOtherThreadsAreFatal) {
    // The threadsafe style re-executes the test binary for each death check, which suits the case
    // that starts a std::thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto button = make<FocusableButton>(CGRect{0, 0, 20, 20});
    auto slider = make<NSSlider>(CGRect{0, 0, 100, 20});
    setAction<FocusableButton>(button, [](const auto&) {});
    // Recovers the trampoline that setAction installed, so its action method can be called
    // directly with a slider as the sender.
    auto trampoline =
        std::dynamic_pointer_cast<ActionTrampoline<FocusableButton>>(button->target());
    ASSERT_TRUE(trampoline);
    auto publisher = controlEventPublisher(button);
    auto stranger = make<NSButton>(CGRect{0, 0, 20, 20});
    // Puts a Counter under the publisher key, so the later lookup finds an object that is not a
    // publisher.
    stranger->setAssociatedObject(Detail::publisherKey(), make<Counter>());
    PassthroughSubject<int> trigger;
    // focusing keeps the subscription alive, so the off-thread send actually reaches
    // makeFirstResponder's handler.
    auto focusing = makeFirstResponder(trigger, button);
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // Each message is a regular expression matched against the output of the dying process; the
    // backslashes escape the plus signs.
    const Case cases[] = {
        {"closure action from a slider", [&] { trampoline->actionWithSender(slider.get()); },
         "Tideglass.ActionTrampoline"},
        {"published action from a slider",
         [&] { publisher->controlActionWithSender(slider.get()); }, "Tideglass.NSControlPublisher"},
        {"another object under the publisher key", [&] { controlEventPublisher(stranger); },
         "publisher"},
        {"focus requested off the main thread",
         [&] { std::thread([&] { trigger.send(1); }).join(); },
         "Tideglass/NSControl\\+Combine must be used from the main thread"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.call(), c.message);
    }
}

TEST(ControlPublisherTest, OnePublisherPerControlReachesEverySubscriber) {
    auto button = make<NSButton>(CGRect{0, 0, 20, 20});
    auto publisher = controlEventPublisher(button);
    // A second call returns the publisher already stored on the control instead of making a new
    // one.
    EXPECT_EQ(controlEventPublisher(button), publisher);
    int first = 0, second = 0;
    AnyCancellableSet kept;
    // first counts only clicks whose value is the very same button, so it also checks what the
    // publisher passes along.
    publisher->sink([&](const std::shared_ptr<NSButton>& b) { first += b == button; }).store(kept);
    publisher->sink([&](const std::shared_ptr<NSButton>&) { ++second; }).store(kept);
    button->performClick();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(ControlPublisherTest, TheLastInstalledBridgeReceivesTheAction) {
    auto button = make<NSButton>(CGRect{0, 0, 20, 20});
    int published = 0, closures = 0;
    // The publisher installed first gets the first click; the closure installed afterwards takes
    // over, so published stays at 1.
    auto c = controlEventPublisher(button)->sink([&](const auto&) { ++published; });
    button->performClick();
    setAction<NSButton>(button, [&](const auto&) { ++closures; });
    button->performClick();
    EXPECT_EQ(published, 1);
    EXPECT_EQ(closures, 1);

    // The reverse order: a publisher installed after a closure takes the action from it, so
    // closures stays at 1.
    auto other = make<NSButton>(CGRect{0, 0, 20, 20});
    setAction<NSButton>(other, [&](const auto&) { ++closures; });
    auto d = controlEventPublisher(other)->sink([&](const auto&) { ++published; });
    other->performClick();
    EXPECT_EQ(published, 2);
    EXPECT_EQ(closures, 1);
}

TEST(ControlPublisherTest, ReleasingTheControlCompletesEverySubscriber) {
    auto button = make<NSButton>(CGRect{0, 0, 20, 20});
    int completions = 0;
    AnyCancellableSet kept;
    // Both sinks subscribe to the one shared publisher, so a single publisher ends up with two
    // subscribers.
    for (int i = 0; i < 2; ++i)
        controlEventPublisher(button)
            ->sink([&](Subscribers::Completion) { ++completions; }, [](const auto&) {})
            .store(kept);
    // Releasing the only strong reference to the button must complete each subscriber, not just
    // the first.
    button.reset();
    EXPECT_EQ(completions, 2);
}

TEST(ControlPublisherTest, KeyPathPublishersCarryTheControlsValue) {
    auto popup = make<NSPopUpButton>(CGRect{0, 0, 80, 20});
    std::vector<std::shared_ptr<NSMenuItem>> items;
    // At each sendAction the sink receives the pop-up's current selected item, or null when there
    // is none.
    auto c = selectedItemPublisher(popup).sink([&](const auto& item) { items.push_back(item); });
    popup->sendAction(); // empty pop-up: no selection
    // After the first item is added it is reported as selected, with no selectItem call.
    popup->addItem("A");
    popup->sendAction();
    popup->addItem("B");
    popup->selectItem(1);
    popup->sendAction();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], nullptr);
    EXPECT_EQ(items[1], popup->item(0));
    EXPECT_EQ(items[2], popup->item(1));

    auto toggle = make<NSButton>(CGRect{0, 0, 20, 20});
    toggle->setButtonType(NSButtonType::toggle);
    std::vector<NSCell::StateValue> states;
    // A toggle flips its state on each click, and the publisher reports the state after the flip:
    // on first, then off.
    auto d = controlStatePublisher(toggle).sink([&](auto s) { states.push_back(s); });
    toggle->performClick();
    toggle->performClick();
    EXPECT_EQ(states, (std::vector{NSCell::StateValue::on, NSCell::StateValue::off}));
}

TEST(MakeFirstResponderTest, EachValueFocusesTheControlInItsWindowMadeKey) {
    PassthroughSubject<int> trigger;
    auto field = make<FocusableButton>(CGRect{0, 0, 20, 20});
    // c holds the subscription for the whole test; the first send happens before the field is in
    // any window.
    auto c = makeFirstResponder(trigger, field);
    trigger.send(1); // no window yet: ignored
    auto window = make<NSWindow>(CGRect{0, 0, 100, 100});
    window->contentView()->addSubview(field);
    // Making another window key first shows that a trigger also makes the field's window key, not
    // only its first responder.
    auto other = make<NSWindow>();
    other->makeKeyWindow();
    EXPECT_FALSE(window->isKeyWindow());
    trigger.send(2);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->firstResponder(), field);
    // The field is detached and released while the subscription still exists.
    field->removeFromSuperview();
    field.reset();
    trigger.send(3); // released: ignored
}

} // namespace

namespace {

TEST(ControlPublisherTest, ASlidersPublisherCarriesItsValue) {
    auto slider = make<NSSlider>(CGRect{0, 0, 100, 20});
    std::vector<double> values;
    // The publisher emits the value at each sendAction; setDoubleValue alone is not expected to
    // emit.
    auto c = doubleValuePublisher(slider).sink([&](double v) { values.push_back(v); });
    slider->setDoubleValue(0.25);
    slider->sendAction();
    slider->setDoubleValue(0.75);
    slider->sendAction();
    EXPECT_EQ(values, (std::vector<double>{0.25, 0.75}));
}

} // namespace
