/*
 * Drives buttons, windows, views, pop-up buttons and attributed strings through the calls and
 * events an application would use, then checks their state, their callbacks or the display items
 * they record. Most button checks build a ButtonScene: a window whose content view holds one
 * button wired to a Counter. Clicks and keys are sent to the window, so they pass through the
 * window's own hit-testing and dispatch rather than reaching the button directly. Each
 * table-driven row runs under SCOPED_TRACE, and most rows get a fresh scene, so one row's state
 * cannot leak into the next. Drawing checks render into a context that records a display list and
 * compare its fill or text items.
 */
#include "AppKit/CALayer.h"
#include "AppKit/NSBezierPath.h"
#include "AppKit/NSCursor.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSPopUpButton.h"
#include "AppKit/NSWindow.h"

#include <gtest/gtest.h>

#include "RedrawCases.h"

#include <functional>

namespace {

namespace Mask = NSCellStyleMask;

// Action target for the scene's button. calls counts how often the action arrived, which lets a
// check tell a click that sent the action from one that did not.
struct Counter : NSObject {
    int calls = 0;
    void clicked(NSObject*) { ++calls; }
};

// The window and content view are 200 × 100 and the button's frame is 10…90 by 10…40, so (20, 20)
// hits the button while points such as (110, 20) or (150, 50) fall on the content view.
struct ButtonScene {
    std::shared_ptr<NSWindow> window = make<NSWindow>(CGRect{0, 0, 200, 100});
    std::shared_ptr<NSView> content = make<NSView>(CGRect{0, 0, 200, 100});
    std::shared_ptr<NSButton> button = make<NSButton>(CGRect{10, 10, 80, 30});
    std::shared_ptr<Counter> receiver = make<Counter>();
    // The target and action are wired before any click so the first press can already reach
    // receiver. The scene's own shared pointer keeps receiver alive for as long as the scene
    // lives.
    ButtonScene() {
        window->setContentView(content);
        content->addSubview(button);
        button->setTarget(receiver);
        button->setAction(&Counter::clicked);
    }
    // A down and an up at the same point make a press that ends inside the view it began on. The
    // same modifiers go on both events.
    void click(CGPoint at, uint64_t modifiers = 0) {
        window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseDown, at, modifiers));
        window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseUp, at, modifiers));
    }
};

// Each button type must set its own pair of masks and decide whether one click leaves it on or
// off. The alternate image must show only when the mask for the current situation (pressed, or on)
// includes contents.
TEST(Buttons, TypesSetTheMasksThatDecideStateAndTheAlternateImage) {
    struct Case {
        const char* what;
        NSButtonType type;
        unsigned highlightsBy, showsStateBy;
        NSCell::StateValue afterClick;
    };
    using S = NSCell::StateValue;
    // Rows read: type, highlightsBy, showsStateBy, state after one click. For example, push
    // on/push off goes from off to on after one click, while the momentary types fall back to off
    // once the press ends.
    const Case cases[] = {
        {"momentary push-in", NSButtonType::momentaryPushIn, Mask::pushIn | Mask::changeGray,
         Mask::none, S::off},
        {"momentary light", NSButtonType::momentaryLight, Mask::changeBackground | Mask::changeGray,
         Mask::none, S::off},
        {"push on/push off", NSButtonType::pushOnPushOff, Mask::pushIn | Mask::changeGray,
         Mask::changeBackground | Mask::changeGray, S::on},
        {"toggle", NSButtonType::toggle, Mask::pushIn | Mask::contents, Mask::contents, S::on},
        {"switch", NSButtonType::switchButton, Mask::contents, Mask::contents, S::on},
        {"radio", NSButtonType::radio, Mask::contents, Mask::contents, S::on},
        {"momentary change", NSButtonType::momentaryChange, Mask::contents, Mask::none, S::off},
        {"on/off", NSButtonType::onOff, Mask::changeBackground, Mask::changeBackground, S::on},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScene s;
        s.button->setButtonType(c.type);
        auto cell = s.button->buttonCell();
        ASSERT_TRUE(cell);
        EXPECT_EQ(s.button->buttonType(), c.type);
        EXPECT_EQ(cell->highlightsBy(), c.highlightsBy);
        EXPECT_EQ(cell->showsStateBy(), c.showsStateBy);
        // One down and up at (20, 20), inside the button, must send the action exactly once
        // whatever the type.
        s.click({20, 20});
        EXPECT_EQ(s.button->state(), c.afterClick);
        EXPECT_EQ(s.receiver->calls, 1);

        // The alternate image shows while pressed or on, as the masks say.
        auto plain = NSImage::blank({8, 8}), other = NSImage::blank({8, 8});
        s.button->setImage(plain);
        s.button->setAlternateImage(other);
        // The click may have left the state on. Still, every row whose showsStateBy holds contents
        // also holds contents in highlightsBy, so that state cannot flip this check's answer.
        cell->setHighlighted(true);
        EXPECT_EQ(cell->imageToShow() == other, (c.highlightsBy & Mask::contents) != 0);
        cell->setHighlighted(false);
        // With no highlight and the state on, only showsStateBy decides. Momentary change shows
        // the alternate image while pressed but the plain one here, because its showsStateBy is
        // none.
        cell->setState(S::on);
        EXPECT_EQ(cell->imageToShow() == other, (c.showsStateBy & Mask::contents) != 0);
    }
}

