// The cursor button and the pop-up cycling button: the application's cursor art shown
// while the pointer is over the button (the cursor stack), the hot spot, the half-opacity
// press, cycling a pop-up button forwards and back with Shift, the disabled button.
// Their art comes from the application's main bundle, which each test gives them
// (MainBundleResources).

#include "Controls/CursorButton.h"

#include "AppKit/CALayer.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSMenu.h"
#include "AppKit/NSPopUpButton.h"
#include "AppKitSupport/PopUpButtonPresentation.h"
#include "Foundation/RunLoop.h"
#include "TestSupport/ControlHarness.h"
#include "TestSupport/MainBundleResources.h"
#include "TestSupport/OffTheMainThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

constexpr const char* cursorArt =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
    R"(<path d="M3 4 L3 14 L10 10 Z"/></svg>)";

// A main bundle holding "cursor-cycle", a clean run loop and cursor stack.
struct WithCursorArt {
    MainBundleResources resources;
    RunLoopTestScope scope;
    WithCursorArt() {
        resources.addImage("cursor-cycle", cursorArt);
        NSCursor::clearHistory();
    }
};

TEST(CursorButton, ThePointerOverItShowsItsCursorAndLeavingReturnsThePreviousOne) {
    WithCursorArt art;
    auto button = make<CursorButton>(CGRect{10, 10, 40, 24});
    button->setTitle("Next");
    ASSERT_EQ(button->cursor()->image()->name(), "cursor-cycle");
    auto h = ControlHarness::holding(button, {120, 60});
    NSCursor::crosshair()->push(); // what the window showed before
    NSCursor::clearHistory();

    struct Case {
        const char* what;
        CGPoint to;
        const char* cursor;
    };
    const CGPoint middle = h.centre(*button);
    const Case cases[] = {
        {"outside", {100, 50}, "crosshair"},
        {"enters", middle, "cursor-cycle"},
        {"moves within", {middle.x + 6, middle.y + 3}, "cursor-cycle"},
        {"leaves", {100, 50}, "crosshair"},
        {"enters again", middle, "cursor-cycle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.move(c.to);
        EXPECT_EQ(NSCursor::current()->name(), c.cursor);
    }
    EXPECT_EQ(NSCursor::current()->hotSpot(), (CGPoint{3, 4}));
    // One push per entry, one pop per exit.
    EXPECT_EQ(NSCursor::history(),
              (std::vector<std::string>{"push cursor-cycle", "pop", "push cursor-cycle"}));
    h.move({100, 50});
    NSCursor::pop();

    // A new hot spot alone changes nothing; the next image makes the cursor with it.
    // The cursor shown on entering is the one kept, not one made afresh from the new
    // hot spot.
    button->cursorHotSpot = {0, 0};
    EXPECT_EQ(button->cursor()->hotSpot(), (CGPoint{3, 4}));
    h.move(middle);
    EXPECT_EQ(NSCursor::current()->hotSpot(), (CGPoint{3, 4}));
    h.move({100, 50});
    button->setCursorImage(NSImage::named("cursor-cycle"));
    EXPECT_EQ(button->cursor()->hotSpot(), (CGPoint{0, 0}));
    h.move(middle);
    EXPECT_EQ(NSCursor::current()->hotSpot(), (CGPoint{0, 0}));
    h.move({100, 50});
    // The image written is the one kept and the one the cursor shows.
    auto other = NSImage::blank({12, 12});
    button->setCursorImage(other);
    EXPECT_EQ(button->cursorImage(), other);
    EXPECT_EQ(button->cursor()->image(), other);

    // The area follows the bounds.
    button->setFrameSize({60, 30});
    ASSERT_TRUE(button->trackingArea());
    EXPECT_EQ(button->trackingArea()->rect(), button->bounds());
    // The bounds, not a rectangle of the frame's size at the origin.
    button->setBoundsOrigin({4, 6});
    button->updateTrackingAreas();
    EXPECT_EQ(button->trackingArea()->rect(), (CGRect{4, 6, 60, 30}));
    // Entering and leaving, in any window, key or not.
    EXPECT_EQ(button->trackingArea()->options(),
              NSTrackingArea::mouseEnteredAndExited | NSTrackingArea::activeAlways);
    EXPECT_EQ(button->trackingAreas().size(), 1u);
    // The first click in an inactive window clicks it too, whatever the click.
    EXPECT_TRUE(button->acceptsFirstMouse(nullptr));
    const NSEvent firstClick = NSEvent::mouse(NSEvent::Type::leftMouseDown, middle);
    EXPECT_TRUE(button->acceptsFirstMouse(&firstClick));
}

// A view that counts the pointer crossings handed on to it, and notes the cursor
// showing when each reaches it.
struct CrossingsSeen : NSView {
    using NSView::NSView;
    int entered = 0, exited = 0;
    std::string cursorAtEntry, cursorAtExit;
    void mouseEntered(const NSEvent&) override {
        ++entered;
        cursorAtEntry = NSCursor::current()->name();
    }
    void mouseExited(const NSEvent&) override {
        ++exited;
        cursorAtExit = NSCursor::current()->name();
    }
};

TEST(CursorButton, ThePointerCrossingItIsStillHandedOnAsBefore) {
    // Besides its cursor, entering and leaving go on to the inherited handling, which
    // passes them along the responder chain to the view holding the button. The
    // inherited handling comes first: the cursor is pushed after it on entry and
    // popped after it on exit.
    WithCursorArt art;
    auto container = make<CrossingsSeen>(CGRect{0, 0, 120, 60});
    auto button = make<CursorButton>(CGRect{10, 10, 40, 24});
    container->addSubview(button);
    ControlHarness h(container, {120, 60});
    NSCursor::crosshair()->push(); // what the window showed before
    h.move({100, 50});
    h.move(h.centre(*button));
    EXPECT_EQ(container->entered, 1);
    EXPECT_EQ(container->exited, 0);
    EXPECT_EQ(container->cursorAtEntry, "crosshair");
    h.move({100, 50});
    EXPECT_EQ(container->entered, 1);
    EXPECT_EQ(container->exited, 1);
    EXPECT_EQ(container->cursorAtExit, "cursor-cycle");
    EXPECT_EQ(NSCursor::current()->name(), "crosshair");
    NSCursor::pop();
}

TEST(CursorButton, APressShowsTheWholeButtonAtHalfOpacityUntilReleased) {
    WithCursorArt art;
    struct Case {
        const char* what;
        bool cycling; // a pop-up cycling button, which keeps the cursor button's cell
        bool enabled;
        CGFloat held;
    };
    const Case cases[] = {{"enabled", false, true, 0.5},
                          {"disabled", false, false, 1},
                          {"pop-up cycling, enabled", true, true, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CGRect frame{10, 10, 60, 24};
        auto button = c.cycling ? make<PopUpCyclingButton>(frame) : make<CursorButton>(frame);
        button->setTitle("Next");
        button->setEnabled(c.enabled);
        auto h = ControlHarness::holding(button, {120, 60});
        const auto fillsAtRest = h.items(CGDisplayItem::Kind::fill);
        h.press(h.centre(*button));
        EXPECT_DOUBLE_EQ(button->layer()->opacity(), c.held);
        EXPECT_DOUBLE_EQ(h.text("Next")->alpha, c.held); // bezel, image and title alike
        // Only the opacity: the cell never takes the platform's highlight, so the bezel
        // keeps the colours it has at rest.
        EXPECT_FALSE(button->cell()->isHighlighted());
        const auto fillsPressed = h.items(CGDisplayItem::Kind::fill);
        ASSERT_EQ(fillsPressed.size(), fillsAtRest.size());
        for (size_t i = 0; i < fillsAtRest.size(); ++i)
            EXPECT_EQ(fillsPressed[i].color, fillsAtRest[i].color);
        h.release(h.centre(*button));
        EXPECT_DOUBLE_EQ(button->layer()->opacity(), 1);
        EXPECT_DOUBLE_EQ(h.text("Next")->alpha, 1);
    }

    // In a view without a layer a press shows nothing: no opacity to set, and still not
    // the platform's highlight.
    auto cell = make<CursorButton>(CGRect{0, 0, 60, 24})->cell();
    auto layerless = make<NSView>(CGRect{0, 0, 60, 24});
    ASSERT_FALSE(layerless->layer());
    layerless->setNeedsDisplay(false);
    cell->highlight(true, layerless->bounds(), *layerless);
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_FALSE(layerless->needsDisplay());
}

struct Counter : NSObject {
    int actions = 0;
    void fired(NSObject*) { ++actions; }
};

TEST(PopUpCyclingButton, ClicksStepThePopUpForwardAndWithShiftBackWrappingBothWays) {
    WithCursorArt art;
    auto popUp = make<NSPopUpButton>(CGRect{10, 10, 100, 22});
    auto menu = NSMenu::make();
    for (const char* title : {"A", "-", "C", "D"})
        menu->addItem(std::string(title) == "-" ? NSMenuItem::separatorItem()
                                                : NSMenuItem::make(title));
    popUp->setMenu(menu);
    popUp->selectItem(0);
    auto counter = make<Counter>();
    popUp->setTarget(counter);
    popUp->setAction(&Counter::fired);

    auto cycle = make<PopUpCyclingButton>(CGRect{120, 10, 40, 22});
    cycle->setTitle("Next");
    cycle->setTarget(popUp);
    // An action of its own is ignored, even one the pop-up understands.
    cycle->setAction(selectPreviousItemAction());
    auto container = make<NSView>(CGRect{0, 0, 200, 50});
    container->addSubview(popUp);
    container->addSubview(cycle);
    ControlHarness h(container, {200, 50});

    struct Case {
        const char* what;
        uint64_t flags;
        bool enabled;
        const char* selected;
        int actions;
    };
    const Case cases[] = {
        {"forward past the separator", 0, true, "C", 1},
        {"forward", 0, true, "D", 2},
        {"forward wraps to the first", 0, true, "A", 3},
        {"back with Shift wraps to the last", NSEvent::shift, true, "D", 4},
        {"back with Shift", NSEvent::shift, true, "C", 5},
        {"back with Shift past the separator", NSEvent::shift, true, "A", 6},
        {"back with Shift among other modifiers", NSEvent::shift | NSEvent::command, true, "D", 7},
        // Only Shift steps back: any other modifier steps forward.
        {"forward with Option and Command", NSEvent::option | NSEvent::command, true, "A", 8},
        {"disabled", 0, false, "A", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cycle->setEnabled(c.enabled);
        h.click(h.centre(*cycle), c.flags);
        EXPECT_EQ(popUp->titleOfSelectedItem(), c.selected);
        EXPECT_EQ(counter->actions, c.actions);
    }

    // The image trails the title.
    cycle->setEnabled(true);
    cycle->setImage(NSImage::named("cursor-cycle"));
    EXPECT_EQ(cycle->imagePosition(), NSCellImagePosition::imageTrailing);
    auto image = h.image("cursor-cycle");
    auto title = h.text("Next");
    ASSERT_TRUE(image && title);
    EXPECT_GE(image->rect.minX(), title->rect.maxX());
    // Within the border, as far from the bezel's edge as the button's size allows for it.
    const CGRect button = h.rectOf(*cycle);
    EXPECT_EQ(image->rect.maxX(), button.maxX() - 6);
    EXPECT_EQ(image->rect.midY(), button.midY());
    // Sending answers whether the step was taken: by the pop-up, and by nobody without one.
    EXPECT_TRUE(cycle->sendAction(cycle->action(), popUp));
    EXPECT_FALSE(cycle->sendAction(cycle->action(), {}));
}

TEST(PopUpCyclingButtonCell, ItsImageDimsOnlyWhilePressed) {
    WithCursorArt art;
    auto button = make<PopUpCyclingButton>(CGRect{10, 10, 60, 24});
    button->setCell(make<PopUpCyclingButtonCell>());
    button->setBordered(false);
    button->setImage(NSImage::named("cursor-cycle"));
    button->setImagePosition(NSCellImagePosition::imageOnly);
    auto h = ControlHarness::holding(button, {100, 50});
    struct Case {
        const char* what;
        bool enabled, highlighted;
        CGFloat alpha;
    };
    const Case cases[] = {{"at rest", true, false, 1},
                          {"pressed", true, true, 0.5},
                          {"disabled: full strength", false, false, 1},
                          {"disabled, pressed", false, true, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        button->setEnabled(c.enabled);
        button->cell()->setHighlighted(c.highlighted);
        button->setNeedsDisplay();
        auto image = h.image("cursor-cycle");
        ASSERT_TRUE(image);
        EXPECT_DOUBLE_EQ(image->alpha, c.alpha);
    }
}

using FlippedButton = Flipped<NSButton>;

// A cell of kind Cell whose image rectangle lies 7 points left of and 3 above the
// inherited one.
template <class Cell> struct ShiftedImageCell : Cell {
    CGRect imageRectForBounds(CGRect bounds) const override {
        CGRect r = Cell::imageRectForBounds(bounds);
        r.origin.x -= 7;
        r.origin.y += 3;
        return r;
    }
};

TEST(PopUpCyclingButtonCell, ItAndTheDarkHighlightCellDrawTheImageInTheImageRectOfTheirFrame) {
    // Given a frame larger than the image, each cell draws the image at its own size
    // where its image rectangle for that frame puts it, not stretched over the frame.
    WithCursorArt art;
    struct Case {
        const char* what;
        std::shared_ptr<NSButtonCell> cell;
    };
    // A subclass's image rectangle is the one its image is drawn in.
    const Case cases[] = {
        {"pop-up cycling cell", make<PopUpCyclingButtonCell>()},
        {"dark-highlight cell", make<DarkHighlightButtonCell>()},
        {"pop-up cycling cell, shifted image", make<ShiftedImageCell<PopUpCyclingButtonCell>>()},
        {"dark-highlight cell, shifted image", make<ShiftedImageCell<DarkHighlightButtonCell>>()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = NSImage::named("cursor-cycle");
        ASSERT_TRUE(image);
        c.cell->setBordered(false);
        c.cell->setImage(image);
        c.cell->setImagePosition(NSCellImagePosition::imageOnly);
        auto view = make<NSButton>(CGRect{0, 0, 60, 40});
        auto context = CGContext::makeBitmap({60, 40}, {.recordsDisplayList = true});
        NSGraphicsContext::Scope current(context);
        const CGRect frame{0, 0, 60, 40};
        c.cell->drawImage(image, frame, *view);
        const auto drawn = context->displayItems(CGDisplayItem::Kind::image);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].rect.size, image->size());
        EXPECT_EQ(drawn[0].rect.midX(), c.cell->imageRectForBounds(frame).midX());

        // In a flipped view (a y-down context) the image stays where its rectangle is,
        // also in a frame away from the origin: the context's flip is respected.
        auto flipped = make<FlippedButton>(CGRect{0, 0, 60, 60});
        auto down = CGContext::makeBitmap(
            {60, 60}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
        NSGraphicsContext::Scope flippedCurrent(down);
        const CGRect lower{0, 10, 60, 40};
        c.cell->drawImage(image, lower, *flipped);
        const auto upright = down->displayItems(CGDisplayItem::Kind::image);
        ASSERT_EQ(upright.size(), 1u);
        EXPECT_EQ(upright[0].rect, c.cell->imageRectForBounds(lower));

        // The frame given, not the view's bounds, and its image rectangle as it is, also
        // off whole points: a frame of odd size away from the view's centre.
        auto odd = CGContext::makeBitmap(
            {60, 60}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
        NSGraphicsContext::Scope oddCurrent(odd);
        const CGRect offCentre{3, 5, 41, 27};
        const CGRect expected = c.cell->imageRectForBounds(offCentre);
        ASSERT_NE(expected, expected.integral());
        ASSERT_NE(expected, c.cell->imageRectForBounds(flipped->bounds()));
        c.cell->drawImage(image, offCentre, *flipped);
        const auto placed = odd->displayItems(CGDisplayItem::Kind::image);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_EQ(placed[0].rect, expected);

        // The image handed to it is the one drawn, not the cell's own.
        auto handed = CGContext::makeBitmap({60, 40}, {.recordsDisplayList = true});
        NSGraphicsContext::Scope handedCurrent(handed);
        c.cell->setImage(NSImage::blank(image->size()));
        c.cell->drawImage(image, frame, *view);
        const auto shown = handed->displayItems(CGDisplayItem::Kind::image);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].imageName, "cursor-cycle");
    }
}

TEST(CursorButtonsDeathTest, EachMemberNamesItselfOffTheMainThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WithCursorArt art;
    static const NSEvent entered = NSEvent::mouse(NSEvent::Type::mouseEntered, {5, 5});
    auto cursor = [] { return make<CursorButton>(CGRect{0, 0, 40, 24}); };
    auto cycling = [] { return make<PopUpCyclingButton>(CGRect{0, 0, 40, 24}); };
    auto dark = [] { return make<DarkHighlightButton>(CGRect{0, 0, 40, 24}); };
    const MainThreadCase cases[] = {
        {"a cursor button made", [] { offTheMainThread([] { make<CursorButton>(); }); },
         "CursorButton.init\\(frame:\\)"},
        {"a cursor button's cursor image",
         madeThenCalled(cursor, [](CursorButton& b) { b.setCursorImage(nullptr); }),
         "CursorButton.cursorImage"},
        {"a cursor button's tracking areas",
         madeThenCalled(cursor, [](CursorButton& b) { b.updateTrackingAreas(); }),
         "CursorButton.updateTrackingAreas"},
        {"a cursor button entered",
         madeThenCalled(cursor, [](CursorButton& b) { b.mouseEntered(entered); }),
         "CursorButton.mouseEntered\\(with:\\)"},
        {"a cursor button left",
         madeThenCalled(cursor, [](CursorButton& b) { b.mouseExited(entered); }),
         "CursorButton.mouseExited\\(with:\\)"},
        {"a cursor button's cell highlighted",
         madeThenCalled(cursor, [](CursorButton& b) { b.cell()->highlight(true, b.bounds(), b); }),
         "CursorButtonCell.highlight\\(_:withFrame:in:\\)"},
        {"a cycling button made", [] { offTheMainThread([] { make<PopUpCyclingButton>(); }); },
         "PopUpCyclingButton.init\\(frame:\\)"},
        {"a cycling button's image drawn",
         [] {
             auto b = make<PopUpCyclingButton>(CGRect{0, 0, 40, 24});
             auto cell = make<PopUpCyclingButtonCell>();
             offTheMainThread([&] { cell->drawImage(nullptr, b->bounds(), *b); });
         },
         "PopUpCyclingButtonCell.drawImage\\(_:withFrame:in:\\)"},
        {"a cycling button's action sent",
         madeThenCalled(cycling, [](PopUpCyclingButton& b) { b.sendAction(NSAction(), {}); }),
         "PopUpCyclingButton.sendAction\\(_:to:\\)"},
        {"a dark-highlight button's image drawn",
         madeThenCalled(dark,
                        [](DarkHighlightButton& b) {
                            std::dynamic_pointer_cast<DarkHighlightButtonCell>(b.cell())->drawImage(
                                nullptr, b.bounds(), b);
                        }),
         "DarkHighlightButtonCell.drawImage\\(_:withFrame:in:\\)"},
        {"a dark-highlight button's cursor rectangles",
         madeThenCalled(dark, [](DarkHighlightButton& b) { b.resetCursorRects(); }),
         "DarkHighlightButton.resetCursorRects"},
    };
    expectEachEndsOffTheMainThread(cases);
}

} // namespace
