// The pop-up, tool pop-up and pop-down buttons: title box, art per state, label and
// title runs, sizes from the art, clicks, and the initialisers they refuse.

#include "Controls/StyledPopDownButton.h"

#include "AppKit/NSColor.h"
#include "AppKit/NSFont.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImage.h"
#include "Controls/ImageViews.h"
#include "Foundation/RunLoop.h"
#include "Styles/TideglassResources.h"
#include "TestSupport/ControlHarness.h"
#include "TestSupport/OffTheMainThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

using State = StyledControlState;

struct Receiver : NSObject {
    int calls = 0;
    bool senderHighlighted = false; // whether the sender still showed the press
    void chosen(NSObject* sender) {
        ++calls;
        if (auto* control = dynamic_cast<NSControl*>(sender))
            senderHighlighted = control->isHighlighted();
    }
};

std::shared_ptr<StyledPopUpButton> popUp(std::optional<CGFloat> fixedWidth = std::nullopt) {
    auto b = make<StyledPopUpButton>(CGRect{10, 10, 120, 22}, false, fixedWidth);
    b->addItem("Name");
    b->addItem("Date");
    return b;
}

template <class Cell> std::shared_ptr<Cell> cellOf(const NSControl& c) {
    return std::dynamic_pointer_cast<Cell>(c.cell());
}

// The drawn pieces of one piece of art: each slice is the art drawn scaled and clipped to
// where it shows (an unsliced drawing is not clipped).
std::vector<CGDisplayItem> slicesOf(const std::vector<CGDisplayItem>& images,
                                    const std::string& art) {
    std::vector<CGDisplayItem> slices;
    for (const auto& item : images)
        if (item.imageName == art)
            slices.push_back(item);
    return slices;
}
std::vector<CGDisplayItem> slicesOf(ControlHarness& h, const std::string& art) {
    return slicesOf(h.items(CGDisplayItem::Kind::image), art);
}

// What the slices cover together.
CGRect coverOf(const std::vector<CGDisplayItem>& slices) {
    CGRect cover = CGRect::null();
    for (const auto& s : slices)
        cover = cover.unionWith(s.clip ? s.clip->intersection(s.rect) : s.rect);
    return cover;
}

// A pop-up cell whose own style draws the interior on the normal background.
class PlainInteriorPopUpCell
    : public StyledControl<PlainInteriorPopUpCell, PopUpButtonCellStyle, StyledPopUpButtonCell> {
  public:
    static std::shared_ptr<PopUpButtonCellStyle> makeStyle() {
        auto style = std::make_shared<PopUpButtonCellStyle>();
        style->setInteriorBackgroundStyle(NSBackgroundStyle::normal);
        return style;
    }

  protected:
    using StyledControl::StyledControl;
};

// A pop-up cell whose own style shows larger art while pressed.
class LargerPressedArtPopUpCell
    : public StyledControl<LargerPressedArtPopUpCell, PopUpButtonCellStyle, StyledPopUpButtonCell> {
  public:
    static std::shared_ptr<PopUpButtonCellStyle> makeStyle() {
        auto style = std::make_shared<PopUpButtonCellStyle>();
        style->setBezelImages({{State::default_, TideglassResources::nsImage("tgui-popup")},
                               {State::highlighted, NSImage::blank(CGSize{150, 30})}});
        return style;
    }

  protected:
    using StyledControl::StyledControl;
};

// A pop-up cell whose own style has no art at all.
class NoArtPopUpCell
    : public StyledControl<NoArtPopUpCell, PopUpButtonCellStyle, StyledPopUpButtonCell> {
  public:
    static std::shared_ptr<PopUpButtonCellStyle> makeStyle() {
        auto style = std::make_shared<PopUpButtonCellStyle>();
        style->setBezelImages({});
        return style;
    }

  protected:
    using StyledControl::StyledControl;
};

// A pop-up cell whose getters answer what a test sets in place of what the cell stores,
// as a subclass's may: its state, title box, title and art follow the answers.
class AnsweringPopUpCell : public StyledPopUpButtonCell {
  public:
    std::optional<bool> enabled, highlighted;
    std::optional<StateValue> shownState;
    std::optional<unsigned> statesShownBy;
    std::optional<NSCellImagePosition> position;
    std::optional<std::string> shownTitle;
    std::optional<CGRect> imageRect;
    std::optional<StyledControlState> shownControlState;

    StyledControlState controlState() const override {
        return shownControlState.value_or(StyledPopUpButtonCell::controlState());
    }
    bool isEnabled() const override { return enabled.value_or(StyledPopUpButtonCell::isEnabled()); }
    bool isHighlighted() const override {
        return highlighted.value_or(StyledPopUpButtonCell::isHighlighted());
    }
    StateValue state() const override {
        return shownState.value_or(StyledPopUpButtonCell::state());
    }
    unsigned showsStateBy() const override {
        return statesShownBy.value_or(StyledPopUpButtonCell::showsStateBy());
    }
    NSCellImagePosition imagePosition() const override {
        return position.value_or(StyledPopUpButtonCell::imagePosition());
    }
    const std::string& title() const override {
        return shownTitle ? *shownTitle : StyledPopUpButtonCell::title();
    }
    CGRect imageRectForBounds(CGRect bounds) const override {
        return imageRect ? *imageRect : StyledPopUpButtonCell::imageRectForBounds(bounds);
    }

  protected:
    using StyledPopUpButtonCell::StyledPopUpButtonCell;
};

// A pop-down cell whose own style takes a point and a half off the top of the title box
// and draws the interior on the normal background.
class TopInsetPopDownCell : public StyledControl<TopInsetPopDownCell, StyledPopDownButtonCellStyle,
                                                 StyledPopDownButtonCell> {
  public:
    static std::shared_ptr<StyledPopDownButtonCellStyle> makeStyle() {
        auto style = std::make_shared<StyledPopDownButtonCellStyle>();
        style->setTitleEdgeInsets({1.5, 0, 0, 0});
        style->setInteriorBackgroundStyle(NSBackgroundStyle::normal);
        return style;
    }

  protected:
    using StyledControl::StyledControl;
};

// A pop-down cell whose own style takes 3 points off the left of the title box and 5 off
// the right.
class SideInsetPopDownCell
    : public StyledControl<SideInsetPopDownCell, StyledPopDownButtonCellStyle,
                           StyledPopDownButtonCell> {
  public:
    static std::shared_ptr<StyledPopDownButtonCellStyle> makeStyle() {
        auto style = std::make_shared<StyledPopDownButtonCellStyle>();
        style->setTitleEdgeInsets({0, 3, 0, 5});
        return style;
    }

  protected:
    using StyledControl::StyledControl;
};

// A pop-down cell whose own style has other art (larger while pressed), another title
// colour and other alignment insets.
class OwnLookPopDownCell : public StyledControl<OwnLookPopDownCell, StyledPopDownButtonCellStyle,
                                                StyledPopDownButtonCell> {
  public:
    static std::shared_ptr<StyledPopDownButtonCellStyle> makeStyle() {
        auto style = std::make_shared<StyledPopDownButtonCellStyle>();
        style->setBezelImages({{State::default_, TideglassResources::nsImage("tgui-button")},
                               {State::highlighted, NSImage::blank(CGSize{150, 30})}});
        style->setTextColor(NSColor::rgb(0.9, 0.2, 0.1));
        style->setAlignmentRectInsets({1, 4, 5, 6});
        return style;
    }

  protected:
    using StyledControl::StyledControl;
};

// A pop-down cell that shows itself pressed whatever its flags.
class PressedLookPopDownCell : public StyledPopDownButtonCell {
  public:
    StyledControlState controlState() const override {
        return State::default_ | State::highlighted;
    }

  protected:
    using StyledPopDownButtonCell::StyledPopDownButtonCell;
};

// A pop-down cell that answers disabled whatever the button set.
class DimPopDownCell : public StyledPopDownButtonCell {
  public:
    bool isEnabled() const override { return false; }

  protected:
    using StyledPopDownButtonCell::StyledPopDownButtonCell;
};

// A pop-down button with uneven alignment insets of its own.
class LopsidedPopDown : public StyledPopDownButton {
  public:
    using StyledPopDownButton::StyledPopDownButton;
    NSEdgeInsets alignmentRectInsets() const override { return {2, 1, 3, 7}; }
};