// Each row pairs a change to the button's cell with a check that the cell kept the new value. The
// rows are handed to expectEachRedrawsOnChange together with the button that owns the cell.
TEST(Buttons, ChangingWhatAButtonCellShowsRedrawsTheButton) {
    auto button = make<NSButton>(CGRect{0, 0, 80, 24});
    auto cell = button->buttonCell();
    ASSERT_TRUE(cell);
    const RedrawCase cases[] = {
        {"highlights by", [&] { cell->setHighlightsBy(Mask::contents); },
         [&] { return cell->highlightsBy() == Mask::contents; }},
        {"shows state by", [&] { cell->setShowsStateBy(Mask::changeBackground); },
         [&] { return cell->showsStateBy() == Mask::changeBackground; }},
        {"bezel style", [&] { cell->setBezelStyle(NSBezelStyle::regularSquare); },
         [&] { return cell->bezelStyle() == NSBezelStyle::regularSquare; }},
        {"image position", [&] { cell->setImagePosition(NSCellImagePosition::imageAbove); },
         [&] { return cell->imagePosition() == NSCellImagePosition::imageAbove; }},
        {"image scaling", [&] { cell->setImageScaling(NSImageScaling::scaleNone); },
         [&] { return cell->imageScaling() == NSImageScaling::scaleNone; }},
    };
    expectEachRedrawsOnChange(*button, cases);
}

