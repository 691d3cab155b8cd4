// The styled push button and the check boxes: the state keys their cells report, the
// art drawn in each state, their geometry and sizes, clicks and the focus ring.

#include "Controls/CellArt.h"
#include "Controls/CursorButton.h"
#include "Controls/QuarroPushButton.h"
#include "Controls/StyledCheckBox.h"

#include "AppKit/NSColor.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImage.h"
#include "Foundation/Bundle.h"
#include "Foundation/RunLoop.h"
#include "Styles/Styles.h"
#include "Styles/TideglassResources.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

using Kind = CGDisplayItem::Kind;
using State = StyledControlState;
using S = NSCell::StateValue;

template <class Cell> std::shared_ptr<Cell> cellOf(const NSControl& control) {
    return std::dynamic_pointer_cast<Cell>(control.cell());
}

// Runs `undo` when the scope ends: puts back a value of a shared style that a test
// changed.
struct Undo {
    std::function<void()> undo;
    ~Undo() { undo(); }
};

// A push-button cell that validates itself, and is not valid unless told.
struct InvalidCell : StyledButtonCell, Validating {
    bool valid = false;
    bool isValid() const override { return valid; }
};

// A push-button cell whose mark an override sets.
struct MarkedCell : StyledButtonCell {
    bool isSelected() const override { return true; }
};

// A push-button cell that reports itself pressed, whatever its flags.
struct ReportedPressedCell : StyledButtonCell {
    StyledControlState controlState() const override {
        return State::default_ | State::highlighted;
    }
};

TEST(StyledButtonCell, StateKeysFollowTheMasksAndFlags) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<StyledButtonCell>()> make;
        S state;
        bool enabled, highlighted, selected;
        State expected;
    };
    auto button = [] { return make<StyledButtonCell>(); };
    auto toggle = [] {
        auto c = make<StyledButtonCell>();
        c->setButtonType(NSButtonType::toggle);
        return c;
    };
    auto box = [] {
        return std::static_pointer_cast<StyledButtonCell>(make<StyledCheckBoxCell>());
    };
    auto invalid = [] { return std::static_pointer_cast<StyledButtonCell>(make<InvalidCell>()); };
    auto valid = [] {
        auto c = make<InvalidCell>();
        c->valid = true;
        return std::static_pointer_cast<StyledButtonCell>(c);
    };
    auto marked = [] { return std::static_pointer_cast<StyledButtonCell>(make<MarkedCell>()); };
    const Case cases[] = {
        {"plain", button, S::off, true, false, false, State::default_},
        {"on without a state mask", button, S::on, true, false, false, State::default_},
        {"on with a state mask", toggle, S::on, true, false, false, State::default_ | State::on},
        {"selected, highlighted, disabled", button, S::off, false, true, true,
         State::default_ | State::disabled | State::selected},
        {"highlighted", button, S::off, true, true, false, State::default_ | State::highlighted},
        {"check box mixed", box, S::mixed, true, false, false, State::default_ | State::mixed},
        {"check box on, pressed", box, S::on, true, true, false,
         State::default_ | State::on | State::highlighted},
        {"not valid", invalid, S::off, true, false, false, State::default_ | State::invalid},
        // Validating alone adds nothing: only a cell that is not valid is keyed invalid.
        {"validating and valid", valid, S::off, true, false, false, State::default_},
        {"marked by an override of isSelected", marked, S::off, true, false, false,
         State::default_ | State::selected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = c.make();
        cell->setAllowsMixedState(true);
        cell->setState(c.state);
        cell->setEnabled(c.enabled);
        cell->setHighlighted(c.highlighted);
        cell->setSelected(c.selected);
        EXPECT_EQ(cell->controlState(), c.expected);
    }
    // No highlight of the platform's own: only the art shows a press.
    EXPECT_EQ(make<StyledButtonCell>()->highlightsBy(), NSCellStyleMask::none);
    EXPECT_EQ(make<StyledButton>()->buttonCell()->highlightsBy(), NSCellStyleMask::none);
}

// A control of its own kind at (10, 10) in a 160 × 60 key window.
struct Scene {
    RunLoopTestScope scope;
    std::shared_ptr<NSButton> control;
    ControlHarness h;
    explicit Scene(std::shared_ptr<NSButton> c)
        : control(std::move(c)), h(ControlHarness::holding(control, {160, 60})) {}
    CGPoint middle() const { return h.centre(*control); }
};

std::shared_ptr<StyledButton> pushButton(CGRect frame = {10, 10, 90, 24}) {
    auto b = make<StyledButton>(frame);
    b->setTitle("Apply");
    return b;
}

std::shared_ptr<QuarroPushButton> fixedSizeButton(CGRect frame = {10, 10, 100, 30}) {
    auto b = make<QuarroPushButton>(frame);
    b->setTitle("Apply");
    return b;
}

std::shared_ptr<StyledButton> checkBox(S state = S::off) {
    auto b = make<StyledCheckBox>(CGRect{10, 10, 120, 20});
    b->setTitle("Sync");
    b->setAllowsMixedState(true);
    b->setState(state);
    return b;
}

TEST(StyledButton, EachStateDrawsItsArtAtItsStrength) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<StyledButton>()> make;
        std::function<void(Scene&)> pose;
        const char* art;
        CGFloat alpha;
    };
    auto disabled = [](auto makeOne) {
        return [makeOne] {
            auto b = makeOne();
            b->setEnabled(false);
            return b;
        };
    };
    auto press = [](Scene& s) { s.h.press(s.middle()); };
    auto none = [](Scene&) {};
    auto reportedPressed = [] {
        auto b = pushButton();
        b->setCell(make<ReportedPressedCell>());
        b->setTitle("Apply");
        return b;
    };
    auto favourite = [](S state) {
        return [state] {
            auto b = std::static_pointer_cast<StyledButton>(
                make<FavouriteCheckBox>(CGRect{10, 10, 120, 20}));
            b->setState(state);
            return b;
        };
    };
    const Case cases[] = {
        {"push button", [] { return pushButton(); }, none, "tgui-button", 1},
        {"push button pressed", [] { return pushButton(); }, press, "tgui-button-down", 1},
        {"push button disabled", disabled([] { return pushButton(); }), press, "tgui-button", 0.5},
        {"check box off", [] { return checkBox(); }, none, "tgui-checkbox", 1},
        {"check box on", [] { return checkBox(S::on); }, none, "tgui-checkbox-on", 1},
        {"check box mixed", [] { return checkBox(S::mixed); }, none, "tgui-checkbox-mixed", 1},
        {"check box on, pressed", [] { return checkBox(S::on); }, press, "tgui-checkbox-on-down",
         1},
        {"check box on, disabled", disabled([] { return checkBox(S::on); }), none,
         "tgui-checkbox-on", 0.5},
        {"star off", favourite(S::off), none, "organiser-icon-star-empty", 1},
        {"star on", favourite(S::on), none, "organiser-icon-star", 1},
        {"a cell that reports itself pressed", reportedPressed, none, "tgui-button-down", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(c.make());
        c.pose(s);
        auto art = s.h.image(c.art);
        ASSERT_TRUE(art);
        EXPECT_DOUBLE_EQ(art->alpha, c.alpha);
    }

    // A disabled button's title takes the disabled text colour; a pressed one's the
    // highlighted colour; its image is drawn at half strength while pressed or disabled.
    // The fixed-size push button draws its image by the same rule, from its own style.
    auto image = TideglassResources::nsImage("corner-tool-more");
    ASSERT_TRUE(image);
    struct Which {
        const char* what;
        std::shared_ptr<NSButton> button;
        std::shared_ptr<ButtonCellStyle> style;
    };
    const Which buttons[] = {
        {"push button", pushButton(), StyledButtonCell::classStyle()},
        {"fixed-size button", fixedSizeButton(), QuarroPushButtonCell::classStyle()},
    };
    for (const Which& k : buttons) {
        SCOPED_TRACE(k.what);
        Scene s(k.button);
        s.control->setImage(image);
        s.h.press(s.middle());
        EXPECT_EQ(s.h.text("Apply")->color, k.style->highlightedTextColor()->cgColor());
        auto pressed = s.h.image("corner-tool-more");
        ASSERT_TRUE(pressed);
        EXPECT_DOUBLE_EQ(pressed->alpha, 0.5);
        s.h.release(s.middle());
        EXPECT_DOUBLE_EQ(s.h.image("corner-tool-more")->alpha, 1);
        s.control->setEnabled(false);
        EXPECT_EQ(s.h.text("Apply")->color, k.style->disabledTextColor()->cgColor());
        EXPECT_DOUBLE_EQ(s.h.image("corner-tool-more")->alpha, 0.5);
    }
    const auto style = StyledButtonCell::classStyle();
    // The colour is the one for the state the cell reports, also a subclass's own state.
    Scene reported(reportedPressed());
    EXPECT_EQ(reported.h.text("Apply")->color, style->highlightedTextColor()->cgColor());
    // Without an image, the title in the style's font, centred on the button.
    Scene plain(pushButton());
    auto title = plain.h.text("Apply");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->fontName, style->font()->fontName());
    EXPECT_NEAR(title->rect.midX(), plain.h.rectOf(*plain.control).midX(), 1);
}

// A 90 × 30 borderless button at (10, 10) showing only a 24-point image with `scaling`,
// in a cell of its own kind when one is given.
template <class Button = StyledButton>
std::shared_ptr<Button> imageOnlyButton(NSImageScaling scaling,
                                        std::shared_ptr<NSCell> cell = nullptr) {
    auto b = make<Button>(CGRect{10, 10, 90, 30});
    b->setTitle("Apply");
    if (cell)
        b->setCell(std::move(cell));
    b->setBordered(false);
    b->setImage(TideglassResources::nsImage("corner-tool-more"));
    b->setImagePosition(NSCellImagePosition::imageOnly);
    b->setImageScaling(scaling);
    return b;
}

// Where that button draws its image resized to `size` (in window points, top-left);
// nothing when it draws none.
std::optional<CGRect> drawnAtSize(NSImageScaling scaling, CGSize size,
                                  std::shared_ptr<NSCell> cell = nullptr) {
    auto image = TideglassResources::nsImage("corner-tool-more")->copy();
    image->setSize(size);
    auto b = imageOnlyButton(scaling, std::move(cell));
    b->setImage(image);
    Scene s(b);
    auto drawn = s.h.image("corner-tool-more");
    return drawn ? std::optional(drawn->rect) : std::nullopt;
}

TEST(StyledButton, AnImageIsStretchedCentredOrDrawnAtItsOwnSizeByItsScaling) {
    // A 24-point image alone on a 90 × 30 button at (10, 10): its rectangle is the
    // whole button. Only axes-independent scaling stretches the image; the proportional
    // modes draw it unscaled at the rectangle's lower left corner.
    struct Case {
        const char* what;
        NSImageScaling scaling;
        CGRect drawn; // in window points, top-left
    };
    const Case cases[] = {
        {"axes independently", NSImageScaling::scaleAxesIndependently, {10, 10, 90, 30}},
        {"none: centred", NSImageScaling::scaleNone, {43, 13, 24, 24}},
        {"proportionally down", NSImageScaling::scaleProportionallyDown, {10, 16, 24, 24}},
        {"proportionally up or down",
         NSImageScaling::scaleProportionallyUpOrDown,
         {10, 16, 24, 24}},
    };
    // The fixed-size push button places its image by the same rules.
    const std::pair<const char*, std::function<std::shared_ptr<NSButton>(NSImageScaling)>>
        buttons[] = {
            {"push button", [](NSImageScaling scaling) { return imageOnlyButton(scaling); }},
            {"fixed-size button",
             [](NSImageScaling scaling) { return imageOnlyButton<QuarroPushButton>(scaling); }},
        };
    for (const auto& [kind, makeButton] : buttons) {
        SCOPED_TRACE(kind);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Scene s(makeButton(c.scaling));
            auto image = s.h.image("corner-tool-more");
            ASSERT_TRUE(image);
            EXPECT_EQ(image->rect, c.drawn);
        }
    }

    // Centred unscaled on whole points: a 25-point image leaves 65 × 5 points of room,
    // whose halves (32.5, 2.5) round away from zero to 33 in and 3 up.
    EXPECT_EQ(drawnAtSize(NSImageScaling::scaleNone, {25, 25}), (CGRect{43, 12, 25, 25}));
}

