// The styled combo box: its size and rectangles, the art per state and list state, the
// library's focus ring, a chosen number becoming the value and the action, and the
// selections that cannot be read (none, a data source) left alone.

#include "Controls/StyledComboBox.h"

#include "AppKit/NSColor.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSMenu.h"
#include "AppKit/NSTextView.h"
#include "Controls/ImageViews.h"
#include "Foundation/RunLoop.h"
#include "Styles/TideglassResources.h"
#include "TestSupport/ControlHarness.h"
#include "TestSupport/OffTheMainThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

using State = StyledControlState;

struct Receiver : NSObject {
    int actions = 0;
    double valueSeen = 0; // the sender's value when the action came
    void act(NSObject* sender) {
        ++actions;
        if (auto* control = dynamic_cast<NSControl*>(sender))
            valueSeen = control->doubleValue();
    }
};

struct Tens : NSObject, NSComboBoxDataSource {
    long numberOfItemsInComboBox(NSComboBox&) override { return 4; }
    NSComboBoxItem comboBoxObjectValueForItemAtIndex(NSComboBox&, long index) override {
        return double(index) * 10;
    }
};

std::shared_ptr<StyledComboBox> comboBox(const std::shared_ptr<Receiver>& receiver = nullptr) {
    auto box = make<StyledComboBox>(CGRect{20, 10, 160, 26});
    box->addItemsWithObjectValues({std::string("Echo"), 12.5, std::string("Tape")});
    if (receiver) {
        box->setTarget(receiver);
        box->setAction(&Receiver::act);
    }
    return box;
}

std::shared_ptr<StyledComboBoxCell> cellOf(const NSControl& c) {
    return std::dynamic_pointer_cast<StyledComboBoxCell>(c.cell());
}

// Picks the item titled `title` (empty: dismisses); `whileOpen` runs as the list shows.
class Presenter {
  public:
    Presenter(std::string title, std::function<void()> whileOpen = {}) {
        previous = NSMenu::setPresenter([title, whileOpen](NSMenu& menu, const NSMenu::PopUp&) {
            if (whileOpen)
                whileOpen();
            return menu.itemWithTitle(title);
        });
    }
    ~Presenter() { NSMenu::setPresenter(previous); }

  private:
    NSMenu::Presenter previous;
};

// A cell whose own art is another piece: a wider, lower right end, and a body getter
// that answers the same.
class OtherArtCell : public StyledComboBoxCell {
  public:
    std::shared_ptr<NSImage> leftImage() const override { return other(); }
    std::shared_ptr<NSImage> rightImage() const override { return other(); }
    static std::shared_ptr<NSImage> other() { return TideglassResources::nsImage("tgui-popdown"); }

  protected:
    using StyledComboBoxCell::StyledComboBoxCell;
};

// A cell whose body is narrower and lower than the art's: 10 points in from each side,
// 20 high.
class NarrowBodyCell : public StyledComboBoxCell {
  public:
    CGRect leftFrame(CGRect r) const override { return {r.minX() + 10, 0, r.width() - 20, 20}; }

  protected:
    using StyledComboBoxCell::StyledComboBoxCell;
};

// A cell whose own style draws the interior on the normal background, pads the title
// 4 points from the left instead of 7 and rings the body in green.
class OwnStyleComboCell
    : public StyledControl<OwnStyleComboCell, ComboBoxStyle, StyledComboBoxCell> {
  public:
    static std::shared_ptr<ComboBoxStyle> makeStyle() {
        auto style = std::make_shared<ComboBoxStyle>();
        style->setInteriorBackgroundStyle(NSBackgroundStyle::normal);
        style->setTitleEdgeInsets({1, 4, 1, 0});
        style->setFocusRingColor(NSColor::rgb(0.2, 0.8, 0.3));
        style->setAlignmentRectInsets({2, 3, 4, 5});
        return style;
    }

  protected:
    using StyledControl::StyledControl;
};