TEST(StyledPopUpButtonCell, TheTitleBoxIsFixedAndTheStateKeysIgnoreAnEmptyStateMask) {
    auto cell = cellOf<StyledPopUpButtonCell>(*popUp());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleRectForBounds({0, 0, 120, 22}), (CGRect{10, 4, 96, 14}));
    EXPECT_EQ(cell->titleRectForBounds({50, 30, 120, 22}), (CGRect{10, 34, 96, 14}));
    // An odd height: round(10.5 − 7), halves away from zero.
    EXPECT_EQ(cell->titleRectForBounds({0, 0, 120, 21}), (CGRect{10, 4, 96, 14}));
    // round(11.5 − 7) = 5 and round(−9.5 − 7) = −17, not to the even neighbour; and a
    // quarter point is rounded down, not up.
    EXPECT_EQ(cell->titleRectForBounds({0, 0, 120, 23}), (CGRect{10, 5, 96, 14}));
    EXPECT_EQ(cell->titleRectForBounds({0, -20, 120, 21}), (CGRect{10, -17, 96, 14}));
    EXPECT_EQ(cell->titleRectForBounds({0, 0, 120, 22.5}), (CGRect{10, 4, 96, 14}));
    // The mid-line less 7 is rounded, not the mid-line alone: round(0.5 − 7) = −7, where
    // round(0.5) − 7 would be −6.
    EXPECT_EQ(cell->titleRectForBounds({0, -10, 120, 21}), (CGRect{10, -7, 96, 14}));
    // A fractional width: the box is made integral, its right end rounded outwards.
    EXPECT_EQ(cell->titleRectForBounds({0, 0, 120.5, 22}), (CGRect{10, 4, 97, 14}));
    cell->setImagePosition(NSCellImagePosition::imageOnly);
    EXPECT_EQ(cell->titleRectForBounds({0, 0, 120, 22}), CGRect{});
    cell->setImagePosition(NSCellImagePosition::noImage);
    // Only the empty title has no box: a single character has the whole one.
    cell->setTitle("A");
    EXPECT_EQ(cell->titleRectForBounds({0, 0, 120, 22}), (CGRect{10, 4, 96, 14}));
    cell->setTitle("");
    EXPECT_EQ(cell->titleRectForBounds({0, 0, 120, 22}), CGRect{});

    cell->setState(NSCell::StateValue::on);
    EXPECT_EQ(cell->controlState(), State::default_);
    // Any way of showing the state will do, not only by the contents.
    for (const unsigned mask : {NSCellStyleMask::changeGray, NSCellStyleMask::changeBackground,
                                NSCellStyleMask::pushIn | NSCellStyleMask::changeGray}) {
        cell->setShowsStateBy(mask);
        EXPECT_EQ(cell->controlState(), State::default_ | State::on) << "mask " << mask;
    }
    // A shown state that is off adds neither on nor mixed.
    cell->setState(NSCell::StateValue::off);
    EXPECT_EQ(cell->controlState(), State::default_);
    cell->setState(NSCell::StateValue::on);
    cell->setShowsStateBy(NSCellStyleMask::contents);
    cell->setEnabled(false);
    cell->setHighlighted(true);
    EXPECT_EQ(cell->controlState(), State::default_ | State::on | State::disabled);
    cell->setAllowsMixedState(true);
    cell->setState(NSCell::StateValue::mixed);
    cell->setEnabled(true);
    EXPECT_EQ(cell->controlState(), State::default_ | State::mixed | State::highlighted);
    EXPECT_EQ(cell->highlightsBy(), NSCellStyleMask::none);
    // Both menu-button cells draw their interiors on the style's emphasized background.
    EXPECT_EQ(cell->interiorBackgroundStyle(), NSBackgroundStyle::emphasized);
    EXPECT_EQ(make<StyledPopDownButtonCell>()->interiorBackgroundStyle(),
              NSBackgroundStyle::emphasized);
    // The background is the cell class's style's, not a fixed one.
    EXPECT_EQ(
        make<PlainInteriorPopUpCell>(NSButtonCell::TextCell{}, false)->interiorBackgroundStyle(),
        NSBackgroundStyle::normal);
    // Each class keeps one style for good: a change to it reaches the cells of the class.
    auto restyled = [](const auto& style, const auto& cellOfClass) {
        const NSBackgroundStyle before = style->interiorBackgroundStyle();
        style->setInteriorBackgroundStyle(NSBackgroundStyle::normal);
        const NSBackgroundStyle seen = cellOfClass->interiorBackgroundStyle();
        style->setInteriorBackgroundStyle(before);
        return seen;
    };
    EXPECT_EQ(restyled(StyledPopDownButtonCell::classStyle(), make<StyledPopDownButtonCell>()),
              NSBackgroundStyle::normal);
    EXPECT_EQ(StyledPopUpButtonCell::classStyle(), StyledPopUpButtonCell::classStyle());
    EXPECT_EQ(restyled(StyledPopUpButtonCell::classStyle(), cell), NSBackgroundStyle::normal);
}

TEST(StyledPopUpButtonCell, ItsStateArtAndTitleBoxFollowWhatItsGettersAnswer) {
    using Value = NSCell::StateValue;
    auto button = popUp();
    auto context = CGContext::makeBitmap(
        {200, 40}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
    NSGraphicsContext::Scope current(context);
    // Each getter answers otherwise than the flag the cell stores.
    struct StateCase {
        const char* what;
        std::function<void(AnsweringPopUpCell&)> set;
        State state;
        const char* art;
        CGFloat alpha;
    };
    const StateCase states[] = {
        {"disabled by its getter, though pressed",
         [](AnsweringPopUpCell& c) {
             c.enabled = false;
             c.setHighlighted(true);
         },
         State::default_ | State::disabled, "tgui-popup", 0.5},
        {"enabled by its getter, and pressed",
         [](AnsweringPopUpCell& c) {
             c.setEnabled(false);
             c.enabled = true;
             c.setHighlighted(true);
         },
         State::default_ | State::highlighted, "tgui-popup-down", 1},
        {"pressed by its getter", [](AnsweringPopUpCell& c) { c.highlighted = true; },
         State::default_ | State::highlighted, "tgui-popup-down", 1},
        {"on by its getter",
         [](AnsweringPopUpCell& c) {
             c.setShowsStateBy(NSCellStyleMask::contents);
             c.shownState = Value::on;
         },
         State::default_ | State::on, "tgui-popup", 1},
        {"mixed by its getter",
         [](AnsweringPopUpCell& c) {
             c.setShowsStateBy(NSCellStyleMask::contents);
             c.shownState = Value::mixed;
         },
         State::default_ | State::mixed, "tgui-popup", 1},
        {"showing its state by its getter",
         [](AnsweringPopUpCell& c) {
             c.setState(Value::on);
             c.statesShownBy = NSCellStyleMask::contents;
         },
         State::default_ | State::on, "tgui-popup", 1},
        {"showing no state by its getter",
         [](AnsweringPopUpCell& c) {
             c.setShowsStateBy(NSCellStyleMask::contents);
             c.setState(Value::on);
             c.statesShownBy = NSCellStyleMask::none;
         },
         State::default_, "tgui-popup", 1},
        {"pressed and invalid by its control state itself",
         [](AnsweringPopUpCell& c) {
             c.shownControlState = State::default_ | State::highlighted | State::invalid;
         },
         State::default_ | State::highlighted | State::invalid, "tgui-popup-down", 1},
    };
    const auto style = StyledPopUpButtonCell::classStyle();
    for (const auto& c : states) {
        SCOPED_TRACE(c.what);
        auto cell = make<AnsweringPopUpCell>(NSButtonCell::TextCell{}, false);
        c.set(*cell);
        EXPECT_EQ(cell->controlState(), c.state);
        context->clearDisplayList();
        cell->drawBezel({0, 0, 120, 22}, *button);
        const auto art = slicesOf(context->displayItems(CGDisplayItem::Kind::image), c.art);
        ASSERT_FALSE(art.empty());
        for (const auto& slice : art)
            EXPECT_DOUBLE_EQ(slice.alpha, c.alpha);
        // The title in the colour of that state.
        cell->drawTitle(NSAttributedString("Name"), {10, 4, 96, 14}, *button);
        const auto title = firstText(context->displayList(), "Name");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->color, style->textColor(c.state)->cgColor());
    }

    // The title box of bounds (0, 0, 120, 22), beside the shown item's 14-point image.
    struct BoxCase {
        const char* what;
        std::function<void(AnsweringPopUpCell&)> set;
        CGRect title;
        bool drawsTitle; // drawTitle draws the title handed to it
        bool drawsImage; // drawImage draws the item's image
    };
    const BoxCase boxes[] = {
        {"as stored: after the image", [](AnsweringPopUpCell&) {}, {26, 4, 80, 14}, true, true},
        {"image only by its getter",
         [](AnsweringPopUpCell& c) { c.position = NSCellImagePosition::imageOnly; },
         {},
         false,
         true},
        {"no image by its getter: the fixed box",
         [](AnsweringPopUpCell& c) { c.position = NSCellImagePosition::noImage; },
         {10, 4, 96, 14},
         true,
         false},
        // The title handed to drawTitle is drawn, whatever the cell's own.
        {"an empty title by its getter",
         [](AnsweringPopUpCell& c) { c.shownTitle = ""; },
         {},
         true,
         true},
        {"the image where its getter puts it",
         [](AnsweringPopUpCell& c) {
             c.imageRect = CGRect{8, 4, 30, 14};
         },
         {42, 4, 64, 14},
         true,
         true},
    };
    for (const auto& c : boxes) {
        SCOPED_TRACE(c.what);
        auto cell = make<AnsweringPopUpCell>(NSButtonCell::TextCell{}, false);
        auto item = NSMenuItem::make("Name");
        item->image = TideglassResources::nsImage("organiser-icon-star");
        cell->setMenuItem(item);
        c.set(*cell);
        EXPECT_EQ(cell->titleRectForBounds({0, 0, 120, 22}), c.title);
        const CGRect frame{10, 4, 96, 14};
        EXPECT_EQ(cell->drawTitle(NSAttributedString("Name"), frame, *button),
                  c.drawsTitle ? frame : CGRect{});
        context->clearDisplayList();
        cell->drawImageWithFrame({0, 0, 120, 22}, *button);
        EXPECT_EQ(bool(firstImage(context->displayItems(CGDisplayItem::Kind::image),
                                  "organiser-icon-star")),
                  c.drawsImage);
    }
}