// A push-button cell whose image rectangle starts 6 points left of and below the bounds.
class WideImageCell : public StyledControl<WideImageCell, ButtonCellStyle, StyledButtonCell> {
  public:
    static std::shared_ptr<ButtonCellStyle> makeStyle() {
        auto style = std::make_shared<ButtonCellStyle>();
        style->setImageEdgeInsets({0, -6, -6, 0});
        return style;
    }

  protected:
    using StyledControl::StyledControl;
};

TEST(StyledButton, AProportionalImageStartsAtTheLaterOfTheFramesLeftEdgeAndItsOwnWidthsRoom) {
    // x = max(minX, min(maxX, width) − width): in a frame from −6 to 90 a 24-point image
    // stands at 0, not at the frame's edge (and so with y, from −6 to 30).
    auto b = pushButton({10, 10, 90, 30});
    b->setCell(make<WideImageCell>());
    b->setBordered(false);
    b->setImage(TideglassResources::nsImage("corner-tool-more"));
    b->setImagePosition(NSCellImagePosition::imageOnly);
    b->setImageScaling(NSImageScaling::scaleProportionallyDown);
    Scene s(b);
    auto image = s.h.image("corner-tool-more");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->rect, (CGRect{10, 16, 24, 24}));

    // y = max(minY, min(maxY, height) − height) takes the image's height, not its width:
    // a 10 × 16 image stands at 0 (its width would put it at −6), and x takes the width.
    EXPECT_EQ(drawnAtSize(NSImageScaling::scaleProportionallyUpOrDown, {10, 16}),
              (CGRect{10, 24, 10, 16}));
    EXPECT_EQ(
        drawnAtSize(NSImageScaling::scaleProportionallyUpOrDown, {10, 16}, make<WideImageCell>()),
        (CGRect{10, 24, 10, 16}));
    // An image taller than the frame's top (maxY 30, height 40) starts at the frame's
    // bottom edge, −6: the room above is measured against maxY, not maxX (90).
    EXPECT_EQ(
        drawnAtSize(NSImageScaling::scaleProportionallyUpOrDown, {10, 40}, make<WideImageCell>()),
        (CGRect{10, 6, 10, 40}));
    // Unscaled, centred in that frame: the offsets count from its own origin (−6, −6),
    // 36 in and 6 up.
    EXPECT_EQ(drawnAtSize(NSImageScaling::scaleNone, {24, 24}, make<WideImageCell>()),
              (CGRect{40, 16, 24, 24}));
}

// A push-button cell whose style leaves 10 points below the title and the image.
class RaisedTitleCell : public StyledControl<RaisedTitleCell, ButtonCellStyle, StyledButtonCell> {
  public:
    static std::shared_ptr<ButtonCellStyle> makeStyle() {
        auto style = std::make_shared<ButtonCellStyle>();
        style->setTitleEdgeInsets({0, 0, 10, 0});
        style->setImageEdgeInsets({0, 0, 10, 0});
        style->setEdgeInsets({2, 3, 4, 5});
        style->setAlignmentRectInsets({1, 2, 3, 4});
        return style;
    }

  protected:
    using StyledControl::StyledControl;
};

// A push-button cell whose style insets the title alone.
class TitleInsetCell : public StyledControl<TitleInsetCell, ButtonCellStyle, StyledButtonCell> {
  public:
    static std::shared_ptr<ButtonCellStyle> makeStyle() {
        auto style = std::make_shared<ButtonCellStyle>();
        style->setTitleEdgeInsets({0, 0, 10, 0});
        return style;
    }

  protected:
    using StyledControl::StyledControl;
};

// A push-button cell that draws in a rectangle of its own: the bounds less 5 points at
// the left.
struct NarrowDrawingCell : StyledButtonCell {
    CGRect drawingRectForBounds(CGRect bounds) const override {
        return {bounds.minX() + 5, bounds.minY(), bounds.width() - 5, bounds.height()};
    }
};

TEST(StyledButtonCell, TitleAndImageAreCentredOnTheBoundsOrKeepTheirPlaceInTheInsetRectangle) {
    auto cell = make<RaisedTitleCell>();
    cell->setTitle("Apply");
    const CGRect bounds{0, 0, 100, 30};
    // The inherited rectangle lies in the bounds less the title insets: (0, 10, 100, 20).
    const CGRect inherited = cell->NSButtonCell::titleRectForBounds({0, 10, 100, 20});
    const CGRect centred = cell->titleRectForBounds(bounds);
    EXPECT_EQ(centred, (CGRect{inherited.minX(), std::round(15 - inherited.height() / 2),
                               inherited.width(), inherited.height()}
                            .integral()));
    cell->verticallyCenterTitle = false;
    EXPECT_EQ(cell->titleRectForBounds(bounds), inherited);

    // The image is placed in the bounds less the image insets, then centred on the whole
    // bounds again; only an image-only button keeps the inset rectangle as it is.
    cell->setImage(NSImage::blank({8, 8}));
    cell->setImagePosition(NSCellImagePosition::imageLeft);
    const CGRect placed = cell->NSButtonCell::imageRectForBounds({0, 10, 100, 20});
    EXPECT_EQ(cell->imageRectForBounds(bounds), (CGRect{placed.minX(), 11, 8, 8}));
    // An odd height centres on a half point, rounded away from zero: 15 − 4.5 → 11, and
    // below the origin −5 − 4.5 → −10 (not −9, as rounding up or adding a half and
    // flooring would give).
    struct Centring {
        const char* what;
        CGRect bounds;
        CGFloat height, y;
    };
    const Centring centrings[] = {
        {"odd height above the origin", bounds, 9, 11},
        {"odd height below the origin", {0, -20, 100, 30}, 9, -10},
        {"even height below the origin", {0, -20, 100, 30}, 8, -9},
        {"even height, bounds on a half point below the origin", {0, -20.5, 100, 30}, 8, -10},
    };
    for (const Centring& c : centrings) {
        SCOPED_TRACE(c.what);
        cell->setImage(NSImage::blank({8, c.height}));
        EXPECT_EQ(cell->imageRectForBounds(c.bounds).minY(), c.y);
    }
    cell->setImage(NSImage::blank({8, 9}));
    // Centred across on a half point, the inherited rectangle is snapped outward.
    cell->setImage(NSImage::blank({9, 8}));
    cell->setImagePosition(NSCellImagePosition::imageOverlaps);
    const CGRect across = cell->NSButtonCell::imageRectForBounds({0, 10, 100, 20});
    ASSERT_NE(across.minX(), std::floor(across.minX()));
    EXPECT_EQ(cell->imageRectForBounds(bounds),
              (CGRect{across.minX(), 11, across.width(), 8}.integral()));
    cell->setImagePosition(NSCellImagePosition::imageOnly);
    EXPECT_EQ(cell->imageRectForBounds(bounds), (CGRect{0, 10, 100, 20}));
    // Across, the image keeps the place the inherited rule gives it in the inset
    // rectangle, not in the bounds: 6 more points at the left start it 6 points further
    // left.
    auto wide = make<WideImageCell>();
    wide->setTitle("Apply");
    wide->setImage(NSImage::blank({8, 8}));
    wide->setImagePosition(NSCellImagePosition::imageLeft);
    const CGRect widePlaced = wide->NSButtonCell::imageRectForBounds({-6, -6, 106, 36});
    ASSERT_NE(widePlaced.minX(), wide->NSButtonCell::imageRectForBounds(bounds).minX());
    EXPECT_EQ(wide->imageRectForBounds(bounds), (CGRect{widePlaced.minX(), 11, 8, 8}));

    // A bordered cell draws inside the edge insets and masks its focus ring on the whole
    // frame; a borderless one draws in, and masks, the bounds.
    auto button = pushButton();
    button->setCell(cell);
    cell->setBordered(true);
    EXPECT_EQ(cell->drawingRectForBounds(bounds), (CGRect{3, 4, 92, 24}));
    EXPECT_EQ(cell->focusRingMaskBounds(bounds, *button), bounds);
    // Bezeled without a border counts as bordered.
    cell->setBordered(false);
    cell->setBezeled(true);
    EXPECT_EQ(cell->drawingRectForBounds(bounds), (CGRect{3, 4, 92, 24}));
    EXPECT_EQ(cell->focusRingMaskBounds(bounds, *button), bounds);
    cell->setBezeled(false);
    EXPECT_EQ(cell->drawingRectForBounds(bounds), bounds);
    EXPECT_EQ(cell->focusRingMaskBounds(bounds, *button), bounds);
    // The mask of a borderless cell is its drawing rectangle as the cell answers it, also
    // where a subclass draws in one of its own; bordered or bezeled, the frame.
    struct Masking {
        const char* what;
        bool bordered, bezeled;
        CGRect mask;
    };
    const Masking maskings[] = {
        {"borderless subclass", false, false, {5, 0, 95, 30}},
        {"bordered subclass", true, false, bounds},
        {"bezeled subclass", false, true, bounds},
    };
    auto narrow = make<NarrowDrawingCell>();
    for (const Masking& c : maskings) {
        SCOPED_TRACE(c.what);
        narrow->setBordered(c.bordered);
        narrow->setBezeled(c.bezeled);
        EXPECT_EQ(narrow->focusRingMaskBounds(bounds, *button), c.mask);
    }
    // The button's alignment insets stay the push button's own, whatever its cell's style.
    EXPECT_EQ(button->alignmentRectInsets(), StyledButtonCell::classStyle()->alignmentRectInsets());

    // Each rectangle takes its own insets: with the title's alone set, the title moves
    // and the image stays.
    auto titled = pushButton();
    titled->setBordered(false);
    titled->setCell(make<TitleInsetCell>());
    titled->setTitle("Apply");
    auto titleCell = cellOf<TitleInsetCell>(*titled);
    ASSERT_TRUE(titleCell);
    titleCell->verticallyCenterTitle = false;
    EXPECT_EQ(titleCell->titleRectForBounds(bounds),
              titleCell->NSButtonCell::titleRectForBounds({0, 10, 100, 20}));
    titled->setImage(NSImage::blank({8, 8}));
    titled->setImagePosition(NSCellImagePosition::imageOnly);
    EXPECT_EQ(titleCell->imageRectForBounds(bounds), bounds);

    // Drawn unscaled, an image is centred in the rectangle the image insets leave (10
    // points up from the button's bottom edge), not on the whole button.
    Scene s(imageOnlyButton(NSImageScaling::scaleNone, make<RaisedTitleCell>()));
    auto image = s.h.image("corner-tool-more");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->rect, (CGRect{43, 8, 24, 24}));
}