// A cell that reports itself invalid: its ring takes the style's invalid colour.
class InvalidComboCell : public StyledComboBoxCell {
  public:
    StyledControlState controlState() const override { return State::default_ | State::invalid; }

  protected:
    using StyledComboBoxCell::StyledComboBoxCell;
};

// A cell that keeps the frames its bezel and interior are drawn in, and draws nothing
// there.
class InteriorFrameCell : public StyledComboBoxCell {
  public:
    CGRect bezel{}, interior{};
    void drawBezel(CGRect frame, NSView&) override { bezel = frame; }
    void drawInteriorWithFrame(CGRect frame, NSView&) override { interior = frame; }

  protected:
    using StyledComboBoxCell::StyledComboBoxCell;
};

// Cells that answer for themselves whether they are bordered or enabled, whatever the
// box set on them.
class BorderedComboCell : public StyledComboBoxCell {
  public:
    bool isBordered() const override { return true; }

  protected:
    using StyledComboBoxCell::StyledComboBoxCell;
};
class DimComboCell : public StyledComboBoxCell {
  public:
    bool isEnabled() const override { return false; }

  protected:
    using StyledComboBoxCell::StyledComboBoxCell;
};

// A box with uneven alignment insets: its size takes off the left and the right one,
// and the top and the bottom one.
class LopsidedBox : public StyledComboBox {
  public:
    using StyledComboBox::StyledComboBox;
    NSEdgeInsets alignmentRectInsets() const override { return {2, 1, 5, 6}; }
};

