// The editor in a real window on a private virtual X screen, driven with real X input
// (xdotool) and photographed (ImageMagick's import); skipped when the screen or the
// tools are missing. Every wait is bounded.

#include "HostedEditor.h"
#include "PopupMenu.h"
#include "ScreenTest.h"
#include "TestSupport/ControlHarness.h"
#include "VirtualScreen.h"

#include "AppKit/NSEvent.h"
#include "AppKit/NSWorkspace.h"
#include "CoreAudioKit/AUViewController.h"
#include "Display/DisplayServer.h"
#include "FactoryPresets.h"
#include "SwiftUI/NSHostingView.h"
#include "TestSupport/DialPlaces.h"
#include "Utilities/Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace Orrery;
using namespace Orrery::Testing;
using namespace Tideglass;
using namespace Tideglass::Testing;
using namespace EmberfallExtension;
using namespace EmberfallHost;

namespace {

constexpr CGPoint windowPlace{40, 30};

// The display tests' screen fixture (its loop pumping and xdotool runs) around the
// editor's window instead of its test window.
class EditorOnScreen : public DisplayTest::ScreenTest {
  protected:
    void SetUp() override {
        std::string why;
        if (!VirtualScreen::start(&why))
            GTEST_SKIP() << why;
        if (!VirtualScreen::haveProgram("xdotool") || !VirtualScreen::haveProgram("import"))
            GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
        setenv("EMBERFALL_SCALE", "1", 1);
        server = DisplayServer::connect(&why);
        ASSERT_TRUE(server) << why;
        std::string error;
        auto loaded = loadEditor(error);
        ASSERT_TRUE(loaded) << error;
        effect = std::move(loaded->effect);
        controller = std::move(loaded->controller);
        window = make<NSWindow>(CGRect{0, 0, 472, 672});
        window->title = "Emberfall";
        window->setContentView(controller->view());
        shown = server->show(window, {.screenPosition = windowPlace});
        ASSERT_TRUE(pumpUntil([&] { return shown->isOnScreen() && shown->presentCount() > 0; }));
        controller->viewDidAppearOnScreen();
        host = SwiftUI::NSHostingView::firstIn(controller->view());
        ASSERT_TRUE(host);
        menus = PopupMenuPresenter::install(*server, shown, host);
        xid = std::to_string(shown->nativeWindowId());
        ASSERT_EQ(VirtualScreen::run({"xdotool", "windowfocus", "--sync", xid}), 0);
        server->pump(0.05);
    }
    void TearDown() override {
        menus.reset();
        ScreenTest::TearDown();
        window.reset();
        controller.reset();
        effect = {};
    }