// A key equivalent clicks the button only for its own key and its exact modifiers, with caps lock
// ignored, and only while the button is enabled and visible. A key the button takes must not also
// reach the first responder.
TEST(Buttons, AKeyEquivalentClicksTheButtonForItsKeyAndModifiersOnly) {
    // The key that goes down, as the first responder would otherwise get it.
    struct Typed : NSView {
        using NSView::NSView;
        // Accepting first responder lets makeFirstResponder choose this view, so any key no button
        // claims ends up in keys.
        bool acceptsFirstResponder() const override { return true; }
        void keyDown(const NSEvent& e) override { keys.push_back(e.characters()); }
        std::vector<std::string> keys;
    };
    struct Case {
        const char* what;
        const char* equivalent;
        uint64_t mask;
        const char* typed;
        uint64_t modifiers;
        bool enabled, hidden;
        int clicks;
    };
    const uint64_t command = NSEvent::command, shift = NSEvent::shift;
    // Rows read: equivalent, its modifier mask, key typed, modifiers held, enabled, hidden,
    // expected clicks. The Enter row types a different character yet clicks a "\r" equivalent. The
    // shift row shows an extra modifier blocks the click, while the caps lock row shows that flag
    // does not.
    const Case cases[] = {
        {"Return presses the default button", "\r", 0, "\r", 0, true, false, 1},
        {"so does the keypad's Enter", "\r", 0, "\x03", 0, true, false, 1},
        {"Escape presses the cancel button", "\x1b", 0, "\x1b", 0, true, false, 1},
        {"another key does not", "\r", 0, "a", 0, true, false, 0},
        {"a modifier the equivalent lacks", "\r", 0, "\r", shift, true, false, 0},
        {"the modifiers asked for", "s", command, "s", command, true, false, 1},
        {"caps lock does not count", "\r", 0, "\r", NSEvent::capsLock, true, false, 1},
        {"a disabled button", "\r", 0, "\r", 0, false, false, 0},
        {"a hidden button", "\r", 0, "\r", 0, true, true, 0},
        {"no key equivalent", "", 0, "\r", 0, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonScene s;
        // The typed view sits at 100…150, beside the button and outside its frame, so it receives
        // keys only as first responder, never by position.
        auto typed = make<Typed>(CGRect{100, 10, 50, 30});
        s.content->addSubview(typed);
        s.window->makeFirstResponder(typed);
        s.button->keyEquivalent = c.equivalent;
        s.button->keyEquivalentModifierMask = c.mask;
        s.button->setEnabled(c.enabled);
        s.button->setHidden(c.hidden);
        // The key goes to the window; the button can only take it through the window's
        // key-equivalent dispatch.
        s.window->sendEvent(NSEvent::key(NSEvent::Type::keyDown, c.typed, 0, c.modifiers));
        EXPECT_EQ(s.receiver->calls, c.clicks);
        // A key a button took goes no further.
        EXPECT_EQ(typed->keys.size(), c.clicks ? 0u : 1u);
    }
}

// Closing a visible key window hides it and fires orderedOut exactly once. A hook is also allowed
// to replace or clear itself while it runs.
TEST(Windows, OrderingOutResignsKeyAndTellsTheDisplay) {
    auto window = make<NSWindow>(CGRect{0, 0, 100, 100});
    std::vector<std::string> heard;
    window->makeKeyAndOrderFront();
    // Records whether the window was still key when the hook ran. The expected "ordered out" shows
    // it had already resigned key by then.
    window->orderedOut = [&] {
        heard.push_back(window->isKeyWindow() ? "ordered out while key" : "ordered out");
    };
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(heard, (std::vector<std::string>{"ordered out"}));
    // The hook may clear itself while it runs.
    window->orderedOut = [&] {
        heard.push_back("again");
        window->orderedOut = nullptr;
    };
    // The first orderOut runs the hook, which sets the hook to null. The second orderOut finds no
    // hook, so the log gains only one "again".
    window->orderOut();
    window->orderOut();
    EXPECT_EQ(heard, (std::vector<std::string>{"ordered out", "again"}));
}

TEST(Buttons, ImageAndTitleArePlacedByTheImagePosition) {
    using P = NSCellImagePosition;
    struct Case {
        const char* what;
        P position;
        bool flipped;
        CGRect image;
        CGFloat titleMinX, titleWidth;
    };
    // A bordered 100 × 40 cell draws within 2-point margins: 96 × 36 from (2, 2); an image
    // beside the title keeps 4 more points from the border's edge (6 in all, half the
    // border width the cell's size counts).
    const Case cases[] = {
        {"leading", P::imageLeading, false, {6, 12, 16, 16}, 25, 73},
        {"left", P::imageLeft, false, {6, 12, 16, 16}, 25, 73},
        {"trailing", P::imageTrailing, false, {78, 12, 16, 16}, 2, 73},
        {"right", P::imageRight, false, {78, 12, 16, 16}, 2, 73},
        {"above, y up", P::imageAbove, false, {42, 22, 16, 16}, 2, 96},
        {"above, flipped", P::imageAbove, true, {42, 2, 16, 16}, 2, 96},
        {"below, y up", P::imageBelow, false, {42, 2, 16, 16}, 2, 96},
        {"overlaps", P::imageOverlaps, false, {42, 12, 16, 16}, 2, 96},
        {"image only", P::imageOnly, false, {42, 12, 16, 16}, 0, 0},
    };
    // Worked numbers for the leading row: the image x is 6 and its y is (40 − 16) / 2 = 12. The
    // title starts at 6 + 16 + 3 = 25 and ends at the inner edge 2 + 96 = 98, so its width is 73.
    // For trailing, the image sits at 100 − 6 − 16 = 78 and the title runs from 2 to 75.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // isFlipped decides which edge counts as the top. So imageAbove puts the image at y 22 (2
        // + 36 − 16) in y-up coordinates and at y 2 when flipped.
        struct Flippable : NSButton {
            using NSButton::NSButton;
            bool flip = false;
            bool isFlipped() const override { return flip; }
        };
        auto button = make<Flippable>(CGRect{0, 0, 100, 40});
        button->flip = c.flipped;
        button->setTitle("Go");
        button->setImage(NSImage::blank({16, 16}));
        button->setImagePosition(c.position);
        auto cell = button->buttonCell();
        const CGRect bounds{0, 0, 100, 40};
        EXPECT_EQ(cell->imageRectForBounds(bounds), c.image);
        const CGRect title = cell->titleRectForBounds(bounds);
        EXPECT_EQ(title.minX(), c.titleMinX);
        EXPECT_EQ(title.width(), c.titleWidth);
        // Only the vertical placements keep a gap above or below. Insetting by −2.9 grows the
        // image rectangle 2.9 points on each side, so a title closer than 3 points would intersect
        // it.
        if (c.position == P::imageAbove || c.position == P::imageBelow) {
            // The title takes what the image leaves, 3 points apart from it.
            EXPECT_FALSE(title.intersects(c.image.insetBy(0, -2.9)));
        }
    }

    // The cell's size: title and image side by side, plus the border's 12 × 6.
    auto button = make<NSButton>(CGRect{0, 0, 100, 40});
    button->setTitle("Go");
    const CGSize title = button->attributedTitle().size();
    button->setImage(NSImage::blank({16, 16}));
    // An image set with no position given defaults to leading, the side-by-side layout the size
    // below assumes.
    EXPECT_EQ(button->imagePosition(), P::imageLeading);
    EXPECT_EQ(button->intrinsicContentSize(),
              (CGSize{title.width + 16 + 3 + 12, std::max<CGFloat>(title.height, 16) + 6}));
    // With no border and only the image shown, neither the border's 12 × 6 nor the 3-point gap nor
    // the title counts. The size is just the image's 16 × 16.
    button->setBordered(false);
    button->setImagePosition(P::imageOnly);
    EXPECT_EQ(button->intrinsicContentSize(), (CGSize{16, 16}));
}