TEST(StyledComboBox, SizeAndRectanglesFollowTheStyleAndTheArt) {
    auto box = comboBox();
    auto cell = cellOf(*box);
    ASSERT_TRUE(cell);
    const auto style = StyledComboBoxCell::classStyle();
    EXPECT_EQ(box->alignmentRectInsets(), style->alignmentRectInsets());
    const CGSize end = TideglassResources::nsImage("tgui-combobox-up")->size();
    const CGSize body = TideglassResources::nsImage("tgui-combobox")->size();
    // The body: left of the right end, at y 0 with the art's height, whatever the origin.
    EXPECT_EQ(cell->leftFrame({0, 0, 160, 26}), (CGRect{0, 0, 160 - end.width, body.height}));
    EXPECT_EQ(cell->leftFrame({30, 8, 100, 30}), (CGRect{30, 0, 100 - end.width, body.height}));
    EXPECT_EQ(box->focusRingMaskBounds(), cell->leftFrame(box->bounds()));
    // Without a current context there is nothing to draw in, and nothing is drawn.
    ASSERT_FALSE(NSGraphicsContext::current());
    cell->drawBezel({30, 8, 100, 30}, *box);
    // Drawn in a frame away from the origin, both pieces of art keep y 0 as well.
    {
        auto context = CGContext::makeBitmap(
            {200, 60}, {.origin = CGContext::Origin::bottomLeft, .recordsDisplayList = true});
        NSGraphicsContext::Scope current(context);
        cell->drawBezel({30, 8, 100, 30}, *box);
        const auto art = context->displayItems(CGDisplayItem::Kind::image);
        ASSERT_EQ(art.size(), 2u);
        EXPECT_EQ(art[0].imageName, "tgui-combobox");
        EXPECT_EQ(art[1].imageName, "tgui-combobox-up");
        // Bottom-left origin: y 0 is the context's bottom edge, 60 points down.
        EXPECT_EQ(art[0].rect.maxY(), 60);
        EXPECT_EQ(art[1].rect, (CGRect{130 - end.width, 60 - end.height, end.width, end.height}));
    }
    // In a flipped view both pieces turn over the frame's height, not its bottom edge:
    // y 0 to 26 becomes 30 down to 4, which is 30 to 56 from the context's top.
    {
        auto context = CGContext::makeBitmap(
            {200, 60}, {.origin = CGContext::Origin::bottomLeft, .recordsDisplayList = true});
        NSGraphicsContext::Scope current(context);
        auto flipped = make<FlippedView>(CGRect{0, 0, 200, 60});
        cell->drawBezel({30, 8, 100, 30}, *flipped);
        const auto art = context->displayItems(CGDisplayItem::Kind::image);
        ASSERT_EQ(art.size(), 2u);
        EXPECT_EQ(art[0].rect, (CGRect{30, 30, 100 - end.width, body.height}));
        EXPECT_EQ(art[1].rect, (CGRect{130 - end.width, 30, end.width, end.height}));
    }
    EXPECT_EQ(cell->interiorBackgroundStyle(), NSBackgroundStyle::emphasized);
    // The combo box's title rect (2, 2, 136, 22) inset by (3, 7, 2, 0), centred on the
    // bounds: y = round(13 − 17 / 2) = 5.
    EXPECT_EQ(cell->titleRectForBounds({0, 0, 160, 26}), (CGRect{9, 5, 129, 17}));
    EXPECT_EQ(cell->titleRectForBounds({0, 10, 160, 26}), (CGRect{9, 15, 129, 17}));
    // Below the origin the half goes away from zero: round(−7 − 8.5) = −16.
    EXPECT_EQ(cell->titleRectForBounds({0, -20, 160, 26}), (CGRect{9, -16, 129, 17}));
    // A fraction off the grid: (9, 4.3, 129, 17) is made whole first, 4 to 22, and the
    // 18-point box is centred at round(13.3 − 9) = 4.
    EXPECT_EQ(cell->titleRectForBounds({0, 0.3, 160, 26}), (CGRect{9, 4, 129, 18}));

    struct Case {
        const char* what;
        std::function<void(StyledComboBox&)> set;
        CGSize size;
    };
    auto natural = [](StyledComboBox& b) { return b.NSComboBox::intrinsicContentSize().width; };
    const Case cases[] = {
        // An editable box's own width is open: the 47-point minimum, less the insets.
        {"editable", [](StyledComboBox&) {}, {43, 20}},
        {"narrow text, not editable",
         [](StyledComboBox& b) {
             b.setEditable(false);
             b.setStringValue("1");
         },
         {43, 20}},
        {"wide text, not editable",
         [](StyledComboBox& b) {
             b.setEditable(false);
             b.setStringValue("A long delay line name");
         },
         {-1, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = comboBox();
        c.set(*b);
        const CGSize size = b->intrinsicContentSize();
        EXPECT_EQ(size.height, c.size.height);
        if (c.size.width < 0) {
            ASSERT_GT(natural(*b), 47);
            EXPECT_EQ(size.width, natural(*b) - 4);
        } else {
            EXPECT_LT(natural(*b), 47);
            EXPECT_EQ(size.width, c.size.width);
        }
    }
    // Uneven insets: the width loses the left and the right one, the height top and bottom.
    auto lopsided = make<LopsidedBox>(CGRect{20, 10, 160, 26});
    ASSERT_LT(natural(*lopsided), 47);
    // (47 − (1 + 6), 26 − (2 + 5)).
    EXPECT_EQ(lopsided->intrinsicContentSize(), (CGSize{40, 19}));
    // Another kind of cell: the combo box's own insets and mask.
    auto other = comboBox();
    other->setCell(make<NSTextFieldCell>());
    EXPECT_EQ(other->alignmentRectInsets(), NSEdgeInsets{});
    EXPECT_EQ(other->focusRingMaskBounds(), other->bounds());
    // A cell with a style of its own: the box's insets are that style's.
    auto own = comboBox();
    own->setCell(make<OwnStyleComboCell>());
    ASSERT_NE(OwnStyleComboCell::classStyle()->alignmentRectInsets(),
              StyledComboBoxCell::classStyle()->alignmentRectInsets());
    EXPECT_EQ(own->alignmentRectInsets(), OwnStyleComboCell::classStyle()->alignmentRectInsets());
}

TEST(StyledComboBox, ACellOfItsOwnKeepsTheBodyArtAndTheStylesInterior) {
    // The right end's own size bounds the body, which is the body art whatever the body
    // getter answers.
    auto box = comboBox();
    auto other = make<OtherArtCell>();
    box->setCell(other);
    const CGSize end = OtherArtCell::other()->size();
    const CGSize body = TideglassResources::nsImage("tgui-combobox")->size();
    ASSERT_NE(end.width, body.width);
    ASSERT_NE(end.height, body.height);
    EXPECT_EQ(other->leftFrame({30, 8, 200, 30}), (CGRect{30, 0, 200 - end.width, body.height}));
    EXPECT_EQ(box->focusRingMaskBounds(), (CGRect{0, 0, 160 - end.width, body.height}));
    {
        auto context = CGContext::makeBitmap(
            {240, 60}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
        NSGraphicsContext::Scope current(context);
        other->drawBezel({0, 0, 200, 30}, *box);
        const auto art = context->displayItems(CGDisplayItem::Kind::image);
        ASSERT_EQ(art.size(), 2u);
        EXPECT_EQ(art[0].imageName, "tgui-combobox");
        EXPECT_EQ(art[1].imageName, "tgui-popdown");
    }
    // A cell with a body of its own: the body art and the focus ring's mask take it.
    auto narrow = comboBox();
    narrow->setCell(make<NarrowBodyCell>());
    EXPECT_EQ(narrow->focusRingMaskBounds(), (CGRect{10, 0, 140, 20}));
    {
        auto context = CGContext::makeBitmap(
            {240, 60}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
        NSGraphicsContext::Scope current(context);
        cellOf(*narrow)->drawBezel({0, 0, 200, 30}, *narrow);
        const auto art = context->displayItems(CGDisplayItem::Kind::image);
        ASSERT_EQ(art.size(), 2u);
        EXPECT_EQ(art[0].imageName, "tgui-combobox");
        EXPECT_EQ(art[0].rect, (CGRect{10, 0, 180, 20}));
    }
    // A cell with a style of its own takes the interior's background and the title's
    // padding from it: (2, 2, 136, 22) less (1, 4, 1, 0), centred at round(13 − 10).
    auto own = make<OwnStyleComboCell>();
    own->setBezeled(true); // as a combo box makes its cell
    EXPECT_EQ(own->interiorBackgroundStyle(), NSBackgroundStyle::normal);
    EXPECT_EQ(cellOf(*comboBox())->interiorBackgroundStyle(), NSBackgroundStyle::emphasized);
    EXPECT_EQ(own->titleRectForBounds({0, 0, 160, 26}), (CGRect{6, 3, 132, 20}));
}

TEST(StyledComboBox, TheTextIsDrawnOverTheArtInTheStylesPadding) {
    RunLoopTestScope scope;
    auto plain = comboBox();
    auto own = comboBox();
    own->setCell(make<OwnStyleComboCell>());
    own->setBezeled(true);
    CGFloat textX[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto box = i == 0 ? plain : own;
        box->setStringValue("Echo");
        auto h = ControlHarness::holding(box, {200, 46});
        const auto drawn = h.drawnBy(*box);
        auto art = std::find_if(drawn.begin(), drawn.end(), [](const CGDisplayItem& d) {
            return d.kind == CGDisplayItem::Kind::image;
        });
        auto text = std::find_if(drawn.begin(), drawn.end(), [](const CGDisplayItem& d) {
            return d.kind == CGDisplayItem::Kind::text && d.text == "Echo";
        });
        ASSERT_NE(art, drawn.end());
        ASSERT_NE(text, drawn.end());
        EXPECT_LT(art, text); // the art first, so the text stays readable
        textX[i] = text->rect.minX() - h.rectOf(*box).minX();
    }
    // The interior starts 4 points in instead of 7.
    EXPECT_EQ(textX[1], textX[0] - 3);

    // The interior's frame loses the padding of each side: 7 on the left, the bottom 2
    // below (y grows by the bottom inset), 3 at the top.
    auto recording = make<InteriorFrameCell>();
    recording->setBezeled(true);
    auto context = CGContext::makeBitmap(
        {200, 60}, {.origin = CGContext::Origin::bottomLeft, .recordsDisplayList = true});
    NSGraphicsContext::Scope current(context);
    recording->drawWithFrame({10, 20, 160, 26}, *plain);
    EXPECT_EQ(recording->bezel, (CGRect{10, 20, 160, 26})); // the cell's own bezel drawing
    EXPECT_EQ(recording->interior, (CGRect{17, 22, 153, 21}));
}

TEST(StyledComboBox, TheArtFollowsTheListAndHalvesWhenDisabled) {
    RunLoopTestScope scope;
    struct Case {
        const char* what;
        bool open, enabled;
        const char* end;
        CGFloat alpha;
    };
    const Case cases[] = {
        {"closed", false, true, "tgui-combobox-up", 1},
        {"open", true, true, "tgui-combobox", 1},
        {"disabled", false, false, "tgui-combobox-up", 0.5},
        {"disabled, open", true, false, "tgui-combobox", 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = comboBox();
        auto h = ControlHarness::holding(box, {200, 46});
        box->setEnabled(c.enabled);
        cellOf(*box)->isPopupOpen = c.open;
        const CGRect at = h.rectOf(*box);
        std::vector<CGDisplayItem> art = h.items(ControlHarness::Kind::image);
        ASSERT_EQ(art.size(), 2u);
        // The body stretched over the left frame, then the right end at its own width.
        EXPECT_EQ(art[0].imageName, "tgui-combobox");
        EXPECT_EQ(art[0].rect, (CGRect{at.minX(), at.minY(), 140, 26}));
        EXPECT_EQ(art[1].imageName, c.end);
        EXPECT_EQ(art[1].rect, (CGRect{at.minX() + 140, at.minY(), 20, 26}));
        // The getters answer the same pieces.
        EXPECT_EQ(cellOf(*box)->leftImage()->name(), "tgui-combobox");
        EXPECT_EQ(cellOf(*box)->rightImage()->name(), c.end);
        for (const auto& item : art)
            EXPECT_DOUBLE_EQ(item.alpha, c.alpha);
        EXPECT_EQ(cellOf(*box)->controlState(),
                  c.enabled ? State::default_ : State::default_ | State::disabled);
    }
    // Neither bordered nor bezeled: no art at all.
    auto box = comboBox();
    auto h = ControlHarness::holding(box, {200, 46});
    box->setBezeled(false);
    box->setBordered(false);
    EXPECT_TRUE(h.items(ControlHarness::Kind::image).empty());

    // Either a border or a bezel draws the art, and the cell's own answers count: a cell
    // that says it is bordered or disabled draws so, whatever the box set on it.
    struct Look {
        const char* what;
        std::function<std::shared_ptr<StyledComboBoxCell>()> cell;
        bool bordered, bezeled;
        CGFloat alpha;
    };
    const Look looks[] = {
        {"bordered, not bezeled", [] { return make<StyledComboBoxCell>(); }, true, false, 1},
        {"bezeled, not bordered", [] { return make<StyledComboBoxCell>(); }, false, true, 1},
        {"a cell that answers bordered", [] { return make<BorderedComboCell>(); }, false, false, 1},
        {"a cell that answers disabled", [] { return make<DimComboCell>(); }, false, true, 0.5},
    };
    for (const auto& c : looks) {
        SCOPED_TRACE(c.what);
        auto b = comboBox();
        b->setCell(c.cell());
        b->setBordered(c.bordered);
        b->setBezeled(c.bezeled);
        auto held = ControlHarness::holding(b, {200, 46});
        const auto art = held.items(ControlHarness::Kind::image);
        ASSERT_EQ(art.size(), 2u);
        EXPECT_EQ(art[0].imageName, "tgui-combobox");
        for (const auto& item : art)
            EXPECT_DOUBLE_EQ(item.alpha, c.alpha);
    }
}

TEST(StyledComboBox, TheLibrarysRingGoesAroundTheBodyOnlyWithFocusInTheKeyWindow) {
    RunLoopTestScope scope;
    auto box = comboBox();
    box->setStringValue("Echo");
    auto h = ControlHarness::holding(box, {200, 46});
    EXPECT_TRUE(h.items(ControlHarness::Kind::stroke).empty()); // no focus
    const CGRect at = h.rectOf(*box);
    // The text stays where it is when editing begins.
    ASSERT_TRUE(h.text("Echo"));
    const CGFloat restX = h.text("Echo")->rect.minX();
    ASSERT_TRUE(h.focus(box));
    ASSERT_TRUE(h.text("Echo"));
    EXPECT_EQ(h.text("Echo")->rect.minX(), restX);
    const auto colour = StyledComboBoxCell::classStyle()->focusRingColor();
    auto strokes = h.items(ControlHarness::Kind::stroke);
    ASSERT_EQ(strokes.size(), 1u); // the library's ring, not the system's
    // The left frame inset by 1, grown by half the 2-point line: the left frame itself.
    EXPECT_EQ(strokes[0].rect, (CGRect{at.minX(), at.minY(), 140, 26}));
    EXPECT_EQ(strokes[0].color, colour->cgColor());
    EXPECT_EQ(strokes[0].lineWidth, 2);
    const CGColor ringFill = colour->withAlphaComponent(0.3)->cgColor();
    auto fills = h.items(ControlHarness::Kind::fill);
    auto fill = std::find_if(fills.begin(), fills.end(),
                             [&](const CGDisplayItem& f) { return f.color == ringFill; });
    ASSERT_NE(fill, fills.end());
    EXPECT_EQ(fill->rect, (CGRect{at.minX() + 1, at.minY() + 1, 138, 24}));
    // The field editor edits in the title rect and draws the text.
    auto editor = box->currentEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->frame(), cellOf(*box)->titleRectForBounds(box->bounds()));
    EXPECT_TRUE(h.text("Echo"));
    h.window->resignKeyWindow();
    EXPECT_TRUE(h.items(ControlHarness::Kind::stroke).empty());
    // Neither the box's mask nor its cell's draws anything, so the system has no ring to
    // draw even for a plain combo box holding this cell.
    auto context = CGContext::makeBitmap({200, 60}, {.recordsDisplayList = true});
    NSGraphicsContext::Scope current(context);
    box->drawFocusRingMask();
    cellOf(*box)->drawFocusRingMask(box->bounds(), *box);
    EXPECT_TRUE(context->displayList().empty());
}

TEST(StyledComboBox, TheRingTakesTheColourOfTheCellsOwnStyleForTheCellsOwnState) {
    RunLoopTestScope scope;
    const auto style = StyledComboBoxCell::classStyle();
    struct Case {
        const char* what;
        std::function<std::shared_ptr<StyledComboBoxCell>()> cell;
        std::shared_ptr<NSColor> colour;
    };
    const Case cases[] = {
        {"the box's own cell", [] { return make<StyledComboBoxCell>(); }, style->focusRingColor()},
        {"a cell with a style of its own", [] { return make<OwnStyleComboCell>(); },
         OwnStyleComboCell::classStyle()->focusRingColor()},
        {"a cell that reports itself invalid", [] { return make<InvalidComboCell>(); },
         style->invalidFocusRingColor()},
    };
    ASSERT_NE(OwnStyleComboCell::classStyle()->focusRingColor()->cgColor(),
              style->focusRingColor()->cgColor());
    ASSERT_NE(style->invalidFocusRingColor()->cgColor(), style->focusRingColor()->cgColor());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto box = comboBox();
        box->setCell(c.cell());
        box->setBezeled(true); // as a combo box makes its cell
        box->setEditable(true);
        auto h = ControlHarness::holding(box, {200, 46});
        ASSERT_TRUE(h.focus(box));
        const auto strokes = h.items(ControlHarness::Kind::stroke);
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_EQ(strokes[0].color, c.colour->cgColor());
        const CGColor ringFill = c.colour->withAlphaComponent(0.3)->cgColor();
        const auto fills = h.items(ControlHarness::Kind::fill);
        EXPECT_TRUE(std::any_of(fills.begin(), fills.end(),
                                [&](const CGDisplayItem& f) { return f.color == ringFill; }));
        // Over the box's own drawing: the art never covers the ring.
        const auto drawn = h.drawnBy(*box);
        auto isKind = [](CGDisplayItem::Kind kind) {
            return [kind](const CGDisplayItem& d) { return d.kind == kind; };
        };
        const auto lastArt =
            std::find_if(drawn.rbegin(), drawn.rend(), isKind(CGDisplayItem::Kind::image));
        const auto ring =
            std::find_if(drawn.begin(), drawn.end(), isKind(CGDisplayItem::Kind::stroke));
        ASSERT_NE(lastArt, drawn.rend());
        ASSERT_NE(ring, drawn.end());
        EXPECT_LT(lastArt.base() - 1, ring);
    }
}

TEST(StyledComboBox, OpeningTheListSwapsTheRightEndAndAChosenNumberActs) {
    RunLoopTestScope scope;
    auto receiver = make<Receiver>();
    auto box = comboBox(receiver);
    auto h = ControlHarness::holding(box, {200, 46});
    const CGRect at = h.rectOf(*box);
    const CGPoint button{at.maxX() - 10, at.midY()};
    struct Case {
        const char* what;
        std::string pick; // empty: dismissed
        int actions;
        std::string text;
    };
    const Case cases[] = {
        {"a number", "12.5", 1, "12.5"},
        {"a text", "Tape", 0, "Tape"},
        {"dismissed", "", 0, "Tape"},
        {"the number again", "12.5", 1, "12.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        receiver->actions = 0;
        std::vector<std::string> whileOpen;
        Presenter presenter(c.pick, [&] { whileOpen = h.images(); });
        h.click(button);
        // While the list showed, the right end was the open art.
        EXPECT_EQ(whileOpen, (std::vector<std::string>{"tgui-combobox", "tgui-combobox"}));
        EXPECT_FALSE(cellOf(*box)->isPopupOpen);
        EXPECT_EQ(h.images(), (std::vector<std::string>{"tgui-combobox", "tgui-combobox-up"}));
        EXPECT_EQ(receiver->actions, c.actions);
        EXPECT_EQ(box->stringValue(), c.text);
    }
    EXPECT_EQ(box->doubleValue(), 12.5);
    // Told of the selection while the box still shows another value (as the platform's
    // list tells it), the box takes the number first: the action reads it.
    box->setStringValue("3");
    box->selectionDidChange(Notification{});
    EXPECT_EQ(receiver->valueSeen, 12.5);
    // Another box's list opening or closing leaves this one's right end alone.
    auto neighbour = comboBox();
    auto& centre = NotificationCenter::defaultCenter();
    centre.post(NSComboBox::willPopUpNotification, neighbour);
    EXPECT_FALSE(cellOf(*box)->isPopupOpen);
    EXPECT_TRUE(cellOf(*neighbour)->isPopupOpen);
    centre.post(NSComboBox::willPopUpNotification, box);
    centre.post(NSComboBox::willDismissNotification, neighbour);
    EXPECT_TRUE(cellOf(*box)->isPopupOpen);
    centre.post(NSComboBox::willDismissNotification, box);
    EXPECT_FALSE(cellOf(*box)->isPopupOpen);
    // Nor does a number chosen in the other box act on this one.
    receiver->actions = 0;
    neighbour->selectItemAtIndex(1);
    EXPECT_EQ(receiver->actions, 0);
    // The first item is read like any other: a number there acts too.
    auto first = make<StyledComboBox>(CGRect{20, 10, 160, 26});
    first->addItemsWithObjectValues({7.0, std::string("Echo")});
    first->setTarget(receiver);
    first->setAction(&Receiver::act);
    first->selectItemAtIndex(0);
    EXPECT_EQ(receiver->actions, 1);
    EXPECT_EQ(first->doubleValue(), 7);
    // A cell of another kind is left alone by the list's notifications.
    box->setCell(make<NSTextFieldCell>());
    box->willPopUp(Notification{});
    box->willDismiss(Notification{});
}

TEST(StyledComboBox, SelectionsThatCannotBeReadAreLeftAlone) {
    RunLoopTestScope scope;
    struct Case {
        const char* what;
        std::function<void(StyledComboBox&, ControlHarness&)> act;
        int actions;
    };
    auto tens = make<Tens>();
    auto fromDataSource = [tens](StyledComboBox& b) {
        b.setUsesDataSource(true);
        b.setDataSource(tens);
    };
    const Case cases[] = {
        {"typing over a chosen number leaves no selection",
         [](StyledComboBox& b, ControlHarness& h) {
             b.selectItemAtIndex(1); // 12.5: acts once
             h.focus(b.sharedAs<NSView>());
             h.type("7");
             EXPECT_EQ(b.indexOfSelectedItem(), -1);
         },
         1},
        {"a text item that spells a number",
         [](StyledComboBox& b, ControlHarness&) {
             b.addItemsWithObjectValues({std::string("20")});
             b.selectItemAtIndex(3);
             EXPECT_EQ(b.indexOfSelectedItem(), 3);
         },
         0},
        {"told of a change with nothing selected",
         [](StyledComboBox& b, ControlHarness&) { b.selectionDidChange(Notification{}); }, 0},
        {"a data source's number chosen from the list",
         [fromDataSource](StyledComboBox& b, ControlHarness& h) {
             b.removeAllItems();
             fromDataSource(b);
             Presenter presenter("20");
             const CGRect at = h.rectOf(b);
             h.click({at.maxX() - 10, at.midY()});
             EXPECT_EQ(b.indexOfSelectedItem(), 2);
             EXPECT_EQ(b.stringValue(), "20"); // the box shows it; no action
         },
         0},
        {"a data source box that still holds items of its own",
         [fromDataSource](StyledComboBox& b, ControlHarness&) {
             fromDataSource(b);
             b.selectItemAtIndex(1);
             EXPECT_EQ(b.indexOfSelectedItem(), 1);
         },
         0},
        {"a data source's last item, still selected once the box's own list is back",
         [fromDataSource](StyledComboBox& b, ControlHarness&) {
             fromDataSource(b);
             b.selectItemAtIndex(3); // 30: one past the box's own three items
             b.setUsesDataSource(false);
             EXPECT_EQ(b.indexOfSelectedItem(), 3);
             b.selectionDidChange(Notification{});
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto receiver = make<Receiver>();
        auto box = comboBox(receiver);
        auto h = ControlHarness::holding(box, {200, 46});
        c.act(*box, h);
        EXPECT_EQ(receiver->actions, c.actions);
    }
}

TEST(StyledComboBoxDeathTest, TheListsNotificationsAreHeardOnTheMainThreadOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto box = [] { return comboBox(); };
    const MainThreadCase cases[] = {
        {"the list opening",
         madeThenCalled(box, [](StyledComboBox& b) { b.willPopUp(Notification{}); }),
         "StyledComboBox.willPopUp"},
        {"the list closing",
         madeThenCalled(box, [](StyledComboBox& b) { b.willDismiss(Notification{}); }),
         "StyledComboBox.willDismiss"},
        {"an item chosen",
         madeThenCalled(box, [](StyledComboBox& b) { b.selectionDidChange(Notification{}); }),
         "StyledComboBox.selectionDidChange"},
    };
    expectEachEndsOffTheMainThread(cases);
}

} // namespace