TEST(StyledButton, SizesComeFromTheArtAndTheFixedWidth) {
    auto art = StyledButtonCell::classStyle()->bezelImage(State::default_);
    ASSERT_TRUE(art);
    const CGSize a = art->size();
    // Uneven insets, as a style may have them (the push button's own are zero).
    const auto style = StyledButtonCell::classStyle();
    const Undo restore{
        [style, insets = style->alignmentRectInsets()] { style->setAlignmentRectInsets(insets); }};
    style->setAlignmentRectInsets({2, 3, 4, 3});
    const NSEdgeInsets insets = style->alignmentRectInsets();
    const CGFloat dw = insets.left + insets.right, dh = insets.top + insets.bottom;
    // The push-button style's insets, also for a cell of a subclass with a style of its
    // own; a cell of another kind keeps the inherited ones.
    EXPECT_EQ(pushButton()->alignmentRectInsets(), insets);
    EXPECT_EQ(checkBox()->alignmentRectInsets(), insets);
    auto foreign = pushButton();
    foreign->setCell(make<NSButtonCell>());
    EXPECT_EQ(foreign->alignmentRectInsets(), NSEdgeInsets{});
    struct Case {
        const char* what;
        std::optional<CGFloat> fixedWidth;
        bool bordered;
        CGFloat width, height; // NaN: the cell's own
        bool bezeled = false;
    };
    const CGFloat own = std::nan("");
    const Case cases[] = {
        {"bordered, natural width", std::nullopt, true, own, a.height - dh},
        // The art bounds the width from below, also when a narrower width is fixed.
        {"fixed narrower than the art", 10, true, a.width - dw, a.height - dh},
        {"fixed wider than the art", a.width + 100, true, a.width + 100 - dw, a.height - dh},
        {"borderless keeps the cell's size", std::nullopt, false, own, own},
        {"borderless with a fixed width", 200, false, 200, own},
        // Only the border brings the art in: bezeled alone, the cell's size.
        {"bezeled, borderless keeps the cell's size", std::nullopt, false, own, own, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = pushButton();
        b->fixedWidth = c.fixedWidth;
        b->setBordered(c.bordered);
        b->cell()->setBezeled(c.bezeled);
        const CGSize cell = b->cell()->cellSize();
        const CGSize size = b->intrinsicContentSize();
        EXPECT_EQ(size.width, std::isnan(c.width) ? std::max(cell.width, c.bordered ? a.width : 0) -
                                                        (c.bordered ? dw : 0)
                                                  : c.width);
        EXPECT_EQ(size.height, std::isnan(c.height) ? cell.height : c.height);
    }
    // The width given to the initialiser is the one the size takes.
    auto given = make<StyledButton>(CGRect{10, 10, 90, 24}, 200);
    given->setBordered(false);
    EXPECT_EQ(given->fixedWidth, 200);
    EXPECT_EQ(given->intrinsicContentSize().width, 200);
}

TEST(StyledCheckBox, TheBoxSitsAtTheLeftAndTheTitleBesideIt) {
    auto box = checkBox();
    auto cell = cellOf<StyledCheckBoxCell>(*box);
    ASSERT_TRUE(cell);
    const CGRect bounds{30, 5, 120, 20};
    // x does not follow the bounds' origin; the box is centred on the mid-line.
    EXPECT_EQ(cell->imageRectForBounds(bounds), (CGRect{-2, 7, 16, 16}));
    // y = round(midY − 8), halves away from zero.
    struct Case {
        const char* what;
        CGRect bounds;
        CGFloat y;
    };
    const Case rows[] = {{"a quarter above a whole point", {30, 5.25, 120, 20}, 7},
                         {"a half below zero", {0, 0, 120, 11}, -3}};
    for (const Case& c : rows) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cell->imageRectForBounds(c.bounds), (CGRect{-2, c.y, 16, 16}));
    }
    // The box is centred on the drawing rectangle, not the bounds: a bordered cell snaps
    // 5.25…25.25 out to 5…26, whose mid-line 15.5 puts the box at 8.
    cell->setBordered(true);
    EXPECT_EQ(cell->imageRectForBounds({30, 5.25, 120, 20}), (CGRect{-2, 8, 16, 16}));
    // The title stays centred on the bounds themselves: round(15.25 − h / 2).
    const CGRect snapped = cell->titleRectForBounds({30, 5.25, 120, 20});
    EXPECT_EQ(snapped.minY(), std::round(15.25 - snapped.height() / 2));
    cell->setBordered(false);
    EXPECT_EQ(cell->focusRingMaskBounds(bounds, *box), cell->imageRectForBounds(bounds));
    const CGRect title = cell->titleRectForBounds(bounds);
    EXPECT_EQ(title.minX(), 16);
    EXPECT_EQ(title.midY(), 15);
    // The title's own size, rounded up to whole points.
    const CGSize text = cell->attributedTitleString("Sync", cell->controlSize(), nullptr).size();
    EXPECT_EQ(title.size, (CGSize{std::ceil(text.width), std::ceil(text.height)}));
    // The state shows in the contents (the mask of value 1), so the on and mixed states
    // key the art; the cell highlights by its contents too until the button empties that.
    EXPECT_EQ(cell->showsStateBy(), 1u);
    EXPECT_EQ(make<StyledCheckBoxCell>()->highlightsBy(), 1u);
    // So does a box made with a title or an image.
    for (const auto& made : {make<StyledCheckBoxCell>(NSButtonCell::TextCell{"Sync"}),
                             make<StyledCheckBoxCell>(NSButtonCell::ImageCell{
                                 TideglassResources::nsImage("corner-tool-more")})}) {
        EXPECT_EQ(made->highlightsBy(), 1u);
        EXPECT_EQ(made->showsStateBy(), 1u);
    }
    EXPECT_EQ(cell->highlightsBy(), NSCellStyleMask::none);
    cell->verticallyCenterTitle = false;
    EXPECT_EQ(cell->titleRectForBounds(bounds).minY(), 0);

    struct Bigger : StyledCheckBoxCell {
        CGSize imageSize() const override { return {24, 24}; }
    };
    auto bigger = make<Bigger>();
    bigger->setTitle("Sync");
    EXPECT_EQ(bigger->imageRectForBounds(bounds).size, (CGSize{24, 24}));
    EXPECT_EQ(bigger->titleRectForBounds(bounds).minX(), 24);
    // A box wider than it is tall is centred on its height: round(15 − 12 / 2).
    struct Wide : StyledCheckBoxCell {
        CGSize imageSize() const override { return {24, 12}; }
    };
    EXPECT_EQ(make<Wide>()->imageRectForBounds(bounds), (CGRect{-2, 9, 24, 12}));
    // Its title starts at the box's width, not its height.
    auto wide = make<Wide>();
    wide->setTitle("Sync");
    EXPECT_EQ(wide->titleRectForBounds(bounds).minX(), 24);
    // The title is measured as the cell's builder makes it, at the cell's size and with
    // no colour of its own.
    struct Measured : StyledCheckBoxCell {
        mutable std::vector<std::pair<NSControlSize, bool>> asked;
        NSAttributedString attributedTitleString(const std::string& text, NSControlSize size,
                                                 std::shared_ptr<NSColor> color) const override {
            asked.emplace_back(size, color != nullptr);
            return StyledCheckBoxCell::attributedTitleString(text, size, color);
        }
    };
    auto measured = make<Measured>();
    measured->setTitle("Sync");
    measured->setControlSize(NSControlSize::small);
    measured->titleRectForBounds(bounds);
    EXPECT_EQ(measured->asked,
              (std::vector<std::pair<NSControlSize, bool>>{{NSControlSize::small, false}}));
    // A title a little over a whole number of points tall (13-point text) is grown to
    // the next whole point, never rounded down into its own text.
    {
        const auto style = StyledCheckBoxCell::classStyle();
        const auto font = style->font();
        style->setFont(NSFont::systemFont(13));
        const CGSize tall =
            cell->attributedTitleString("Sync", cell->controlSize(), nullptr).size();
        const CGRect grown = cell->titleRectForBounds(bounds);
        style->setFont(font);
        ASSERT_GT(tall.height - std::floor(tall.height), 0);
        ASSERT_LT(tall.height - std::floor(tall.height), 0.5);
        EXPECT_EQ(grown.size, (CGSize{std::ceil(tall.width), std::ceil(tall.height)}));
    }
    // A box of a fractional size is grown out to whole points, and so is a centred title
    // beside it; a title at the top keeps the fractional x.
    struct Fractional : StyledCheckBoxCell {
        CGSize imageSize() const override { return {20.5, 20.5}; }
    };
    auto fractional = make<Fractional>();
    fractional->setTitle("Sync");
    EXPECT_EQ(fractional->imageRectForBounds(bounds), (CGRect{-2, 5, 21, 21}));
    const CGRect centred = fractional->titleRectForBounds(bounds);
    EXPECT_EQ(centred.minX(), 20);
    EXPECT_EQ(centred.width(), std::ceil(text.width) + 1);
    fractional->verticallyCenterTitle = false;
    EXPECT_EQ(fractional->titleRectForBounds(bounds),
              (CGRect{20.5, 0, std::ceil(text.width), std::ceil(text.height)}));
}

TEST(StyledCheckBox, ACentredTitleRoundsHalfPointsAwayFromZero) {
    auto box = checkBox();
    auto cell = cellOf<StyledCheckBoxCell>(*box);
    ASSERT_TRUE(cell);
    const CGFloat h = cell->titleRectForBounds({0, 0, 120, 20}).height();
    // Bounds whose mid-line puts the centred title's top at `top` before rounding.
    struct Case {
        const char* what;
        CGFloat top, y;
    };
    const Case cases[] = {
        {"a half above an even point", 8.5, 9},
        {"a half above an odd point", 7.5, 8},
        {"a quarter", 7.25, 7},
        {"three quarters", 7.75, 8},
        {"a half below an even point", -26.5, -27},
        {"a half below an odd point", -27.5, -28},
        {"a quarter below zero", -7.25, -7},
        {"three quarters below zero", -7.75, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CGFloat midY = c.top + h / 2;
        const CGRect title = cell->titleRectForBounds({30, midY - 10, 120, 20});
        EXPECT_EQ(title.minY(), c.y);
        EXPECT_EQ(title.height(), h);
    }
}

using FlippedCheckBox = Flipped<StyledCheckBox>;

TEST(StyledCheckBox, AFlippedBoxDrawsItsImageWhereItsRectangleSaysCountedFromTheTop) {
    // The box respects the view's flip rather than turning its art over the frame: on an
    // odd height the image rectangle (y 3 of 21) is not its own mirror image (y 2).
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped ? "flipped" : "not flipped");
        auto box =
            flipped ? std::shared_ptr<StyledButton>(make<FlippedCheckBox>(CGRect{10, 10, 120, 21}))
                    : std::shared_ptr<StyledButton>(make<StyledCheckBox>(CGRect{10, 10, 120, 21}));
        box->setTitle("Sync");
        const CGRect r = box->cell()->imageRectForBounds(box->bounds());
        ASSERT_EQ(r.minY(), 3);
        Scene s(box);
        auto image = s.h.image("tgui-checkbox");
        ASSERT_TRUE(image);
        // In window points from the top: the view's top plus y when flipped, else from
        // its bottom edge.
        EXPECT_EQ(image->rect.minY(), flipped ? 10 + 3 : 10 + 21 - 3 - 16);
    }
}