    void xdotool(std::vector<std::string> args) {
        ScreenTest::xdotool(std::move(args), [] { return true; });
    }
    // Clicks the middle of a view of the editor.
    void clickOn(const std::string& identifier) {
        auto v = moveTo(centreOf(identifier));
        v.insert(v.end(), {"click", "1"});
        xdotool(v);
    }
    // A point of the editor (top-left points) for xdotool, in the window's pixels.
    std::vector<std::string> moveTo(CGPoint p) const {
        return {"mousemove", "--window", xid, std::to_string(int(p.x)), std::to_string(int(p.y))};
    }
    CGPoint centreOf(const std::string& identifier) {
        std::optional<CGRect> f = host->graph().frame(identifier);
        EXPECT_TRUE(f) << identifier;
        return f ? CGPoint{f->midX(), f->midY()} : CGPoint{};
    }
    float kernelValue(const std::string& identifier) {
        return effect.unit->parameterTree()->parameter(identifier)->value();
    }
    std::string currentPresetId() {
        auto state = effect.unit->fullState();
        auto found = state ? state->find("currentPresetId") : decltype(state->end()){};
        return state && found != state->end() && found->second.string() ? *found->second.string()
                                                                        : "";
    }
    // How many pixels of a rectangle of the editor differ between two photographs.
    static int changedPixels(const CGImage& a, const CGImage& b, CGRect r) {
        int changed = 0;
        for (int y = int(r.minY()); y < int(r.maxY()); ++y)
            for (int x = int(r.minX()); x < int(r.maxX()); ++x) {
                auto p = a.pixel(size_t(x + windowPlace.x), size_t(y + windowPlace.y));
                auto q = b.pixel(size_t(x + windowPlace.x), size_t(y + windowPlace.y));
                changed += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        return changed;
    }

    // Opens the preset menu with a click on its box; its items.
    const std::vector<SwiftUI::MenuItem>* openPresetMenu() {
        clickOn("presetMenu");
        EXPECT_TRUE(pumpUntil([&] { return server->popup() && server->popup()->isOpen(); }));
        return host->graph().presentedMenu();
    }
    // The menu hangs below the preset box: its top-left corner on the screen.
    CGPoint presetMenuTop() {
        const CGRect box = *host->graph().frame("presetMenu");
        return {windowPlace.x + box.minX(), windowPlace.y + box.maxY()};
    }
    // A point in a row of a pop-up whose top-left corner is `top`; its rows stack from
    // its top.
    static CGPoint rowOf(CGPoint top, const std::vector<SwiftUI::MenuItem>& items, int item) {
        return {top.x + 30, top.y + PopupMenuPresenter::rowTop(items, item) +
                                PopupMenuPresenter::rowHeight / 2};
    }
    void moveOnScreen(CGPoint p, bool click = false) {
        std::vector<std::string> args{"mousemove", std::to_string(int(p.x)),
                                      std::to_string(int(p.y))};
        if (click)
            args.insert(args.end(), {"click", "1"});
        xdotool(args);
    }

    void openField(const std::string& id);

    LoadedEffect effect;
    std::shared_ptr<AUViewController> controller;
    std::shared_ptr<SwiftUI::NSHostingView> host;
    std::shared_ptr<PopupMenuPresenter> menus;
};

TEST_F(EditorOnScreen, ARealDragTurnsTheMixDialOnScreenAndInTheKernel) {
    const CGRect dial = *host->graph().frame("dial-mix");
    const CGPoint c = centreOf("dial-mix");
    std::optional<CGImage> before = VirtualScreen::capture();
    ASSERT_TRUE(before);
    const float mix = kernelValue("mix");

    std::vector<std::string> drag = moveTo(c);
    for (const char* step : {"mousedown", "1"})
        drag.push_back(step);
    for (CGFloat up : {10, 20, 30, 40, 50}) {
        auto m = moveTo({c.x, c.y - up});
        drag.insert(drag.end(), m.begin(), m.end());
    }
    drag.push_back("mouseup");
    drag.push_back("1");
    xdotool(drag);
    // xdotool has ended, but a busy X server may hand its events over a few at a time:
    // the value is read once the release has arrived, not at a step on the way.
    EXPECT_TRUE(pumpUntil(
        [&] { return kernelValue("mix") != mix && NSEvent::pressedMouseButtons() == 0; }));
    EXPECT_NEAR(kernelValue("mix"), mix + 20, 1); // 40 points past the dead zone
    // The dial's last frame is on the screen before it is photographed.
    EXPECT_TRUE(pumpUntil([&] { return !shown->needsPresent(); }));

    std::optional<CGImage> after = VirtualScreen::capture();
    ASSERT_TRUE(after);
    EXPECT_GT(changedPixels(*before, *after, dial), 50) << "the dial did not move on the screen";
    after->writePNG(::testing::TempDir() + "editor-on-screen.png");
}

TEST_F(EditorOnScreen, ThePresetMenuOpensAsAPopUpAndTakesTheKeyboard) {
    ASSERT_TRUE(openPresetMenu());
    // Default, then the first style, whose submenu Return opens beside it with its
    // first preset highlighted; Down moves on to the second.
    xdotool({"key", "Down", "Down", "Return"});
    ASSERT_TRUE(pumpUntil([&] { return server->popups().size() == 2; }));
    EXPECT_EQ(server->popup()->highlighted(), 0);
    // Left goes back to the styles, Right into the submenu again.
    xdotool({"key", "Left"});
    ASSERT_TRUE(pumpUntil([&] { return server->popups().size() == 1; }));
    xdotool({"key", "Right", "Down", "Return"});
    const FactoryPreset& second = factoryPresetGroups()[0].presets[1];
    EXPECT_TRUE(pumpUntil([&] { return currentPresetId() == second.id(); }));
    EXPECT_FLOAT_EQ(kernelValue("mix"), second.mix);
    EXPECT_FALSE(server->popup() && server->popup()->isOpen());
}

TEST_F(EditorOnScreen, ThePresetMenuAndItsSubmenuAreChosenWithTheMouse) {
    const auto* menu = openPresetMenu();
    ASSERT_TRUE(menu);
    const CGPoint menuTop = presetMenuTop();
    const CGSize menuSize =
        PopupMenuPresenter::size(*menu, host->graph().frame("presetMenu")->width());
    const int style = 2; // the first style, after Default and a divider
    moveOnScreen(rowOf(menuTop, *menu, style), true);
    // The submenu opens beside the row it came from.
    const std::vector<SwiftUI::MenuItem> presets = (*menu)[style].items;
    ASSERT_TRUE(pumpUntil([&] { return server->popups().size() == 2; }));
    const CGPoint subTop{menuTop.x + menuSize.width - 2,
                         menuTop.y + PopupMenuPresenter::rowTop(*menu, style) -
                             PopupMenuPresenter::margin};
    moveOnScreen(rowOf(subTop, presets, 1), true);
    const FactoryPreset& second = factoryPresetGroups()[0].presets[1];
    EXPECT_TRUE(pumpUntil([&] { return currentPresetId() == second.id(); }));
    EXPECT_FLOAT_EQ(kernelValue("feedback"), second.feedback);
}

TEST_F(EditorOnScreen, EscapeDismissesThePresetMenu) {
    ASSERT_TRUE(openPresetMenu());
    xdotool({"key", "Escape"});
    EXPECT_TRUE(pumpUntil([&] { return !host->graph().presentedMenu(); }));
    EXPECT_EQ(currentPresetId(), "");
}

// The menu's last item, clicked, opens the maker's catalogue at its one address.
TEST_F(EditorOnScreen, ClickingMorePluginsOpensTheCataloguesWholeAddress) {
    NSWorkspace::shared()->clearOpenedURLs();
    NSWorkspace::shared()->setLauncher([](const std::vector<std::string>&) { return true; });
    const auto* menu = openPresetMenu();
    ASSERT_TRUE(menu);
    const int last = int(menu->size()) - 1;
    ASSERT_EQ((*menu)[size_t(last)].title, "More Korvane Plugins…");
    moveOnScreen(rowOf(presetMenuTop(), *menu, last), true);
    EXPECT_TRUE(pumpUntil([] { return !NSWorkspace::shared()->openedURLs().empty(); }));
    EXPECT_EQ(NSWorkspace::shared()->openedURLs(),
              std::vector<std::string>{"https://" + companySite().host() + "/plugins/"});
    NSWorkspace::shared()->setLauncher(NSWorkspace::spawnDetached);
}

// A person grabs a knob in its middle, where its title is printed.
TEST_F(EditorOnScreen, ADragFromTheMiddleOfTheFeedbackDialTurnsIt) {
    const CGPoint c = centreOf("dial-feedback");
    const CGRect dial = *host->graph().frame("dial-feedback");
    // The title sits on the knob's cap, 16 points above the middle of the dial's frame.
    const CGPoint cap{c.x, dial.minY() + 18};
    const float feedback = kernelValue("feedback");
    std::vector<std::string> drag = moveTo(cap);
    drag.insert(drag.end(), {"mousedown", "1"});
    for (CGFloat up : {10, 20, 30, 40}) {
        auto m = moveTo({cap.x, cap.y - up});
        drag.insert(drag.end(), m.begin(), m.end());
    }
    drag.insert(drag.end(), {"mouseup", "1"});
    xdotool(drag);
    // 40 points, less the knob's 6-point dead zone, of 200 points for the whole range.
    EXPECT_TRUE(pumpUntil([&] { return kernelValue("feedback") > feedback + 20; }));
    EXPECT_NEAR(kernelValue("feedback"), feedback + 150 * 34 * 0.005f, 3);
}

// Real clicks where a person aims on a large and a small dial: the middle of the value
// row (the gap between "45" and "%") opens the field, and what is typed reaches the
// kernel; a double-click on the top of the ring resets the dial.
TEST_F(EditorOnScreen, RealClicksOnTheValueTypeAndADoubleClickOnTheRingResets) {
    struct Case {
        const char* identifier;
        const char* typed;
        float value, defaultValue;
    };
    const Case cases[] = {{"feedback", "60", 60, 45}, {"highCut", "5000", 5000, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        const std::string id = c.identifier;
        const std::shared_ptr<CGContext> drawn = window->snapshot(true);
        const std::optional<DialPlaces> dial =
            DialPlaces::find(drawn->displayList(), *host->graph().frame("dial-" + id), 14);
        ASSERT_TRUE(dial);
        const CGPoint value{(dial->value.maxX() + dial->suffix.minX()) / 2, dial->value.midY()};
        auto click = moveTo(value);
        click.insert(click.end(), {"click", "1"});
        ScreenTest::xdotool(click, [&] { return host->graph().hasFocus(); });
        ASSERT_TRUE(host->graph().hasFocus()) << "the click opened no field";
        ScreenTest::xdotool({"type", "--delay", "20", c.typed}, [] { return true; });
        ScreenTest::xdotool({"key", "Return"}, [&] { return kernelValue(id) == c.value; });
        EXPECT_FLOAT_EQ(kernelValue(id), c.value);

        auto twice = moveTo({dial->frame.midX(), dial->frame.minY() + 3});
        twice.insert(twice.end(), {"click", "--repeat", "2", "--delay", "60", "1"});
        ScreenTest::xdotool(twice, [&] { return kernelValue(id) == c.defaultValue; });
        EXPECT_FLOAT_EQ(kernelValue(id), c.defaultValue);
    }
}

// A real click on a dial's value, which opens its field with the value selected.
void EditorOnScreen::openField(const std::string& id) {
    const std::shared_ptr<CGContext> drawn = window->snapshot(true);
    const std::optional<DialPlaces> dial =
        DialPlaces::find(drawn->displayList(), *host->graph().frame("dial-" + id), 14);
    ASSERT_TRUE(dial);
    auto click = moveTo({dial->value.midX(), dial->value.midY()});
    click.insert(click.end(), {"click", "1"});
    ScreenTest::xdotool(click, [&] { return host->graph().hasFocus(); });
    ASSERT_TRUE(host->graph().hasFocus()) << "the click opened no field";
}

// Real keys in a dial's field edit as in any text field: the arrows, Home and End move
// the caret, Delete and Backspace work at it, Shift extends the selection, Control-A
// and Command-A select all, typing replaces the selection, keys that type nothing
// insert nothing, and Tab ends the edit as Return does. Each case starts from the
// value the one before left.
TEST_F(EditorOnScreen, RealKeysInADialsFieldMoveTheCaretAndEditAtIt) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        float value;
    };
    const Case cases[] = {
        {"30: End, Backspace, 5", {"End", "BackSpace", "5", "Return"}, 35},
        {"35: Home, Delete, 4", {"Home", "Delete", "4", "Return"}, 45},
        {"45: Right, Left, Backspace, 2", {"Right", "Left", "BackSpace", "2", "Return"}, 25},
        {"25: Shift-Left selects the 2 of the selection, 7", {"shift+Left", "7", "Return"}, 75},
        {"75: Control-A, 4, 0", {"End", "ctrl+a", "4", "0", "Return"}, 40},
        {"40: Command-A, 5, 0", {"Home", "super+a", "5", "0", "Return"}, 50},
        {"50: keys that type nothing, then Up, Delete, 6",
         {"Page_Up", "Page_Down", "F2", "Insert", "Up", "Delete", "6", "Return"},
         60},
        {"60: Left, Shift-End, 8, Tab", {"Left", "shift+End", "8", "Tab"}, 8},
        {"8: Shift-Home after the 8, 1, 2, Return",
         {"Right", "shift+Home", "1", "2", "Return"},
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openField("mix");
        if (HasFatalFailure())
            return;
        std::vector<std::string> keys{"key", "--delay", "20"};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        ScreenTest::xdotool(
            keys, [&] { return kernelValue("mix") == c.value && !host->graph().hasFocus(); });
        EXPECT_FLOAT_EQ(kernelValue("mix"), c.value);
        EXPECT_FALSE(host->graph().hasFocus()) << "the edit did not end";
    }
}

// The field shows where typing goes: the selection behind the text, or the caret, a
// thin line at the insertion point; a click in the field puts the caret there and a
// double-click selects the value.
TEST_F(EditorOnScreen, ADialsFieldDrawsItsCaretAndSelectionWhereTheKeysPutThem) {
    const CGRect dial = *host->graph().frame("dial-mix");
    // The field's drawn value, the selection's fill and the caret's.
    struct Seen {
        std::optional<CGRect> text, selection, caret;
    };
    auto look = [&] {
        Seen seen;
        const std::shared_ptr<CGContext> drawn = window->snapshot(true);
        for (const CGDisplayItem& item : drawn->displayList()) {
            if (!dial.contains({item.rect.midX(), item.rect.midY()}))
                continue;
            if (item.kind == CGDisplayItem::Kind::text && item.text == "30")
                seen.text = item.rect;
            if (item.kind == CGDisplayItem::Kind::fill && item.rect.width() == 1)
                seen.caret = item.rect;
            if (item.kind == CGDisplayItem::Kind::fill && item.rect.width() > 1 &&
                item.rect.width() < 40)
                seen.selection = item.rect;
        }
        return seen;
    };
    openField("mix");
    ASSERT_FALSE(HasFatalFailure());
    Seen all = look();
    ASSERT_TRUE(all.text && all.selection) << "the opened field shows its value selected";
    EXPECT_FALSE(all.caret);
    EXPECT_NEAR(all.selection->minX(), all.text->minX(), 1);
    EXPECT_NEAR(all.selection->maxX(), all.text->maxX(), 1);
    std::optional<CGImage> selected = VirtualScreen::capture();

    struct Step {
        const char* key;
        std::function<CGFloat(const CGRect&)> caretAt; // none: a selection
        std::function<CGRect(const CGRect&)> selects;
    };
    const CGFloat digit = all.text->width() / 2; // "30": two digits of one width
    const Step steps[] = {
        {"End", [](const CGRect& t) { return t.maxX(); }, nullptr},
        {"Left", [&](const CGRect& t) { return t.maxX() - digit; }, nullptr},
        {"Home", [](const CGRect& t) { return t.minX(); }, nullptr},
        {"shift+Right", nullptr,
         [&](const CGRect& t) {
             return CGRect{t.minX(), t.minY(), digit, t.height()};
         }},
        {"Right", [&](const CGRect& t) { return t.minX() + digit; }, nullptr},
    };
    Seen seen;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        auto shows = [&] {
            seen = look();
            if (!seen.text)
                return false;
            if (step.caretAt)
                return seen.caret && !seen.selection &&
                       std::abs(seen.caret->minX() - step.caretAt(*seen.text)) <= 1;
            const CGRect want = step.selects(*seen.text);
            return !seen.caret && seen.selection &&
                   std::abs(seen.selection->minX() - want.minX()) <= 1 &&
                   std::abs(seen.selection->maxX() - want.maxX()) <= 1;
        };
        ScreenTest::xdotool({"key", step.key}, shows);
        EXPECT_TRUE(shows());
        if (seen.caret && seen.text)
            EXPECT_NEAR(seen.caret->height(), seen.text->height(), 1) << "the caret is a line";
    }
    server->pump(0.1); // the caret's frame is on the screen
    std::optional<CGImage> caret = VirtualScreen::capture();
    ASSERT_TRUE(selected && caret);
    selected->writePNG(::testing::TempDir() + "dial-field-selected.png");
    caret->writePNG(::testing::TempDir() + "dial-field-caret.png");
    EXPECT_GT(changedPixels(*selected, *caret, seen.text->insetBy(-2, 0)), 20)
        << "the selection and the caret look the same on the screen";