TEST(Buttons, TrackingRunsWhatFollowsItOnceThePressEnds) {
    ButtonScene s;
    struct Tracker : NSButton {
        using NSButton::NSButton;
        std::vector<std::string> log;
        // Hands trackMouse a continuation. The log shows it runs only when the press ends, and
        // that the highlight is already off by then.
        void mouseDown(const NSEvent& event) override {
            log.push_back("down");
            trackMouse(event, [this] { log.push_back(isHighlighted() ? "after, lit" : "after"); });
        }
    };
    auto button = make<Tracker>(CGRect{100, 10, 50, 30});
    s.content->addSubview(button);
    button->setTarget(s.receiver);
    button->setAction(&Counter::clicked);
    s.window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseDown, {110, 20}));
    // Between the down and the up, the button is tracking and lit, and the continuation has not
    // yet run.
    EXPECT_TRUE(button->isTracking());
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->log, (std::vector<std::string>{"down"}));
    s.window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseUp, {110, 20}));
    EXPECT_EQ(button->log, (std::vector<std::string>{"down", "after"}));
    EXPECT_EQ(s.receiver->calls, 1);

    // Disabled: nothing is tracked and what follows runs at once.
    button->setEnabled(false);
    button->log.clear();
    // While disabled, the continuation runs straight away inside mouseDown. The log again holds
    // down and after, but calls stays at 1 because no action is sent.
    s.click({110, 20});
    EXPECT_EQ(button->log, (std::vector<std::string>{"down", "after"}));
    EXPECT_EQ(s.receiver->calls, 1);

    // Space clicks the focused button; the alpha value and a layer's opacity multiply.
    ASSERT_TRUE(s.window->makeFirstResponder(s.button));
    // The space character typed to the window: calls going from 1 to 2 shows that the focused
    // scene button took it.
    s.window->sendEvent(NSEvent::key(NSEvent::Type::keyDown, " ", 49));
    EXPECT_EQ(s.receiver->calls, 2);
}

