// The pop-up button for declarative views: items as menu items, the flattened menu,
// filling the button and selecting the bound value's item, the chosen value written
// back through the binding, and the wrapper inside a tree of views.

#include "SwiftUISupport/StyledPopUpButtonWrapper.h"

#include "AppKit/NSImage.h"
#include "Foundation/RunLoop.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// Checks the generic pop-up button wrapper over a four-case enum. It covers how each kind of item
// becomes a menu item and how a menu flattens depth first. It covers how making and updating the
// button fills it and selects the first item holding the bound value, and how a choice in the menu
// writes back through the binding. It also covers the wrapper inside a tree of views and which
// calls end the program off the main thread. Choosing scripts menu answers by swapping the menu
// presenter for its lifetime, and Made builds coordinator, then button, in the order the view
// graph uses.
enum class Model { bbd1, bbd2, pt1, pt2 };
// Overload picked by the std::type_identity tag; together with displayText it lets Model pass the
// Displayable check asserted below, and it lists the cases in declaration order.
std::vector<Model> allCases(std::type_identity<Model>) {
    return {Model::bbd1, Model::bbd2, Model::pt1, Model::pt2};
}
std::string displayText(Model m) {
    static const char* const names[] = {"BBD 1", "BBD 2", "Tape 1", "Tape 2"};
    // Indexed by the enum's underlying value, so the array order must match the declaration order:
    // bbd1 is 0 and gives "BBD 1", pt2 is 3 and gives "Tape 2".
    return names[int(m)];
}

// Another displayable type whose first case has the same underlying value as bbd1.
enum class Flavour { echo, chorus };
// Gives Flavour its own case list, so it is Displayable without being a Model.
std::vector<Flavour> allCases(std::type_identity<Flavour>) {
    return {Flavour::echo, Flavour::chorus};
}
std::string displayText(Flavour f) {
    return f == Flavour::echo ? "Echo" : "Chorus";
}

// A displayable of a type of its own that converts to a Model: still not a Model.
struct Voicing {
    // The only state; the conversion below hands it back unchanged.
    Model model;
    // Implicit conversion to Model; the tests below expect items built from a Voicing to carry no
    // Model value all the same, so the wrapper must not apply this conversion.
    operator Model() const { return model; }
};
std::vector<Voicing> allCases(std::type_identity<Voicing>) {
    // Maps only two Model values; displayText below names bbd1 "Dark" and anything else "Bright".
    return {{Model::bbd1}, {Model::pt1}};
}
std::string displayText(Voicing v) {
    return v.model == Model::bbd1 ? "Dark" : "Bright";
}

// Fails the build if any of the three types loses its allCases or displayText overload; int has
// neither and must stay non-Displayable.
static_assert(Displayable<Model> && Displayable<Flavour> && Displayable<Voicing> &&
              !Displayable<int>);

using Item = PopupItem<Model>;
using Wrapper = StyledPopUpButtonWrapper<Model>;
using Context = Wrapper::Context;

// The holder gets no value, so choosing it in the menu writes nothing to the binding (checked in
// the choosing test).
Item withSubmenu(std::string title, std::vector<Item> children) {
    Item item(std::nullopt, std::move(title));
    item.subMenu = std::move(children);
    return item;
}

// Both closures capture `value` by reference, so the variable must outlive the binding and every
// wrapper or coordinator holding it.
SwiftUI::Binding<Model> over(Model& value) {
    return SwiftUI::Binding<Model>([&value] { return value; },
                                   [&value](const Model& v) { value = v; });
}

// A value read back from a menu item's represented object.
std::optional<Model> valueOf(const NSMenuItem& item) {
    // The pointer form of any_cast yields null both for an empty represented object and for one
    // holding another type, e.g. Flavour::chorus, so both read as nullopt.
    const Model* m = std::any_cast<Model>(&item.representedObject);
    return m ? std::optional<Model>(*m) : std::nullopt;
}

