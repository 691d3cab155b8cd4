// The clickable image view, the divider-less split view and the styled flipped view.

#include "Controls/ImageViews.h"

#include "AppKit/CALayer.h"
#include "AppKit/NSTextField.h"
#include "Foundation/RunLoop.h"
#include "Styles/StyleProtocols.h"
#include "Styles/TideglassResources.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <typeindex>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

using Kind = CGDisplayItem::Kind;

// An image view with art at (20, 20) of a key window, counting its clicks.
struct ImageScene {
    // Declared first, so the scope exists before the view, harness and subscription are made.
    // Members are destroyed in reverse order, so it also outlives all of them.
    RunLoopTestScope scope;
    // The lambda runs once while the scene is built, so the view already shows the
    // cursor-trackingslider art, 16 by 16 at (20, 20), before the harness below takes it.
    std::shared_ptr<ClickableImageView> view = [] {
        auto v = make<ClickableImageView>(CGRect{20, 20, 16, 16});
        v->setImage(TideglassResources::nsImage("cursor-trackingslider"));
        return v;
    }();
    // Members are initialised in declaration order, so view is set before the harness is built
    // around it in a 120 by 80 area. Declaring the harness above view would hand it a view not yet
    // made.
    ControlHarness h = ControlHarness::holding(view, {120, 80});
    // The count has to exist before the sink below can run, and declaration order gives that.
    int clicks = 0;
    // Holding the AnyCancellable as a member keeps the subscription for the scene's whole life.
    // The lambda captures this, so each value view->clicked sends adds to this scene's count.
    AnyCancellable counting = view->clicked.sink([this](const std::monostate&) { ++clicks; });
    // Reads the opacity of the item drawn for the view's art. The tests compare it with the view's
    // alphaValue times the cell's dimming.
    CGFloat drawnAlpha() { return h.image("cursor-trackingslider")->alpha; }
};

// The first click lands while the harness window is key. The second comes after another window has
// taken key status, and the ASSERT confirms that before the count is checked.
TEST(ClickableImageView, OneClickSendsOneValueAlsoInAWindowThatIsNotKey) {
    ImageScene s;
    s.h.click(s.h.centre(*s.view));
    EXPECT_EQ(s.clicks, 1);

    auto other = make<NSWindow>(CGRect{0, 0, 50, 50});
    other->makeKeyWindow();
    ASSERT_FALSE(s.h.window->isKeyWindow());
    s.h.click(s.h.centre(*s.view));
    EXPECT_EQ(s.clicks, 2);
    // Answering true here lets the click in the inactive window reach the view, which takes the
    // count from 1 to 2.
    EXPECT_TRUE(s.view->acceptsFirstMouse(nullptr));
    // Its recogniser holds back no press: the view sees its own mouse-down and mouse-up.
    ASSERT_EQ(s.view->gestureRecognizers().size(), 1u);
    EXPECT_FALSE(s.view->gestureRecognizers()[0]->delaysPrimaryMouseButtonEvents);
    // The recogniser is made once: every later read answers with the one added to the
    // view.
    struct Exposed : ClickableImageView {
        using ClickableImageView::ClickableImageView;
        using ClickableImageView::clickGestureRecognizer;
    };
    // Exposed only republishes the protected clickGestureRecognizer, and this copy of the view
    // sits in no window. Two reads compared with the one in gestureRecognizers show that a later
    // read makes no second recogniser.
    auto exposed = make<Exposed>(CGRect{0, 0, 16, 16});
    ASSERT_EQ(exposed->gestureRecognizers().size(), 1u);
    const auto added = exposed->gestureRecognizers()[0];
    EXPECT_EQ(exposed->clickGestureRecognizer(), added);
    EXPECT_EQ(exposed->clickGestureRecognizer(), added);

    // A press dragged away is no click.
    s.h.dragFromTo(s.h.centre(*s.view), {100, 70});
    // The drag ends at (100, 70), far outside the art's square from (20, 20) to (36, 36), so the
    // count stays at 2.
    EXPECT_EQ(s.clicks, 2);

    // A disabled view still tells of each click; only its dimming waits for it to be
    // enabled.
    s.view->setEnabled(false);
    s.h.click(s.h.centre(*s.view));
    EXPECT_EQ(s.clicks, 3);
}