TEST(Views, OpacityAndLayerBackgroundReachTheDrawnItems) {
    auto view = make<NSView>(CGRect{0, 0, 40, 40});
    struct Box : NSView {
        using NSView::NSView;
        void drawRect(CGRect) override {
            NSColor::whiteColor()->setFill();
            NSBezierPath::fillRect(bounds());
        }
    };
    auto box = make<Box>(CGRect{10, 10, 10, 10});
    view->addSubview(box);
    // An alpha value of 0.5 and a layer opacity of 0.5 multiply, so every fill is expected at 0.5
    // × 0.5 = 0.25.
    box->setAlphaValue(0.5);
    box->setWantsLayer(true);
    box->layer()->setOpacity(0.5);
    box->layer()->backgroundColor = CGColor::rgb(1, 0, 0);
    auto fills = view->cacheDisplay(1, true)->displayItems(CGDisplayItem::Kind::fill);
    ASSERT_EQ(fills.size(), 2u); // the layer's background, then the view's own fill
    EXPECT_EQ(fills[0].color, (CGColor::rgb(1, 0, 0)));
    for (const auto& fill : fills)
        EXPECT_DOUBLE_EQ(fill.alpha, 0.25);
    // At alpha 0 nothing is drawn, not even the layer's background fill.
    box->setAlphaValue(0);
    EXPECT_TRUE(view->cacheDisplay(1, true)->displayItems(CGDisplayItem::Kind::fill).empty());
}

TEST(Views, CursorRectsSetTheCursorUnderThePointer) {
    ButtonScene s;
    struct Hand : NSView {
        using NSView::NSView;
        int resets = 0;
        void resetCursorRects() override {
            ++resets;
            addCursorRect(bounds(), NSCursor::pointingHand());
        }
    };
    // The hand view covers 120…140 by 50…70, so (130, 60) lies inside it and (180, 60) lies
    // outside.
    auto hand = make<Hand>(CGRect{120, 50, 20, 20});
    s.content->addSubview(hand);
    NSCursor::arrow()->set();
    s.window->sendEvent(NSEvent::mouse(NSEvent::Type::mouseMoved, {130, 60}));
    EXPECT_EQ(NSCursor::current(), NSCursor::pointingHand());
    s.window->sendEvent(NSEvent::mouse(NSEvent::Type::mouseMoved, {180, 60}));
    EXPECT_EQ(NSCursor::current(), NSCursor::arrow());
    // Moving the view rebuilds the rectangles at the next move.
    const int resets = hand->resets;
    // Moved to 160…180, the view contains (170, 60). resets rising by exactly one shows the
    // rectangles were rebuilt once, at the first move after the frame changed.
    hand->setFrame({160, 50, 20, 20});
    s.window->sendEvent(NSEvent::mouse(NSEvent::Type::mouseMoved, {170, 60}));
    EXPECT_EQ(hand->resets, resets + 1);
    EXPECT_EQ(NSCursor::current(), NSCursor::pointingHand());
}

TEST(Views, ARightClickPopsTheViewsMenuAndAPopUpButtonsOwnMenuIsNone) {
    ButtonScene s;
    auto menu = NSMenu::make();
    menu->addItem(NSMenuItem::make("Copy"));
    s.content->setMenu(menu);
    // A right-click at (150, 50) misses the button, which ends at x 90, so the content view's menu
    // pops up at the event's point.
    s.window->sendEvent(NSEvent::mouse(NSEvent::Type::rightMouseDown, {150, 50}));
    ASSERT_TRUE(menu->lastPopUp());
    EXPECT_EQ(menu->lastPopUp()->location, (CGPoint{150, 50}));

    auto popUp = make<NSPopUpButton>(CGRect{0, 0, 60, 20});
    // For a right-click, a pop-up button's menuForEvent gives null, so it offers no contextual
    // menu of its own.
    EXPECT_EQ(popUp->menuForEvent(NSEvent::mouse(NSEvent::Type::rightMouseDown, {5, 5})), nullptr);
}