// Writes separators as "-" so expected lists can show where dividers sit.
std::vector<std::string> titles(const std::vector<std::shared_ptr<NSMenuItem>>& items) {
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item->isSeparatorItem() ? "-" : item->title);
    return out;
}

// While it lives, every menu that pops up is answered with its (flattened) item of this
// title ("-": its first separator), or dismissed when the title is empty or matches none.
class Choosing {
  public:
    // Keeps the presenter it replaces so the destructor can put it back; scope an instance around
    // exactly one click so the answer does not leak into later steps.
    explicit Choosing(std::string title)
        : previous(NSMenu::setPresenter([title](NSMenu& menu, const NSMenu::PopUp&) {
              // Searches the flattened order, so a submenu's items are found too, and the first
              // match wins when titles repeat.
              for (const auto& item : flattenedItems(menu))
                  if (title == "-" ? item->isSeparatorItem()
                                   : !title.empty() && item->title == title)
                      return item;
              // An empty pointer is how the presenter reports a dismissed menu.
              return std::shared_ptr<NSMenuItem>();
          })) {}
    // Restores the saved presenter, so instances made one after another unwind cleanly.
    ~Choosing() { NSMenu::setPresenter(previous); }

  private:
    NSMenu::Presenter previous;
};

TEST(PopupItem, EachKindOfItemBecomesItsMenuItem) {
    struct Receiver : NSObject {
        void chosen(NSObject*) {}
    };
    auto target = make<Receiver>();
    const NSAction action(&Receiver::chosen);
    auto art = NSImage::blank(CGSize{12, 12});
    // Built apart from the table so it can carry an image and a false enabled flag.
    Item disabled(Model::pt1, "Tape 1", art, false);
    struct Case {
        const char* what;
        Item item;
        bool separator;
        std::string title;
        std::optional<Model> value;
        bool enabled;
        bool image;
        std::optional<std::vector<std::string>> submenu;
    };
    // Each row pairs an item with its expected menu item. PopupDivider{false} is an ordinary empty
    // item, not a separator. Item(Model::pt2, art) takes its title "Tape 2" from displayText.
    // Flavour and Voicing items get titles but no Model value.
    const Case cases[] = {
        {"a value", Item(Model::bbd2, "BBD 2"), false, "BBD 2", Model::bbd2, true, false, {}},
        {"no value", Item(std::nullopt, "None"), false, "None", {}, true, false, {}},
        {"disabled, with an image", disabled, false, "Tape 1", Model::pt1, false, true, {}},
        {"a divider", Item::divider(), true, "", {}, true, false, {}},
        {"init(isDivider: false) is an empty item",
         Item(PopupDivider{false}),
         false,
         "",
         {},
         true,
         false,
         {}},
        {"a displayable of the type",
         Item(Model::pt2, art),
         false,
         "Tape 2",
         Model::pt2,
         true,
         true,
         {}},
        {"a displayable of another type", Item(Flavour::echo), false, "Echo", {}, true, false, {}},
        {"a displayable that only converts to the type",
         Item(Voicing{Model::pt1}),
         false,
         "Bright",
         {},
         true,
         false,
         {}},
        {"a submenu, its items in order",
         withSubmenu("Tape",
                     {Item(Model::pt1, "Tape 1"), Item::divider(), Item(Model::pt2, "Tape 2")}),
         false,
         "Tape",
         {},
         true,
         false,
         std::vector<std::string>{"Tape 1", "-", "Tape 2"}},
        {"an empty submenu",
         withSubmenu("Empty", {}),
         false,
         "Empty",
         {},
         true,
         false,
         std::vector<std::string>{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.item.title(), c.title);
        // `object` is the item's optional Model value, compared before any menu item is made.
        EXPECT_EQ(c.item.object, c.value);
        auto menuItem = c.item.asNSMenuItem(action, target);
        ASSERT_TRUE(menuItem);
        EXPECT_EQ(menuItem->isSeparatorItem(), c.separator);
        // A separator has no title, value or target worth checking.
        if (c.separator)
            continue;
        EXPECT_EQ(menuItem->title, c.title);
        EXPECT_EQ(valueOf(*menuItem), c.value);
        // Separate from the value check: a no-value item must leave the any empty rather than hold
        // something that merely fails to cast to Model.
        EXPECT_EQ(menuItem->representedObject.has_value(), c.value.has_value());
        EXPECT_EQ(menuItem->isEnabled, c.enabled);
        EXPECT_EQ(menuItem->image != nullptr, c.image);
        EXPECT_EQ(menuItem->keyEquivalent, "");
        // The target is held weakly, hence lock().
        EXPECT_EQ(menuItem->target.lock(), target);
        EXPECT_TRUE(menuItem->action);
        ASSERT_EQ(menuItem->hasSubmenu(), c.submenu.has_value());
        if (!c.submenu)
            continue;
        const auto& sub = *menuItem->submenu();
        // Off so each child's own enabled flag stands instead of being recomputed from its target.
        EXPECT_FALSE(sub.autoenablesItems);
        EXPECT_EQ(titles(sub.itemArray()), *c.submenu);
        // Children of a submenu must also reach the target with an action, or choosing them would
        // reach no one.
        for (const auto& child : sub.itemArray())
            if (!child->isSeparatorItem()) {
                EXPECT_EQ(child->target.lock(), target);
                EXPECT_TRUE(child->action);
            }
    }
}

// The tree is a › (b1, b2 › (c1)), separator, d; depth first with parents first gives a, b1, b2,
// c1, -, d, and an empty menu gives nothing.
TEST(NSMenuFlattenedItems, ParentsComeBeforeTheirSubmenusDepthFirst) {
    auto leaf = NSMenu::make();
    leaf->addItem(NSMenuItem::make("c1"));
    auto inner = NSMenu::make();
    inner->addItem(NSMenuItem::make("b1"));
    auto holder = NSMenuItem::make("b2");
    holder->setSubmenu(leaf);
    inner->addItem(holder);
    auto menu = NSMenu::make();
    auto a = NSMenuItem::make("a");
    a->setSubmenu(inner);
    menu->addItem(a);
    menu->addItem(NSMenuItem::separatorItem());
    menu->addItem(NSMenuItem::make("d"));
    EXPECT_EQ(titles(flattenedItems(*menu)),
              (std::vector<std::string>{"a", "b1", "b2", "c1", "-", "d"}));
    EXPECT_TRUE(flattenedItems(*NSMenu::make()).empty());
}

// A wrapper's button made as the view graph makes it, with the binding over `value`.
struct Made {
    // Declared before wrapper, so it is initialised first and over(value) binds to a live member.
    Model value;
    Wrapper wrapper;
    // The coordinator, plus a default environment.
    Context context;
    std::shared_ptr<StyledPopUpButton> button;

    // Follows the view graph's order: coordinator first, then makeNSView with the context holding
    // it.
    Made(std::vector<Item> items, Model selected, std::optional<std::string> label = {},
         std::optional<CGFloat> fixedWidth = {})
        : value(selected), wrapper(std::move(items), over(value), std::move(label), fixedWidth),
          context{wrapper.makeCoordinator(), {}}, button(wrapper.makeNSView(context)) {}
    // The binding points at this object's own `value`, so a copy would write into the original.
    Made(const Made&) = delete;
};

// Five top-level items: None without a value, BBD 1, BBD 2, a divider, and a Tape holder whose
// Tape 2 (no image) is disabled.
std::vector<Item> models() {
    return {Item(std::nullopt, "None"), Item(Model::bbd1, "BBD 1"), Item(Model::bbd2, "BBD 2"),
            Item::divider(),
            withSubmenu("Tape",
                        {Item(Model::pt1, "Tape 1"), Item(Model::pt2, "Tape 2", nullptr, false)})};
}

TEST(StyledPopUpButtonWrapper, FillsTheButtonAndSelectsTheFirstItemOfTheBoundValue) {
    struct Case {
        const char* what;
        std::vector<Item> items;
        Model selection;
        std::string selected; // title of the selected item
        bool inSubmenu;
    };
    // The search is depth first and takes the first match. With pt1 both inside "More" and at the
    // top, "Tape (more)" wins. When nothing matches, the button keeps its first item, even one
    // without a value. Flavour::echo and Voicing{bbd1} never match bbd1, despite the same raw
    // value or a conversion.
    const Case cases[] = {
        {"a top-level item", models(), Model::bbd2, "BBD 2", false},
        {"an item of a submenu", models(), Model::pt1, "Tape 1", true},
        {"a disabled item is selected, and stays disabled", models(), Model::pt2, "Tape 2", true},
        {"equal values: the first depth first, inside a submenu",
         {Item(Model::bbd1, "BBD 1"), withSubmenu("More", {Item(Model::pt1, "Tape (more)")}),
          Item(Model::pt1, "Tape (top)")},
         Model::pt1,
         "Tape (more)",
         true},
        {"equal values at the top: the first",
         {Item(Model::bbd2, "First"), Item(Model::bbd2, "Second")},
         Model::bbd2,
         "First",
         false},
        {"no item of the value: the button's first item stays",
         {Item(Model::bbd2, "BBD 2"), Item(Model::pt1, "Tape 1")},
         Model::bbd1,
         "BBD 2",
         false},
        {"no match at all: the first item, though it has no value",
         {Item(std::nullopt, "None"), Item(Model::bbd1, "BBD 1")},
         Model::pt2,
         "None",
         false},
        {"another type's displayable never matches, though its raw value would",
         {Item(Flavour::echo), Item(std::nullopt, "None"), Item(Model::bbd1)},
         Model::bbd1,
         "BBD 1",
         false},
        {"a displayable that converts to the value never matches",
         {Item(std::nullopt, "None"), Item(Voicing{Model::bbd1}), Item(Model::bbd1)},
         Model::bbd1,
         "BBD 1",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case also passes the label "Model" and a fixed width of 120.
        Made m(c.items, c.selection, "Model", 120);
        auto& button = *m.button;
        EXPECT_EQ(button.fixedWidth, std::optional<CGFloat>(120));
        EXPECT_EQ(button.label(), "Model");
        EXPECT_EQ(std::dynamic_pointer_cast<StyledPopUpButtonCell>(button.cell())->label, "Model");
        EXPECT_FALSE(button.pullsDown());
        EXPECT_EQ(button.frame(), CGRect{}) << "made at the zero rectangle";
        EXPECT_FALSE(button.autoenablesItems());
        auto selected = button.selectedItem();
        ASSERT_TRUE(selected);
        EXPECT_EQ(selected->title, c.selected);
        EXPECT_EQ(button.title(), c.selected);
        EXPECT_EQ(button.titleOfSelectedItem(), c.selected);
        // The selected item lives in a menu other than the button's exactly when it sits in a
        // submenu.
        EXPECT_EQ(selected->menu() != button.menu(), c.inSubmenu);
        // itemArray holds only the top level, so its size equals the number of items given; for
        // models() that is 5.
        EXPECT_EQ(titles(button.itemArray()).size(), c.items.size());
        // Checks every submenu at every depth, not just the first level.
        for (const auto& item : flattenedItems(*button.menu())) {
            if (item->hasSubmenu()) {
                EXPECT_FALSE(item->submenu()->autoenablesItems);
            }
        }
    }
    // The disabled item kept its flag.
    Made m(models(), Model::pt2);
    // Selecting Tape 2 must not turn on its enabled flag.
    EXPECT_FALSE(m.button->selectedItem()->isEnabled);
}

TEST(StyledPopUpButtonWrapper, AnUpdateRefillsSelectsTheBindingsValueAndSetsTheLabel) {
    RunLoopTestScope scope;
    Made m(models(), Model::bbd1);
    // Holds the button in a 160×40 host so turns draw it and its text can be read back.
    auto h = ControlHarness::holding(m.button, {160, 40});
    m.button->setFrame({10, 10, 140, 22});
    // Item 1 is the first "BBD 1"; after the refills below it must belong to no menu.
    const auto before = m.button->item(1);
    // Stands for the state behind a binding that a rebuilt view hands over.
    Model elsewhere = Model::bbd2; // the value behind a binding a rebuilt view hands over

    struct Case {
        const char* what;
        std::function<void()> act;
        std::string shown;
    };
    // Rows run in order and build on each other. After "the value leaves the items", the items are
    // BBD 1 and BBD 2 with pt1 bound, so the first item "BBD 1" shows. The new binding then reads
    // bbd2 from `elsewhere`, giving "BBD 2".
    const Case cases[] = {
        {"the binding changes", [&] { m.value = Model::pt1; }, "Tape 1"},
        {"a disabled item of a submenu", [&] { m.value = Model::pt2; }, "Tape 2"},
        {"other items and a label",
         [&] {
             m.wrapper.items = {Item(Model::pt2, "Only tape 2")};
             m.wrapper.label = "By";
         },
         "Only tape 2"},
        {"the value leaves the items",
         [&] {
             m.wrapper.items = {Item(Model::bbd1, "BBD 1"), Item(Model::bbd2, "BBD 2")};
             m.value = Model::pt1;
         },
         "BBD 1"},
        // The search reads the binding the update brings, not the one the coordinator had.
        {"a new binding", [&] { m.wrapper.selection = over(elsewhere); }, "BBD 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        // Then a run-loop turn, so the harness has drawn the new state before reading text.
        m.wrapper.updateNSView(*m.button, m.context);
        h.turn();
        EXPECT_EQ(m.button->titleOfSelectedItem(), c.shown);
        EXPECT_EQ(m.button->title(), c.shown);
        // After a label the title may be drawn with a leading space.
        EXPECT_TRUE(h.text(c.shown) || h.text(" " + c.shown)) << "drawn as the button's title";
        // numberOfItems returns long; the refill must leave exactly the wrapper's top-level items.
        EXPECT_EQ(m.button->numberOfItems(), long(m.wrapper.items.size()));
    }
    EXPECT_EQ(before->menu(), nullptr) << "the old items left the menu";
    EXPECT_EQ(m.button->label(), "By");
    EXPECT_TRUE(h.text("By"));
    // Points the binding back at m.value, so the steps below drive the button through it again.
    m.wrapper.selection = over(m.value);

    // A cell that does not take its title from the selected item still gets the title of
    // the value's item from the wrapper (another title than the one it shows now).
    std::dynamic_pointer_cast<NSPopUpButtonCell>(m.button->cell())->setUsesItemFromMenu(false);
    m.wrapper.items = models();
    m.value = Model::pt1;
    // The button still shows the last row's title, so this guard keeps the check below from
    // passing without the update's work.
    ASSERT_NE(m.button->title(), "Tape 1");
    m.wrapper.updateNSView(*m.button, m.context);
    EXPECT_EQ(m.button->titleOfSelectedItem(), "Tape 1");
    EXPECT_EQ(m.button->title(), "Tape 1");
}

TEST(StyledPopUpButtonWrapper, ChoosingAnItemInTheMenuWritesItsValueThroughTheBinding) {
    RunLoopTestScope scope;
    Made m(models(), Model::bbd1);
    // Framed so h.centre gives a point on the button.
    m.button->setFrame({10, 10, 140, 22});
    auto h = ControlHarness::holding(m.button, {160, 40});

    struct Case {
        const char* what;
        std::string choose;
        Model binding;
    };
    // Rows are cumulative. After "Tape 1" writes pt1, rows that write nothing (no-value, disabled,
    // holder, divider, dismissal) must leave pt1 in place until "BBD 1" writes bbd1.
    const Case cases[] = {
        {"a top-level item", "BBD 2", Model::bbd2},
        {"an item of a submenu", "Tape 1", Model::pt1},
        {"an item without a value writes nothing", "None", Model::pt1},
        {"a disabled item cannot be chosen", "Tape 2", Model::pt1},
        {"the submenu's holder writes nothing", "Tape", Model::pt1},
        {"a divider cannot be chosen", "-", Model::pt1},
        {"dismissed", "", Model::pt1},
        {"back at the top", "BBD 1", Model::bbd1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Scoped so the presenter is restored before the next step.
            Choosing choosing(c.choose);
            h.click(h.centre(*m.button));
        }
        EXPECT_EQ(m.value, c.binding);
        // The view graph updates the view after its state changed: the button follows.
        m.wrapper.updateNSView(*m.button, m.context);
        EXPECT_EQ(valueOf(*m.button->selectedItem()), c.binding);
    }

    // A rebuilt view's update hands its binding to the coordinator.
    Model newer = Model::bbd1;
    // A fresh wrapper over `newer`, updated with the old context: the coordinator must now write
    // through the new binding.
    Wrapper rebuilt(models(), over(newer));
    rebuilt.updateNSView(*m.button, m.context);
    {
        Choosing choosing("Tape 1");
        h.click(h.centre(*m.button));
    }
    EXPECT_EQ(newer, Model::pt1);
    EXPECT_EQ(m.value, Model::bbd1) << "the old binding is left alone";

    // Senders that are no item of a value write nothing.
    m.context.coordinator->menuItemSelected(m.button.get());
    m.context.coordinator->menuItemSelected(nullptr);
    auto foreign = NSMenuItem::make("Echo");
    foreign->representedObject = Flavour::chorus;
    m.context.coordinator->menuItemSelected(foreign.get());
    EXPECT_EQ(newer, Model::pt1);

    // Choosing the item already selected writes its value again: every choice reaches
    // the binding, whatever it held.
    int writes = 0;
    Model counted = Model::bbd2;
    // Counts setter calls, to tell a write of an equal value from no write.
    Wrapper counting(models(), SwiftUI::Binding<Model>([&] { return counted; },
                                                       [&](const Model& v) {
                                                           counted = v;
                                                           ++writes;
                                                       }));
    // Hands the counting binding over and selects its BBD 2 before the click.
    counting.updateNSView(*m.button, m.context);
    ASSERT_EQ(m.button->titleOfSelectedItem(), "BBD 2");
    {
        Choosing choosing("BBD 2");
        h.click(h.centre(*m.button));
    }
    // Choosing the item already shown still writes once.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(counted, Model::bbd2);
    // An item without a value, a foreign value or another sender writes nothing at all,
    // not even the binding's own value back.
    {
        Choosing choosing("None");
        h.click(h.centre(*m.button));
    }
    m.context.coordinator->menuItemSelected(foreign.get());
    m.context.coordinator->menuItemSelected(m.button.get());
    // Still one: the no-value item, the foreign item and the button as sender add no write.
    EXPECT_EQ(writes, 1);
}

// A form holding the model in its own state, with a line that shows it.
struct ModelForm : SwiftUI::View<ModelForm> {
    // Points at the test's optional; body stores the current State there on every render, so the
    // test can set the state from outside.
    std::optional<SwiftUI::State<Model>>* state = nullptr;
    SwiftUI::AnyView body(SwiftUI::ViewContext& ctx) const {
        // bbd2 is the starting value; the "as it starts" row expects "BBD 2".
        auto model = ctx.state(Model::bbd2);
        *state = model;
        return SwiftUI::AnyView(
            SwiftUI::VStack(Wrapper(models(), model.binding(), "Model").frame(160, 22),
                            SwiftUI::Text("Now: " + displayText(model.get()))));
    }
};

TEST(StyledPopUpButtonWrapper, InATreeOfViewsThePopUpFollowsTheStateAndWritesIt) {
    RunLoopTestScope scope;
    std::optional<SwiftUI::State<Model>> state;
    ModelForm form;
    form.state = &state;
    ControlHarness h(SwiftUI::AnyView(form), {200, 80});
    std::shared_ptr<StyledPopUpButton> button;
    // Looks for the button among the host's direct subviews; the last match wins.
    for (const auto& view : h.host->subviews())
        if (auto b = std::dynamic_pointer_cast<StyledPopUpButton>(view))
            button = b;
    ASSERT_TRUE(button);
    ASSERT_TRUE(state);
    // The frame(160, 22) modifier must size the hosted button.
    EXPECT_EQ(h.rectOf(*button).size, (CGSize{160, 22}));

    struct Case {
        const char* what;
        std::function<void()> act;
        std::string shown;
    };
    // Rows are cumulative: one sets the state through the stored State, two choose through the
    // menu, and each result must show on the button and in the Text line.
    const Case cases[] = {
        {"as it starts", [] {}, "BBD 2"},
        {"the state changes elsewhere", [&] { state->set(Model::pt1); }, "Tape 1"},
        {"chosen in the menu",
         [&] {
             Choosing choosing("BBD 1");
             h.click(h.centre(*button));
         },
         "BBD 1"},
        {"chosen in a submenu",
         [&] {
             Choosing choosing("Tape 1");
             h.click(h.centre(*button));
         },
         "Tape 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        // Lets the tree rebuild and redraw before reading.
        h.turn();
        EXPECT_EQ(button->titleOfSelectedItem(), c.shown);
        EXPECT_TRUE(h.text(" " + c.shown)) << "the button draws it after its label";
        EXPECT_TRUE(h.text("Now: " + c.shown)) << "the state holds it";
    }
    EXPECT_TRUE(h.text("Model"));
}

TEST(StyledPopUpButtonWrapperDeathTest, WhatItDoesNotOfferEndsTheProgram) {
    // The threadsafe style re-runs the test binary for each death, which suits cases that start
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message;
    };
    // Messages are regular expressions, hence the escaped parentheses. Each action joins its
    // thread, so the check fires inside the dying child.
    const Case cases[] = {
        {"the coordinator's plain initialiser",
         [] { StyledPopUpButtonCoordinator<Model>::plain(); },
         "Use of unimplemented initializer 'init\\(\\)' for class 'Tideglass.Coordinator'"},
        {"a button made off the main thread",
         [] { std::thread([] { Made made(models(), Model::bbd1); }).join(); },
         "must be used from the main thread only"},
        {"an item's menu item made off the main thread",
         [] {
             std::thread([] {
                 Item(Model::bbd1, "BBD 1").asNSMenuItem(NSAction(), nullptr);
             }).join();
         },
         "PopupItem.asNSMenuItem must be used from the main thread only"},
        {"a menu flattened off the main thread",
         [] {
             auto menu = NSMenu::make();
             // The menu is captured by reference; join keeps it alive until the thread ends.
             std::thread([&] { flattenedItems(*menu); }).join();
         },
         "NSMenu.flattenedItems must be used from the main thread only"},
        {"a coordinator made off the main thread",
         [] {
             Made m(models(), Model::bbd1);
             std::thread([&] { m.wrapper.makeCoordinator(); }).join();
         },
         "StyledPopUpButtonWrapper.makeCoordinator must be used from the main thread only"},
        {"a button made off the main thread for a coordinator made on it",
         [] {
             Made m(models(), Model::bbd1);
             std::thread([&] { m.wrapper.makeNSView(m.context); }).join();
         },
         "StyledPopUpButtonWrapper.makeNSView must be used from the main thread only"},
        {"a button updated off the main thread",
         [] {
             Made m(models(), Model::bbd1);
             std::thread([&] { m.wrapper.updateNSView(*m.button, m.context); }).join();
         },
         "StyledPopUpButtonWrapper.updateNSView must be used from the main thread only"},
        {"an item chosen off the main thread",
         [] {
             Made m(models(), Model::bbd1);
             // Item 2 is the top-level "BBD 2", an item that does carry a value.
             auto item = m.button->item(2);
             std::thread([&] { m.context.coordinator->menuItemSelected(item.get()); }).join();
         },
         "StyledPopUpButtonWrapper.Coordinator.menuItemSelected must be used from the main "
         "thread only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs in its own child process.
        EXPECT_DEATH(c.act(), c.message);
    }
}

} // namespace
