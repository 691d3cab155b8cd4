// The tool button: press-and-hold, double, Control- and right clicks against its two
// actions, a secondary target that is gone, the disabled button and the "more" mark.

#include "Controls/ToolButton.h"

#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSMenu.h"
#include "Controls/ImageViews.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Timer.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

struct Receiver : NSObject {
    int primary = 0, secondary = 0;
    // When the last secondary action came, on the run loop's clock.
    TimeInterval secondaryAt = 0;
    // Whether the sending button was highlighted at each secondary action.
    bool alwaysHighlighted = true;
    void primaryAction(NSObject*) { ++primary; }
    void secondaryAction(NSObject* sender) {
        ++secondary;
        secondaryAt = RunLoop::main().now();
        auto* button = dynamic_cast<NSButton*>(sender);
        alwaysHighlighted = alwaysHighlighted && button && button->isHighlighted();
    }
};

// A container in the responder chain that also understands the secondary action.
struct Chain : NSView {
    using NSView::NSView;
    int secondary = 0;
    void secondaryAction(NSObject*) { ++secondary; }
};

// A cell that declines to track a press: the press ends as soon as it starts.
struct DecliningCell : ToolButtonCell {
    DecliningCell() = default;
    bool startTracking(CGPoint, NSView&) override { return false; }
};

struct ToolScene {
    RunLoopTestScope scope;
    std::shared_ptr<Receiver> receiver = make<Receiver>();
    std::shared_ptr<Chain> chain = make<Chain>(CGRect{0, 0, 100, 60});
    std::shared_ptr<ToolButton> button = make<ToolButton>(CGRect{10, 10, 30, 24});
    ControlHarness h = [this] {
        chain->addSubview(button);
        return ControlHarness(chain, {100, 60});
    }();
    std::shared_ptr<Timer> timer;
    ToolScene() {
        button->setTarget(receiver);
        button->setAction(&Receiver::primaryAction);
        button->secondaryTarget = receiver;
        button->secondaryAction = &Receiver::secondaryAction;
    }
    CGPoint middle() const { return h.centre(*button); }
    // A release `after` seconds from now, sent as the window receives it while the button
    // may be waiting for it.
    void releaseAfter(double after) { sendAfter(after, NSEvent::Type::leftMouseUp); }
    // A mouse event of `type` over the middle of the button, `after` seconds from now.
    void sendAfter(double after, NSEvent::Type type) {
        timer = Timer::scheduled(after, false, [this, type](Timer&) {
            h.window->sendEvent(NSEvent::mouse(type, middleInWindow()));
        });
    }
    // The middle of the button in the window's coordinates, as events carry it.
    CGPoint middleInWindow() const {
        const CGRect b = button->bounds();
        return button->convertToView({b.midX(), b.midY()}, nullptr);
    }
};

// The user's double-click interval set to `seconds` for the scope's life.
struct DoubleClickIntervalScope {
    double saved = NSEvent::doubleClickInterval();
    explicit DoubleClickIntervalScope(double seconds) { NSEvent::setDoubleClickInterval(seconds); }
    ~DoubleClickIntervalScope() { NSEvent::setDoubleClickInterval(saved); }
};