TEST(PopUpButtons, TheSelectionFollowsTheItemsBeingReplaced) {
    auto popUp = make<NSPopUpButton>(CGRect{0, 0, 80, 20});
    // The first item added becomes the selection and the shown title.
    popUp->addItem("A");
    popUp->addItem("B");
    EXPECT_EQ(popUp->titleOfSelectedItem(), "A");
    // Selecting by index moves both the cell's menu item and the button's title to "B".
    popUp->selectItem(1);
    EXPECT_EQ(popUp->popUpCell()->menuItem()->title, "B");
    EXPECT_EQ(popUp->title(), "B");

    // The items replaced: the first new item is selected and shown.
    popUp->menu()->setItemArray({NSMenuItem::make("C"), NSMenuItem::make("D")});
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    EXPECT_EQ(popUp->title(), "C");
    // With no items, nothing is selected and the title is empty.
    popUp->removeAllItems();
    EXPECT_EQ(popUp->selectedItem(), nullptr);
    EXPECT_EQ(popUp->title(), "");

    // An item of a submenu can be selected; its index in the menu is -1.
    auto sub = NSMenu::make();
    sub->addItem(NSMenuItem::make("Deep"));
    auto holder = NSMenuItem::make("More");
    holder->setSubmenu(sub);
    popUp->menu()->addItem(holder);
    // Selecting by item can reach into a submenu. The top menu does not hold that item itself, so
    // its index reads −1.
    popUp->selectItem(sub->item(0));
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Deep");
    EXPECT_EQ(popUp->indexOfSelectedItem(), -1);

    // A pull-down keeps its own title and selects nothing when its items change.
    auto pullDown = make<NSPopUpButton>(CGRect{0, 0, 80, 20}, true);
    // With usesItemFromMenu off, the cell shows its own item, "Sort", and adding "Name" selects
    // nothing.
    pullDown->popUpCell()->setUsesItemFromMenu(false);
    pullDown->popUpCell()->setMenuItem(NSMenuItem::make("Sort"));
    pullDown->addItem("Name");
    EXPECT_EQ(pullDown->selectedItem(), nullptr);
    EXPECT_EQ(pullDown->title(), "Sort");
}

TEST(AttributedStrings, RunsLieSideBySideInTheirOwnAttributes) {
    NSStringAttributes label{NSFont::systemFont(10), NSColor::secondaryLabelColor()};
    NSStringAttributes title{NSFont::systemFont(10, CGFont::medium), NSColor::controlTextColor()};
    NSAttributedString text("Sort:", label);
    text.append(NSAttributedString(" Name", title));
    EXPECT_EQ(text.string(), "Sort: Name");
    EXPECT_EQ(text.runs().size(), 2u);
    // Each run is measured alone; the joined width must equal their sum, so joining runs adds no
    // width between them.
    const CGFloat first = NSAttributedString("Sort:", label).size().width;
    const CGFloat second = NSAttributedString(" Name", title).size().width;
    EXPECT_DOUBLE_EQ(text.size().width, first + second);

    // A bitmap context with a top-left origin that records its draws, so each run turns up as its
    // own text item.
    auto context = CGContext::makeBitmap(
        {200, 20}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
    {
        // The scope makes context the target of text.draw for the block's life.
        NSGraphicsContext::Scope scope(context);
        text.draw(CGRect{0, 0, 200, 20});
    }
    auto texts = context->displayItems(CGDisplayItem::Kind::text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Sort:");
    EXPECT_EQ(texts[0].color, NSColor::secondaryLabelColor()->cgColor());
    EXPECT_EQ(texts[1].text, " Name");
    // The second run starts where the first one's width ends, to within one point.
    EXPECT_NEAR(texts[1].rect.minX(), first, 1);
    EXPECT_EQ(texts[1].color, NSColor::controlTextColor()->cgColor());
}

} // namespace