TEST(StyledCheckBox, TheBoxIsDrawnFirstInTheImageRectangleOfTheFrameItIsGiven) {
    // Drawn on its own, the cell puts the style's box (not the image passed in) where its
    // image rectangle for the given frame says, at the box's size, not over the frame.
    auto box = checkBox();
    auto cell = cellOf<StyledCheckBoxCell>(*box);
    ASSERT_TRUE(cell);
    auto context = CGContext::makeBitmap({160, 60}, {.recordsDisplayList = true});
    {
        NSGraphicsContext::Scope current(context);
        cell->drawImage(TideglassResources::nsImage("corner-tool-more"), {0, 0, 120, 20}, *box);
    }
    const auto drawn = context->displayItems(Kind::image);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].imageName, "tgui-checkbox");
    EXPECT_EQ(drawn[0].rect.minX(), -2);
    EXPECT_EQ(drawn[0].rect.size, (CGSize{16, 16}));
    // A style without a box for the state draws nothing, not the image passed in.
    const auto style = StyledCheckBoxCell::classStyle();
    const auto table = style->buttonImages();
    style->setButtonImages({});
    auto empty = CGContext::makeBitmap({160, 60}, {.recordsDisplayList = true});
    {
        NSGraphicsContext::Scope current(empty);
        cell->drawImage(TideglassResources::nsImage("corner-tool-more"), {0, 0, 120, 20}, *box);
    }
    style->setButtonImages(table);
    EXPECT_TRUE(empty->displayItems(Kind::image).empty());

    // In the control, the box goes down before its title.
    Scene s(checkBox());
    const auto items = s.h.drawnBy(*s.control);
    auto boxAt = std::find_if(items.begin(), items.end(),
                              [](const auto& i) { return i.imageName == "tgui-checkbox"; });
    auto titleAt =
        std::find_if(items.begin(), items.end(), [](const auto& i) { return i.text == "Sync"; });
    ASSERT_NE(boxAt, items.end());
    ASSERT_NE(titleAt, items.end());
    EXPECT_LT(boxAt, titleAt);

    // As AppKit's button cells do, the interior hands its drawImage step the image
    // rectangle of the frame, not the frame itself.
    struct Handed : StyledCheckBoxCell {
        std::vector<CGRect> frames;
        void drawImage(const std::shared_ptr<NSImage>& image, CGRect frame,
                       NSView& controlView) override {
            frames.push_back(frame);
            StyledCheckBoxCell::drawImage(image, frame, controlView);
        }
    };
    auto handed = make<Handed>();
    handed->setTitle("Sync");
    const CGRect frame{30, 5, 120, 20};
    handed->drawInteriorWithFrame(frame, *box);
    EXPECT_EQ(handed->frames, (std::vector<CGRect>{handed->imageRectForBounds(frame)}));
}

// A check-box cell whose getters answer what a case sets (its own answers otherwise),
// recording what its drawing and measuring steps are handed.
struct AnsweringBox : StyledCheckBoxCell {
    std::optional<CGRect> imageRect, titleRect, ringMask, drawingRect;
    std::optional<StyledControlState> shows;
    std::optional<std::string> titleText, attributedText;
    std::optional<bool> enabled;
    std::optional<NSControlSize> size;
    std::optional<S> stateAnswer;
    std::shared_ptr<ButtonCellStyle> ownStyle;
    std::vector<CGRect> imageFrames;
    std::vector<std::pair<std::string, CGRect>> titles;
    mutable std::vector<NSControlSize> measuredAt;

    CGRect imageRectForBounds(CGRect bounds) const override {
        return imageRect ? *imageRect : StyledCheckBoxCell::imageRectForBounds(bounds);
    }
    CGRect titleRectForBounds(CGRect bounds) const override {
        return titleRect ? *titleRect : StyledCheckBoxCell::titleRectForBounds(bounds);
    }
    CGRect drawingRectForBounds(CGRect bounds) const override {
        return drawingRect ? *drawingRect : StyledCheckBoxCell::drawingRectForBounds(bounds);
    }
    StyledControlState controlState() const override {
        return shows ? *shows : StyledCheckBoxCell::controlState();
    }
    CGRect focusRingMaskBounds(CGRect frame, NSView& controlView) const override {
        return ringMask ? *ringMask : StyledCheckBoxCell::focusRingMaskBounds(frame, controlView);
    }
    const std::string& title() const override {
        return titleText ? *titleText : StyledCheckBoxCell::title();
    }
    NSAttributedString attributedTitle() const override {
        return attributedText ? NSAttributedString(*attributedText)
                              : StyledCheckBoxCell::attributedTitle();
    }
    bool isEnabled() const override { return enabled ? *enabled : StyledCheckBoxCell::isEnabled(); }
    NSControlSize controlSize() const override {
        return size ? *size : StyledCheckBoxCell::controlSize();
    }
    StateValue state() const override {
        return stateAnswer ? *stateAnswer : StyledCheckBoxCell::state();
    }
    std::shared_ptr<ButtonCellStyle> style() const override {
        return ownStyle ? ownStyle : StyledCheckBoxCell::style();
    }
    NSAttributedString attributedTitleString(const std::string& text, NSControlSize at,
                                             std::shared_ptr<NSColor> color) const override {
        measuredAt.push_back(at);
        return StyledCheckBoxCell::attributedTitleString(text, at, std::move(color));
    }
    void drawImage(const std::shared_ptr<NSImage>& image, CGRect frame,
                   NSView& controlView) override {
        imageFrames.push_back(frame);
        StyledCheckBoxCell::drawImage(image, frame, controlView);
    }
    CGRect drawTitle(const NSAttributedString& text, CGRect frame, NSView& controlView) override {
        titles.emplace_back(text.string(), frame);
        return StyledCheckBoxCell::drawTitle(text, frame, controlView);
    }
};