TEST(ClickableImageView, DimsWhilePressedOnlyWhenEnabled) {
    // The enabled state is set separately at press and at release, so a change during the press is
    // covered. before is the alpha given ahead of the press.
    struct Case {
        const char* what;
        bool enabledAtPress, enabledAtRelease;
        CGFloat whilePressed, afterRelease;
        // The view's alpha before the press.
        CGFloat before = 1;
    };
    // Worked case "faded and enabled": the alpha starts at 0.8, the press while enabled gives 0.5
    // rather than 0.8 times 0.5, and the release gives 1 rather than the earlier 0.8. Both values
    // are fixed, whatever alpha came before.
    const Case cases[] = {
        {"enabled", true, true, 0.5, 1},
        {"disabled", false, false, 1, 1},
        {"disabled while pressed: still comes back", true, false, 0.5, 1},
        {"enabled while pressed", false, true, 1, 1},
        {"faded, enabled only for the release: full again", false, true, 0.8, 1, 0.8},
        {"faded and disabled: left as it is", false, false, 0.8, 0.8, 0.8},
        {"faded and enabled: half while pressed, full after", true, true, 0.5, 1, 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene per case, so no alpha, enabled state or click count carries over from the
        // case before.
        ImageScene s;
        s.view->setEnabled(c.enabledAtPress);
        s.view->setAlphaValue(c.before);
        // The drawn image: the view's opacity times the cell's own dimming (0.5 when
        // the cell is disabled).
        auto cellDimming = [&] { return s.view->isEnabled() ? 1.0 : 0.5; };
        s.h.press(s.h.centre(*s.view));
        EXPECT_DOUBLE_EQ(s.view->alphaValue(), c.whilePressed);
        // In the "disabled" case the view stays at 1 while pressed, but its art is drawn at 1
        // times 0.5. cellDimming is read at each check, not when the lambda is made.
        EXPECT_DOUBLE_EQ(s.drawnAlpha(), c.whilePressed * cellDimming());
        // Changing the enabled state between press and release drives the two "while pressed"
        // cases. cellDimming then follows the new state for the drawn check after the release.
        s.view->setEnabled(c.enabledAtRelease);
        s.h.release(s.h.centre(*s.view));
        EXPECT_DOUBLE_EQ(s.view->alphaValue(), c.afterRelease);
        EXPECT_DOUBLE_EQ(s.drawnAlpha(), c.afterRelease * cellDimming());
    }
    // A whole enabled click leaves nothing behind: faded and disabled afterwards, the view
    // keeps its alpha through the next click.
    ImageScene s;
    s.h.click(s.h.centre(*s.view));
    // Guards that the whole enabled click put the alpha back to 1 before the faded, disabled click
    // is tried.
    ASSERT_DOUBLE_EQ(s.view->alphaValue(), 1);
    s.view->setAlphaValue(0.8);
    s.view->setEnabled(false);
    s.h.press(s.h.centre(*s.view));
    s.h.release(s.h.centre(*s.view));
    EXPECT_DOUBLE_EQ(s.view->alphaValue(), 0.8);
}

TEST(ClickableImageView, PassesThePressOnBeforeDimmingAndTheReleaseBeforeRestoring) {
    // The view behind sees the image view as it was before each change.
    struct Behind : NSView {
        using NSView::NSView;
        std::shared_ptr<NSView> watched;
        std::vector<CGFloat> seen;
        // Both handlers log the image view's opacity at the moment the event reaches the view
        // behind it.
        void mouseDown(const NSEvent&) override { seen.push_back(watched->alphaValue()); }
        void mouseUp(const NSEvent&) override { seen.push_back(watched->alphaValue()); }
    };
    RunLoopTestScope scope;
    auto behind = make<Behind>(CGRect{0, 0, 120, 80});
    auto view = make<ClickableImageView>(CGRect{20, 20, 16, 16});
    view->setImage(TideglassResources::nsImage("cursor-trackingslider"));
    behind->addSubview(view);
    behind->watched = view;
    // Unlike holding, the harness is built around the view behind. The image view is then its
    // subview, and events the image view passes on reach Behind.
    ControlHarness h(behind, {120, 80});
    h.click(h.centre(*view));
    // The press saw 1, not yet dimmed, and the release saw 0.5, not yet restored. The final check
    // shows the restore still follows after the release has been passed on.
    EXPECT_EQ(behind->seen, (std::vector<CGFloat>{1, 0.5}));
    EXPECT_EQ(view->alphaValue(), 1);
}

TEST(ClickableImageView, DimsAndRestoresThroughTheAlphaSetterASubclassOverrides) {
    struct Case {
        const char* what;
        bool enabled;
        // pressed and released are the whole alpha log after each step, so released repeats the
        // 0.5 recorded at the press.
        std::vector<CGFloat> pressed, released;
    };
    const Case cases[] = {
        {"enabled: dimmed, then back", true, {0.5}, {0.5, 1.0}},
        {"disabled: left alone", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunLoopTestScope scope;
        auto view = make<AlphaRecording<ClickableImageView>>(CGRect{20, 20, 16, 16});
        view->setImage(TideglassResources::nsImage("cursor-trackingslider"));
        view->setEnabled(c.enabled);
        auto h = ControlHarness::holding(view, {120, 80});
        // Cleared after the harness is set up, so only the alphas set by the press and the release
        // are compared.
        view->alphas.clear();
        h.press(h.centre(*view));
        EXPECT_EQ(view->alphas, c.pressed);
        h.release(h.centre(*view));
        EXPECT_EQ(view->alphas, c.released);
    }
}

// An image view paired with a text field beside it, in a window that is not key.
struct PairScene : ImageScene {
    // At (50, 20) the field sits right of the art, which ends at x 36, so a click on the art's
    // centre never lands on the field.
    std::shared_ptr<NSTextField> field = make<NSTextField>(CGRect{50, 20, 60, 22});
    // Made key in the constructor, so the harness window starts out not key and the tests can see
    // a click make it key.
    std::shared_ptr<NSWindow> other = make<NSWindow>(CGRect{0, 0, 50, 50});
    AnyCancellableSet cancellables;
    // The constructor body runs after the base scene and these members are built, so the harness
    // window and its content view already exist here.
    PairScene() {
        field->setEditable(true);
        h.window->contentView()->addSubview(field);
        other->makeKeyWindow();
    }
};

TEST(ClickableImageView, AClickMakesThePairedControlFirstResponder) {
    PairScene s;
    ClickableImageView::makeFirstResponderOnClick({{s.view, s.field}}, s.cancellables);
    // One pair adds exactly one entry to the caller's set.
    EXPECT_EQ(s.cancellables.size(), 1u);
    s.h.click(s.h.centre(*s.view));
    // A single click both makes the harness window key and gives the field keyboard focus.
    EXPECT_TRUE(s.h.window->isKeyWindow());
    EXPECT_TRUE(hasKeyboardFocus(*s.field));
}

TEST(ClickableImageView, AClickMakesTheWindowKeyBeforeFocusingTheControl) {
    // Whether its window was key when the field took the focus.
    struct KeyWhenFocused : NSTextField {
        using NSTextField::NSTextField;
        std::optional<bool> windowWasKey;
        bool becomeFirstResponder() override {
            // Records, at focus time, whether the window was key. It stays empty if the field
            // never becomes first responder, so a missing call and a call in a window that is not
            // key fail differently.
            windowWasKey = window() && window()->isKeyWindow();
            return NSTextField::becomeFirstResponder();
        }
    };
    PairScene s;
    // Placed at y 50, below s.field's span from 20 to 42, so the two fields never overlap.
    auto field = make<KeyWhenFocused>(CGRect{50, 50, 60, 22});
    field->setEditable(true);
    s.h.window->contentView()->addSubview(field);
    ClickableImageView::makeFirstResponderOnClick({{s.view, field}}, s.cancellables);
    s.h.click(s.h.centre(*s.view));
    EXPECT_TRUE(hasKeyboardFocus(*field));
    // true shows the window had become key before the field took focus, not after it.
    EXPECT_EQ(field->windowWasKey, std::optional<bool>(true));
}

TEST(ClickableImageView, EveryPairFocusesItsOwnControl) {
    PairScene s;
    // At (20, 50) the second art sits below the first, which spans y 20 to 36, so each click hits
    // only its own image view.
    auto lower = make<ClickableImageView>(CGRect{20, 50, 16, 16});
    auto lowerField = make<NSTextField>(CGRect{50, 50, 60, 22});
    lowerField->setEditable(true);
    s.h.window->contentView()->addSubview(lower);
    s.h.window->contentView()->addSubview(lowerField);
    ClickableImageView::makeFirstResponderOnClick({{s.view, s.field}, {lower, lowerField}},
                                                  s.cancellables);
    EXPECT_EQ(s.cancellables.size(), 2u);
    // Two rounds of alternating clicks show that each click moves the focus to its own field,
    // however often the pairs take turns.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first round" : "again");
        s.h.click(s.h.centre(*lower));
        EXPECT_TRUE(hasKeyboardFocus(*lowerField));
        s.h.click(s.h.centre(*s.view));
        EXPECT_TRUE(hasKeyboardFocus(*s.field));
    }
    // A later call adds to the caller's set: the pairs made before still act.
    auto top = make<ClickableImageView>(CGRect{0, 0, 16, 16});
    auto topField = make<NSTextField>(CGRect{50, 0, 60, 18});
    topField->setEditable(true);
    s.h.window->contentView()->addSubview(top);
    s.h.window->contentView()->addSubview(topField);
    // A third call with the same set brings the count to 3, and the clicks that follow show the
    // earlier lower pair still focuses its field.
    ClickableImageView::makeFirstResponderOnClick({{top, topField}}, s.cancellables);
    EXPECT_EQ(s.cancellables.size(), 3u);
    s.h.click(s.h.centre(*top));
    EXPECT_TRUE(hasKeyboardFocus(*topField));
    s.h.click(s.h.centre(*lower));
    EXPECT_TRUE(hasKeyboardFocus(*lowerField));
}

TEST(ClickableImageView, APairKeepsNoControlAliveAndIgnoresOneWithoutAWindow) {
    struct Case {
        const char* what;
        // Each case puts the field out of reach in its own way after the pairing is made.
        std::function<void(PairScene&)> loseIt;
    };
    const Case cases[] = {
        {"the control released",
         [](PairScene& s) {
             std::weak_ptr<NSTextField> weak = s.field;
             s.field->removeFromSuperview();
             s.field.reset();
             EXPECT_TRUE(weak.expired()) << "the pairing holds the control weakly";
         }},
        {"the control out of its window", [](PairScene& s) { s.field->removeFromSuperview(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PairScene s;
        ClickableImageView::makeFirstResponderOnClick({{s.view, s.field}}, s.cancellables);
        c.loseIt(s);
        s.h.click(s.h.centre(*s.view));
        // The click still counts through clicked, yet the harness window stays not key. The
        // pairing makes no window key when its control is gone or has no window.
        EXPECT_EQ(s.clicks, 1);
        EXPECT_FALSE(s.h.window->isKeyWindow());
    }
}

TEST(SplitViews, ANoDividerSplitViewPutsItsViewsEdgeToEdgeAndDrawsNoLine) {
    struct Case {
        const char* what;
        std::shared_ptr<NSSplitView> split;
        // gap is the expected space between the two panes, and fills is how many fill items the
        // split view itself draws.
        CGFloat gap;
        size_t fills;
    };
    const Case cases[] = {
        {"a plain split view: a one-point divider", make<NSSplitView>(CGRect{0, 0, 200, 100}), 1,
         1},
        {"no divider", make<NoDividerSplitView>(CGRect{0, 0, 200, 100}), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunLoopTestScope scope;
        // A vertical split view places its panes side by side, so the gap shows up in the right
        // pane's x.
        c.split->setVertical(true);
        auto left = make<NSView>(CGRect{0, 0, 80, 10});
        auto right = make<NSView>(CGRect{0, 0, 10, 10});
        c.split->addSubview(left);
        c.split->addSubview(right);
        ControlHarness h(c.split, {200, 100});
        // The left pane keeps its width of 80 but is stretched to the split view's height of 100.
        // The right pane starts after the gap: x 81 and width 119 for the plain view, x 80 and
        // width 120 without a divider.
        EXPECT_EQ(left->frame(), (CGRect{0, 0, 80, 100}));
        EXPECT_EQ(right->frame(), (CGRect{80 + c.gap, 0, 120 - c.gap, 100}));
        // The plain split view draws one fill, its one-point divider, and the one without a
        // divider draws none.
        EXPECT_EQ(itemsOfKind(h.drawnBy(*c.split), Kind::fill).size(), c.fills);
    }
    // Without dividers the split view covers all it holds: opaque, clear dividers, no
    // vibrancy.
    auto split = make<NoDividerSplitView>(CGRect{0, 0, 200, 100});
    EXPECT_TRUE(split->isOpaque());
    EXPECT_FALSE(split->allowsVibrancy());
    EXPECT_EQ(split->dividerColor()->cgColor(), NSColor::clear()->cgColor());
    EXPECT_EQ(split->dividerThickness(), 0);
    // For contrast, a plain split view is not opaque.
    EXPECT_FALSE(make<NSSplitView>(CGRect{0, 0, 200, 100})->isOpaque());
}

TEST(FlippedView, LaysOutFromTheTopLeft) {
    RunLoopTestScope scope;
    auto view = make<FlippedView>(CGRect{0, 0, 100, 60});
    auto child = make<NSView>(CGRect{0, 0, 10, 10});
    view->addSubview(child);
    ControlHarness h(view, {100, 60});
    EXPECT_TRUE(view->isFlipped());
    // The child made at the origin is reported at (0, 0). With isFlipped true, that origin is the
    // top-left corner.
    EXPECT_EQ(h.rectOf(*child), (CGRect{0, 0, 10, 10}));
}

TEST(StyledFlippedView, LaysOutFromTheTopLeftOnTheBackgroundColour) {
    RunLoopTestScope scope;
    auto view = make<StyledFlippedView>(CGRect{0, 0, 100, 60});
    auto child = make<NSView>(CGRect{0, 0, 10, 10});
    view->addSubview(child);
    ControlHarness h(view, {100, 60});
    EXPECT_TRUE(view->wantsLayer());
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints);
    EXPECT_EQ(h.rectOf(*child), (CGRect{0, 0, 10, 10}));
    auto fills = itemsOfKind(h.drawnBy(*view), Kind::fill);
    ASSERT_FALSE(fills.empty());
    // The first fill covers the whole 100 by 60 bounds in the Background/Normal colour.
    EXPECT_EQ(fills[0].rect, (CGRect{0, 0, 100, 60}));
    EXPECT_EQ(fills[0].color, TideglassResources::nsColor("Background/Normal")->cgColor());
    // The view's style is the class style, the one value for the whole process: a plain
    // base style with its defaults.
    EXPECT_EQ(view->style(), StyledFlippedView::classStyle());
    const auto style = StyledFlippedView::classStyle();
    // Compares exact dynamic types through type_index, so a subclass of BaseStyle would fail here.
    EXPECT_EQ(std::type_index(typeid(*style)), std::type_index(typeid(BaseStyle)));
    EXPECT_EQ(style->appearanceName(), std::optional<std::string>(NSAppearanceName::darkAqua));
    EXPECT_EQ(style->backgroundStyle(), NSBackgroundStyle::emphasized);
    EXPECT_EQ(style->interiorBackgroundStyle(), NSBackgroundStyle::emphasized);
    EXPECT_FALSE(style->opaque());
    EXPECT_EQ(style->backgroundColor()->cgColor(),
              TideglassResources::nsColor("Background/Normal")->cgColor());

    // A style set later colours the views made afterwards only.
    auto original = StyledFlippedView::classStyle();
    auto red = std::make_shared<BaseStyle>();
    red->setBackgroundColor(NSColor::rgb(1, 0, 0));
    StyledFlippedView::setClassStyle(red);
    auto later = make<StyledFlippedView>(CGRect{0, 0, 10, 10});
    // Every view answers with the class style of now, its colour kept from its making.
    const std::shared_ptr<BaseStyle> answered[] = {later->style(), view->style()};
    // Restored at once, so the process-wide class style is the original again for the checks below
    // and for later tests.
    StyledFlippedView::setClassStyle(original);
    for (const auto& style : answered)
        EXPECT_EQ(style, red);
    // The later view's layer is red while the first keeps Background/Normal. The layer colour is
    // fixed when a view is made and is not redone when the class style changes.
    EXPECT_EQ(later->layer()->backgroundColor, NSColor::rgb(1, 0, 0)->cgColor());
    EXPECT_EQ(view->layer()->backgroundColor,
              TideglassResources::nsColor("Background/Normal")->cgColor());

    // A class style without a colour makes layer-backed views with an unpainted layer.
    auto colourless = std::make_shared<BaseStyle>();
    colourless->setBackgroundColor(nullptr);
    StyledFlippedView::setClassStyle(colourless);
    auto bare = make<StyledFlippedView>(CGRect{0, 0, 10, 10});
    // Restored before the ASSERT below, which would leave the test early and skip any restore
    // placed after it.
    StyledFlippedView::setClassStyle(original);
    ASSERT_TRUE(bare->layer());
    // The layer exists, but its backgroundColor optional holds no value.
    EXPECT_FALSE(bare->layer()->backgroundColor.has_value());
}

TEST(StyledFlippedView, ItsLayerTakesTheClassStylesColourWhateverASubclassDoes) {
    // A subclass that colours its layer before the view's own initialisation, or that
    // answers another style of its own: the layer is painted in StyledFlippedView's class
    // style all the same.
    struct ColouredFirst : StyledFlippedView {
        using StyledFlippedView::StyledFlippedView;
        // Colours the layer red before the base didInit runs, so the base has to paint over a
        // colour that is already set.
        void didInit() override {
            setWantsLayer(true);
            layer()->backgroundColor = NSColor::rgb(1, 0, 0)->cgColor();
            StyledFlippedView::didInit();
        }
    };
    struct OwnStyle : StyledFlippedView {
        using StyledFlippedView::StyledFlippedView;
        // Answers its own red style instead of the class style.
        std::shared_ptr<BaseStyle> style() const override { return red; }
        std::shared_ptr<BaseStyle> red = [] {
            auto s = std::make_shared<BaseStyle>();
            s->setBackgroundColor(NSColor::rgb(1, 0, 0));
            return s;
        }();
    };
    struct Case {
        const char* what;
        std::function<std::shared_ptr<StyledFlippedView>()> make;
    };
    const Case cases[] = {
        {"a layer coloured before",
         [] {
             return make<ColouredFirst>(CGRect{0, 0, 10, 10});
         }},
        {"a style of its own",
         [] {
             return make<OwnStyle>(CGRect{0, 0, 10, 10});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunLoopTestScope scope;
        auto view = c.make();
        ASSERT_TRUE(view->layer());
        // Both cases end in Background/Normal. The base therefore paints from StyledFlippedView's
        // class style rather than the virtual style(), and paints after any colour a subclass set
        // first.
        EXPECT_EQ(view->layer()->backgroundColor,
                  TideglassResources::nsColor("Background/Normal")->cgColor());
    }
}

} // namespace
