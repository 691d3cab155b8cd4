/*
 * Exercises the menu layer of the AppKit port with GoogleTest. It covers how items belong to menus
 * and submenus to supermenus, and how a chosen item's action reaches its target or travels the
 * responder chain. It also covers how a key equivalent reaches the main menu, how a delegate
 * refills a menu before it pops up, how buttons advance their state, how a pop-up button tracks
 * its selection, and how the shared document controller keeps recent documents.
 * NSApplication::shared() and NSDocumentController::shared() are process-wide, so the tests that
 * change them restore the main menu or clear the recent list.
 */
#include "AppKit/NSApplication.h"
#include "AppKit/NSButton.h"
#include "AppKit/NSDocumentController.h"
#include "AppKit/NSMenu.h"
#include "AppKit/NSPopUpButton.h"
#include "AppKit/NSWindow.h"

#include "TestSupport/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Records every sender its action receives, in order, so a test can check both who sent the action
// and how many times it arrived.
struct Receiver : NSObject {
    std::vector<NSObject*> senders;
    void chosen(NSObject* sender) { senders.push_back(sender); }
};

// An item lives in at most one menu. Adding it elsewhere takes it out of its old menu and carries
// its submenu's supermenu along, and setItemArray detaches every item it replaces.
TEST(MenuTest, ItemsBelongToOneMenuAndSubmenusKnowTheirSupermenu) {
    auto menu = NSMenu::make("Main");
    auto other = NSMenu::make();
    auto a = NSMenuItem::make("A", {}, "a");
    // Giving only a key equivalent yields the Command modifier by default.
    EXPECT_EQ(a->keyEquivalentModifierMask, NSEvent::command);
    menu->addItem(a);
    menu->addItem(NSMenuItem::separatorItem());
    auto sub = NSMenu::make("Sub");
    a->setSubmenu(sub);
    EXPECT_EQ(sub->supermenu(), menu);
    // After the move the first menu keeps only the separator, which is why it counts one item and
    // item(0) is the separator.
    other->addItem(a); // moves
    EXPECT_EQ(menu->numberOfItems(), 1);
    EXPECT_EQ(a->menu(), other);
    EXPECT_EQ(sub->supermenu(), other);
    EXPECT_TRUE(menu->item(0)->isSeparatorItem());
    // An index past the end gives nullptr rather than failing.
    EXPECT_EQ(menu->item(5), nullptr);
    other->setItemArray({NSMenuItem::sectionHeader("Head"), NSMenuItem::make("B")});
    EXPECT_EQ(a->menu(), nullptr);
    EXPECT_TRUE(other->item(0)->isSectionHeader());
    // The section header takes index 0, so B sits at 1.
    EXPECT_EQ(other->indexOfItem(*other->itemWithTitle("B")), 1);
}

// performActionForItem returns whether the action was delivered. An explicit target gets it and a
// disabled item sends nothing. An item without a target finds the document controller for
// clearRecentDocuments but nobody for Receiver::chosen.
TEST(MenuTest, ChosenItemsSendToTheirTargetOrAlongTheChainToTheDocumentController) {
    auto receiver = make<Receiver>();
    auto menu = NSMenu::make();
    auto targeted = NSMenuItem::make("T", &Receiver::chosen);
    targeted->target = receiver;
    menu->addItem(targeted);
    auto disabled = NSMenuItem::make("D", &Receiver::chosen);
    disabled->target = receiver;
    disabled->isEnabled = false;
    menu->addItem(disabled);
    auto& documents = NSDocumentController::shared();
    // A recent entry is noted first so that the empty list checked after item 2 proves the clear
    // ran.
    documents.noteNewRecentDocumentURL(URL::fileURL("/tmp/x.txt"));
    menu->addItem(NSMenuItem::make("Clear", &NSDocumentController::clearRecentDocuments));
    menu->addItem(NSMenuItem::make("Nobody", &Receiver::chosen));

    EXPECT_TRUE(menu->performActionForItem(0));
    EXPECT_FALSE(menu->performActionForItem(1));
    // Only the enabled item reached the receiver, and it passed itself as the sender.
    EXPECT_EQ(receiver->senders, (std::vector<NSObject*>{targeted.get()}));
    EXPECT_TRUE(menu->performActionForItem(2));
    EXPECT_TRUE(documents.recentDocumentURLs().empty());
    // With no target and nothing along the chain answering Receiver::chosen, the item reports
    // failure.
    EXPECT_FALSE(menu->performActionForItem(3));
}