TEST(MenuButtons, TheirFontTitleBoxAndRedrawOnAPress) {
    RunLoopTestScope scope;
    struct Case {
        const char* what;
        std::shared_ptr<NSPopUpButton> button;
    };
    auto tool = make<ToolPopUpButton>(CGRect{10, 10, 70, 20}, false, std::nullopt);
    tool->addItem("Bucket brigade");
    auto down = make<StyledPopDownButton>(CGRect{10, 10, 120, 22});
    down->setTitle("Sort");
    const Case cases[] = {{"pop-up", popUp()}, {"tool pop-up", tool}, {"pop-down", down}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The system menu font of 11 points, whatever the 10-point title drawn.
        ASSERT_TRUE(c.button->cell()->font());
        EXPECT_EQ(c.button->cell()->font()->pointSize(), 11);
        EXPECT_EQ(c.button->cell()->font()->fontName(), NSFont::systemFont(11)->fontName());
        EXPECT_EQ(c.button->cell()->font()->weight(), CGFont::regular);
        // Centred on the bounds' mid-line: y = round(midY − height / 2).
        const CGRect title = c.button->cell()->titleRectForBounds({0, 0, 120, 22});
        EXPECT_EQ(title.minY(), std::round(11 - title.height() / 2));
        const CGRect tall = c.button->cell()->titleRectForBounds({50, 30, 120, 40});
        EXPECT_EQ(tall.minY(), std::round(50 - tall.height() / 2));
        // Off whole points the mid-line is rounded to the nearest, not down.
        const CGRect odd = c.button->cell()->titleRectForBounds({0, 0.25, 120, 21});
        EXPECT_EQ(odd.minY(), std::round(10.75 - odd.height() / 2));
        // The pop-up cells' pressed art at once: the highlight marks the button for drawing.
        if (auto cell = std::dynamic_pointer_cast<StyledPopUpButtonCell>(c.button->cell())) {
            auto h = ControlHarness::holding(c.button, {200, 44});
            h.drawn(); // drawing clears the marks
            EXPECT_FALSE(c.button->needsDisplay());
            cell->highlight(true, c.button->bounds(), *c.button);
            EXPECT_TRUE(cell->isHighlighted());
            EXPECT_TRUE(c.button->needsDisplay());
            // And the plain art back as soon as the press ends.
            h.drawn();
            cell->highlight(false, c.button->bounds(), *c.button);
            EXPECT_FALSE(cell->isHighlighted());
            EXPECT_TRUE(c.button->needsDisplay());
        }
    }
    // Unequal title insets of the pop-down style still leave its title on the mid-line.
    const auto style = StyledPopDownButtonCell::classStyle();
    const NSEdgeInsets insets = style->titleEdgeInsets();
    style->setTitleEdgeInsets({6, 0, 0, 0});
    const CGRect lifted = down->cell()->titleRectForBounds({0, 0, 120, 22});
    style->setTitleEdgeInsets(insets);
    EXPECT_EQ(lifted.minY(), std::round(11 - lifted.height() / 2));
    // A title too long for its box is cut short within it.
    auto narrow = make<StyledPopUpButton>(CGRect{10, 10, 60, 22}, false, std::nullopt);
    narrow->addItem("Bucket brigade");
    auto h = ControlHarness::holding(narrow, {100, 44});
    auto title = h.text("Bucket brigade");
    ASSERT_TRUE(title);
    EXPECT_LE(title->rect.maxX(), h.rectOf(*narrow).maxX() - 14);
}

TEST(MenuButtons, ThePopUpAndToolPopUpKeepThePullDownFlagTheyAreMadeWith) {
    RunLoopTestScope scope;
    struct Case {
        const char* what;
        std::function<std::shared_ptr<StyledPopUpButton>(bool)> make;
    };
    const Case cases[] = {
        {"pop-up",
         [](bool pulls) {
             return make<StyledPopUpButton>(CGRect{10, 10, 120, 22}, pulls, std::nullopt);
         }},
        {"tool pop-up",
         [](bool pulls) {
             return std::static_pointer_cast<StyledPopUpButton>(make<ToolPopUpButton>(
                 CGRect{10, 10, 70, 20}, pulls, pulls ? std::optional<CGFloat>(80) : std::nullopt));
         }},
    };
    for (const Case& c : cases) {
        for (const bool pulls : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (pulls ? ", pulling down" : ", popping up"));
            auto b = c.make(pulls);
            EXPECT_EQ(b->pullsDown(), pulls);
            auto cell = cellOf<StyledPopUpButtonCell>(*b);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->pullsDown(), pulls);
        }
    }
    // The pop-down button refuses the flag, but its cell keeps the one it is made with.
    for (const bool pulls : {false, true}) {
        SCOPED_TRACE(pulls ? "pop-down cell, pulling down" : "pop-down cell, popping up");
        EXPECT_EQ(make<StyledPopDownButtonCell>(NSButtonCell::TextCell{"Sort"}, pulls)->pullsDown(),
                  pulls);
    }
}