TEST(ToolButton, TheHoldTheClicksAndTheirActions) {
    const double interval = NSEvent::doubleClickInterval();
    struct Case {
        const char* what;
        std::function<void(ToolScene&)> act;
        int primary, secondary;
    };
    const Case cases[] = {
        {"released within the interval",
         [&](ToolScene& s) {
             s.releaseAfter(interval / 2);
             s.h.press(s.middle());
         },
         1, 0},
        {"released just before the interval ends: still a click",
         [&](ToolScene& s) {
             s.releaseAfter(interval * 0.9);
             s.h.press(s.middle());
         },
         1, 0},
        {"a press stamped long ago (handed on late): the interval still runs from now",
         [&](ToolScene& s) {
             s.scope.clock().advance(interval * 10);
             s.releaseAfter(interval / 2);
             s.h.window->sendEvent(
                 NSEvent::mouse(NSEvent::Type::leftMouseDown, s.middleInWindow(), 0, 1, 0));
             s.h.turn();
         },
         1, 0},
        {"released half an interval late: the hold fired when the interval ended",
         [&](ToolScene& s) {
             s.releaseAfter(interval * 1.5);
             const auto start = RunLoop::main().now();
             s.h.press(s.middle());
             EXPECT_LT(RunLoop::main().now() - start, interval * 1.5);
         },
         0, 1},
        {"held past the interval",
         [&](ToolScene& s) {
             const auto start = RunLoop::main().now();
             s.h.press(s.middle());
             EXPECT_FALSE(s.button->isHighlighted()); // the press ended with the action
             EXPECT_DOUBLE_EQ(s.receiver->secondaryAt - start, interval); // as it ended
             s.h.release(s.middle());
         },
         0, 1},
        // The wait is the user's double-click interval, whatever it is set to.
        {"a longer interval set: released after the usual one is still a click",
         [&](ToolScene& s) {
             DoubleClickIntervalScope longer(interval * 3);
             s.releaseAfter(interval * 2);
             s.h.press(s.middle());
         },
         1, 0},
        {"a shorter interval set: held past it, the hold",
         [&](ToolScene& s) {
             DoubleClickIntervalScope shorter(interval / 4);
             s.releaseAfter(interval / 2);
             s.h.press(s.middle());
         },
         0, 1},
        {"held: it shows pressed while it waits for the release",
         [&](ToolScene& s) {
             std::optional<bool> whileWaiting;
             auto probe = Timer::scheduled(
                 interval / 2, false, [&](Timer&) { whileWaiting = s.button->isHighlighted(); });
             s.h.press(s.middle());
             s.h.release(s.middle());
             EXPECT_EQ(whileWaiting, std::optional<bool>(true));
         },
         0, 1},
        {"its secondary action taken away while it waits: the hold sends nothing",
         [&](ToolScene& s) {
             auto takeAway = Timer::scheduled(interval / 2, false,
                                              [&](Timer&) { s.button->secondaryAction = {}; });
             s.h.press(s.middle());
             s.h.release(s.middle());
         },
         0, 0},
        {"moved within the interval and held past it: still the hold",
         [&](ToolScene& s) {
             s.sendAfter(interval / 2, NSEvent::Type::leftMouseDragged);
             s.h.press(s.middle());
             s.h.release(s.middle());
         },
         0, 1},
        {"a press with no click count (a synthesized one) held past the interval: the hold",
         [](ToolScene& s) {
             s.h.press(s.middle(), 0, 0);
             s.h.release(s.middle(), 0, 0);
         },
         0, 1},
        {"double click",
         [&](ToolScene& s) {
             s.releaseAfter(interval / 2);
             s.h.press(s.middle());
             s.h.click(s.middle(), 0, 2); // the second click does not wait
         },
         2, 0},
        {"held near its far edge: the point is taken in its own coordinates",
         [](ToolScene& s) {
             const CGRect at = s.h.rectOf(*s.button);
             const CGPoint nearEdge{at.maxX() - 2, at.midY()};
             s.h.press(nearEdge);
             s.h.release(nearEdge);
         },
         0, 1},
        {"held near its near edge: inside its bounds, whatever its frame",
         [](ToolScene& s) {
             const CGRect at = s.h.rectOf(*s.button);
             const CGPoint nearEdge{at.minX() + 2, at.midY()};
             s.h.press(nearEdge);
             s.h.release(nearEdge);
         },
         0, 1},
        {"a third click (click count 3): no wait either",
         [](ToolScene& s) { s.h.click(s.middle(), 0, 3); }, 1, 0},
        {"a press handed to it outside its bounds (by a view forwarding it): no hold",
         [](ToolScene& s) {
             using T = NSEvent::Type;
             s.button->mouseDown(NSEvent::mouse(T::leftMouseDown, {70, 5}));
             s.button->mouseUp(NSEvent::mouse(T::leftMouseUp, {70, 5}));
         },
         0, 0},
        {"no secondary action: an ordinary click",
         [](ToolScene& s) {
             s.button->secondaryAction = {};
             s.h.click(s.middle());
         },
         1, 0},
        {"no secondary action, on a cell that declines to track: no action, no highlight left",
         [](ToolScene& s) {
             s.button->secondaryAction = {};
             s.button->setCell(make<DecliningCell>());
             s.h.click(s.middle());
         },
         0, 0},
        {"Control-click",
         [&](ToolScene& s) {
             s.releaseAfter(interval / 2);
             s.h.press(s.middle(), NSEvent::control);
         },
         0, 1},
        {"Control-click: the secondary action comes with the release, not at the press",
         [&](ToolScene& s) {
             s.releaseAfter(interval / 2);
             const auto start = RunLoop::main().now();
             s.h.press(s.middle(), NSEvent::control);
             EXPECT_GE(s.receiver->secondaryAt - start, interval / 2);
         },
         0, 1},
        {"Control-click with Shift held as well",
         [&](ToolScene& s) {
             s.releaseAfter(interval / 2);
             s.h.press(s.middle(), NSEvent::control | NSEvent::shift);
         },
         0, 1},
        {"Control-click held",
         [](ToolScene& s) {
             s.h.press(s.middle(), NSEvent::control);
             s.h.release(s.middle(), NSEvent::control);
         },
         0, 1},
        {"Control-click without a secondary action",
         [](ToolScene& s) {
             s.button->secondaryAction = {};
             s.h.click(s.middle(), NSEvent::control);
         },
         0, 0},
        {"right click, with a menu that never opens",
         [](ToolScene& s) {
             auto menu = NSMenu::make();
             menu->addItem(NSMenuItem::make("Reset"));
             s.button->setMenu(menu);
             s.h.rightClick(s.middle());
             EXPECT_FALSE(menu->lastPopUp());
         },
         0, 1},
        {"disabled: neither action, no hold",
         [](ToolScene& s) {
             s.button->setEnabled(false);
             s.h.press(s.middle());
             s.h.release(s.middle());
             s.h.rightClick(s.middle());
             s.h.click(s.middle(), NSEvent::control);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolScene s;
        c.act(s);
        EXPECT_EQ(s.receiver->primary, c.primary);
        EXPECT_EQ(s.receiver->secondary, c.secondary);
        EXPECT_TRUE(s.receiver->alwaysHighlighted) << "the secondary action comes while pressed";
        EXPECT_FALSE(s.button->isHighlighted());
    }
}

// Out of a window there is nothing to wait on for a hold: a press with a secondary action
// is an ordinary click, whose release inside sends the primary action.
TEST(ToolButton, OutOfAWindowAPressIsAnOrdinaryClick) {
    RunLoopTestScope scope;
    auto receiver = make<Receiver>();
    auto button = make<ToolButton>(CGRect{10, 10, 30, 24});
    button->setTarget(receiver);
    button->setAction(&Receiver::primaryAction);
    button->secondaryTarget = receiver;
    button->secondaryAction = &Receiver::secondaryAction;
    ASSERT_FALSE(button->window());
    const CGPoint inside = button->convertToView({15, 12}, nullptr);
    button->mouseDown(NSEvent::mouse(NSEvent::Type::leftMouseDown, inside));
    EXPECT_TRUE(button->isHighlighted()) << "tracking the press";
    EXPECT_EQ(receiver->secondary, 0);
    button->mouseUp(NSEvent::mouse(NSEvent::Type::leftMouseUp, inside));
    EXPECT_EQ(receiver->primary, 1);
    EXPECT_EQ(receiver->secondary, 0);
    EXPECT_FALSE(button->isHighlighted());
}

// A secondary target that is gone, or none at all, leaves the secondary action to the
// responder chain, whichever gesture sends it.
TEST(ToolButton, AGoneSecondaryTargetLeavesTheActionToTheResponderChain) {
    struct Case {
        const char* what;
        bool gone; // a target that is released at once, else none set
        std::function<void(ToolScene&)> act;
    };
    const Case cases[] = {
        {"gone, right click", true, [](ToolScene& s) { s.h.rightClick(s.middle()); }},
        {"none, held past the interval", false,
         [](ToolScene& s) {
             s.h.press(s.middle());
             s.h.release(s.middle());
         }},
        {"none, Control-click", false,
         [](ToolScene& s) { s.h.click(s.middle(), NSEvent::control); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolScene s;
        s.button->secondaryAction = &Chain::secondaryAction;
        s.button->secondaryTarget.reset();
        if (c.gone)
            s.button->secondaryTarget = make<Chain>(); // released at once
        ASSERT_TRUE(s.h.focus(s.button));
        c.act(s);
        EXPECT_EQ(s.chain->secondary, 1);
        EXPECT_EQ(s.receiver->primary, 0);
    }
}

TEST(ToolButton, ASecondaryClickWithoutASecondaryActionOnlyFlashesTheHighlight) {
    struct Case {
        const char* what;
        std::function<void(ToolScene&)> act;
        std::vector<bool> highlights;
    };
    const Case cases[] = {
        {"right click", [](ToolScene& s) { s.h.rightClick(s.middle()); }, {true, false}},
        // The press's own highlight around the secondary click's flash.
        {"Control-click",
         [](ToolScene& s) { s.h.click(s.middle(), NSEvent::control); },
         {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolScene s;
        s.button->secondaryAction = {};
        auto cell = make<RecordsHighlights<ToolButtonCell>>();
        s.button->setCell(cell);
        c.act(s);
        EXPECT_EQ(cell->highlights, c.highlights);
        EXPECT_EQ(s.receiver->primary, 0);
        EXPECT_EQ(s.receiver->secondary, 0);
    }
}

// A tool cell with art of its own, much taller than the tool art, that always reports
// the on state.
struct TallArtStyle : ToolButtonCellStyle {
    TallArtStyle() {
        setBezelImages({{StyledControlState::default_, NSImage::blank({20, 60})},
                        {StyledControlState::on, NSImage::blank({20, 60})}});
    }
};
struct AlwaysOnTallCell : StyledControl<AlwaysOnTallCell, TallArtStyle, ToolButtonCell> {
    AlwaysOnTallCell() = default;
    StyledControlState controlState() const override { return StyledControlState::on; }
};

TEST(ToolButton, ItsHeightIsTheToolArtsForTheStateItsCellReports) {
    // The tool art of the state the cell reports gives the height, whatever art the
    // installed cell's own style holds.
    ToolScene s;
    const auto style = ToolButtonCell::classStyle();
    const StateImages images = style->bezelImages();
    const auto art = style->bezelImage(StyledControlState::default_);
    ASSERT_TRUE(art);
    StateImages taller = images;
    taller[StyledControlState::on] = NSImage::blank({art->size().width, art->size().height + 6});
    style->setBezelImages(taller);
    s.button->setCell(make<AlwaysOnTallCell>());
    const CGFloat height = s.button->intrinsicContentSize().height;
    style->setBezelImages(images);
    EXPECT_EQ(height, art->size().height + 6);

    // On a cell that is not a tool cell the tool art plays no part: the styled button's
    // size stands.
    s.button->setCell(make<StyledButtonCell>());
    const CGSize styled = s.button->StyledButton::intrinsicContentSize();
    ASSERT_NE(styled.height, art->size().height);
    EXPECT_EQ(s.button->intrinsicContentSize(), styled);
}

TEST(ToolButton, SetUpAsAnImageOnlyToggleWithTheMoreMarkOnItsArt) {
    ToolScene s;
    auto cell = std::dynamic_pointer_cast<ToolButtonCell>(s.button->cell());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->highlightsBy(), NSCellStyleMask::none);
    EXPECT_EQ(s.button->bezelStyle(), NSBezelStyle::regularSquare);
    EXPECT_EQ(s.button->buttonType(), NSButtonType::toggle);
    EXPECT_EQ(s.button->imagePosition(), NSCellImagePosition::imageOnly);
    EXPECT_EQ(s.button->imageScaling(), NSImageScaling::scaleNone);
    auto art = ToolButtonCell::classStyle()->bezelImage(StyledControlState::default_);
    ASSERT_TRUE(art);
    EXPECT_EQ(s.button->intrinsicContentSize().height, art->size().height);
    // No insets come off the tool art, even when the push button's style or the tool style
    // has some; negative ones, which make the push button's own size taller than the art,
    // change nothing.
    const auto push = StyledButtonCell::classStyle();
    const auto tool = ToolButtonCell::classStyle();
    const NSEdgeInsets insets = push->alignmentRectInsets();
    const NSEdgeInsets toolInsets = tool->alignmentRectInsets();
    for (const NSEdgeInsets pushInsets : {NSEdgeInsets{2, 3, 4, 3}, NSEdgeInsets{-2, -3, -4, -3}}) {
        push->setAlignmentRectInsets(pushInsets);
        tool->setAlignmentRectInsets(pushInsets);
        const CGSize size = s.button->intrinsicContentSize();
        push->setAlignmentRectInsets(insets);
        tool->setAlignmentRectInsets(toolInsets);
        EXPECT_EQ(size.height, art->size().height);
        EXPECT_GE(size.width, art->size().width);
    }
    // A fixed width set on it counts as on any styled button; the art still gives the height.
    s.button->fixedWidth = art->size().width + 20;
    EXPECT_EQ(s.button->intrinsicContentSize(),
              (CGSize{art->size().width + 20, art->size().height}));
    s.button->fixedWidth.reset();
    // An image wider than the art keeps its width; the art still gives the height.
    s.button->setImage(NSImage::blank({40, 10}));
    EXPECT_GE(s.button->intrinsicContentSize().width, 40);
    EXPECT_EQ(s.button->intrinsicContentSize().height, art->size().height);
    // The art of the button's own state gives the size: a taller on-state art, once on.
    const auto style = ToolButtonCell::classStyle();
    const StateImages images = style->bezelImages();
    StateImages taller = images;
    taller[StyledControlState::on] = NSImage::blank({art->size().width, art->size().height + 6});
    style->setBezelImages(taller);
    s.button->setState(NSCell::StateValue::on);
    const CGFloat onHeight = s.button->intrinsicContentSize().height;
    s.button->setState(NSCell::StateValue::off);
    style->setBezelImages(images);
    EXPECT_EQ(onHeight, art->size().height + 6);
    // Borderless, no art bounds it: the image alone gives the size.
    s.button->setImage(NSImage::blank({12, 8}));
    s.button->setBordered(false);
    EXPECT_EQ(s.button->intrinsicContentSize(), (CGSize{12, 8}));
    s.button->setBordered(true);
    s.button->setImage(nullptr);

    // No "more" mark at first, in the button or in its cell.
    EXPECT_FALSE(s.button->showMoreIcon());
    EXPECT_FALSE(cell->showMoreIcon);
    EXPECT_TRUE(s.h.image("corner-tool-background"));
    EXPECT_FALSE(s.h.image("corner-tool-more"));
    s.h.drawn(); // drawing clears the mark
    s.button->setShowMoreIcon(true);
    EXPECT_TRUE(cell->showMoreIcon);
    EXPECT_TRUE(s.button->needsDisplay()); // the badge shows at once
    auto more = s.h.image("corner-tool-more");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->rect, s.h.rectOf(*s.button));
    EXPECT_EQ(more->alpha, 1);
    // The whole frame also when the style insets what the cell draws inside its bezel.
    const auto toolStyle = ToolButtonCell::classStyle();
    const NSEdgeInsets edges = toolStyle->edgeInsets();
    toolStyle->setEdgeInsets({2, 3, 4, 5});
    const auto inset = s.h.image("corner-tool-more");
    toolStyle->setEdgeInsets(edges);
    ASSERT_TRUE(inset);
    EXPECT_EQ(inset->rect, s.h.rectOf(*s.button));
    // Over the background art, never hidden under it.
    const auto names = s.h.images();
    const auto background = std::find(names.begin(), names.end(), "corner-tool-background");
    EXPECT_LT(background, std::find(names.begin(), names.end(), "corner-tool-more"));
    // Disabled, the art behind it halves; the badge itself keeps its full strength.
    s.button->setEnabled(false);
    EXPECT_EQ(s.h.image("corner-tool-background")->alpha, 0.5);
    EXPECT_EQ(s.h.image("corner-tool-more")->alpha, 1);
    s.button->setEnabled(true);
    // Pressed, the badge stays on the pressed art.
    s.button->highlight(true);
    EXPECT_TRUE(s.h.image("corner-tool-background-down"));
    EXPECT_TRUE(s.h.image("corner-tool-more"));
    s.button->highlight(false);

    // On another kind of cell the flag stays in the button, and there is nothing to redraw.
    auto plain = make<ToolButton>(CGRect{0, 0, 30, 24});
    plain->setCell(make<StyledButtonCell>());
    plain->setNeedsDisplay(false);
    plain->setShowMoreIcon(true);
    EXPECT_TRUE(plain->showMoreIcon());
    EXPECT_FALSE(plain->needsDisplay());
}

TEST(ToolButton, ItsFocusRingTakesTheToolStylesColour) {
    ToolScene s;
    const auto style = ToolButtonCell::classStyle();
    const auto colour = style->focusRingColor();
    const auto restyled = NSColor::rgb(0.2, 0.8, 0.3);
    style->setFocusRingColor(restyled);
    const bool focused = s.h.focus(s.button);
    const auto strokes = s.h.items(CGDisplayItem::Kind::stroke);
    style->setFocusRingColor(colour);
    ASSERT_TRUE(focused);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].color, restyled->cgColor());
}

TEST(ToolButtonCell, TheMoreMarkStaysOnTheFrameItIsGivenInAFlippedView) {
    // A frame away from the origin of a flipped (y-down) view: the mark stays on it, upright.
    RunLoopTestScope scope;
    auto cell = make<ToolButtonCell>();
    cell->showMoreIcon = true;
    auto flipped = make<FlippedView>(CGRect{0, 0, 60, 60});
    auto down = CGContext::makeBitmap(
        {60, 60}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
    NSGraphicsContext::Scope current(down);
    const CGRect lower{0, 10, 30, 24};
    cell->drawBezel(lower, *flipped);
    const auto drawn = down->displayItems(CGDisplayItem::Kind::image);
    const auto more = std::find_if(drawn.begin(), drawn.end(), [](const CGDisplayItem& item) {
        return item.imageName == "corner-tool-more";
    });
    ASSERT_NE(more, drawn.end());
    EXPECT_EQ(more->rect, lower);
}

TEST(ToolButtonDeathTest, TheFixedWidthInitialiserIsNotOffered) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(make<ToolButton>(CGRect{}, std::optional<CGFloat>(40)),
                 "Use of unimplemented initializer 'init\\(frame:fixedWidth:\\)' for class "
                 "'Tideglass.ToolButton'");
}

} // namespace