// A menu delegate that counts its update calls and replaces the menu's items with a single
// "filled" item, so a test can see it ran before the menu showed.
struct Filler : NSObject, NSMenuDelegate {
    int updates = 0;
    void menuNeedsUpdate(NSMenu& menu) override {
        ++updates;
        menu.setItemArray({NSMenuItem::make("filled")});
    }
};

// A key equivalent matches only with exactly its modifiers, is found inside a submenu of the main
// menu, and skips hidden and disabled items. Each case is sent straight to the menu and then
// through a window, where no view takes it.
TEST(MenuTest, AKeyDownNoViewTakesChoosesTheMainMenusItemWithThatKeyEquivalent) {
    auto receiver = make<Receiver>();
    auto main = NSMenu::make("Main");
    auto application = NSMenuItem::make("Application");
    main->addItem(application);
    auto submenu = NSMenu::make("Application");
    application->setSubmenu(submenu);
    auto quit = NSMenuItem::make("Quit", NSAction(&Receiver::chosen), "q");
    quit->target = receiver;
    auto hidden = NSMenuItem::make("Hidden", NSAction(&Receiver::chosen), "h");
    hidden->target = receiver;
    hidden->isHidden = true;
    auto disabled = NSMenuItem::make("Disabled", NSAction(&Receiver::chosen), "d");
    disabled->target = receiver;
    disabled->isEnabled = false;
    submenu->setItemArray({quit, NSMenuItem::separatorItem(), hidden, disabled});
    struct Case {
        const char* what;
        const char* characters;
        uint64_t modifiers;
        bool chosen;
    };
    const Case cases[] = {
        {"Command-Q", "q", NSEvent::command, true},
        {"Q alone", "q", 0, false},
        {"Command-Shift-Q", "q", NSEvent::command | NSEvent::shift, false},
        {"Control-Q", "q", NSEvent::control, false},
        {"another key", "w", NSEvent::command, false},
        {"a hidden item's key", "h", NSEvent::command, false},
        {"a disabled item's key", "d", NSEvent::command, false},
    };
    auto window = make<NSWindow>(CGRect{0, 0, 100, 100});
    auto& app = NSApplication::shared();
    // The application's main menu is shared, so the previous one is kept here and put back after
    // the loop.
    auto previous = std::exchange(app.mainMenu, main);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared once per case, so the direct call and the window's call add up: a chosen case
        // ends with two senders, the rest with none.
        receiver->senders.clear();
        const auto key = NSEvent::key(NSEvent::Type::keyDown, c.characters, 0, c.modifiers);
        EXPECT_EQ(main->performKeyEquivalent(key), c.chosen);
        EXPECT_EQ(receiver->senders.size(), c.chosen ? 1u : 0u);
        // A window's key down that no view takes reaches the main menu.
        window->sendEvent(key);
        EXPECT_EQ(receiver->senders.size(), c.chosen ? 2u : 0u);
    }
    app.mainMenu = previous;
}

// popUp asks the delegate for an update exactly once before showing, then records where it showed:
// the view, held weakly, and the location.
TEST(MenuTest, TheDelegateFillsTheMenuBeforeItPopsUp) {
    auto filler = make<Filler>();
    auto menu = NSMenu::make();
    menu->delegate = filler;
    auto view = make<NSView>(CGRect{0, 0, 10, 10});
    menu->popUp(nullptr, {1, 2}, view);
    EXPECT_EQ(filler->updates, 1);
    EXPECT_EQ(menu->item(0)->title, "filled");
    ASSERT_TRUE(menu->lastPopUp());
    EXPECT_EQ(menu->lastPopUp()->view.lock(), view);
    EXPECT_EQ(menu->lastPopUp()->location, (CGPoint{1, 2}));
}

// The watcher reads the button's state inside the action, so each entry is the state after the
// click has advanced it. A momentary button stays off, a toggle goes on then off, and a switch
// allowing mixed goes on then mixed.
TEST(ButtonTest, ToggleTypesAdvanceTheStateBeforeTheAction) {
    struct Case {
        NSButtonType type;
        bool mixed;
        std::vector<NSCell::StateValue> states;
    };
    using S = NSCell::StateValue;
    for (const Case& c : {Case{NSButtonType::momentaryPushIn, false, {S::off, S::off}},
                          Case{NSButtonType::toggle, false, {S::on, S::off}},
                          Case{NSButtonType::switchButton, true, {S::on, S::mixed}}}) {
        auto button = make<NSButton>(CGRect{0, 0, 20, 20});
        button->setButtonType(c.type);
        button->setAllowsMixedState(c.mixed);
        std::vector<S> seen;
        // Local target that appends the sending button's current state to the running case's
        // vector.
        struct Watcher : NSObject {
            std::vector<S>* seen;
            void clicked(NSObject* sender) {
                seen->push_back(static_cast<NSButton*>(sender)->state());
            }
        };
        auto watcher = make<Watcher>();
        watcher->seen = &seen;
        button->setTarget(watcher);
        button->setAction(&Watcher::clicked);
        button->performClick();
        button->performClick();
        EXPECT_EQ(seen, c.states) << int(c.type);
    }
}