TEST(StyledPopUpButton, EachStateDrawsItsArtAndTheLabelBeforeTheTitle) {
    RunLoopTestScope scope;
    struct Case {
        const char* what;
        std::function<std::shared_ptr<StyledPopUpButton>()> make;
        bool highlighted, enabled;
        const char* art;
        CGFloat alpha;
    };
    auto tool = [] {
        auto b = make<ToolPopUpButton>(CGRect{10, 10, 120, 22}, false, std::nullopt);
        b->addItem("Name");
        return std::static_pointer_cast<StyledPopUpButton>(b);
    };
    auto plain = [] { return popUp(); };
    const Case cases[] = {
        {"at rest", plain, false, true, "tgui-popup", 1},
        {"pressed", plain, true, true, "tgui-popup-down", 1},
        {"disabled", plain, false, false, "tgui-popup", 0.5},
        {"disabled, pressed", plain, true, false, "tgui-popup", 0.5},
        {"tool at rest", tool, false, true, "tgui-popup-tool", 1},
        {"tool pressed", tool, true, true, "tgui-popup-tool-down", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = c.make();
        auto h = ControlHarness::holding(b, {160, 44});
        b->setEnabled(c.enabled);
        b->highlight(c.highlighted);
        auto slices = slicesOf(h, c.art);
        ASSERT_FALSE(slices.empty());
        EXPECT_EQ(coverOf(slices), h.rectOf(*b));
        for (const auto& slice : slices)
            EXPECT_DOUBLE_EQ(slice.alpha, c.alpha);
    }

    // The label, a space and the title; no item image beside a label.
    auto b = popUp();
    b->itemArray()[0]->image = TideglassResources::nsImage("corner-tool-more");
    b->selectItem(0);
    auto h = ControlHarness::holding(b, {160, 44});
    ASSERT_EQ(h.texts().size(), 1u);
    EXPECT_EQ(h.texts()[0].fontSize, 10);
    EXPECT_TRUE(h.image("corner-tool-more")); // the item image beside the bezel
    b->itemArray()[0]->image = nullptr;
    // Without an image the title starts at the left of its box, 10 points in.
    EXPECT_EQ(h.texts()[0].rect.minX(), h.rectOf(*b).minX() + 10);
    b->itemArray()[0]->image = TideglassResources::nsImage("corner-tool-more");
    h.drawn(); // drawing clears the mark
    b->setLabel("Sort:");
    EXPECT_TRUE(b->needsDisplay()); // the label shows at once
    EXPECT_EQ(cellOf<StyledPopUpButtonCell>(*b)->label, "Sort:");
    // The cell holds a copy: a label written into the cell alone leaves the button's.
    cellOf<StyledPopUpButtonCell>(*b)->label = "By:";
    EXPECT_EQ(b->label(), "Sort:");
    cellOf<StyledPopUpButtonCell>(*b)->label = "Sort:";
    auto label = h.text("Sort:");
    auto title = h.text(" Name");
    ASSERT_TRUE(label && title);
    EXPECT_EQ(label->color, NSColor::secondaryLabelColor()->cgColor());
    EXPECT_EQ(title->color, StyledPopUpButtonCell::classStyle()->textColor()->cgColor());
    EXPECT_EQ(title->fontName, NSFont::systemFont(10, CGFont::medium)->fontName());
    EXPECT_EQ(label->fontName, NSFont::systemFont(10)->fontName());
    EXPECT_GT(title->rect.minX(), label->rect.minX());
    EXPECT_FALSE(h.image("corner-tool-more"));
    EXPECT_EQ(h.images().size(), slicesOf(h, "tgui-popup").size()); // the bezel alone

    // Taking the label away reaches the cell too: the item image and the title alone.
    b->setLabel(std::nullopt);
    EXPECT_EQ(cellOf<StyledPopUpButtonCell>(*b)->label, std::nullopt);
    EXPECT_FALSE(h.text("Sort:"));
    EXPECT_TRUE(h.image("corner-tool-more"));
    ASSERT_TRUE(h.text("Name"));
    EXPECT_EQ(h.text("Name")->fontName, NSFont::systemFont(10)->fontName());
    // An empty label is still a label: the space and the title at medium weight follow it.
    b->setLabel("");
    ASSERT_TRUE(h.text(" Name"));
    EXPECT_EQ(h.text(" Name")->fontName, NSFont::systemFont(10, CGFont::medium)->fontName());
}

// A pop-up whose coordinates run top down.
using FlippedPopUp = Flipped<StyledPopUpButton>;

TEST(StyledPopUpButtonCell, InAFlippedViewTheBezelIsTurnedOverTheFramesHeight) {
    // The context is turned by the frame's height alone, not its far edge: a frame away
    // from the origin lands mirrored about half that height.
    struct Case {
        const char* what;
        bool flipped;
        CGRect frame;
        CGRect art; // where the art lands in the 200 x 60 context, top down
    };
    const Case cases[] = {
        {"unflipped, at the origin", false, {0, 0, 100, 22}, {0, 38, 100, 22}},
        {"unflipped, away from the origin", false, {30, 8, 100, 22}, {30, 30, 100, 22}},
        {"flipped, at the origin", true, {0, 0, 100, 22}, {0, 38, 100, 22}},
        {"flipped, away from the origin", true, {30, 8, 100, 22}, {30, 46, 100, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<StyledPopUpButton> b =
            c.flipped ? make<FlippedPopUp>(CGRect{0, 0, 120, 22}, false, std::nullopt) : popUp();
        auto cell = cellOf<StyledPopUpButtonCell>(*b);
        ASSERT_TRUE(cell);
        auto context = CGContext::makeBitmap(
            {200, 60}, {.origin = CGContext::Origin::bottomLeft, .recordsDisplayList = true});
        NSGraphicsContext::Scope current(context);
        cell->drawBezel(c.frame, *b);
        const auto slices =
            slicesOf(context->displayItems(CGDisplayItem::Kind::image), "tgui-popup");
        ASSERT_FALSE(slices.empty());
        EXPECT_EQ(coverOf(slices), c.art);
    }
}

TEST(MenuButtons, OnlyTheMiddleOfTheArtStretchesSoItsEndsAndArrowsKeepTheirShape) {
    RunLoopTestScope scope;
    struct Case {
        const char* what;
        std::shared_ptr<NSPopUpButton> button;
        const char* art;
        NSEdgeInsets caps;
    };
    auto tool = [](CGFloat width) {
        auto b = make<ToolPopUpButton>(CGRect{10, 10, width, 20}, false, std::nullopt);
        b->addItem("Bucket brigade");
        return std::static_pointer_cast<NSPopUpButton>(b);
    };
    auto down = make<StyledPopDownButton>(CGRect{10, 10, 150, 22});
    down->setTitle("Sort");
    const Case cases[] = {
        {"a pop-up wider than its art", popUp(), "tgui-popup", {0, 8, 0, 22}},
        {"a pop-up narrower than its art",
         make<StyledPopUpButton>(CGRect{10, 10, 60, 22}, false, std::nullopt),
         "tgui-popup",
         {0, 8, 0, 22}},
        {"a pop-down", down, "tgui-popdown", {0, 8, 0, 22}},
        {"a tool pop-up", tool(70), "tgui-popup-tool", {0, 8, 0, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = ControlHarness::holding(c.button, {200, 44});
        const CGRect frame = h.rectOf(*c.button);
        auto slices = slicesOf(h, c.art);
        ASSERT_EQ(slices.size(), 3u); // left end, middle, right end: the art is as high
        EXPECT_EQ(coverOf(slices), frame);
        const CGSize art = slices[0].rect.size; // the ends are drawn at the art's own size
        EXPECT_EQ(art, TideglassResources::nsImage(c.art)->size());
        EXPECT_EQ(slices[0].rect, (CGRect{frame.origin, art}));
        EXPECT_EQ(*slices[0].clip, (CGRect{frame.minX(), frame.minY(), c.caps.left, art.height}));
        EXPECT_EQ(slices[2].rect,
                  (CGRect{frame.maxX() - art.width, frame.minY(), art.width, art.height}));
        EXPECT_EQ(*slices[2].clip,
                  (CGRect{frame.maxX() - c.caps.right, frame.minY(), c.caps.right, art.height}));
        // Only the middle is stretched, over what the ends leave.
        EXPECT_EQ(*slices[1].clip,
                  (CGRect{frame.minX() + c.caps.left, frame.minY(),
                          frame.width() - c.caps.left - c.caps.right, art.height}));
    }
}

TEST(StyledPopUpButtonCell, AnItemImageAndTheTitleEachHaveTheirOwnRoom) {
    // The image stands 8 points in (the pop-up cell's drawing rectangle); the title box
    // starts 4 points after it and keeps its right end, 14 short of the bounds' edge.
    struct Case {
        const char* what;
        bool image;
        std::optional<std::string> label;
        CGRect title;
    };
    const Case cases[] = {
        {"no image: the fixed box", false, std::nullopt, {10, 4, 96, 14}},
        {"a 14-point image", true, std::nullopt, {26, 4, 80, 14}},
        {"a label instead of the image", true, "Sort:", {10, 4, 96, 14}},
        {"an empty label: the image", true, "", {26, 4, 80, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = popUp();
        if (c.image)
            b->itemArray()[0]->image = TideglassResources::nsImage("organiser-icon-star");
        b->selectItem(0);
        b->setLabel(c.label);
        auto cell = cellOf<StyledPopUpButtonCell>(*b);
        EXPECT_EQ(cell->titleRectForBounds({0, 0, 120, 22}), c.title);
        // Bounds away from the origin: the same box, only as much lower; the image's
        // room is measured from the bounds' left edge.
        EXPECT_EQ(cell->titleRectForBounds({50, 30, 120, 22}), c.title.offsetBy(0, 30));
        auto h = ControlHarness::holding(b, {160, 44});
        auto star = h.image("organiser-icon-star");
        EXPECT_EQ(bool(star), c.image && (!c.label || c.label->empty()));
        // The item's image once, beside the bezel.
        EXPECT_EQ(slicesOf(h, "organiser-icon-star").size(), star ? 1u : 0u);
        auto title = h.texts();
        ASSERT_FALSE(title.empty());
        if (star) {
            EXPECT_EQ(star->rect, (CGRect{18, 14, 14, 14}));
            EXPECT_GE(title.front().rect.minX(), star->rect.maxX() + 4) << title.front();
        }
    }
    // A cell told to show no image draws none, and its title keeps the fixed box.
    auto b = popUp();
    b->itemArray()[0]->image = TideglassResources::nsImage("organiser-icon-star");
    b->selectItem(0);
    auto cell = cellOf<StyledPopUpButtonCell>(*b);
    cell->setImagePosition(NSCellImagePosition::noImage);
    EXPECT_EQ(cell->titleRectForBounds({0, 0, 120, 22}), (CGRect{10, 4, 96, 14}));
    auto h = ControlHarness::holding(b, {160, 44});
    EXPECT_FALSE(h.image("organiser-icon-star"));
    EXPECT_TRUE(h.text("Name"));
}

// A tool pop-up button with alignment insets of its own.
struct InsetToolPopUp : ToolPopUpButton {
    using ToolPopUpButton::ToolPopUpButton;
    NSEdgeInsets alignmentRectInsets() const override { return {1, 2, 3, 4}; }
};

TEST(StyledPopUpButton, SizesComeFromTheArtAndTheFixedWidthOfTheCellsOwnStyle) {
    const auto art = StyledPopUpButtonCell::classStyle()->bezelImage(State::default_)->size();
    const auto tool = ToolPopUpButtonCell::classStyle()->bezelImage(State::default_)->size();
    const NSEdgeInsets in = StyledPopUpButtonCell::classStyle()->alignmentRectInsets();
    const CGFloat dw = in.left + in.right, dh = in.top + in.bottom;
    struct Case {
        const char* what;
        std::shared_ptr<StyledPopUpButton> button;
        bool bordered;
        CGFloat width, height; // NaN: the cell's own
    };
    const CGFloat own = std::nan("");
    auto toolButton = [](std::optional<CGFloat> fixed) {
        return std::static_pointer_cast<StyledPopUpButton>(
            make<ToolPopUpButton>(CGRect{}, false, fixed));
    };
    // Titles taller than the art: the height is still the art's.
    auto tallTitles = popUp();
    tallTitles->cell()->setFont(NSFont::systemFont(60));
    ASSERT_GT(tallTitles->cell()->cellSize().height, art.height);
    const Case cases[] = {
        {"fixed wider than the art", popUp(art.width + 40), true, art.width + 40 - dw,
         art.height - dh},
        {"titles taller than the art", tallTitles, true,
         std::max(tallTitles->cell()->cellSize().width, art.width) - dw, art.height - dh},
        {"fixed narrower than the art", popUp(10), true, art.width - dw, art.height - dh},
        {"borderless with a fixed width", popUp(90), false, 90, own},
        // The fixed width replaces the titles' width, also when it is the narrower.
        {"borderless, fixed narrower than the titles", popUp(10), false, 10, own},
        // Zero is a fixed width like any other, not "none".
        {"borderless, fixed at zero", popUp(0), false, 0, own},
        // The tool cell's own style: no insets, so exactly the art's height.
        {"tool, narrow", toolButton(10), true, tool.width, tool.height},
        {"tool, wide", toolButton(tool.width + 30), true, tool.width + 30, tool.height},
        // The insets the button answers with come off the art, also a subclass's own.
        {"tool with insets of its own, narrow",
         std::static_pointer_cast<StyledPopUpButton>(make<InsetToolPopUp>(CGRect{}, false, 10.0)),
         true, tool.width - 6, tool.height - 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.button->setBordered(c.bordered);
        const CGSize size = c.button->intrinsicContentSize();
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height,
                  std::isnan(c.height) ? c.button->cell()->cellSize().height : c.height);
    }
    EXPECT_EQ(toolButton(std::nullopt)->alignmentRectInsets(), NSEdgeInsets{});

    // A button that answers with insets of its own (each side different) is sized with
    // those, not with its cell style's.
    struct OwnInsetsPopUp : StyledPopUpButton {
        using StyledPopUpButton::StyledPopUpButton;
        NSEdgeInsets alignmentRectInsets() const override { return {1, 4, 5, 10}; }
    };
    EXPECT_EQ(make<OwnInsetsPopUp>(CGRect{}, false, 10)->intrinsicContentSize(),
              (CGSize{art.width - 14, art.height - 6}));

    // The art of the cell's current state: pressed, a cell whose pressed art is larger
    // takes its size from that art.
    auto pressed = popUp();
    pressed->setCell(make<LargerPressedArtPopUpCell>(NSButtonCell::TextCell{}, false));
    const auto large = LargerPressedArtPopUpCell::classStyle()->bezelImage(State::highlighted);
    ASSERT_NE(large->size(), art);
    EXPECT_EQ(pressed->intrinsicContentSize(), (CGSize{art.width - dw, art.height - dh}));
    pressed->cell()->setHighlighted(true);
    EXPECT_EQ(pressed->intrinsicContentSize(),
              (CGSize{std::max(art.width, large->size().width) - dw, large->size().height - dh}));

    // A cell style without art for the state: the inherited size, with the fixed width,
    // and the bezel draws nothing at all (not the platform's own bezel instead).
    auto bare = popUp(90);
    bare->setCell(make<NoArtPopUpCell>(NSButtonCell::TextCell{}, false));
    bare->cell()->setFont(NSFont::systemFont(11));
    EXPECT_EQ(bare->intrinsicContentSize(),
              (CGSize{90, bare->NSPopUpButton::intrinsicContentSize().height}));
    {
        auto context = CGContext::makeBitmap(
            {200, 40}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
        NSGraphicsContext::Scope current(context);
        bare->cell()->drawBezel({0, 0, 120, 22}, *bare);
        EXPECT_TRUE(context->displayList().empty());
    }

    // Another kind of cell keeps the label in the button only and the inherited insets.
    auto b = popUp();
    b->setCell(make<NSPopUpButtonCell>());
    b->setLabel("Sort:");
    EXPECT_EQ(b->label(), "Sort:");
    EXPECT_EQ(b->alignmentRectInsets(), NSEdgeInsets{});
}

TEST(StyledPopDownButton, AReleaseInsideSendsTheActionAndNeverOpensTheMenu) {
    RunLoopTestScope scope;
    auto b = make<StyledPopDownButton>(CGRect{10, 10, 120, 22});
    b->addItem("Name");
    b->addItem("Date");
    b->setTitle("Sort");
    b->selectItem(1);
    EXPECT_EQ(b->title(), "Sort");
    EXPECT_FALSE(b->pullsDown()); // a pop-up button underneath, not a pull-down one
    auto receiver = make<Receiver>();
    b->setTarget(receiver);
    b->setAction(&Receiver::chosen);
    // The title's own item is a bare one: no action (the button's goes on the button
    // alone) and no key equivalent.
    b->setTitle("Sort");
    auto item = cellOf<StyledPopDownButtonCell>(*b)->menuItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "Sort");
    EXPECT_FALSE(item->action);
    EXPECT_EQ(item->keyEquivalent, "");
    auto h = ControlHarness::holding(b, {200, 60});
    const CGPoint inside = h.centre(*b);
    ASSERT_TRUE(h.image("tgui-popdown"));
    EXPECT_DOUBLE_EQ(h.image("tgui-popdown")->alpha, 1);

    h.press(inside);
    EXPECT_TRUE(h.image("tgui-popdown-down"));
    EXPECT_DOUBLE_EQ(h.image("tgui-popdown-down")->alpha, 1);
    h.release(inside);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_FALSE(receiver->senderHighlighted); // the press is undone before the action
    EXPECT_TRUE(h.image("tgui-popdown"));
    // Inside and outside are the button's own bounds, not its frame in the superview:
    // just inside the left edge sends, just past the right edge does not.
    const CGRect at = h.rectOf(*b);
    ASSERT_GT(b->frame().minX(), 2);
    h.press(inside);
    h.release({at.minX() + 2, at.midY()});
    EXPECT_EQ(receiver->calls, 2);
    h.press(inside);
    h.release({at.maxX() + 2, at.midY()});
    EXPECT_EQ(receiver->calls, 2);
    // The bounds hold their left and bottom edges, not their right and top ones (the
    // button's y grows upwards: the window's bottom row of the button is its y 0), and
    // a release above or below sends nothing however far in it is across.
    struct Release {
        const char* what;
        CGPoint at;
        bool sends;
    };
    const Release releases[] = {
        {"on the left edge", {at.minX(), at.midY()}, true},
        {"on the right edge", {at.maxX(), at.midY()}, false},
        {"on the bottom edge", {at.midX(), at.maxY()}, true},
        {"on the top edge", {at.midX(), at.minY()}, false},
        {"just above", {at.midX(), at.minY() - 2}, false},
        {"just below", {at.midX(), at.maxY() + 2}, false},
    };
    for (const auto& r : releases) {
        SCOPED_TRACE(r.what);
        receiver->calls = 0;
        h.press(inside);
        h.release(r.at);
        EXPECT_EQ(receiver->calls, r.sends ? 1 : 0);
    }
    receiver->calls = 2;
    receiver->calls = 1;
    h.press(inside);
    h.drag({190, 50});
    h.release({190, 50});
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_FALSE(b->menu()->lastPopUp());

    // Disabled: no highlight, no action.
    b->setEnabled(false);
    h.press(inside);
    EXPECT_FALSE(b->isHighlighted());
    h.release(inside);
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_DOUBLE_EQ(h.image("tgui-popdown")->alpha, 0.5);

    // A new label or title marks the button for drawing.
    for (auto change : std::initializer_list<std::function<void()>>{[&] { b->setLabel("By"); },
                                                                    [&] { b->setTitle("Sort"); }}) {
        h.drawn(); // drawing clears the marks
        ASSERT_FALSE(b->needsDisplay());
        change();
        EXPECT_TRUE(b->needsDisplay());
    }

    // The label before the title; without a styled cell the title is empty.
    b->setEnabled(true);
    b->setLabel("By");
    ASSERT_TRUE(h.text("By") && h.text(" Sort"));
    EXPECT_EQ(h.text("By")->fontName, NSFont::systemFont(10)->fontName());
    EXPECT_EQ(h.text(" Sort")->fontName, NSFont::systemFont(10, CGFont::medium)->fontName());
    EXPECT_EQ(h.text(" Sort")->fontSize, 10);
    EXPECT_EQ(h.text("By")->color, NSColor::secondaryLabelColor()->cgColor());
    EXPECT_EQ(h.text(" Sort")->color,
              StyledPopDownButtonCell::classStyle()->textColor()->cgColor());
    b->setCell(make<NSPopUpButtonCell>());
    EXPECT_EQ(b->title(), "");
    b->addItem("Name"); // not even a selected item's title
    b->selectItem(0);
    EXPECT_EQ(b->title(), "");
    b->setTitle("Other"); // dropped: that cell goes on showing the menu's item
    EXPECT_EQ(b->title(), "");
    ASSERT_TRUE(b->popUpCell());
    EXPECT_TRUE(b->popUpCell()->usesItemFromMenu());
    EXPECT_EQ(b->popUpCell()->title(), "Name");          // not even as the cell's own title
    EXPECT_EQ(b->alignmentRectInsets(), NSEdgeInsets{}); // the inherited insets as well
    b->setLabel("Of");                                   // the button keeps its label with any cell
    EXPECT_EQ(b->label(), std::optional<std::string>("Of"));
    b->setCell(make<NSButtonCell>()); // no pop-up cell: the button's own setting shows
    EXPECT_FALSE(b->pullsDown());
}

TEST(StyledPopDownButton, TheTitleIsTheTitleOfTheCellsOwnItem) {
    RunLoopTestScope scope;
    // No item yet: no title.
    auto b = make<StyledPopDownButton>(CGRect{10, 10, 120, 22});
    auto cell = cellOf<StyledPopDownButtonCell>(*b);
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->menuItem());
    EXPECT_EQ(b->title(), "");
    // The item's title is the button's, even when the cell's own title says otherwise.
    b->setTitle("Sort");
    ASSERT_TRUE(cell->menuItem());
    cell->menuItem()->title = "Order";
    EXPECT_EQ(b->title(), "Order");
    cell->setTitle("Shown");
    EXPECT_EQ(b->title(), "Order");
    // A new title may change the button's width: its container lays it out again.
    auto h = ControlHarness::holding(b, {300, 60});
    auto container = b->superview();
    ASSERT_TRUE(container);
    h.window->contentView()->layoutSubtreeIfNeeded();
    ASSERT_FALSE(container->needsLayout());
    b->setTitle("A much longer sort order");
    EXPECT_TRUE(container->needsLayout());
}

TEST(StyledPopDownButtonCell, TheTitleBoxIsCentredWithHalvesAwayFromZero) {
    auto b = make<StyledPopDownButton>(CGRect{10, 10, 120, 22});
    b->setTitle("Sort");
    std::shared_ptr<StyledPopDownButtonCell> plain = cellOf<StyledPopDownButtonCell>(*b);
    ASSERT_TRUE(plain);
    std::shared_ptr<StyledPopDownButtonCell> inset = make<TopInsetPopDownCell>();
    std::shared_ptr<StyledPopDownButtonCell> sides = make<SideInsetPopDownCell>();
    for (const auto& c : {inset, sides}) {
        c->setMenuItem(NSMenuItem::make("Sort"));
        c->setUsesItemFromMenu(false);
        c->setFont(plain->font());
    }
    struct Case {
        const char* what;
        std::shared_ptr<StyledPopDownButtonCell> cell;
        CGRect bounds, title;
    };
    // The inherited box is 12.8 high, centred on the bounds; made whole, less the style's
    // insets (1.5 off the top of the inset cell's), then centred again.
    const Case cases[] = {
        {"at the origin", plain, {0, 0, 120, 22}, {8, 4, 94, 14}},
        {"a fraction lower: 4.3 goes down", plain, {0, 0.3, 120, 22}, {8, 4, 94, 14}},
        {"4.5 goes up", inset, {0, 0, 120, 21}, {8, 5, 94, 12}},
        {"below the origin −15.5 goes down", inset, {0, -20, 120, 21}, {8, -16, 94, 12}},
        // 4.9 to 16.2 made whole is 13 high; the top inset taken off the bottom would
        // leave 6.4 to 17.7, 12 high.
        {"the top inset off the top", inset, {0, 0.3, 120, 22}, {8, 5, 94, 13}},
        // The side insets move the left edge in by 3 and the right edge in by 5.
        {"the side insets off each side", sides, {0, 0, 120, 22}, {11, 4, 86, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.cell->titleRectForBounds(c.bounds), c.title);
    }
    EXPECT_EQ(plain->interiorBackgroundStyle(), NSBackgroundStyle::emphasized);
    EXPECT_EQ(inset->interiorBackgroundStyle(), NSBackgroundStyle::normal);
}

TEST(StyledPopDownButtonCell, DrawsItsArtUprightOverTheFramesHeightAndAnswersWithTheTitleLine) {
    auto b = make<StyledPopDownButton>(CGRect{10, 10, 120, 22});
    b->setTitle("Sort");
    auto cell = cellOf<StyledPopDownButtonCell>(*b);
    ASSERT_TRUE(cell);
    // Without a current context there is nothing to draw in, and nothing is drawn.
    ASSERT_FALSE(NSGraphicsContext::current());
    cell->drawBezel({30, 8, 100, 30}, *b);
    auto context = CGContext::makeBitmap(
        {200, 80}, {.origin = CGContext::Origin::bottomLeft, .recordsDisplayList = true});
    NSGraphicsContext::Scope current(context);
    // In a flipped view the art turns over the frame's height: y 8 to 38 becomes −8 to
    // 22, which is 58 to 88 from the context's top.
    auto flipped = make<FlippedView>(CGRect{0, 0, 200, 80});
    cell->drawBezel({30, 8, 100, 30}, *flipped);
    CGRect cover = CGRect::null();
    for (const auto& s : context->displayItems(CGDisplayItem::Kind::image))
        cover = cover.unionWith(s.clip ? s.clip->intersection(s.rect) : s.rect);
    EXPECT_EQ(cover, (CGRect{30, 58, 100, 30}));
    // The title is rebuilt in 10-point type and drawn as inherited: the answer is the
    // line it was drawn on, centred in the frame, not the frame itself.
    const CGRect frame{10, 0, 94, 30};
    const CGFloat line =
        menuButtonTitle("Sort", NSColor::controlTextColor(), std::nullopt, nullptr).size().height;
    ASSERT_LT(line, 30);
    EXPECT_EQ(cell->drawTitle(NSAttributedString("Sort"), frame, *b),
              (CGRect{10, 15 - line / 2, 94, line}));
    // The string handed in is the one drawn, whatever the button's own title.
    cell->drawTitle(NSAttributedString("Group"), frame, *b);
    const auto texts = context->displayItems(CGDisplayItem::Kind::text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, "Group");
    EXPECT_EQ(texts.back().fontSize, 10);
}

TEST(StyledPopDownButtonCell, ACellOfItsOwnDrawsWithItsStyleItsStateAndItsEnabledAnswer) {
    RunLoopTestScope scope;
    const auto style = StyledPopDownButtonCell::classStyle();
    const State pressed = State::default_ | State::highlighted;
    ASSERT_NE(style->textColor(pressed)->cgColor(), style->textColor()->cgColor());
    struct Case {
        const char* what;
        std::function<std::shared_ptr<StyledPopDownButtonCell>()> cell;
        const char* art;
        CGFloat alpha;
        std::shared_ptr<NSColor> colour;
    };
    const Case cases[] = {
        {"the button's own cell", [] { return make<StyledPopDownButtonCell>(); }, "tgui-popdown", 1,
         style->textColor()},
        {"a style of its own", [] { return make<OwnLookPopDownCell>(); }, "tgui-button", 1,
         OwnLookPopDownCell::classStyle()->textColor()},
        {"a state of its own", [] { return make<PressedLookPopDownCell>(); }, "tgui-popdown-down",
         1, style->textColor(pressed)},
        {"disabled by its own answer", [] { return make<DimPopDownCell>(); }, "tgui-popdown", 0.5,
         style->textColor(State::default_ | State::disabled)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = make<StyledPopDownButton>(CGRect{10, 10, 120, 22});
        b->setCell(c.cell());
        b->setTitle("Sort");
        auto h = ControlHarness::holding(b, {160, 44});
        const auto art = h.images();
        ASSERT_FALSE(art.empty());
        EXPECT_TRUE(std::all_of(art.begin(), art.end(), [&](auto& name) { return name == c.art; }));
        for (const auto& item : h.items(CGDisplayItem::Kind::image))
            EXPECT_DOUBLE_EQ(item.alpha, c.alpha);
        const auto title = h.text("Sort");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->color, c.colour->cgColor());
    }
}

// A container in the responder chain that understands the pop-down's action.
struct Chooser : NSView {
    using NSView::NSView;
    int calls = 0;
    void chosen(NSObject*) { ++calls; }
};

TEST(StyledPopDownButton, WithoutATargetTheResponderChainTakesTheAction) {
    RunLoopTestScope scope;
    auto chooser = make<Chooser>(CGRect{0, 0, 200, 60});
    auto b = make<StyledPopDownButton>(CGRect{10, 10, 120, 22});
    b->setTitle("Sort");
    b->setAction(&Chooser::chosen);
    chooser->addSubview(b);
    ControlHarness h(chooser, {200, 60});
    ASSERT_TRUE(h.focus(b));
    h.click(h.centre(*b));
    EXPECT_EQ(chooser->calls, 1);
}

TEST(MenuButtons, TheTitleTakesTheStatesColourInItsBox) {
    RunLoopTestScope scope;
    struct Case {
        const char* what;
        bool down; // the pop-down button, else the pop-up
        bool pressed, enabled;
        State state;
    };
    const Case cases[] = {
        {"pop-up at rest", false, false, true, State::default_},
        {"pop-up pressed", false, true, true, State::default_ | State::highlighted},
        {"pop-up disabled", false, false, false, State::default_ | State::disabled},
        {"pop-down at rest", true, false, true, State::default_},
        {"pop-down pressed", true, true, true, State::default_ | State::highlighted},
        {"pop-down disabled", true, false, false, State::default_ | State::disabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<NSPopUpButton> b;
        std::shared_ptr<ButtonCellStyle> style;
        if (c.down) {
            auto down = make<StyledPopDownButton>(CGRect{10, 10, 120, 22});
            down->setTitle("Name");
            b = down;
            style = StyledPopDownButtonCell::classStyle();
        } else {
            b = popUp();
            style = StyledPopUpButtonCell::classStyle();
        }
        auto h = ControlHarness::holding(b, {160, 44});
        b->setEnabled(c.enabled);
        b->highlight(c.pressed);
        auto title = h.text("Name");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->color, style->textColor(c.state)->cgColor());
        // The pop-up's title runs from the top of its 14-point box, 4 points down.
        if (!c.down) {
            EXPECT_EQ(title->rect.minY(), h.rectOf(*b).minY() + 4);
        }
    }

    // The tool pop-up's title takes its colour from the tool style, which may differ from
    // the pop-up's.
    const auto toolStyle = ToolPopUpButtonCell::classStyle();
    const auto colour = toolStyle->textColor();
    const auto restyled = NSColor::rgb(0.9, 0.2, 0.1);
    toolStyle->setTextColor(restyled);
    auto tool = make<ToolPopUpButton>(CGRect{10, 10, 120, 22}, false, std::nullopt);
    tool->addItem("Name");
    auto h = ControlHarness::holding(tool, {160, 44});
    const auto title = h.text("Name");
    toolStyle->setTextColor(colour);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->color, restyled->cgColor());
}

TEST(MenuButtons, TitlesAreLeftAlignedAndCutShortAtTheTail) {
    struct Case {
        const char* what;
        NSAttributedString title;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"title alone",
         menuButtonTitle("Sort", NSColor::controlTextColor(), std::nullopt, nullptr),
         {"Sort"}},
        {"label and title",
         menuButtonTitle("Sort", NSColor::controlTextColor(), std::string("By"),
                         NSColor::secondaryLabelColor()),
         {"By", " Sort"}},
        // The label goes in only with a colour of its own, and a colour alone adds nothing.
        {"a label without its colour",
         menuButtonTitle("Sort", NSColor::controlTextColor(), std::string("By"), nullptr),
         {"Sort"}},
        {"a label colour without a label",
         menuButtonTitle("Sort", NSColor::controlTextColor(), std::nullopt,
                         NSColor::secondaryLabelColor()),
         {"Sort"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.title.runs().size(), c.runs.size());
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            const auto& run = c.title.runs()[i];
            EXPECT_EQ(run.text, c.runs[i]);
            EXPECT_EQ(run.attributes.alignment, NSTextAlignment::left);
            EXPECT_EQ(run.attributes.lineBreakMode, NSLineBreakMode::byTruncatingTail);
            EXPECT_EQ(run.attributes.font->pointSize(), 10);
        }
    }
}

TEST(StyledPopUpButtonCell, DrawsItsTitleIntoTheFrameItIsGivenAndAnswersWithIt) {
    auto b = popUp();
    auto cell = cellOf<StyledPopUpButtonCell>(*b);
    ASSERT_TRUE(cell);
    auto context = CGContext::makeBitmap(
        {200, 40}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
    NSGraphicsContext::Scope current(context);
    const CGRect frame{10, 4, 96, 14};
    EXPECT_EQ(cell->drawTitle(NSAttributedString("Name"), frame, *b), frame);
    EXPECT_EQ(cell->drawTitle(NSAttributedString(""), frame, *b), CGRect{});
    // Only the empty title is no title: a single character is drawn.
    EXPECT_EQ(cell->drawTitle(NSAttributedString("A"), frame, *b), frame);
    cell->setImagePosition(NSCellImagePosition::imageOnly);
    EXPECT_EQ(cell->drawTitle(NSAttributedString("Name"), frame, *b), CGRect{});
    const auto texts = context->displayItems(CGDisplayItem::Kind::text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Name");
    EXPECT_EQ(texts[1].text, "A");
    // The frame itself, not a title box inside it: a long title runs over the frame's
    // whole width, not 24 points short of it.
    cell->setImagePosition(NSCellImagePosition::noImage);
    const CGRect tall{10, 4, 96, 30};
    EXPECT_EQ(cell->drawTitle(NSAttributedString("Bucket brigade delay lines"), tall, *b), tall);
    const auto drawn = context->displayItems(CGDisplayItem::Kind::text);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].rect.origin, tall.origin);
    EXPECT_EQ(drawn[2].rect.width(), tall.width());
}

TEST(StyledPopDownButton, OnlyABorderedButtonTakesItsSizeFromTheArt) {
    const auto art = StyledPopDownButtonCell::classStyle()->bezelImage(State::default_)->size();
    const NSEdgeInsets in = StyledPopDownButtonCell::classStyle()->alignmentRectInsets();
    for (bool bordered : {true, false}) {
        SCOPED_TRACE(bordered ? "bordered" : "borderless");
        auto b = make<StyledPopDownButton>(CGRect{10, 10, 40, 22});
        b->setTitle("Sort");
        b->setBordered(bordered);
        const CGSize inherited = b->NSPopUpButton::intrinsicContentSize();
        const CGSize expected =
            bordered ? CGSize{std::max(inherited.width, art.width) - in.left - in.right,
                              art.height - in.top - in.bottom}
                     : inherited;
        EXPECT_EQ(b->intrinsicContentSize(), expected);
    }
}

TEST(StyledPopDownButton, ItsInsetsAreItsCellStylesAndItsSizeTakesItsOwnInsets) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<StyledPopDownButton>()> button;
        std::string title;
        bool pressed;
        std::shared_ptr<NSImage> art; // the art of the state the size is taken from
        NSEdgeInsets insets;
    };
    const auto plainArt = StyledPopDownButtonCell::classStyle()->bezelImage(State::default_);
    auto plain = [] { return make<StyledPopDownButton>(CGRect{10, 10, 40, 22}); };
    auto ownLook = [] {
        auto b = make<StyledPopDownButton>(CGRect{10, 10, 40, 22});
        b->setCell(make<OwnLookPopDownCell>());
        return b;
    };
    const auto ownLookStyle = OwnLookPopDownCell::classStyle();
    const Case cases[] = {
        {"the button's own cell", plain, "Sort", false, plainArt, {3, 2, 3, 2}},
        // A title wider than the art: the width is the inherited one.
        {"a long title", plain, "Sort by the delay line's name", false, plainArt, {3, 2, 3, 2}},
        // The installed cell's style answers, not the pop-down cell class's.
        {"a cell with a style of its own",
         ownLook,
         "Sort",
         false,
         ownLookStyle->bezelImage(State::default_),
         {1, 4, 5, 6}},
        // Pressed, the art of the pressed state sizes it.
        {"a cell with a style of its own, pressed",
         ownLook,
         "Sort",
         true,
         ownLookStyle->bezelImage(State::default_ | State::highlighted),
         {1, 4, 5, 6}},
        // A button that answers other insets is sized by them.
        {"a button with insets of its own",
         [] {
             return std::shared_ptr<StyledPopDownButton>(
                 make<LopsidedPopDown>(CGRect{10, 10, 40, 22}));
         },
         "Sort",
         false,
         plainArt,
         {2, 1, 3, 7}},
    };
    ASSERT_NE(ownLookStyle->bezelImage(State::default_ | State::highlighted)->size(),
              ownLookStyle->bezelImage(State::default_)->size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = c.button();
        b->setTitle(c.title);
        b->highlight(c.pressed);
        ASSERT_TRUE(c.art);
        EXPECT_EQ(b->alignmentRectInsets(), c.insets);
        const CGSize inherited = b->NSPopUpButton::intrinsicContentSize();
        const CGSize art = c.art->size();
        if (c.title != "Sort") {
            ASSERT_GT(inherited.width, art.width); // the title, not the art, sets the width
        }
        EXPECT_EQ(b->intrinsicContentSize(),
                  (CGSize{std::max(inherited.width, art.width) - c.insets.left - c.insets.right,
                          art.height - c.insets.top - c.insets.bottom}));
    }
}

TEST(MenuButtons, TheLibrarysRingShowsOnlyWithFocusInTheKeyWindow) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<NSPopUpButton>()> make;
        std::shared_ptr<NSColor> colour;
        bool focus, key, ring;
    };
    auto tool = [] {
        auto b = make<ToolPopUpButton>(CGRect{10, 10, 70, 20}, false, std::nullopt);
        b->addItem("Name");
        return std::static_pointer_cast<NSPopUpButton>(b);
    };
    auto down = [] {
        auto b = make<StyledPopDownButton>(CGRect{10, 10, 120, 22});
        b->setTitle("Sort");
        return std::static_pointer_cast<NSPopUpButton>(b);
    };
    auto up = [] { return std::static_pointer_cast<NSPopUpButton>(popUp()); };
    // A cell that reports invalid: the ring takes the colour the style gives that state.
    auto invalid = [] {
        auto b = popUp();
        auto cell = make<AnsweringPopUpCell>(NSButtonCell::TextCell{}, false);
        cell->shownControlState = State{State::default_, State::invalid};
        b->setCell(cell);
        return std::static_pointer_cast<NSPopUpButton>(b);
    };
    const auto upColour = StyledPopUpButtonCell::classStyle()->focusRingColor();
    const auto invalidColour = StyledPopUpButtonCell::classStyle()->invalidFocusRingColor();
    ASSERT_NE(invalidColour->cgColor(), upColour->cgColor());
    const auto toolColour = ToolPopUpButtonCell::classStyle()->focusRingColor();
    const auto downColour = StyledPopDownButtonCell::classStyle()->focusRingColor();
    const Case cases[] = {
        {"pop-up, no focus", up, upColour, false, true, false},
        {"pop-up focused", up, upColour, true, true, true},
        {"pop-up focused, window not key", up, upColour, true, false, false},
        {"pop-up focused, its cell invalid", invalid, invalidColour, true, true, true},
        {"tool pop-up focused", tool, toolColour, true, true, true},
        {"pop-down, no focus", down, downColour, false, true, false},
        {"pop-down focused", down, downColour, true, true, true},
        {"pop-down focused, window not key", down, downColour, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = c.make();
        auto h = ControlHarness::holding(b, {160, 44});
        if (c.focus) {
            ASSERT_TRUE(h.focus(b));
        }
        if (!c.key)
            h.window->resignKeyWindow();
        auto strokes = h.items(CGDisplayItem::Kind::stroke);
        ASSERT_EQ(strokes.size(), c.ring ? 1u : 0u); // never the system's ring as well
        if (!c.ring)
            continue;
        // On the bounds inset 1, grown by half the 2-point line: the button's rectangle.
        EXPECT_EQ(strokes[0].rect, h.rectOf(*b));
        EXPECT_EQ(strokes[0].lineWidth, 2);
        EXPECT_EQ(strokes[0].color, c.colour->cgColor());
        auto fills = h.items(CGDisplayItem::Kind::fill);
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills.back().color, c.colour->withAlphaComponent(0.3)->cgColor());
        // Over the button's own drawing: the ring's fill and stroke come last, so the
        // art and the title never cover it.
        const auto drawn = h.drawnBy(*b);
        ASSERT_GE(drawn.size(), 3u);
        EXPECT_EQ(drawn[drawn.size() - 2].kind, CGDisplayItem::Kind::fill);
        EXPECT_EQ(drawn.back().kind, CGDisplayItem::Kind::stroke);
        EXPECT_FALSE(itemsOfKind(drawn, CGDisplayItem::Kind::image).empty());
    }

    // With a cell of another kind there is no library ring, and the button's empty mask
    // keeps the system's ring away too, whatever that cell's own mask would draw: focus
    // adds nothing to what the button draws (its plain bezel strokes a border of its own).
    {
        auto b = popUp();
        b->setCell(make<NSPopUpButtonCell>());
        auto h = ControlHarness::holding(b, {160, 44});
        const auto unfocused = h.items(CGDisplayItem::Kind::stroke);
        ASSERT_TRUE(h.focus(b));
        const auto focused = h.items(CGDisplayItem::Kind::stroke);
        ASSERT_EQ(focused.size(), unfocused.size());
        for (size_t i = 0; i < focused.size(); ++i) {
            EXPECT_EQ(focused[i].rect, unfocused[i].rect);
            EXPECT_EQ(focused[i].lineWidth, unfocused[i].lineWidth);
        }
    }

    // The tool pop-up's ring takes the tool style's colour, which may differ from the
    // pop-up's.
    const auto toolStyle = ToolPopUpButtonCell::classStyle();
    const auto restyled = NSColor::rgb(0.2, 0.8, 0.3);
    toolStyle->setFocusRingColor(restyled);
    auto b = tool();
    auto h = ControlHarness::holding(b, {160, 44});
    const bool focused = h.focus(b);
    const auto strokes = h.items(CGDisplayItem::Kind::stroke);
    toolStyle->setFocusRingColor(toolColour);
    ASSERT_TRUE(focused);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].color, restyled->cgColor());
}