    // A click at the value's left end puts the caret there; typing goes in there.
    auto click = moveTo({seen.text->minX() + 1, seen.text->midY()});
    click.insert(click.end(), {"click", "1"});
    ScreenTest::xdotool(click, [&] {
        seen = look();
        return seen.caret && std::abs(seen.caret->minX() - seen.text->minX()) <= 1;
    });
    ScreenTest::xdotool({"key", "--delay", "20", "1", "Return"},
                        [&] { return kernelValue("mix") == 100; }); // "130", clamped
    EXPECT_FLOAT_EQ(kernelValue("mix"), 100);

    // A double-click on the value opens the field and selects the value's word.
    const std::shared_ptr<CGContext> drawn = window->snapshot(true);
    const std::optional<DialPlaces> places = DialPlaces::find(drawn->displayList(), dial, 14);
    ASSERT_TRUE(places);
    auto twice = moveTo({places->value.midX(), places->value.midY()});
    twice.insert(twice.end(), {"click", "--repeat", "2", "--delay", "60", "1"});
    ScreenTest::xdotool(twice, [&] { return host->graph().hasFocus(); });
    ScreenTest::xdotool({"key", "--delay", "20", "4", "Return"},
                        [&] { return kernelValue("mix") == 4; });
    EXPECT_FLOAT_EQ(kernelValue("mix"), 4);
}

// With a dial's value open for typing, a real click on the next-preset arrow steps to
// the next preset and leaves the field.
TEST_F(EditorOnScreen, ThePresetArrowAnswersWhileAValueIsBeingTyped) {
    const std::shared_ptr<CGContext> drawn = window->snapshot(true);
    const std::optional<DialPlaces> dial =
        DialPlaces::find(drawn->displayList(), *host->graph().frame("dial-mix"), 14);
    ASSERT_TRUE(dial);
    auto click = moveTo({dial->value.midX(), dial->value.midY()});
    click.insert(click.end(), {"click", "1"});
    ScreenTest::xdotool(click, [&] { return host->graph().hasFocus(); });
    ASSERT_TRUE(host->graph().hasFocus()) << "the click opened no field";
    const FactoryPreset& first = factoryPresetGroups()[0].presets[0];
    auto next = moveTo(centreOf("nextPreset"));
    next.insert(next.end(), {"click", "1"});
    ScreenTest::xdotool(next, [&] { return currentPresetId() == first.id(); });
    EXPECT_EQ(currentPresetId(), first.id());
    EXPECT_FALSE(host->graph().hasFocus());
}

// Submenus open on hover: moving from one style to the next shows the next style's
// presets, and the menu stays open on the way.
TEST_F(EditorOnScreen, HoveringFromOneStyleToTheNextShowsItsSubmenu) {
    const auto* menu = openPresetMenu();
    ASSERT_TRUE(menu);
    const CGPoint menuTop = presetMenuTop();
    // The open submenu's top, which is level with its row.
    auto submenuTop = [&] {
        auto all = server->popups();
        return all.size() == 2 ? all[1]->screenFrame().minY() : -1;
    };
    auto levelWith = [&](int item) {
        return menuTop.y + PopupMenuPresenter::rowTop(*menu, item) - PopupMenuPresenter::margin;
    };
    const int first = 2, second = 3; // the styles after Default and a divider
    moveOnScreen(rowOf(menuTop, *menu, first));
    ASSERT_TRUE(pumpUntil([&] { return submenuTop() == levelWith(first); }));
    std::optional<CGImage> before = VirtualScreen::capture();
    moveOnScreen(rowOf(menuTop, *menu, second));
    ASSERT_TRUE(pumpUntil([&] { return submenuTop() == levelWith(second); }));
    EXPECT_EQ(server->popups().size(), 2u) << "the menu stayed open";
    server->pump(0.1);
    std::optional<CGImage> after = VirtualScreen::capture();
    ASSERT_TRUE(before && after);
    // Where the second submenu's last row is now, the screen changed.
    const CGRect sub = server->popups()[1]->screenFrame();
    int changed = 0;
    for (int y = int(sub.maxY()) - 20; y < int(sub.maxY()) - 2; ++y)
        for (int x = int(sub.minX()) + 4; x < int(sub.maxX()) - 4; ++x) {
            auto p = before->pixel(size_t(x), size_t(y)), q = after->pixel(size_t(x), size_t(y));
            changed += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    EXPECT_GT(changed, 50) << "the second submenu is not on the screen";
    // Along its row into it, and a click on its first preset.
    moveOnScreen({sub.minX() + 4, rowOf(menuTop, *menu, second).y});
    moveOnScreen(rowOf(sub.origin, (*menu)[second].items, 0), true);
    const FactoryPreset& chosen = factoryPresetGroups()[1].presets[0];
    EXPECT_TRUE(pumpUntil([&] { return currentPresetId() == chosen.id(); }));
}

} // namespace