TEST(StyledCheckBox, ItsStepsTakeWhatASubclassAnswers) {
    // Each step reads the cell's own getters, not the check box's answers behind them: a
    // subclass that answers otherwise moves, dims, retitles or re-sizes what is drawn.
    const CGRect frame{30, 5, 120, 20};
    struct Drawn {
        std::vector<CGDisplayItem> images, texts;
        std::shared_ptr<CGContext> context;
    };
    struct Case {
        const char* what;
        std::function<void(AnsweringBox&)> answer;
        std::function<void(AnsweringBox&, NSButton&, const Drawn&)> expect;
    };
    const Case cases[] = {
        {"its image rectangle: the box drawn there, handed to drawImage and ringed",
         [](AnsweringBox& c) {
             c.imageRect = CGRect{50, 1, 10, 10};
         },
         [&](AnsweringBox& c, NSButton& box, const Drawn& d) {
             EXPECT_EQ(c.imageFrames, (std::vector<CGRect>{{50, 1, 10, 10}}));
             ASSERT_EQ(d.images.size(), 1u);
             EXPECT_EQ(d.images[0].rect.minX(), 50);
             EXPECT_EQ(d.images[0].rect.size, (CGSize{10, 10}));
             EXPECT_EQ(c.focusRingMaskBounds(frame, box), (CGRect{50, 1, 10, 10}));
             EXPECT_EQ(box.focusRingMaskBounds(), (CGRect{50, 1, 10, 10}));
         }},
        {"its drawing rectangle: the box centred on that one's mid-line",
         [](AnsweringBox& c) {
             c.drawingRect = CGRect{0, 40, 100, 20};
         },
         [&](AnsweringBox& c, NSButton&, const Drawn&) {
             EXPECT_EQ(c.imageRectForBounds(frame), (CGRect{-2, 42, 16, 16}));
         }},
        {"its control state: the box of that state drawn",
         [](AnsweringBox& c) { c.shows = State::default_ | State::on; },
         [](AnsweringBox&, NSButton&, const Drawn& d) {
             ASSERT_EQ(d.images.size(), 1u);
             EXPECT_EQ(d.images[0].imageName, "tgui-checkbox-on");
         }},
        {"its title rectangle: the title drawn there, once",
         [](AnsweringBox& c) {
             c.titleRect = CGRect{40, 2, 60, 15};
         },
         [](AnsweringBox& c, NSButton&, const Drawn&) {
             EXPECT_EQ(c.titles,
                       (std::vector<std::pair<std::string, CGRect>>{{"Sync", {40, 2, 60, 15}}}));
         }},
        {"its attributed title: that one drawn", [](AnsweringBox& c) { c.attributedText = "Keep"; },
         [&](AnsweringBox& c, NSButton&, const Drawn& d) {
             ASSERT_EQ(c.titles.size(), 1u);
             EXPECT_EQ(c.titles[0].first, "Keep");
             EXPECT_EQ(c.titles[0].second, c.titleRectForBounds(frame));
             ASSERT_EQ(d.texts.size(), 1u);
             EXPECT_EQ(d.texts[0].text, "Keep");
         }},
        {"its title where none is set: drawn, and measured for its rectangle",
         [](AnsweringBox& c) {
             c.setTitle("");
             c.titleText = "Sync";
         },
         [&](AnsweringBox& c, NSButton&, const Drawn&) {
             EXPECT_EQ(c.titles.size(), 1u);
             const CGSize text = c.attributedTitleString("Sync", c.controlSize(), nullptr).size();
             EXPECT_EQ(c.titleRectForBounds(frame).width(), std::ceil(text.width));
         }},
        {"no title of its own where one is set: none drawn",
         [](AnsweringBox& c) { c.titleText = ""; },
         [](AnsweringBox& c, NSButton&, const Drawn& d) {
             EXPECT_TRUE(c.titles.empty());
             EXPECT_TRUE(d.texts.empty());
         }},
        {"disabled by its own answer: the box at half strength",
         [](AnsweringBox& c) { c.enabled = false; },
         [](AnsweringBox&, NSButton&, const Drawn& d) {
             ASSERT_EQ(d.images.size(), 1u);
             EXPECT_DOUBLE_EQ(d.images[0].alpha, 0.5);
         }},
        {"a style that is not a check box's: no box drawn, nor the cell's image",
         [](AnsweringBox& c) {
             c.ownStyle = std::make_shared<ButtonCellStyle>();
             c.setImage(TideglassResources::nsImage("corner-tool-more"));
         },
         [](AnsweringBox&, NSButton&, const Drawn& d) { EXPECT_TRUE(d.images.empty()); }},
        {"template art in its style: the box tinted in the control text colour",
         [](AnsweringBox& c) {
             auto own = std::make_shared<CheckBoxCellStyle>();
             own->setButtonImages({{State::default_, opaqueBlackTemplate({16, 16})}});
             c.ownStyle = own;
         },
         [](AnsweringBox&, NSButton&, const Drawn& d) {
             ASSERT_EQ(d.images.size(), 1u);
             const CGRect at = d.images[0].rect;
             const auto pixel = d.context->makeImage().pixel(at.midX(), at.midY());
             EXPECT_EQ(pixel.a, 217);
             EXPECT_EQ(pixel.r, 255);
         }},
        {"its control size: the title measured at it",
         [](AnsweringBox& c) { c.size = NSControlSize::mini; },
         [&](AnsweringBox& c, NSButton&, const Drawn&) {
             c.measuredAt.clear();
             c.titleRectForBounds(frame);
             EXPECT_EQ(c.measuredAt, (std::vector<NSControlSize>{NSControlSize::mini}));
         }},
        {"its own ring mask: the control's mask is that one",
         [](AnsweringBox& c) {
             c.ringMask = CGRect{3, 4, 5, 6};
         },
         [](AnsweringBox&, NSButton& box, const Drawn&) {
             EXPECT_EQ(box.focusRingMaskBounds(), (CGRect{3, 4, 5, 6}));
         }},
        {"on by its own answer, off as stored: the next state is off",
         [](AnsweringBox& c) { c.stateAnswer = S::on; },
         [](AnsweringBox& c, NSButton&, const Drawn&) { EXPECT_EQ(c.nextState(), S::off); }},
        {"off by its own answer, on as stored: the next state is on",
         [](AnsweringBox& c) {
             c.setState(S::on);
             c.stateAnswer = S::off;
         },
         [](AnsweringBox& c, NSButton&, const Drawn&) { EXPECT_EQ(c.nextState(), S::on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = checkBox();
        auto cell = make<AnsweringBox>();
        cell->setTitle("Sync");
        box->setCell(cell);
        c.answer(*cell);
        auto context = CGContext::makeBitmap({160, 60}, {.recordsDisplayList = true});
        {
            NSGraphicsContext::Scope current(context);
            cell->drawInteriorWithFrame(frame, *box);
        }
        c.expect(
            *cell, *box,
            Drawn{context->displayItems(Kind::image), context->displayItems(Kind::text), context});
    }
    // Holding a cell that is not a check box's, the control's ring mask is that cell's.
    auto box = checkBox();
    auto push = make<StyledButtonCell>();
    push->setBordered(false);
    box->setCell(push);
    EXPECT_EQ(box->focusRingMaskBounds(), push->focusRingMaskBounds(box->bounds(), *box));
    EXPECT_EQ(box->focusRingMaskBounds(), box->bounds());
}

TEST(StyledCheckBox, ItsTitleIsDrawnInTheTitleRectangleAndNothingWithoutOne) {
    Scene s(checkBox());
    auto cell = cellOf<StyledCheckBoxCell>(*s.control);
    ASSERT_TRUE(cell);
    const CGRect at = s.h.rectOf(*s.control);
    const CGRect rect = cell->titleRectForBounds(s.control->bounds());
    auto title = s.h.text("Sync");
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->rect.midX(), at.minX() + rect.midX(), 1);
    EXPECT_GE(title->rect.minX(), at.minX() + rect.minX() - 1);
    s.control->setTitle("");
    EXPECT_TRUE(s.h.texts().empty());
    EXPECT_TRUE(s.h.image("tgui-checkbox"));
}

TEST(StyledCheckBox, ClicksGoBetweenOnAndOffAndTheStarDimsWhileHeld) {
    Scene s(checkBox(S::mixed));
    const S expected[] = {S::on, S::off, S::on};
    for (S state : expected) {
        s.h.click(s.middle());
        EXPECT_EQ(s.control->state(), state);
    }
    s.control->setEnabled(false);
    s.h.click(s.middle());
    EXPECT_EQ(s.control->state(), S::on);

    Scene star(make<FavouriteCheckBox>(CGRect{10, 10, 120, 20}));
    star.h.press(star.middle());
    EXPECT_EQ(star.control->alphaValue(), 0.5);
    EXPECT_DOUBLE_EQ(star.h.image("organiser-icon-star-empty")->alpha, 0.5);
    star.h.release({150, 50}); // outside: no change, full strength again
    EXPECT_EQ(star.control->alphaValue(), 1);
    EXPECT_EQ(star.control->state(), S::off);
    star.h.click(star.middle());
    EXPECT_EQ(star.control->state(), S::on);
    EXPECT_TRUE(star.h.image("organiser-icon-star"));

    // The star's images are the style's; what is set on the cell, or on the control, is
    // dropped and the star drawn stays the style's.
    auto cell = cellOf<FavouriteCheckBoxCell>(*star.control);
    ASSERT_TRUE(cell);
    // A missing image fails the check instead of ending the run.
    auto nameOf = [](const std::shared_ptr<NSImage>& i) { return i ? i->name() : "(none)"; };
    cell->setAlternateImage(NSImage::blank({4, 4}));
    cell->setImage(NSImage::blank({4, 4}));
    // Dropped, not kept: nothing holds on to what was set.
    std::weak_ptr<NSImage> setAsImage, setAsAlternate;
    {
        auto image = NSImage::blank({4, 4}), alternate = NSImage::blank({4, 4});
        setAsImage = image;
        setAsAlternate = alternate;
        cell->setImage(image);
        cell->setAlternateImage(alternate);
    }
    EXPECT_TRUE(setAsImage.expired());
    EXPECT_TRUE(setAsAlternate.expired());
    star.control->setImage(TideglassResources::nsImage("corner-tool-more"));
    EXPECT_EQ(nameOf(cell->alternateImage()), "organiser-icon-star");
    EXPECT_EQ(nameOf(cell->image()), "organiser-icon-star-empty");
    EXPECT_EQ(nameOf(star.control->image()), "organiser-icon-star-empty");
    star.control->setState(S::off);
    EXPECT_TRUE(star.h.image("organiser-icon-star-empty"));
    EXPECT_FALSE(star.h.image("corner-tool-more"));

    // A style whose table is emptied: no image, no alternate image, a 16 × 16 box.
    const auto style = FavouriteCheckBoxCell::classStyle();
    const auto table = style->buttonImages();
    style->setButtonImages({});
    EXPECT_EQ(cell->image(), nullptr);
    EXPECT_EQ(cell->alternateImage(), nullptr);
    EXPECT_EQ(cell->imageSize(), (CGSize{16, 16}));
    // Each reads its own key alone: no image falls back to another state's.
    style->setButtonImages({{State::default_, table.at(State::default_)}});
    EXPECT_EQ(nameOf(cell->image()), "organiser-icon-star-empty");
    EXPECT_EQ(cell->alternateImage(), nullptr);
    style->setButtonImages({{State::on, table.at(State::on)}});
    EXPECT_EQ(cell->image(), nullptr);
    EXPECT_EQ(nameOf(cell->alternateImage()), "organiser-icon-star");
    // The box is as large as the art of the cell's state, the on star when on.
    const auto bigOn = TideglassResources::nsImage("tgui-checkbox-on");
    ASSERT_NE(bigOn->size(), table.at(State::default_)->size());
    style->setButtonImages({{State::default_, table.at(State::default_)}, {State::on, bigOn}});
    star.control->setState(S::on);
    EXPECT_EQ(cell->imageSize(), bigOn->size());
    // Art that is not square keeps both its sides.
    style->setButtonImages(
        {{State::default_, table.at(State::default_)}, {State::on, NSImage::blank({20, 12})}});
    EXPECT_EQ(cell->imageSize(), (CGSize{20, 12}));
    star.control->setState(S::off);
    style->setButtonImages(table);
    ASSERT_TRUE(cell->image());
    EXPECT_EQ(cell->imageSize(), cell->image()->size());
}

TEST(StyledCheckBox, AStarDimsBeforeItsPressIsTrackedAndComesBackWhenTrackingEnds) {
    using Recording = AlphaRecording<FavouriteCheckBox>;
    struct Case {
        const char* what;
        bool enabled;
        std::vector<CGFloat> pressed, released;
        // The star's alpha before the press.
        CGFloat before = 1;
    };
    const Case cases[] = {
        {"enabled: dimmed while held", true, {0.5}, {0.5, 1.0}},
        // Nothing is tracked: the press dims it and brings it straight back.
        {"disabled: dimmed and back at once", false, {0.5, 1.0}, {0.5, 1.0}},
        // Full opacity after the press, not the alpha it had before.
        {"faded: half while held, full after", true, {0.5}, {0.5, 1.0}, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto star = make<Recording>(CGRect{10, 10, 120, 20});
        Scene s(star);
        star->setEnabled(c.enabled);
        star->setAlphaValue(c.before);
        star->alphas.clear();
        s.h.press(s.middle());
        EXPECT_EQ(star->alphas, c.pressed);
        s.h.release(s.middle());
        EXPECT_EQ(star->alphas, c.released);
        EXPECT_EQ(star->alphaValue(), 1);
    }
}

TEST(StyledCheckBox, AStarsImagesAreTheTableEntriesNotTheStylesLookup) {
    // A style that answers every lookup with other art: the star's image and alternate
    // image still read the table itself.
    struct OtherLookup : FavouriteCheckBoxCellStyle {
        std::shared_ptr<NSImage> findImage(StyledControlState, const StateImages&) const override {
            return TideglassResources::nsImage("corner-tool-more");
        }
    };
    struct OwnStyle : FavouriteCheckBoxCell {
        std::shared_ptr<FamilyStyle> style() const override { return lookup; }
        std::shared_ptr<OtherLookup> lookup = std::make_shared<OtherLookup>();
    };
    auto cell = make<OwnStyle>();
    auto nameOf = [](const std::shared_ptr<NSImage>& i) { return i ? i->name() : "(none)"; };
    EXPECT_EQ(nameOf(cell->image()), "organiser-icon-star-empty");
    EXPECT_EQ(nameOf(cell->alternateImage()), "organiser-icon-star");
    // All of it is read from the style the cell answers with, not the class's: that
    // style's table for the images, its lookup (24-point art) for the box's size.
    cell->lookup->setButtonImages({{State::default_, TideglassResources::nsImage("tgui-checkbox")},
                                   {State::on, TideglassResources::nsImage("tgui-checkbox-on")}});
    EXPECT_EQ(nameOf(cell->image()), "tgui-checkbox");
    EXPECT_EQ(nameOf(cell->alternateImage()), "tgui-checkbox-on");
    EXPECT_EQ(cell->imageSize(), (CGSize{24, 24}));
    // The box's size follows the state the cell answers with: a cell that says it is on
    // is as large as its on art, though its state was never set.
    struct SaysOn : FavouriteCheckBoxCell {
        StyledControlState controlState() const override { return State::default_ | State::on; }
        std::shared_ptr<FamilyStyle> style() const override { return own; }
        std::shared_ptr<FavouriteCheckBoxCellStyle> own = [] {
            auto s = std::make_shared<FavouriteCheckBoxCellStyle>();
            s->setButtonImages(
                {{State::default_, TideglassResources::nsImage("organiser-icon-star-empty")},
                 {State::on, NSImage::blank({20, 12})}});
            return s;
        }();
    };
    EXPECT_EQ(make<SaysOn>()->imageSize(), (CGSize{20, 12}));
    // A lookup that finds no art for the state gives the 16 × 16 box, though the table
    // still holds the empty star (which is larger).
    struct NoLookup : FavouriteCheckBoxCellStyle {
        std::shared_ptr<NSImage> findImage(StyledControlState, const StateImages&) const override {
            return nullptr;
        }
    };
    struct Unfound : FavouriteCheckBoxCell {
        std::shared_ptr<FamilyStyle> style() const override { return none; }
        std::shared_ptr<NoLookup> none = std::make_shared<NoLookup>();
    };
    auto unfound = make<Unfound>();
    unfound->none->setButtonImages({{State::default_, NSImage::blank({20, 12})}});
    ASSERT_TRUE(unfound->image());
    EXPECT_EQ(unfound->imageSize(), (CGSize{16, 16}));
    // A style that is no check box's has no table: no image, no alternate image, a
    // 16 × 16 box.
    struct PlainStyle : FavouriteCheckBoxCell {
        std::shared_ptr<FamilyStyle> style() const override { return plain; }
        std::shared_ptr<ButtonCellStyle> plain = std::make_shared<ButtonCellStyle>();
    };
    auto plain = make<PlainStyle>();
    EXPECT_EQ(plain->image(), nullptr);
    EXPECT_EQ(plain->alternateImage(), nullptr);
    EXPECT_EQ(plain->imageSize(), (CGSize{16, 16}));
}

TEST(StyledButton, TheLibrarysRingShowsOnlyWithFocusInTheKeyWindow) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<NSButton>()> make;
        bool focus, key;
        bool ring;
    };
    const Case cases[] = {
        {"no focus", [] { return pushButton(); }, false, true, false},
        {"focused in the key window", [] { return pushButton(); }, true, true, true},
        {"focused, window not key", [] { return pushButton(); }, true, false, false},
        {"check box focused", [] { return checkBox(); }, true, true, true},
        {"star focused",
         [] {
             auto star = make<FavouriteCheckBox>(CGRect{10, 10, 120, 20});
             star->setTitle("Keep");
             return std::static_pointer_cast<NSButton>(star);
         },
         true, true, true},
        {"fixed-size button focused", [] { return fixedSizeButton(); }, true, true, true},
        {"fixed-size button, window not key", [] { return fixedSizeButton(); }, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(c.make());
        if (c.focus) {
            ASSERT_TRUE(s.h.focus(s.control));
        }
        if (!c.key)
            s.h.window->resignKeyWindow();
        auto strokes = s.h.items(Kind::stroke);
        ASSERT_EQ(strokes.size(), c.ring ? 1u : 0u); // never the system's ring as well
        if (!c.ring)
            continue;
        // Inset 1, grown by half the 2-point line: on the mask itself. A push button's
        // mask is its bounds; a check box's (the star's too) is its box alone, title
        // left out, its left edge clear of the box.
        EXPECT_EQ(strokes[0].lineWidth, 2);
        const CGRect at = s.h.rectOf(*s.control);
        CGRect mask = at;
        if (auto box = std::dynamic_pointer_cast<StyledCheckBoxCell>(s.control->cell())) {
            const CGRect image = box->imageRectForBounds(s.control->bounds());
            mask = CGRect{at.minX() + image.minX(), at.minY() + image.minY(), image.width(),
                          image.height()};
            auto drawnBox = s.h.items(Kind::image).front();
            EXPECT_EQ(drawnBox.rect, mask);
            EXPECT_EQ(mask.minX(), at.minX() - 2);
            auto title = s.h.texts();
            ASSERT_FALSE(title.empty());
            EXPECT_LE(strokes[0].rect.maxX(), title[0].rect.minX());
        }
        EXPECT_EQ(strokes[0].rect, mask);
        auto fills = s.h.items(Kind::fill);
        ASSERT_FALSE(fills.empty());
        EXPECT_DOUBLE_EQ(fills.back().color->alpha(), 0.3);
    }
    // Holding a cell of another kind, the button still keeps the system's ring (a
    // 3-point line) away, and draws none of the library's (2 points) either: that ring
    // is a styled cell's.
    const std::function<std::shared_ptr<NSButton>()> buttons[] = {[] { return pushButton(); },
                                                                  [] { return fixedSizeButton(); }};
    for (const auto& button : buttons) {
        Scene s(button());
        s.control->setCell(make<NSButtonCell>());
        ASSERT_TRUE(s.h.focus(s.control));
        for (const auto& stroke : s.h.items(Kind::stroke)) {
            EXPECT_NE(stroke.lineWidth, 3);
            EXPECT_NE(stroke.lineWidth, 2);
        }
    }
}

TEST(QuarroPushButton, TheBezelOfARoundedButtonAndTheTitleKeepTheirFixedMargins) {
    // Drawn: rounded buttons shrink their bezel by (top 3, left 4, bottom 5, right 4),
    // any other bezel style fills the frame; the art at half strength when disabled.
    struct Case {
        const char* what;
        NSBezelStyle bezel;
        bool enabled, pressed;
        const char* art;
        CGRect rect; // in window points, top-left
        CGFloat alpha;
    };
    const Case cases[] = {
        {"rounded", NSBezelStyle::rounded, true, false, "tgui-button", {14, 13, 92, 22}, 1},
        {"rounded, pressed",
         NSBezelStyle::rounded,
         true,
         true,
         "tgui-button-down",
         {14, 13, 92, 22},
         1},
        {"rounded, disabled",
         NSBezelStyle::rounded,
         false,
         false,
         "tgui-button",
         {14, 13, 92, 22},
         0.5},
        {"square fills the frame",
         NSBezelStyle::shadowlessSquare,
         true,
         false,
         "tgui-button",
         {10, 10, 100, 30},
         1},
        {"round rect, not rounded: fills the frame",
         NSBezelStyle::roundRect,
         true,
         false,
         "tgui-button",
         {10, 10, 100, 30},
         1},
        // Only the rounded push style shrinks: its neighbour and the other rounded
        // style fill the frame too.
        {"regular square fills the frame",
         NSBezelStyle::regularSquare,
         true,
         false,
         "tgui-button",
         {10, 10, 100, 30},
         1},
        {"textured rounded, not the push style: fills the frame",
         NSBezelStyle::texturedRounded,
         true,
         false,
         "tgui-button",
         {10, 10, 100, 30},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(fixedSizeButton());
        s.control->setBezelStyle(c.bezel);
        s.control->setEnabled(c.enabled);
        if (c.pressed)
            s.h.press(s.middle());
        auto art = s.h.image(c.art);
        ASSERT_TRUE(art);
        EXPECT_EQ(art->rect, c.rect);
        EXPECT_DOUBLE_EQ(art->alpha, c.alpha);
        // The library's control font, the cell style's colour for the state.
        auto title = s.h.text("Apply");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->fontName, Styles::Control::font()->fontName());
        EXPECT_NE(title->fontName, QuarroPushButtonCell::classStyle()->font()->fontName())
            << "the control font, not the style's medium one";
        const auto style = QuarroPushButtonCell::classStyle();
        EXPECT_EQ(title->color, (!c.enabled  ? style->disabledTextColor()
                                 : c.pressed ? style->highlightedTextColor()
                                             : style->textColor())
                                    ->cgColor());
    }

    // The title centred on the button, and cut at its tail when it does not fit.
    {
        Scene s(fixedSizeButton());
        auto title = s.h.text("Apply");
        ASSERT_TRUE(title);
        EXPECT_NEAR(title->rect.midX(), s.h.rectOf(*s.control).midX(), 1);
        s.control->setTitle("Apply every change to every preset in the bank");
        auto cut = s.h.texts();
        ASSERT_EQ(cut.size(), 1u);
        EXPECT_LE(cut[0].rect.width(), s.h.rectOf(*s.control).width());
    }
    // Cut, the title keeps its start and ends in an ellipsis on its one line, as a
    // tail-truncated string in the control font draws it.
    {
        const std::string longTitle = "Apply every change to every preset in the bank";
        auto cell = make<QuarroPushButtonCell>();
        auto view = make<NSButton>(CGRect{0, 0, 100, 30});
        const CGRect frame{0, 0, 100, 30};
        auto pixels = [](const std::function<void()>& draw) {
            auto context = CGContext::makeBitmap({100, 30});
            NSGraphicsContext::Scope current(context);
            draw();
            const CGImage image = context->makeImage();
            std::vector<CGImage::Pixel> all;
            for (size_t y = 0; y < image.height(); ++y)
                for (size_t x = 0; x < image.width(); ++x)
                    all.push_back(image.pixel(x, y));
            return all;
        };
        CGRect line;
        const auto drawn =
            pixels([&] { line = cell->drawTitle(NSAttributedString(longTitle), frame, *view); });
        auto as = [&](NSLineBreakMode mode) {
            return pixels([&] {
                NSAttributedString(longTitle, {.font = Styles::Control::font(),
                                               .color = cell->styleTextColor(),
                                               .alignment = NSTextAlignment::center,
                                               .lineBreakMode = mode})
                    .draw(line, 1);
            });
        };
        ASSERT_NE(as(NSLineBreakMode::byTruncatingTail), as(NSLineBreakMode::byTruncatingMiddle));
        EXPECT_EQ(drawn, as(NSLineBreakMode::byTruncatingTail));
    }

    // Geometry, without drawing: the title rectangle is the inherited one with y + 6 and
    // height − 10 and no centring; the drawing rectangle the inherited one when
    // bordered; the focus-ring mask the frame.
    auto b = fixedSizeButton();
    auto cell = cellOf<QuarroPushButtonCell>(*b);
    ASSERT_TRUE(cell);
    const CGRect bounds{0, 0, 100, 30};
    const CGRect inherited = cell->NSButtonCell::titleRectForBounds(bounds);
    EXPECT_EQ(cell->titleRectForBounds(bounds), (CGRect{inherited.minX(), inherited.minY() + 6,
                                                        inherited.width(), inherited.height() - 10})
                                                    .integral());
    EXPECT_EQ(cell->drawingRectForBounds(bounds), cell->NSButtonCell::drawingRectForBounds(bounds));
    EXPECT_EQ(cell->focusRingMaskBounds(bounds, *b), bounds);
    b->setBordered(false);
    cell->setBezeled(true); // bezeled alone: still the inherited one
    ASSERT_NE(cell->NSButtonCell::drawingRectForBounds(bounds), bounds);
    EXPECT_EQ(cell->drawingRectForBounds(bounds), cell->NSButtonCell::drawingRectForBounds(bounds));
    cell->setBezeled(false);
    EXPECT_EQ(cell->drawingRectForBounds(bounds), bounds);
    EXPECT_EQ(cell->focusRingMaskBounds(bounds, *b), bounds);
    // An image-only button's image takes the whole bounds (no image margins), also
    // when its style names image margins: the cell's own, zero, are the ones it takes.
    b->setImage(NSImage::blank({8, 8}));
    b->setImagePosition(NSCellImagePosition::imageOnly);
    EXPECT_EQ(cell->imageRectForBounds(bounds), bounds);
    {
        const auto style = QuarroPushButtonCell::classStyle();
        const Undo restore{
            [style, insets = style->imageEdgeInsets()] { style->setImageEdgeInsets(insets); }};
        style->setImageEdgeInsets({3, 5, 7, 9});
        EXPECT_EQ(cell->imageRectForBounds(bounds), bounds);
    }
    // Placed with a title, it keeps the inherited place across and is centred up and down
    // on the bounds, a half point rounded away from zero: above the title the inherited
    // rectangle sits high; centred, a 9-point image starts at 15 − 4.5 → 11.
    b->setImage(NSImage::blank({8, 9}));
    b->setImagePosition(NSCellImagePosition::imageAbove);
    const CGRect above = cell->NSButtonCell::imageRectForBounds(bounds);
    ASSERT_NE(above.minY(), 11);
    EXPECT_EQ(cell->imageRectForBounds(bounds),
              (CGRect{above.minX(), 11, above.width(), above.height()}.integral()));
    EXPECT_EQ(cell->highlightsBy(), NSCellStyleMask::none);
    // So does a cell made alone, before any button sets it up, as a text or image cell.
    EXPECT_EQ(make<QuarroPushButtonCell>()->highlightsBy(), NSCellStyleMask::none);
    EXPECT_EQ(make<StyledButtonCell>()->highlightsBy(), NSCellStyleMask::none);
    const NSButtonCell::ImageCell imageCell{NSImage::blank({8, 8})};
    EXPECT_EQ(make<QuarroPushButtonCell>(imageCell)->highlightsBy(), NSCellStyleMask::none);
    EXPECT_EQ(make<StyledButtonCell>(imageCell)->highlightsBy(), NSCellStyleMask::none);
}

TEST(QuarroPushButton, SizesTakeTheFixedHeightAndWidthAndTheArtPlaysNoPart) {
    struct Case {
        const char* what;
        std::optional<CGFloat> height, width;
    };
    const Case cases[] = {
        {"neither", std::nullopt, std::nullopt},
        {"fixed height only", 30, std::nullopt},
        {"fixed width only", std::nullopt, 140},
        {"both", 18, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = make<QuarroPushButton>(CGRect{0, 0, 100, 30}, c.height, c.width);
        b->setTitle("Apply");
        const CGSize cell = b->cell()->cellSize();
        EXPECT_EQ(b->intrinsicContentSize(),
                  (CGSize{c.width.value_or(cell.width), c.height.value_or(cell.height)}));
    }
}

TEST(QuarroPushButton, ItsStyleIsItsOwn) {
    // Restyling one push button's style changes nothing of the other's.
    auto fixed = QuarroPushButtonCell::classStyle();
    auto styled = StyledButtonCell::classStyle();
    ASSERT_NE(fixed, styled);
    const auto before = styled->textColor();
    const auto fixedBefore = fixed->textColor();
    fixed->setTextColor(NSColor::rgb(1, 0, 0));
    EXPECT_EQ(styled->textColor(), before);
    fixed->setTextColor(fixedBefore);
    styled->setTextColor(NSColor::rgb(1, 0, 0));
    EXPECT_EQ(fixed->textColor(), fixedBefore);
    styled->setTextColor(before);

    // What it draws comes from its own style: restyled, its bezel art and title colour
    // follow while a styled push button keeps its own.
    {
        struct Restore {
            std::shared_ptr<ButtonCellStyle> style;
            StateImages images;
            std::shared_ptr<NSColor> colour, ring;
            ~Restore() {
                style->setBezelImages(images);
                style->setTextColor(colour);
                style->setFocusRingColor(ring);
            }
        } restore{fixed, fixed->bezelImages(), fixed->textColor(), fixed->focusRingColor()};
        fixed->setBezelImages({{State::default_, TideglassResources::nsImage("tgui-checkbox")}});
        fixed->setTextColor(NSColor::rgb(1, 0, 0));
        fixed->setFocusRingColor(NSColor::rgb(0, 1, 0));
        Scene s(fixedSizeButton());
        EXPECT_TRUE(s.h.image("tgui-checkbox"));
        EXPECT_FALSE(s.h.image("tgui-button"));
        auto title = s.h.text("Apply");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->color, NSColor::rgb(1, 0, 0)->cgColor());
        // Its focus ring, too, takes the colour of its own style.
        ASSERT_TRUE(s.h.focus(s.control));
        auto ring = s.h.items(Kind::stroke);
        ASSERT_EQ(ring.size(), 1u);
        EXPECT_EQ(ring[0].color, NSColor::rgb(0, 1, 0)->cgColor());
        Scene other(pushButton());
        EXPECT_TRUE(other.h.image("tgui-button"));
        EXPECT_EQ(other.h.text("Apply")->color, before->cgColor());
        ASSERT_TRUE(other.h.focus(other.control));
        auto otherRing = other.h.items(Kind::stroke);
        ASSERT_EQ(otherRing.size(), 1u);
        EXPECT_EQ(otherRing[0].color, styled->focusRingColor()->cgColor());
    }

    // The selected mark lives on its cell and adds selected to the state key.
    auto b = fixedSizeButton();
    b->setSelected(true);
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(cellOf<QuarroPushButtonCell>(*b)->controlState(), State::default_ | State::selected);
}

using FlippedButton = Flipped<StyledButton>;

TEST(StyledButtonCell, TheTitleIsCentredInTheStylesFontAndCutShortAtTheTail) {
    auto cell = make<StyledButtonCell>();
    const auto style = StyledButtonCell::classStyle();
    struct Case {
        const char* what;
        std::shared_ptr<NSColor> given, drawn;
        NSControlSize size;
    };
    const Case cases[] = {
        {"no colour: the style's", nullptr, style->textColor(), NSControlSize::regular},
        {"a colour given", style->disabledTextColor(), style->disabledTextColor(),
         NSControlSize::small},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto title = cell->attributedTitleString("Apply", c.size, c.given);
        ASSERT_EQ(title.runs().size(), 1u);
        const auto& a = title.attributes();
        EXPECT_EQ(a.alignment, NSTextAlignment::center);
        EXPECT_EQ(a.lineBreakMode, NSLineBreakMode::byTruncatingTail);
        EXPECT_EQ(a.font, style->font()); // one font for every size
        EXPECT_EQ(a.color, c.drawn);
        EXPECT_EQ(a.backgroundColor, nullptr); // nothing but those three
    }

    // A cell of a subclass with a style of its own takes that style's font, and its text
    // colour when none is given: the check box's style, restyled.
    auto boxStyle = StyledCheckBoxCell::classStyle();
    ASSERT_NE(std::static_pointer_cast<ButtonCellStyle>(boxStyle), style);
    const auto boxFont = boxStyle->font();
    const auto boxColour = boxStyle->textColor();
    boxStyle->setFont(NSFont::systemFont(21));
    boxStyle->setTextColor(NSColor::rgb(1, 0, 0));
    const auto boxTitle =
        make<StyledCheckBoxCell>()->attributedTitleString("Sync", NSControlSize::regular, nullptr);
    EXPECT_EQ(boxTitle.attributes().font, boxStyle->font());
    EXPECT_EQ(boxTitle.attributes().color, boxStyle->textColor());
    boxStyle->setFont(boxFont);
    boxStyle->setTextColor(boxColour);
}

// A push-button cell that builds its titles in a font and colour of its own, marked with
// a trailing "!", and keeps the text, size and colour each was asked for.
struct OwnTitleCell : StyledButtonCell {
    struct Asked {
        std::string text;
        NSControlSize size;
        std::shared_ptr<NSColor> color;
    };
    NSAttributedString attributedTitleString(const std::string& text, NSControlSize size,
                                             std::shared_ptr<NSColor> color) const override {
        asked.push_back({text, size, color});
        return NSAttributedString(text + "!",
                                  {NSFont::systemFont(21), NSColor::rgb(1, 0, 0),
                                   NSTextAlignment::center, NSLineBreakMode::byTruncatingTail});
    }
    mutable std::vector<Asked> asked;
};

TEST(StyledButtonCell, TheTitleDrawnIsTheOneASubclassBuilds) {
    // Drawing asks the cell's own builder for the title, with the text handed in, the
    // cell's control size and the state's text colour, and draws what it answers, not a title built
    // in its place.
    const auto style = StyledButtonCell::classStyle();
    struct Case {
        const char* what;
        bool enabled, pressed;
        std::shared_ptr<NSColor> asked;
    };
    const Case cases[] = {
        {"plain", true, false, style->textColor()},
        {"pressed", true, true, style->highlightedTextColor()},
        {"disabled", false, false, style->disabledTextColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = pushButton();
        auto cell = make<OwnTitleCell>();
        cell->setControlSize(NSControlSize::small);
        b->setCell(cell);
        b->setTitle("Apply");
        b->setEnabled(c.enabled);
        Scene s(b);
        if (c.pressed)
            s.h.press(s.middle());
        const auto texts = s.h.texts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Apply!");
        EXPECT_EQ(texts[0].fontName, NSFont::systemFont(21)->fontName());
        EXPECT_EQ(texts[0].fontSize, 21);
        EXPECT_EQ(texts[0].color, NSColor::rgb(1, 0, 0)->cgColor());
        ASSERT_FALSE(cell->asked.empty());
        const OwnTitleCell::Asked& asked = cell->asked.back();
        EXPECT_EQ(asked.text, "Apply");
        EXPECT_EQ(asked.size, NSControlSize::small); // the cell's own size
        ASSERT_TRUE(asked.color);
        EXPECT_EQ(asked.color->cgColor(), c.asked->cgColor());
    }
}

TEST(StyledButtonCell, DrawingATitleAnswersWithTheLineItWasDrawnIn) {
    // Both push-button cells hand back the inherited drawing's rectangle: a line of text
    // centred on a frame taller than it, not the frame; and they draw the title and the
    // image they are handed.
    struct Case {
        const char* what;
        std::shared_ptr<NSButtonCell> cell;
    };
    const Case cases[] = {{"push button", make<StyledButtonCell>()},
                          {"fixed-size push button", make<QuarroPushButtonCell>()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = make<NSButton>(CGRect{0, 0, 100, 60});
        auto context = CGContext::makeBitmap({100, 60}, {.recordsDisplayList = true});
        NSGraphicsContext::Scope current(context);
        const CGRect frame{0, 0, 100, 60};
        const CGRect line = c.cell->drawTitle(NSAttributedString("Apply"), frame, *view);
        EXPECT_LT(line.height(), frame.height());
        EXPECT_GT(line.height(), 0);
        EXPECT_DOUBLE_EQ(line.midY(), frame.midY());
        EXPECT_EQ(line.width(), frame.width());
        // The text drawn is the title given, whatever the cell's own title.
        c.cell->setTitle("Cancel");
        c.cell->drawTitle(NSAttributedString("Apply"), frame, *view);
        std::vector<std::string> drawn;
        for (const CGDisplayItem& item : context->displayItems(Kind::text))
            drawn.push_back(item.text);
        EXPECT_EQ(drawn, (std::vector<std::string>{"Apply", "Apply"}));

        // So with the image: AppKit hands drawImage the one to show (the alternate one,
        // say), and the cell draws that one, once, not the image it holds.
        c.cell->setImage(TideglassResources::nsImage("corner-tool-more"));
        c.cell->drawImage(TideglassResources::nsImage("organiser-icon-star"), frame, *view);
        const auto images = context->displayItems(Kind::image);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].imageName, "organiser-icon-star");
    }
}

// A button whose cell is bezeled but not bordered.
template <class Button> std::shared_ptr<NSButton> bezeledOnly(std::shared_ptr<Button> b) {
    b->setBordered(false);
    b->cell()->setBezeled(true);
    return b;
}

TEST(StyledButton, OnlyABorderedOrBezeledButtonDrawsItsBezel) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<NSButton>()> make;
        bool bezel;
    };
    const Case cases[] = {
        {"push button", [] { return pushButton(); }, true},
        {"borderless push button",
         [] {
             auto b = pushButton();
             b->setBordered(false);
             return b;
         },
         false},
        {"fixed-size button", [] { return fixedSizeButton(); }, true},
        {"borderless fixed-size button",
         [] {
             auto b = fixedSizeButton();
             b->setBordered(false);
             return b;
         },
         false},
        {"bezeled, borderless push button", [] { return bezeledOnly(pushButton()); }, true},
        {"bezeled, borderless fixed-size button", [] { return bezeledOnly(fixedSizeButton()); },
         true},
        {"check box", [] { return checkBox(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(c.make());
        EXPECT_EQ(s.h.image("tgui-button").has_value(), c.bezel);
        EXPECT_TRUE(s.h.text("Apply") || s.h.text("Sync"));
        if (!c.bezel)
            continue;
        // The bezel lies under the title: drawn first.
        const auto drawn = s.h.drawn();
        auto at = [&](auto is) { return std::find_if(drawn.begin(), drawn.end(), is); };
        const auto bezel = at([](const CGDisplayItem& i) { return i.imageName == "tgui-button"; });
        const auto title = at([](const CGDisplayItem& i) { return i.text == "Apply"; });
        EXPECT_LT(bezel, title);
    }
    // The bezel fills the whole frame, also where the style's edge insets shrink the
    // drawing rectangle.
    auto inset = pushButton();
    inset->setCell(make<RaisedTitleCell>());
    inset->setTitle("Apply");
    Scene s(inset);
    auto bezel = s.h.image("tgui-button");
    ASSERT_TRUE(bezel);
    EXPECT_EQ(bezel->rect, (CGRect{10, 10, 90, 24}));
}

// A push-button style whose lookup has no art for a pressed state, though it has art for
// the others.
struct NoPressedArtStyle : ButtonCellStyle {
    std::shared_ptr<NSImage> bezelImage(StyledControlState state) const override {
        return state.contains(State::highlighted) ? nullptr : ButtonCellStyle::bezelImage(state);
    }
};

// A push-button cell of that style.
class NoPressedArtCell
    : public StyledControl<NoPressedArtCell, NoPressedArtStyle, StyledButtonCell> {
  protected:
    using StyledControl::StyledControl;
};

TEST(StyledButton, ABorderedButtonDrawsOnlyItsStylesArtAndItsTitle) {
    // Both push buttons draw the bezel art of their state and the title, with no fill
    // or stroke of their own: not behind the title, and not the platform's bezel when
    // their style has no art for the state, which leaves the bezel undrawn.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<NSButton>()> make;
        std::shared_ptr<ButtonCellStyle> style;
        bool art;
        bool icon = false; // an image beside the title, drawn once between art and title
    };
    auto withIcon = [](auto makeOne) {
        return [makeOne]() -> std::shared_ptr<NSButton> {
            auto b = makeOne();
            b->setImage(TideglassResources::nsImage("corner-tool-more"));
            b->setImagePosition(NSCellImagePosition::imageLeft);
            return b;
        };
    };
    const Case cases[] = {
        {"push button", [] { return pushButton(); }, StyledButtonCell::classStyle(), true},
        {"push button, no art", [] { return pushButton(); }, StyledButtonCell::classStyle(), false},
        {"fixed-size button", [] { return fixedSizeButton(); }, QuarroPushButtonCell::classStyle(),
         true},
        {"fixed-size button, no art", [] { return fixedSizeButton(); },
         QuarroPushButtonCell::classStyle(), false},
        {"push button with an image", withIcon([] { return pushButton(); }),
         StyledButtonCell::classStyle(), true, true},
        {"fixed-size button with an image", withIcon([] { return fixedSizeButton(); }),
         QuarroPushButtonCell::classStyle(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StateImages art = c.style->bezelImages();
        if (!c.art)
            c.style->setBezelImages({});
        Scene s(c.make());
        std::vector<Kind> kinds;
        for (const CGDisplayItem& item : s.h.drawnBy(*s.control))
            kinds.push_back(item.kind);
        std::vector<Kind> expected;
        if (c.art)
            expected.push_back(Kind::image);
        if (c.icon)
            expected.push_back(Kind::image);
        expected.push_back(Kind::text);
        EXPECT_EQ(kinds, expected);
        c.style->setBezelImages(art);
    }
    // No art for the state the cell is in leaves the bezel undrawn, though the style has
    // art for other states: no other state's art stands in.
    auto pressed = pushButton();
    pressed->setCell(make<NoPressedArtCell>());
    pressed->setTitle("Apply");
    Scene s(pressed);
    ASSERT_TRUE(s.h.image("tgui-button"));
    s.h.press(s.middle());
    std::vector<Kind> kinds;
    for (const CGDisplayItem& item : s.h.drawnBy(*s.control))
        kinds.push_back(item.kind);
    EXPECT_EQ(kinds, std::vector<Kind>{Kind::text});
}

TEST(StyledButton, ABezelIsStretchedWholeWhateverCapsItsStyleNames) {
    // The style's cap insets are not the push buttons' concern: the art is drawn once,
    // stretched over the bezel rectangle, not in nine slices.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<NSButton>()> make;
        std::shared_ptr<ButtonCellStyle> style;
        CGRect rect; // in window points, top-left
    };
    const Case cases[] = {
        {"push button",
         [] { return pushButton(); },
         StyledButtonCell::classStyle(),
         {10, 10, 90, 24}},
        {"rounded fixed-size button",
         [] {
             auto b = fixedSizeButton();
             b->setBezelStyle(NSBezelStyle::rounded);
             return b;
         },
         QuarroPushButtonCell::classStyle(),
         {14, 13, 92, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NSEdgeInsets caps = c.style->bezelImageCapInsets();
        c.style->setBezelImageCapInsets({6, 6, 6, 6});
        Scene s(c.make());
        const auto drawn = s.h.drawnBy(*s.control);
        auto bezel = s.h.image("tgui-button");
        c.style->setBezelImageCapInsets(caps);
        EXPECT_EQ(itemsOfKind(drawn, Kind::image).size(), 1u);
        EXPECT_TRUE(itemsOfKind(drawn, Kind::clip).empty());
        ASSERT_TRUE(bezel);
        EXPECT_EQ(bezel->rect, c.rect);
    }
}

TEST(CellArt, TemplateArtIsDrawnAsATintedCopy) {
    auto plain = TideglassResources::nsImage("tgui-button");
    auto art = plain->copy();
    art->isTemplate = true;
    auto drawn = cellArt(art);
    ASSERT_TRUE(drawn);
    EXPECT_NE(drawn, art);
    EXPECT_FALSE(drawn->isTemplate);
    EXPECT_FALSE(plain->isTemplate);
    EXPECT_EQ(cellArt(plain), plain); // other art is drawn as it is
    EXPECT_EQ(cellArt(nullptr), nullptr);

    // The tint is the system's control text colour (white at 0.85), whatever the
    // styles' text colours: opaque black template art comes out in it.
    auto black = opaqueBlackTemplate({4, 4});
    EXPECT_EQ(cellArt(black)->cgImage().pixel(2, 2), (CGImage::Pixel{255, 255, 255, 217}));
}

TEST(StyledButton, TemplateBezelArtIsDrawnInTheControlTextColour) {
    // Opaque black template art comes out of either push button's bezel in the system's
    // control text colour (white at 0.85), whatever the styles' text colours.
    struct Case {
        const char* what;
        std::shared_ptr<NSButtonCell> cell;
        std::shared_ptr<ButtonCellStyle> style;
    };
    const Case cases[] = {
        {"push button", make<StyledButtonCell>(), StyledButtonCell::classStyle()},
        {"fixed-size push button", make<QuarroPushButtonCell>(),
         QuarroPushButtonCell::classStyle()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StateImages table = c.style->bezelImages();
        c.style->setBezelImages({{State::default_, opaqueBlackTemplate({40, 30})}});
        auto view = make<NSButton>(CGRect{0, 0, 40, 30});
        auto context = CGContext::makeBitmap({40, 30});
        {
            NSGraphicsContext::Scope current(context);
            c.cell->drawBezel({0, 0, 40, 30}, *view);
        }
        c.style->setBezelImages(table);
        EXPECT_EQ(context->makeImage().pixel(20, 15), (CGImage::Pixel{255, 255, 255, 217}));
    }
}

TEST(StyledButton, ArtIsUprightInAFlippedButton) {
    // The same bezel, where it is and the same way up, in a flipped button.
    Scene plain(pushButton());
    auto flippedButton = make<FlippedButton>(CGRect{10, 10, 90, 24});
    flippedButton->setTitle("Apply");
    Scene flipped(flippedButton);
    auto a = plain.h.image("tgui-button"), b = flipped.h.image("tgui-button");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->rect, b->rect);
    EXPECT_EQ(a->transform.d, b->transform.d);

    // The fixed-size button's shrunk bezel too: turned over the frame's height (not the
    // shrunk rectangle's), a flipped one lands where an unflipped one does.
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "fixed-size, flipped" : "fixed-size");
        auto fixed = flip ? make<Flipped<QuarroPushButton>>(CGRect{10, 10, 100, 30})
                          : make<QuarroPushButton>(CGRect{10, 10, 100, 30});
        fixed->setTitle("Apply");
        fixed->setBezelStyle(NSBezelStyle::rounded);
        Scene s(fixed);
        auto bezel = s.h.image("tgui-button");
        ASSERT_TRUE(bezel);
        EXPECT_EQ(bezel->rect, (CGRect{14, 13, 92, 22}));
        EXPECT_EQ(bezel->transform.d, a->transform.d);
    }
}

// A flipped button of kind B that draws its cell in a frame 6 points below its top,
// as wide as the button and 6 points shorter.
template <class B> struct LoweredFlipped : Flipped<B> {
    using Flipped<B>::Flipped;
    void drawRect(CGRect) override {
        const CGRect b = this->bounds();
        this->cell()->drawWithFrame({0, 6, b.width(), b.height() - 6}, *this);
    }
};
using LoweredFlippedButton = LoweredFlipped<StyledButton>;

TEST(StyledButton, AFlippedButtonTurnsItsArtOverTheFramesHeightNotItsMaximumY) {
    // Turned over by translating by the frame's height (18), a frame at y 6 lands at
    // 18 − 24 = −6 in the button; by its maximum y (24) it would stay at 6.
    auto button = make<LoweredFlippedButton>(CGRect{10, 10, 90, 24});
    button->setTitle("Apply");
    Scene s(button);
    auto bezel = s.h.image("tgui-button");
    ASSERT_TRUE(bezel);
    EXPECT_EQ(bezel->rect, (CGRect{10, 10 - 6, 90, 18}));

    // So is an image, over its own frame's height: 10 points up, the frame is 20 high,
    // and the 24-point image centred in it at y 8 lands at 20 − 32 = −12 in the button.
    Scene image(imageOnlyButton<FlippedButton>(NSImageScaling::scaleNone, make<RaisedTitleCell>()));
    auto drawn = image.h.image("corner-tool-more");
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->rect, (CGRect{43, 10 - 12, 24, 24}));

    // The fixed-size button's rounded bezel shrinks the frame it is given, not one at the
    // origin: (0, 6, 100, 24) less its margins is (4, 11, 92, 16), turned over the
    // frame's height 24 to 24 − 27 = −3 in the button.
    auto fixed = make<LoweredFlipped<QuarroPushButton>>(CGRect{10, 10, 100, 30});
    fixed->setTitle("Apply");
    fixed->setBezelStyle(NSBezelStyle::rounded);
    Scene lowered(fixed);
    auto shrunk = lowered.h.image("tgui-button");
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->rect, (CGRect{10 + 4, 10 - 3, 92, 16}));
}

TEST(StyledButton, AnInvalidButtonRingsInTheInvalidColour) {
    auto b = pushButton();
    b->setCell(make<InvalidCell>());
    Scene s(b);
    ASSERT_TRUE(s.h.focus(s.control));
    auto strokes = s.h.items(Kind::stroke);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].color, StyledButtonCell::classStyle()->invalidFocusRingColor()->cgColor());
}