TEST(PopUpButtonsDeathTest, LabelsAndTitlesSetOffTheMainThreadEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const MainThreadCase cases[] = {
        {"a pop-down's label",
         [] {
             auto b = make<StyledPopDownButton>(CGRect{10, 10, 120, 22});
             std::thread([&] { b->setLabel("By"); }).join();
         },
         "StyledPopDownButton.label"},
        {"a pop-down's title",
         [] {
             auto b = make<StyledPopDownButton>(CGRect{10, 10, 120, 22});
             std::thread([&] { b->setTitle("Sort"); }).join();
         },
         "StyledPopDownButton.title"},
        {"a pop-up's label",
         [] {
             auto b = popUp();
             std::thread([&] { b->setLabel("Sort:"); }).join();
         },
         "StyledPopUpButton.label"},
    };
    expectEachEndsOffTheMainThread(cases);
}

TEST(PopUpButtonsDeathTest, TheInitialisersTheyDoNotOfferEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(make<StyledPopUpButton>(CGRect{}, false),
                 "Use of unimplemented initializer 'init\\(frame:pullsDown:\\)' for class "
                 "'Tideglass.StyledPopUpButton'");
    EXPECT_DEATH(make<StyledPopDownButton>(CGRect{}, true),
                 "Use of unimplemented initializer 'init\\(frame:pullsDown:\\)' for class "
                 "'Tideglass.StyledPopDownButton'");
}

} // namespace
