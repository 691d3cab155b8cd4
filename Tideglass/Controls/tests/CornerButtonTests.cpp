// The back and corner buttons and the dark-highlight button: fading out, the alternate
// menu and its position, the clicks that send the action, the disabled button, image
// strengths and the custom cursor.

#include "Controls/Buttons.h"

#include "AppKit/NSImage.h"
#include "Foundation/RunLoop.h"
#include "Styles/TideglassResources.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

struct Receiver : NSObject {
    int calls = 0;
    void clicked(NSObject*) { ++calls; }
};

TEST(BackButton, FadingOutHidesItAndAnyPositiveAlphaShowsItAgain) {
    auto back = make<BackButton>(CGRect{0, 0, 30, 24});
    struct Case {
        CGFloat alpha;
        bool hidden;
    };
    // Fading out again while hidden keeps it hidden: only a positive alpha shows it, however
    // small.
    const Case cases[] = {{0, true}, {0.5, false}, {-1, false}, {0, true},    {-1, true},
                          {0, true}, {1, false},   {0, true},   {0.01, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        back->setAlphaValue(c.alpha);
        EXPECT_EQ(back->alphaValue(), c.alpha);
        EXPECT_EQ(back->isHidden(), c.hidden);
    }
    EXPECT_EQ(back->alignmentRectInsets(), (NSEdgeInsets{6, 5, 4, 4}));
    // Its own margins come off the arrow's art: 9 points of width and 10 of height.
    const auto arrow = BackButtonCell::classStyle()->bezelImage(StyledControlState::default_);
    ASSERT_TRUE(arrow);
    EXPECT_EQ(back->intrinsicContentSize(),
              (CGSize{arrow->size().width - 9, arrow->size().height - 10}));
    // Square art for both; the back arrow toggles, the corner button is momentary.
    auto backCell = std::dynamic_pointer_cast<NSButtonCell>(back->cell());
    auto corner = make<CornerButton>();
    auto cornerCell = std::dynamic_pointer_cast<NSButtonCell>(corner->cell());
    ASSERT_TRUE(backCell && cornerCell);
    EXPECT_EQ(backCell->bezelStyle(), NSBezelStyle::shadowlessSquare);
    EXPECT_EQ(backCell->buttonType(), NSButtonType::toggle);
    EXPECT_EQ(cornerCell->bezelStyle(), NSBezelStyle::shadowlessSquare);
    EXPECT_EQ(cornerCell->buttonType(), NSButtonType::momentaryChange);
    // The corner button's art fills it: no edge insets, so its drawing rectangle is its
    // bounds.
    EXPECT_EQ(CornerButtonCell::classStyle()->edgeInsets(), NSEdgeInsets{});
    corner->setBordered(true);
    EXPECT_EQ(cornerCell->drawingRectForBounds({0, 0, 24, 24}), (CGRect{0, 0, 24, 24}));
    RunLoopTestScope scope;
    back->setAlphaValue(0.5);
    auto h = ControlHarness::holding(back, {60, 40});
    auto art = h.image("organiser-navbar-back");
    ASSERT_TRUE(art);
    EXPECT_DOUBLE_EQ(art->alpha, 0.5);
    back->setState(NSCell::StateValue::on);
    EXPECT_TRUE(h.image("organiser-navbar-back-down"));
}

TEST(BackAndCornerButtonCells, MadeFromATitleOrAnImageTheyAreTheSameKindOfButton) {
    const auto arrow = TideglassResources::nsImage("organiser-navbar-back");
    struct Case {
        const char* what;
        std::shared_ptr<NSButtonCell> cell;
        NSButtonType type;
    };
    const Case cases[] = {
        {"back, from a title", make<BackButtonCell>(NSButtonCell::TextCell{"Back"}),
         NSButtonType::toggle},
        {"back, from an image", make<BackButtonCell>(NSButtonCell::ImageCell{arrow}),
         NSButtonType::toggle},
        {"corner, from a title", make<CornerButtonCell>(NSButtonCell::TextCell{"More"}),
         NSButtonType::momentaryChange},
        {"corner, from an image", make<CornerButtonCell>(NSButtonCell::ImageCell{arrow}),
         NSButtonType::momentaryChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cell->bezelStyle(), NSBezelStyle::shadowlessSquare);
        EXPECT_EQ(c.cell->buttonType(), c.type);
    }
}

// A cell that declines to track a press: the press ends as soon as it starts.
struct DecliningCell : CornerButtonCell {
    DecliningCell() = default;
    bool startTracking(CGPoint, NSView&) override { return false; }
};

struct CornerScene {
    RunLoopTestScope scope;
    std::shared_ptr<Receiver> receiver = make<Receiver>();
    std::shared_ptr<CornerButton> button = make<CornerButton>(CGRect{10, 10, 24, 24});
    ControlHarness h = ControlHarness::holding(button, {80, 60});
    CornerScene() {
        button->setTarget(receiver);
        button->setAction(&Receiver::clicked);
    }
    CGPoint middle() const { return h.centre(*button); }
};

TEST(CornerButton, ItsAlternateMenuPopsUpBelowItOnASingleOrSecondaryClick) {
    struct Case {
        const char* what;
        bool withMenu, enabled;
        std::function<void(CornerScene&)> act;
        bool popped;
        int actions;
    };
    const Case cases[] = {
        {"click with a menu", true, true, [](CornerScene& s) { s.h.click(s.middle()); }, true, 0},
        // Inside its bounds, in its own coordinates, whatever its frame in the window.
        {"click near each side edge with a menu", true, true,
         [](CornerScene& s) {
             const CGRect at = s.h.rectOf(*s.button);
             s.h.click({at.minX() + 2, at.midY()});
             s.h.click({at.maxX() - 2, at.midY()});
         },
         true, 0},
        // Wider than tall and its bounds off the origin: the menu's corner is (minX, maxY + 4),
        // not any other edge of the button.
        {"click with a menu on a wide button whose bounds are off the origin", true, true,
         [](CornerScene& s) {
             s.button->setFrameSize({40, 20});
             s.button->setBoundsOrigin({3, 5});
             s.h.click(s.middle());
         },
         true, 0},
        {"a press with no click count (a synthesized one) with a menu", true, true,
         [](CornerScene& s) { s.h.click(s.middle(), 0, 0); }, true, 0},
        {"double click with a menu", true, true,
         [](CornerScene& s) { s.h.click(s.middle(), 0, 2); }, false, 1},
        {"triple click with a menu", true, true,
         [](CornerScene& s) { s.h.click(s.middle(), 0, 3); }, false, 1},
        {"right click with a menu", true, true, [](CornerScene& s) { s.h.rightClick(s.middle()); },
         true, 0},
        {"Control-click with a menu", true, true,
         [](CornerScene& s) { s.h.click(s.middle(), NSEvent::control); }, true, 0},
        {"a press handed to it outside its bounds (by a view forwarding it)", true, true,
         [](CornerScene& s) {
             using T = NSEvent::Type;
             s.button->mouseDown(NSEvent::mouse(T::leftMouseDown, {70, 5}));
             s.button->mouseUp(NSEvent::mouse(T::leftMouseUp, {70, 5}));
         },
         false, 0},
        {"click without a menu", false, true, [](CornerScene& s) { s.h.click(s.middle()); }, false,
         1},
        {"a Control-drag handed to it as a press (by a view forwarding it): no secondary click",
         false, true,
         [](CornerScene& s) {
             using T = NSEvent::Type;
             const CGRect b = s.button->bounds();
             const CGPoint p = s.button->convertToView({b.midX(), b.midY()}, nullptr);
             s.button->mouseDown(NSEvent::mouse(T::leftMouseDragged, p, NSEvent::control));
             s.button->mouseUp(NSEvent::mouse(T::leftMouseUp, p));
         },
         false, 1},
        {"click without a menu on a cell that declines to track: no action, no highlight left",
         false, true,
         [](CornerScene& s) {
             s.button->setCell(make<DecliningCell>());
             s.h.click(s.middle());
         },
         false, 0},
        {"right click without a menu: swallowed", false, true,
         [](CornerScene& s) { s.h.rightClick(s.middle()); }, false, 0},
        {"Control-click without a menu: swallowed", false, true,
         [](CornerScene& s) { s.h.click(s.middle(), NSEvent::control); }, false, 0},
        {"Control-click with Shift held as well, without a menu: swallowed", false, true,
         [](CornerScene& s) { s.h.click(s.middle(), NSEvent::control | NSEvent::shift); }, false,
         0},
        {"disabled", true, false,
         [](CornerScene& s) {
             s.h.click(s.middle());
             s.h.rightClick(s.middle());
         },
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CornerScene s;
        auto menu = NSMenu::make();
        menu->addItem(NSMenuItem::make("Reveal"));
        if (c.withMenu)
            s.button->alternateMenu = menu;
        // A contextual menu that must never show instead.
        auto context = NSMenu::make();
        s.button->setMenu(context);
        s.button->setEnabled(c.enabled);
        // While its menu shows, the button stays highlighted.
        std::optional<bool> highlightedWhileShown;
        auto previous = NSMenu::setPresenter([&](NSMenu&, const NSMenu::PopUp&) {
            highlightedWhileShown = s.button->isHighlighted();
            return std::shared_ptr<NSMenuItem>();
        });
        c.act(s);
        NSMenu::setPresenter(previous);
        EXPECT_EQ(highlightedWhileShown.value_or(false), c.popped);
        EXPECT_EQ(menu->lastPopUp().has_value(), c.popped);
        EXPECT_FALSE(context->lastPopUp());
        EXPECT_EQ(s.receiver->calls, c.actions);
        EXPECT_FALSE(s.button->isHighlighted());
        if (c.popped) {
            const CGRect b = s.button->bounds();
            EXPECT_EQ(menu->lastPopUp()->location, (CGPoint{b.minX(), b.maxY() + 4}));
            if (b.minX() != 0)
                EXPECT_EQ(menu->lastPopUp()->location, (CGPoint{3, 29}));
            EXPECT_EQ(menu->lastPopUp()->positioningItem.lock(), nullptr);
            EXPECT_EQ(menu->lastPopUp()->view.lock(), s.button);
        }
    }
}

TEST(CornerButton, ASecondaryClickWithoutAMenuFlashesItsHighlightAndSendsNothing) {
    struct Case {
        const char* what;
        std::function<void(CornerScene&)> act;
    };
    const Case cases[] = {
        {"right click", [](CornerScene& s) { s.h.rightClick(s.middle()); }},
        {"Control-click", [](CornerScene& s) { s.h.click(s.middle(), NSEvent::control); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CornerScene s;
        auto cell = make<RecordsHighlights<CornerButtonCell>>();
        s.button->setCell(cell);
        c.act(s);
        EXPECT_EQ(cell->highlights, (std::vector<bool>{true, false}));
        EXPECT_EQ(s.receiver->calls, 0);
    }
}

// A cell that notes whether it was already highlighted when tracking began.
struct NotesHighlightAtTrackingStart : CornerButtonCell {
    NotesHighlightAtTrackingStart() = default;
    std::vector<bool> highlightedAtStart;
    bool startTracking(CGPoint p, NSView& view) override {
        highlightedAtStart.push_back(isHighlighted());
        return CornerButtonCell::startTracking(p, view);
    }
};

// An ordinary click (no alternate menu) is highlighted before tracking starts, so the
// cell tracks a press that already shows, and the highlight is gone once the action is
// sent.
TEST(CornerButton, AnOrdinaryClickIsHighlightedBeforeTrackingStarts) {
    CornerScene s;
    auto cell = make<NotesHighlightAtTrackingStart>();
    s.button->setCell(cell);
    s.button->setTarget(s.receiver); // the new cell holds the target and action
    s.button->setAction(&Receiver::clicked);
    s.h.click(s.middle());
    EXPECT_EQ(cell->highlightedAtStart, (std::vector<bool>{true}));
    EXPECT_EQ(s.receiver->calls, 1);
    EXPECT_FALSE(s.button->isHighlighted());
}

TEST(DarkHighlightButton, ItsImageDarkensWhilePressedOrDisabledAndItsCursorCovers) {
    RunLoopTestScope scope;
    auto button = make<DarkHighlightButton>(CGRect{10, 10, 30, 30});
    button->setBordered(false);
    button->setImage(TideglassResources::nsImage("organiser-icon-star"));
    auto h = ControlHarness::holding(button, {60, 60});
    struct Case {
        const char* what;
        bool enabled, pressed;
        CGFloat alpha;
    };
    const Case cases[] = {{"enabled", true, false, 1},
                          {"pressed", true, true, 0.5},
                          {"disabled", false, false, 0.5},
                          {"disabled, pressed", false, true, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button->setEnabled(c.enabled);
        button->cell()->setHighlighted(c.pressed);
        button->setNeedsDisplay();
        EXPECT_DOUBLE_EQ(h.image("organiser-icon-star")->alpha, c.alpha);
    }
    // The image drawn is the one the button shows now: pressed, a momentary-change
    // button's alternate image, at half.
    button->setEnabled(true);
    button->setButtonType(NSButtonType::momentaryChange);
    button->setAlternateImage(TideglassResources::nsImage("organiser-icon-star-empty"));
    button->cell()->setHighlighted(true);
    button->setNeedsDisplay();
    EXPECT_FALSE(h.image("organiser-icon-star"));
    auto alternate = h.image("organiser-icon-star-empty");
    ASSERT_TRUE(alternate);
    EXPECT_DOUBLE_EQ(alternate->alpha, 0.5);
    button->cell()->setHighlighted(false);
    EXPECT_EQ(button->customCursor, NSCursor::arrow()); // until one is chosen
    h.window->invalidateCursorRects(*button);
    h.move(h.centre(*button));
    EXPECT_EQ(NSCursor::current(), NSCursor::arrow());
    ASSERT_EQ(button->cursorRects().size(), 1u);
    EXPECT_EQ(button->cursorRects()[0].cursor, NSCursor::arrow());
    // A cursor chosen later takes over at the next rebuild.
    button->customCursor = NSCursor::pointingHand();
    h.window->invalidateCursorRects(*button);
    h.move(h.centre(*button));
    EXPECT_EQ(NSCursor::current(), NSCursor::pointingHand());
    // Over the whole button, up to its edges.
    const CGRect at = h.rectOf(*button);
    h.move({at.minX() + 0.5, at.minY() + 0.5});
    EXPECT_EQ(NSCursor::current(), NSCursor::pointingHand());
    h.move({at.maxX() - 0.5, at.maxY() - 0.5});
    EXPECT_EQ(NSCursor::current(), NSCursor::pointingHand());
    ASSERT_EQ(button->cursorRects().size(), 1u);
    EXPECT_EQ(button->cursorRects()[0].rect, button->bounds());
    h.move({55, 55});
    EXPECT_EQ(NSCursor::current(), NSCursor::arrow());
    // Its bounds moved off the origin, the rectangle still is the bounds, in the button's
    // own coordinates, and still covers the button up to each corner.
    button->setBoundsOrigin({5, 7});
    h.window->invalidateCursorRects(*button);
    for (const CGPoint corner :
         {CGPoint{at.minX() + 0.5, at.minY() + 0.5}, CGPoint{at.maxX() - 0.5, at.maxY() - 0.5}}) {
        h.move({55, 55});
        h.move(corner);
        EXPECT_EQ(NSCursor::current(), NSCursor::pointingHand());
    }
    ASSERT_EQ(button->cursorRects().size(), 1u);
    EXPECT_EQ(button->cursorRects()[0].rect, (CGRect{5, 7, 30, 30}));
}

} // namespace