TEST(StyledButton, MarkingItSelectedRedrawsItAlsoWithAForeignCell) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<NSButton>()> make;
        std::function<void(NSButton&, bool)> select;
        std::function<bool(const NSButton&)> isSelected;
        bool keeps; // whether the mark is kept
    };
    auto styled = [](NSButton& b, bool v) { static_cast<StyledButton&>(b).setSelected(v); };
    auto styledIs = [](const NSButton& b) {
        return static_cast<const StyledButton&>(b).isSelected();
    };
    auto fixed = [](NSButton& b, bool v) { static_cast<QuarroPushButton&>(b).setSelected(v); };
    auto fixedIs = [](const NSButton& b) {
        return static_cast<const QuarroPushButton&>(b).isSelected();
    };
    auto foreign = [](auto makeOne) {
        return [makeOne]() -> std::shared_ptr<NSButton> {
            auto b = makeOne();
            b->setCell(make<NSButtonCell>());
            return b;
        };
    };
    const Case cases[] = {
        {"push button", [] { return pushButton(); }, styled, styledIs, true},
        {"push button, plain cell", foreign([] { return pushButton(); }), styled, styledIs, false},
        {"fixed-size button", [] { return fixedSizeButton(); }, fixed, fixedIs, true},
        {"fixed-size button, plain cell", foreign([] { return fixedSizeButton(); }), fixed, fixedIs,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(c.make());
        s.h.drawn();
        ASSERT_FALSE(s.control->needsDisplay());
        c.select(*s.control, true);
        EXPECT_EQ(c.isSelected(*s.control), c.keeps);
        EXPECT_TRUE(s.control->needsDisplay());
        // Unmarked again, the mark goes and the button is redrawn once more.
        s.h.drawn();
        ASSERT_FALSE(s.control->needsDisplay());
        c.select(*s.control, false);
        EXPECT_FALSE(c.isSelected(*s.control));
        EXPECT_TRUE(s.control->needsDisplay());
    }
}

TEST(ButtonsDeathTest, ImpossibleSetUpsEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto badScaling = [](std::shared_ptr<NSButton> b) {
        return [b] {
            b->setImage(NSImage::blank({8, 8}));
            b->setImageScaling(static_cast<NSImageScaling>(7));
            b->cacheDisplay(1, true);
        };
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* message;
    };
    const Case cases[] = {
        {"styled push button, image scaling outside the platform's values",
         badScaling(pushButton()), "Unhandled image scaling value"},
        {"fixed-size push button, the same", badScaling(fixedSizeButton()),
         "Unhandled image scaling value"},
        {"cursor button in an application without its cursor art",
         [] {
             // A main bundle without Assets that already exists: the dying copy leaves
             // no folder of its own behind.
             Bundle::standInForMain(Bundle::atPath(EMBERFALL_TEST_SUPPORT_DIR));
             make<CursorButton>();
         },
         "no image named cursor-cycle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.act(), c.message);
    }
}

} // namespace