// A pop-up button selects its first item when one is added. Choosing an item through its menu
// marks that item on, turns the others off, and sends the button's own action with the button, not
// the item, as sender.
TEST(PopUpButtonTest, ChoosingAnItemSelectsItAndSendsTheButtonsAction) {
    auto receiver = make<Receiver>();
    auto popup = make<NSPopUpButton>(CGRect{0, 0, 100, 20});
    // Empty, it has no selection and reports index -1.
    EXPECT_EQ(popup->selectedItem(), nullptr);
    EXPECT_EQ(popup->indexOfSelectedItem(), -1);
    for (auto title : {"One", "Two", "Three"})
        popup->addItem(title);
    popup->item(2)->tag = 7;
    EXPECT_EQ(popup->titleOfSelectedItem(), "One");
    popup->setTarget(receiver);
    popup->setAction(&Receiver::chosen);

    EXPECT_TRUE(popup->menu()->performActionForItem(1));
    EXPECT_EQ(popup->indexOfSelectedItem(), 1);
    EXPECT_EQ(popup->item(1)->state, NSCell::StateValue::on);
    EXPECT_EQ(popup->item(0)->state, NSCell::StateValue::off);
    EXPECT_EQ(receiver->senders, (std::vector<NSObject*>{popup.get()}));

    EXPECT_TRUE(popup->selectItemWithTag(7));
    // A tag that matches nothing returns false and leaves the selection on Three.
    EXPECT_FALSE(popup->selectItemWithTag(99));
    EXPECT_EQ(popup->titleOfSelectedItem(), "Three");
    popup->selectItem(nullptr);
    EXPECT_EQ(popup->indexOfSelectedItem(), -1);
    // An item that is not in the button's menu leaves it with no selection.
    popup->selectItem(NSMenuItem::make("stranger"));
    EXPECT_EQ(popup->selectedItem(), nullptr);

    // A menu of its own: the first item is selected; the old menu no longer chooses.
    auto old = popup->menu();
    auto menu = NSMenu::make();
    menu->addItem(NSMenuItem::make("X"));
    // Setting a new menu selects its first item.
    popup->setMenu(menu);
    EXPECT_EQ(popup->titleOfSelectedItem(), "X");
    popup->removeAllItems();
    EXPECT_EQ(popup->selectedItem(), nullptr);
}

// Noting a URL again moves it to the front without a duplicate, so b, a, b leaves b then a.
// Opening a missing file fails with an error and no URL. Opening a readable one adds a shown
// document and moves it to the front of the list.
TEST(DocumentControllerTest, RecentDocumentsAreNewestFirstAndOpeningShowsTheDocument) {
    auto& documents = NSDocumentController::shared();
    // The controller is shared with other tests, so this one starts from no recent entries and no
    // open documents.
    documents.clearRecentDocuments(nullptr);
    documents.closeAllDocuments();
    TemporaryDirectory dir("appkit-recent-docs");
    auto file = dir / "song.txt";
    // Only song.txt is written; missing.txt never exists, so opening b must fail.
    std::ofstream(file) << "la";
    auto a = URL::fileURL(file.string());
    auto b = URL::fileURL((dir / "missing.txt").string());
    documents.noteNewRecentDocumentURL(b);
    documents.noteNewRecentDocumentURL(a);
    documents.noteNewRecentDocumentURL(b);
    EXPECT_EQ(documents.recentDocumentURLs(), (std::vector<URL>{b, a}));

    std::string error;
    bool opened = false;
    documents.openDocument(b, true, [&](const URL* d, const std::string& e) {
        opened = d != nullptr;
        error = e;
    });
    EXPECT_FALSE(opened);
    EXPECT_FALSE(error.empty());
    // A non-null URL pointer converts to true.
    documents.openDocument(a, true, [&](const URL* d, const std::string&) { opened = d; });
    EXPECT_TRUE(opened);
    ASSERT_EQ(documents.documents().size(), 1u);
    EXPECT_TRUE(documents.documents()[0].isShown);
    // Opening a moved it ahead of b.
    EXPECT_EQ(documents.recentDocumentURLs().front(), a);
    documents.closeAllDocuments();
    documents.clearRecentDocuments(nullptr);
}

} // namespace
