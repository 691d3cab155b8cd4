// An application's windows on the private virtual screen: each one its code orders out
// or closes leaves the screen and gives the keyboard back; one asked for again comes to
// the front; each is placed on the screen; the application menu's keys pass over its
// divider.

#include "ScreenTest.h"

#include "AppKit/NSApplication.h"
#include "AppKit/NSMenu.h"
#include "Display/DisplayApplication.h"
#include "Display/MenuRows.h"
#include "TestSupport/ChildProcess.h"

#include <cstdlib>

namespace {

using namespace DisplayTest;

// Each test connects to the virtual screen and installs the display application on the shared
// NSApplication. Tests that only check MenuRows need no fixture.
class Application : public ScreenFixture {
  protected:
    void SetUp() override {
        connect(1, false);
        // When the screen is unavailable or connecting failed, the application is not installed.
        if (IsSkipped() || HasFatalFailure())
            return;
        DisplayApplication::install(NSApplication::shared(), *server);
    }
    void TearDown() override {
        // NSApplication is a shared singleton, so its hooks and main menu are reset here;
        // otherwise later tests would still reach this server.
        auto& application = NSApplication::shared();
        application.setWindowPresenter(nullptr);
        application.setEventLoop(nullptr);
        application.terminationRequested = nullptr;
        application.mainMenu = nullptr;
        ScreenFixture::TearDown();
    }
    std::shared_ptr<NSWindow> present(const std::string& title, CGSize size) {
        auto window = make<NSWindow>(CGRect{{0, 0}, size}, uint64_t(NSWindow::titled));
        window->title = title;
        NSApplication::shared().presentWindow(window);
        return window;
    }
    std::shared_ptr<DisplayWindow> shownFor(const std::shared_ptr<NSWindow>& window) {
        for (const auto& w : server->windows())
            if (w->window() == window)
                return w;
        return nullptr;
    }
    bool onScreen(const std::string& title) {
        // The title is anchored with ^ and $, so only an exact match counts; a zero exit status
        // means such a window was found.
        return VirtualScreen::run({"xdotool", "search", "--name", "^" + title + "$"}, 5) == 0;
    }
    void focus(const std::shared_ptr<NSWindow>& window) {
        auto shown = shownFor(window);
        ASSERT_TRUE(shown);
        // Waits until the window is on screen before asking the desktop to focus it, then until
        // AppKit reports it as the key window.
        ASSERT_TRUE(pumpUntil([&] { return shown->isOnScreen(); }));
        VirtualScreen::run(
            {"xdotool", "windowfocus", "--sync", std::to_string(shown->nativeWindowId())}, 5);
        ASSERT_TRUE(pumpUntil([&] { return window->isKeyWindow(); }));
    }
};

TEST_F(Application, AWindowItsCodeOrdersOutOrClosesLeavesTheScreen) {
    struct Case {
        const char* what;
        std::function<void(NSWindow&)> end;
    };
    const Case cases[] = {
        {"ordered out", [](NSWindow& w) { w.orderOut(); }},
        {"closed", [](NSWindow& w) { w.close(); }},
    };
    auto main = present("Main window", {200, 150});
    // Each case presents a new dialog with the same title, which works because the previous case
    // removed the last one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = present("A dialog", {160, 90});
        focus(dialog);
        ASSERT_TRUE(onScreen("A dialog"));
        c.end(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        // No DisplayWindow is left for the dialog.
        EXPECT_FALSE(shownFor(dialog));
        // Gives the desktop time to process the removal before onScreen queries it.
        server->pump(0.05);
        EXPECT_FALSE(onScreen("A dialog"));
        // The keyboard goes back to the window that is left.
        EXPECT_TRUE(pumpUntil([&] { return main->isKeyWindow(); }));
        EXPECT_TRUE(onScreen("Main window"));
    }
    // Presented again, it comes back.
    auto again = present("A dialog", {160, 90});
    // Presenting a closed window again shows it once more.
    EXPECT_TRUE(pumpUntil([&] { return onScreen("A dialog"); }));
}

TEST_F(Application, AWindowAskedForAgainComesToTheFrontWithTheKeyboard) {
    // A panel the main window then covered, asked for again (About chosen twice).
    auto panel = present("A panel", {160, 90});
    auto main = present("Main window", {300, 240});
    focus(main);
    ASSERT_TRUE(main->isKeyWindow());
    // The panel is already shown but covered; presenting it again must raise it and make it key.
    NSApplication::shared().presentWindow(panel);
    EXPECT_TRUE(pumpUntil([&] { return panel->isKeyWindow() && !main->isKeyWindow(); }));
    // The desktop agrees: the panel has the X keyboard focus.
    const std::string active = ChildProcess::output({"xdotool", "getwindowfocus"});
    // xdotool prints the focused window's id in decimal, which is compared with the panel's native
    // id.
    EXPECT_EQ(std::strtoul(active.c_str(), nullptr, 10), shownFor(panel)->nativeWindowId());
    panel->orderOut();
    main->orderOut();
}

TEST_F(Application, AWindowIsPlacedWhollyOnTheScreenWhenItFitsElseFromItsTopLeft) {
    const CGRect screen = server->screenBounds(); // 1280 × 1024 at scale 1
    struct Case {
        const char* what;
        CGSize size;
        bool fits;
    };
    // A window exactly as tall as the screen still fits; one taller or wider does not.
    const Case cases[] = {
        {"a small window", {200, 150}, true},
        {"one as tall as the screen", {400, screen.size.height}, true},
        {"one taller than the screen", {400, screen.size.height + 120}, false},
        {"one wider than the screen", {screen.size.width + 60, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = present(c.what, c.size);
        auto shown = shownFor(window);
        ASSERT_TRUE(shown);
        // View coordinates are y-up, so (0, height) is the top-left corner and (width, 0) the
        // bottom-right.
        const CGPoint topLeft = shown->screenPoint({0, c.size.height});
        const CGPoint bottomRight = shown->screenPoint({c.size.width, 0});
        // Even a window that does not fit keeps its top-left corner on the screen.
        EXPECT_GE(topLeft.x, screen.minX());
        EXPECT_GE(topLeft.y, screen.minY());
        // A window that fits must also lie within the far edges and be centred horizontally, to
        // within a point.
        if (c.fits) {
            EXPECT_LE(bottomRight.x, screen.maxX());
            EXPECT_LE(bottomRight.y, screen.maxY());
            // Centred.
            EXPECT_NEAR(topLeft.x - screen.minX(), screen.maxX() - bottomRight.x, 1);
        }
        window->orderOut();
    }
}

TEST_F(Application, TheMenusKeysPassOverDividersAndDisabledItems) {
    std::vector<std::string> chosen;
    struct Chooser : NSObject {
        std::vector<std::string>* chosen;
        void choose(NSObject* sender) {
            chosen->push_back(static_cast<NSMenuItem*>(sender)->title);
        }
    };
    auto chooser = make<Chooser>();
    chooser->chosen = &chosen;
    auto menu = NSMenu::make("Test");
    // With auto-enabling off, the isEnabled values set below are kept.
    menu->autoenablesItems = false;
    // "-" becomes a separator, so the rows are First, divider, Dimmed, divider, Last.
    for (const char* title : {"First", "-", "Dimmed", "-", "Last"}) {
        if (std::string(title) == "-") {
            menu->addItem(NSMenuItem::separatorItem());
            continue;
        }
        auto item = NSMenuItem::make(title, NSAction(&Chooser::choose));
        item->target = chooser;
        item->isEnabled = std::string(title) != "Dimmed";
        menu->addItem(item);
    }
    auto top = NSMenu::make("Main");
    auto holder = NSMenuItem::make("Test", {});
    holder->setSubmenu(menu);
    top->addItem(holder);
    NSApplication::shared().mainMenu = top;
    auto window = present("Main window", {200, 150});
    focus(window);
    // The pointer away from where the menu opens: only the keys move the highlight.
    VirtualScreen::run({"xdotool", "mousemove", "1270", "1010"}, 5);
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        const char* chosen;
    };
    // The keys trace as follows: the first Down lights First; a second Down skips the divider,
    // Dimmed and the divider to reach Last; Up from Last skips the same three rows back to First.
    const Case cases[] = {
        {"Down lights the first item", {"Down", "Return"}, "First"},
        {"Down again passes over the divider and the dimmed item",
         {"Down", "Down", "Return"},
         "Last"},
        {"Up from the last comes back over them", {"Down", "Down", "Up", "Return"}, "First"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chosen.clear();
        // Sends F10 and waits until the server shows a pop-up.
        xdotool({"key", "F10"}, [&] { return server->popup() != nullptr; });
        std::vector<std::string> keys{"key"};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        // All of a case's keys go in one xdotool call, and the wait ends when the chooser records
        // a title.
        xdotool(keys, [&] { return !chosen.empty(); });
        EXPECT_EQ(chosen, (std::vector<std::string>{c.chosen}));
        // Choosing an item also closes the pop-up.
        EXPECT_FALSE(server->popup());
    }
}

TEST_F(Application, TheApplicationMenuOpensWhollyOnTheScreenNearItsEdge) {
    auto menu = NSMenu::make("Test");
    for (const char* title : {"First", "Second", "Third"})
        menu->addItem(NSMenuItem::make(title));
    auto top = NSMenu::make("Main");
    auto holder = NSMenuItem::make("Test", {});
    holder->setSubmenu(menu);
    top->addItem(holder);
    NSApplication::shared().mainMenu = top;
    auto shown = shownFor(present("Main window", {200, 150}));
    ASSERT_TRUE(shown);
    const CGRect screen = server->screenBounds();
    // Asked for near each corner (as a right-click low in a window taller than the
    // screen asks), it moves back onto the screen rather than running off it.
    const CGPoint places[] = {{screen.maxX() - 2, screen.maxY() - 2},
                              {screen.maxX() - 2, screen.minY()},
                              {screen.minX(), screen.maxY() - 2},
                              {screen.minX() + 10, screen.minY() + 10}};
    for (const CGPoint& at : places) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        // Each place is a screen point near a corner of the screen.
        ASSERT_TRUE(shown->menuRequested(at));
        auto popup = server->popup();
        ASSERT_TRUE(popup);
        // The frame is in screen points, which lets it be compared with the screen's bounds.
        const CGRect frame = popup->screenFrame();
        EXPECT_GE(frame.minX(), screen.minX());
        EXPECT_GE(frame.minY(), screen.minY());
        EXPECT_LE(frame.maxX(), screen.maxX());
        EXPECT_LE(frame.maxY(), screen.maxY());
        // Where it fits, it opens where it was asked for.
        if (at.x + frame.width() <= screen.maxX())
            EXPECT_EQ(frame.minX(), at.x);
        if (at.y + frame.height() <= screen.maxY())
            EXPECT_EQ(frame.minY(), at.y);
        // Cancelled, so the next place opens a fresh menu.
        popup->cancel();
    }
}

TEST(MenuRowsTest, AnItemsKeyEquivalentIsNamedAtTheEndOfItsRow) {
    struct Case {
        const char* key;
        uint64_t modifiers;
        const char* shown;
    };
    // Cases cover one modifier, two combined, a non-letter key, an empty key and a key that is not
    // printable.
    const Case cases[] = {
        {"q", NSEvent::command, "Super+Q"},
        {"w", NSEvent::control | NSEvent::shift, "Ctrl+Shift+W"},
        {",", NSEvent::option, "Alt+,"},
        {"", NSEvent::command, ""}, // none
        {"\r", 0, ""},              // not a printable key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        auto item = NSMenuItem::make("Quit Emberfall", {}, c.key);
        item->keyEquivalentModifierMask = c.modifiers;
        const std::vector<MenuRow> rows{MenuRows::rowOf(*item)};
        EXPECT_EQ(rows[0].shortcut, c.shown);
        const CGSize size = MenuRows::size(rows, 0);
        // The bitmap records a display list, so the rectangle of each drawn string can be checked.
        auto context = CGContext::makeBitmap(size, {.recordsDisplayList = true});
        MenuRows::draw(*context, rows, size, -1);
        std::vector<CGRect> drawn;
        for (const auto& i : context->displayList())
            if (i.kind == CGDisplayItem::Kind::text && !std::string(c.shown).empty() &&
                i.text == c.shown)
                drawn.push_back(i.rect);
        if (std::string(c.shown).empty()) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        // At the row's end, clear of the title.
        ASSERT_EQ(drawn.size(), 1u);
        const CGFloat title = CGTextMeasure("Quit Emberfall", CGFont::system(13)).width;
        // Since size adds the gap and both columns, the shortcut starts at title + 24 + 22, which
        // clears 22 + title + 20.
        EXPECT_GE(drawn[0].minX(), 22 + title + 20);
        // The shortcut ends at the row's width minus arrowColumn (20).
        EXPECT_NEAR(drawn[0].maxX(), size.width - 20, 0.5);
    }
    // A submenu's holder names none: its arrow stands there.
    auto holder = NSMenuItem::make("More", {}, "m");
    holder->setSubmenu(NSMenu::make("More"));
    // Even with the key "m", a submenu holder names no shortcut.
    EXPECT_EQ(MenuRows::rowOf(*holder).shortcut, "");
}

} // namespace
