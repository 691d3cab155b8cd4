// The image lookup every style shares, the per-state colour rules of ControlStyle,
// what each style class's constructor sets, and the one shared style per class.

#include "Styles/StyledControl.h"
#include "Styles/Styles.h"
#include "Styles/TideglassResources.h"

#include "AppKit/NSColor.h"
#include "AppKit/NSFont.h"
#include "AppKit/NSImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Tideglass;

namespace {

using State = StyledControlState;

// Builds a 1-by-1 blank image that carries only a name, so that a lookup's answer can be
// identified by name rather than by its pixels.
std::shared_ptr<NSImage> image(const std::string& name) {
    auto made = NSImage::blank({1, 1});
    made->setName(name);
    return made;
}

// Maps a null image to "none", which lets the expected lists spell out "no image" the same way as
// any asset name.
std::string nameOf(const std::shared_ptr<NSImage>& image) {
    return image ? image->name() : "none";
}

// The names the lookup may answer with (two when the table's order decides a tie).
struct Lookup {
    // The control state handed to the lookup.
    State state;
    // Every name that counts as correct. A second entry is only listed where two keys tie and the
    // table's iteration order picks the winner.
    std::vector<std::string> answers;
};

// Runs `find` on each state and checks that the name it returns is one of that case's allowed
// answers. It reports, and does not stop, on a miss, so one call can flag several failing states.
void expectLookups(const std::function<std::shared_ptr<NSImage>(State)>& find,
                   const std::vector<Lookup>& lookups) {
    for (const auto& l : lookups) {
        // The trace shows both the readable description and the raw bit value, because the art
        // tables are printed by raw value elsewhere in this file.
        SCOPED_TRACE(l.state.description() + " (" + std::to_string(l.state.rawValue) + ")");
        const std::string found = nameOf(find(l.state));
        // `std::find` returns `end()` only when the found name is not in the allowed list, so this
        // line fails exactly on an answer nobody expected.
        EXPECT_NE(std::find(l.answers.begin(), l.answers.end(), found), l.answers.end())
            << "found " << found;
    }
}

// Pins down the lookup order. An exact key comes first. Next comes the key that is a subset of the
// state with the most options, where the default key never competes. The default key's image is
// used last, and null when the table has no default key.
TEST(FindImage, ExactKeyThenTheFullestSubsetThenTheDefault) {
    // `findImage` is called on a plain `BaseStyle`, so the rule is tested apart from any
    // subclass's own tables.
    const BaseStyle style;
    // Here `on`, `highlighted` and their union all have keys, so a superset state can be matched
    // either exactly or by its fullest subset.
    const StateImages table = {{State::default_, image("plain")},
                               {State::on, image("on")},
                               {State::highlighted, image("down")},
                               {State{State::on, State::highlighted}, image("on-down")}};
    // This table has no default key, so any state that no key covers must answer null rather than
    // some fall-back.
    const StateImages onlyOn = {{State::on, image("on")}};
    // This table has two one-option keys that can both be subsets of the same state, which sets up
    // the tie case below.
    const StateImages tied = {{State::default_, image("plain")},
                              {State::on, image("on")},
                              {State::highlighted, image("down")}};
    // Binds the style and a table into a state-to-image function in the form `expectLookups`
    // takes. The inner lambda captures `images` by reference, so it is only used while that table
    // is still alive.
    auto in = [&](const StateImages& images) {
        return [&](State s) { return style.findImage(s, images); };
    };
    // Traced example: {on, highlighted, selected} has no exact key. Its subset keys are `on`,
    // `highlighted` and `on+highlighted`, and the last has the most options, so the answer is
    // "on-down". For {default, on, disabled}, only `on` counts as a subset, because the default
    // key does not compete, so the answer is "on".
    expectLookups(in(table),
                  {
                      {State::on, {"on"}},
                      {State{State::on, State::highlighted}, {"on-down"}},
                      {State{State::on, State::highlighted, State::selected}, {"on-down"}},
                      {State{State::default_, State::on, State::disabled}, {"on"}},
                      {State{State::default_, State::disabled}, {"plain"}},
                      {State::focused, {"plain"}},
                      {State{}, {"plain"}},
                  });
    // With no default key, a state that no key covers gets null. But {on, highlighted} still falls
    // to its one subset key, `on`.
    expectLookups(in(onlyOn), {
                                  {State::default_, {"none"}},
                                  {State{State::on, State::highlighted}, {"on"}},
                                  {State{}, {"none"}},
                              });
    // An empty table answers null for every state, including the empty state and State(255), which
    // sets all eight low bits.
    expectLookups(in({}),
                  {{State{}, {"none"}}, {State::default_, {"none"}}, {State(255), {"none"}}});
    // Equal counts: whichever key the table meets first.
    expectLookups(in(tied),
                  {{State{State::default_, State::on, State::highlighted}, {"on", "down"}}});
    // On a tie the first of the tied keys that the table's own order meets stays.
    std::string firstMet;
    // Finds which of the two tied keys the table's own iteration meets first. This keeps the
    // expectation in line with the container's order instead of a hard-coded guess.
    for (const auto& [key, art] : tied)
        if (firstMet.empty() && (key == State::on || key == State::highlighted))
            firstMet = nameOf(art);
    // Because the state {on, highlighted} is not itself a key in `tied`, the answer must come from
    // the tie between `on` and `highlighted`, and must be the one met first.
    expectLookups(in(tied), {{State{State::on, State::highlighted}, {firstMet}}});
    // A key without options is a subset of every state: it counts 0 and is still chosen
    // before the fall-back to the default image.
    const StateImages unkeyed = {{State{}, image("unkeyed")}};
    // The empty key is a subset of every state, so it answers even for `on`. It also answers for
    // the empty state, for which the default key would otherwise have been tried.
    expectLookups(in(unkeyed), {{State::on, {"unkeyed"}}, {State{}, {"unkeyed"}}});
}

// Checks which property each of the three per-state colour rules reads. For text, disabled beats
// invalid, invalid beats selected, and selected beats on, highlighted and mixed. For background,
// invalid beats on, highlighted and mixed, which beat selected, which beats disabled. The focus
// ring changes only for invalid.
TEST(ControlStyle, PerStateColoursFollowTheirOwnPrecedence) {
    ControlStyle style;
    // Give every colour an object of its own so that the answer names its property.
    std::map<const NSColor*, std::string> names;
    // Records each colour object's address against the name of the setter it is handed to. The
    // answers are then compared by pointer identity, not by colour value. Because `names` is read
    // with `operator[]`, an answer that is none of these objects reads as an empty string and
    // fails.
    auto colour = [&](const char* name) {
        auto c = NSColor::white(0.5);
        names[c.get()] = name;
        return c;
    };
    // Each of the thirteen setters receives its own `colour(...)` result, so the rules' answers
    // can be told apart by name.
    style.setTextColor(colour("text"));
    style.setDisabledTextColor(colour("disabledText"));
    style.setInvalidTextColor(colour("invalidText"));
    style.setSelectedTextColor(colour("selectedText"));
    style.setHighlightedTextColor(colour("highlightedText"));
    style.setTextBackgroundColor(colour("textBackground"));
    style.setBackgroundColor(colour("background"));
    style.setInvalidBackgroundColor(colour("invalidBackground"));
    style.setHighlightedBackgroundColor(colour("highlightedBackground"));
    style.setSelectedBackgroundColor(colour("selectedBackground"));
    style.setDisabledBackgroundColor(colour("disabledBackground"));
    style.setFocusRingColor(colour("focusRing"));
    style.setInvalidFocusRingColor(colour("invalidFocusRing"));

    // One row per state, giving the property names the three rules should answer with.
    struct Case {
        State state;
        const char *text, *background, *focusRing;
    };
    // Notice that at rest the background rule answers with "background", the style's
    // `backgroundColor`, and not with "textBackground", even though the getter is named
    // `textBackgroundColor`.
    const Case cases[] = {
        {State::default_, "text", "background", "focusRing"},
        {State::focused, "text", "background", "focusRing"},
        {State{State::disabled, State::selected, State::invalid}, "disabledText",
         "invalidBackground", "invalidFocusRing"},
        {State{State::disabled, State::on}, "disabledText", "highlightedBackground", "focusRing"},
        {State{State::selected, State::disabled}, "disabledText", "selectedBackground",
         "focusRing"},
        {State{State::selected, State::on}, "selectedText", "highlightedBackground", "focusRing"},
        {State::disabled, "disabledText", "disabledBackground", "focusRing"},
        {State{State::invalid, State::selected}, "invalidText", "invalidBackground",
         "invalidFocusRing"},
        {State::mixed, "highlightedText", "highlightedBackground", "focusRing"},
        {State::highlighted, "highlightedText", "highlightedBackground", "focusRing"},
        {State{State::focused, State::invalid}, "invalidText", "invalidBackground",
         "invalidFocusRing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.description());
        // `textColor(state)` is the per-state rule, unlike the no-argument `textColor()` getter
        // used elsewhere.
        EXPECT_EQ(names[style.textColor(c.state).get()], c.text);
        // Traced example: {selected, on} gets "highlightedBackground" here, while its text rule
        // above gets "selectedText". The two rules rank selected and on in opposite orders.
        EXPECT_EQ(names[style.textBackgroundColor(c.state).get()], c.background);
        // Only states that include `invalid` change the focus ring. Disabled, selected and
        // highlighted states all keep "focusRing".
        EXPECT_EQ(names[style.focusRingColor(c.state).get()], c.focusRing);
    }
}

// A subclass that overrides getters changes what the rules answer.
struct OverridingStyle : ControlStyle {
    // The overrides below return these members, so the test can compare by identity what the rules
    // hand back.
    std::shared_ptr<NSColor> mine = NSColor::white(1);
    StateImages art = {{State::default_, image("mine")}};
    // This overrides the getter only. Nothing is set through `setDisabledTextColor`, so an answer
    // of `mine` proves the rule reads through the virtual getter.
    std::shared_ptr<NSColor> disabledTextColor() const override { return mine; }
    const StateImages& bezelImages() const override { return art; }
};

// The first half shows that both the colour rule and the bezel lookup go through overridable
// getters. The second half shows that an unconfigured `ControlStyle` has an empty bezel table.
TEST(ControlStyle, RulesReadThroughOverridableGettersAndAFreshStyleHasNoBezel) {
    OverridingStyle overriding;
    // `disabled` makes the text rule pick the disabled text colour, which here is the overridden
    // one.
    EXPECT_EQ(overriding.textColor(State::disabled), overriding.mine);
    // `on` has no key in `art`, so this answer comes from the default key's image, "mine".
    EXPECT_EQ(nameOf(overriding.bezelImage(State::on)), "mine");

    ControlStyle fresh;
    // 0 is the empty state, 1 the default, 33 default plus on, and 255 all low bits. Every one of
    // them must give null from an empty table.
    for (std::int64_t raw : {0, 1, 33, 255})
        EXPECT_EQ(fresh.bezelImage(State(raw)), nullptr) << raw;
}

// Comparisons of `shared_ptr` here are by object identity. So "shared" means the same object as
// the constant, and `->name()` checks which asset a colour was built from.
TEST(ControlStyle, DefaultsComeFromTheSharedConstants) {
    ControlStyle style;
    EXPECT_EQ(style.appearanceName(), std::string(NSAppearanceName::darkAqua));
    EXPECT_EQ(style.backgroundStyle(), NSBackgroundStyle::emphasized);
    EXPECT_EQ(style.interiorBackgroundStyle(), NSBackgroundStyle::emphasized);
    EXPECT_FALSE(style.opaque());
    EXPECT_EQ(style.backgroundColor()->name(), "Background/Normal");
    // Shared objects, not copies.
    EXPECT_EQ(style.font(), Styles::Control::font());
    // The selected font is the very same object as the normal font, not merely an equal one.
    EXPECT_EQ(style.selectedFont(), style.font());
    EXPECT_EQ(style.font()->pointSize(), 10);
    EXPECT_EQ(style.textColor(), Styles::Control::textColor());
    // A fresh style's text background is the shared clear colour, not a colour built from an
    // asset.
    EXPECT_EQ(style.textBackgroundColor(), NSColor::clear());
    EXPECT_EQ(style.selectedTextColor(), Styles::Control::selectedTextColor());
    EXPECT_EQ(style.disabledTextColor(), Styles::Control::disabledTextColor());
    EXPECT_EQ(style.highlightedTextColor(), Styles::Control::highlightedTextColor());
    EXPECT_EQ(style.invalidTextColor(), Styles::Control::errorTextColor());
    EXPECT_EQ(style.invalidBackgroundColor(), Styles::Control::errorBackground());
    EXPECT_EQ(style.invalidFocusRingColor(), Styles::Control::errorFocusRingColor());
    // Made new from the asset for each style.
    EXPECT_EQ(style.selectedBackgroundColor()->name(), "Highlight/System");
    EXPECT_EQ(style.focusRingColor()->name(), "Highlight/System");
    // Two styles hold different focus-ring objects even though both are built from the same asset.
    // Mutating one style's colour object therefore cannot leak into another style.
    EXPECT_NE(style.focusRingColor(), ControlStyle().focusRingColor());
    EXPECT_TRUE(style.bezelImages().empty());
    EXPECT_TRUE(style.swiftUIBezelImages().empty());
    // The bezel and its declarative counterpart default to different resizing modes, tile and
    // stretch.
    EXPECT_EQ(style.bezelImageResizingMode(), NSImageResizingMode::tile);
    EXPECT_EQ(style.swiftUIBezelImageResizingMode(), SwiftUI::Image::ResizingMode::stretch);
    EXPECT_EQ(style.edgeInsets(), NSEdgeInsets{});
}

// Bezel (or check-box, bar, knob) art per state, per style class.
TEST(StyleClasses, EachClassAnswersWithItsOwnArt) {
    // Every lookup below includes the default bit, the way a control's live state does (see
    // `controlState` further down).
    const State plain = State::default_;
    // Turns a brace list into one combined state.
    auto with = [](std::initializer_list<State> s) { return State{s}; };
    // Captures the style by reference. Each call below passes either a named style or a temporary
    // that lives to the end of the full `expectLookups` expression, which covers every use.
    auto bezel = [](const ControlStyle& style) {
        return [&style](State s) { return style.bezelImage(s); };
    };
    ButtonCellStyle button;
    // {default, on, highlighted} has no exact key. `on` and `highlighted` tie as one-option
    // subsets, so either the selected or the down art is accepted.
    expectLookups(bezel(button), {{with({plain, State::on, State::highlighted}),
                                   {"tgui-button-selected", "tgui-button-down"}},
                                  {with({plain, State::disabled}), {"tgui-button"}},
                                  {with({plain, State::on}), {"tgui-button-selected"}}});
    // This class's `on` key shares the down art, as the full table in the later test shows (32
    // maps to the down image).
    expectLookups(bezel(BackButtonCellStyle()),
                  {{plain, {"organiser-navbar-back"}},
                   {with({plain, State::on}), {"organiser-navbar-back-down"}}});
    expectLookups(bezel(CornerButtonCellStyle()), {{plain, {"tgui-button"}}});
    // A highlighted combo box uses the button's down art.
    expectLookups(bezel(ComboBoxStyle()), {{State::highlighted, {"tgui-button-down"}}});
    expectLookups(
        bezel(PopUpButtonCellStyle()),
        {{plain, {"tgui-popup"}}, {with({plain, State::highlighted}), {"tgui-popup-down"}}});
    expectLookups(bezel(StyledPopDownButtonCellStyle()),
                  {{with({plain, State::highlighted}), {"tgui-popdown-down"}}});
    expectLookups(bezel(ToolPopUpButtonCellStyle()),
                  {{with({plain, State::highlighted}), {"tgui-popup-tool-down"}}});
    // Tool buttons have their own art set. A bare `highlighted` state, without the default bit,
    // still reaches its own key exactly.
    expectLookups(bezel(ToolButtonCellStyle()),
                  {{with({plain, State::on}), {"corner-tool-background-selected"}},
                   {State::highlighted, {"corner-tool-background-down"}}});
    // Segmented cells key on `selected` rather than `on`, and `disabled` falls back to the plain
    // tab.
    expectLookups(bezel(SegmentedCellStyle()),
                  {{with({plain, State::selected}), {"tgui-window-tab-selected"}},
                   {with({plain, State::disabled}), {"tgui-window-tab"}}});
    TextFieldCellStyle field;
    // The search runs through the `focused` and `invalid` keys and their union. Focused plus
    // invalid shows the error art, and disabled falls back to the plain field.
    expectLookups(bezel(field),
                  {{with({plain, State::focused, State::invalid}), {"tgui-textfield-error"}},
                   {with({plain, State::focused}), {"tgui-textfield-focus"}},
                   {with({plain, State::invalid}), {"tgui-textfield-error"}},
                   {with({plain, State::disabled}), {"tgui-textfield"}}});
    expectLookups(bezel(HeaderTextFieldStyle()),
                  {{plain, {"tgui-textfield-tableheader"}},
                   {with({plain, State::focused}), {"tgui-textfield-focus"}}});
    // The search field has no error art. Focused plus invalid therefore matches the focus key, and
    // invalid alone falls back to the plain field.
    expectLookups(bezel(SearchFieldCellStyle()),
                  {{with({plain, State::focused, State::invalid}), {"tgui-searchfield-focus"}},
                   {with({plain, State::invalid}), {"tgui-searchfield"}}});
    // A text label clears its bezel table, so every state answers null.
    expectLookups(bezel(TextLabelCellStyle()), {{plain, {"none"}}, {State::focused, {"none"}}});

    CheckBoxCellStyle checkBox;
    // Reads a check box's own image table through `image(state)`, which is separate from its
    // bezel.
    auto box = [](const CheckBoxCellStyle& s) { return [&s](State st) { return s.image(st); }; };
    // Traced example: {default, mixed, disabled} has no key for disabled, so its fullest subset is
    // `mixed` (64), giving "tgui-checkbox-mixed". {default, mixed, selected} matches the key 68
    // exactly.
    expectLookups(box(checkBox),
                  {{with({plain, State::on, State::highlighted}), {"tgui-checkbox-on-down"}},
                   {with({plain, State::mixed, State::disabled}), {"tgui-checkbox-mixed"}},
                   {with({plain, State::selected}), {"tgui-checkbox-down"}},
                   {with({plain, State::mixed, State::selected}), {"tgui-checkbox-mixed-down"}},
                   {plain, {"tgui-checkbox"}}});
    // The check-box art lives in a separate table, so the bezel lookup still answers with the
    // inherited button table.
    expectLookups(bezel(checkBox), {{plain, {"tgui-button"}}}); // its bezel stays the button's
    // The favourite check box has only the keys 1 and 32. A highlighted state without `on`
    // therefore falls back to the empty star.
    expectLookups(box(FavouriteCheckBoxCellStyle()),
                  {{with({plain, State::on, State::highlighted}), {"organiser-icon-star"}},
                   {with({plain, State::highlighted}), {"organiser-icon-star-empty"}}});

    SliderCellStyle slider;
    // The knob table has both `mixed` and `highlighted` keys and no key for their union. Mixed
    // plus highlighted is then a tie, and either image is accepted.
    expectLookups([&](State s) { return slider.knobImage(s); },
                  {{with({plain, State::mixed, State::highlighted}),
                    {"tgui-slider-handle-down", "tgui-slider-handle-multi"}},
                   {with({plain, State::mixed}), {"tgui-slider-handle-multi"}},
                   {plain, {"tgui-slider-handle"}}});
    // The bar changes only with highlight. Without highlight it stays on the alley art.
    expectLookups([&](State s) { return slider.barImage(s); },
                  {{plain, {"tgui-slider-alley"}}, {State::highlighted, {"tgui-slider"}}});
    // Built once: the same image objects on every read.
    EXPECT_EQ(slider.knobImage(plain), slider.knobImage(plain));
}

// Checks the getters each constructor sets that the lookups above do not reach: fonts, insets and
// colours, compared by identity or by asset name.
TEST(StyleClasses, FontsColoursAndInsetsTheirConstructorsSet) {
    ButtonCellStyle button;
    EXPECT_EQ(button.font(), Styles::BaseStyles::mediumFont());
    EXPECT_EQ(button.backgroundColor(), NSColor::clear());
    EXPECT_EQ(button.titleEdgeInsets(), NSEdgeInsets{});

    CheckBoxCellStyle checkBox;
    // For check boxes, highlighted text reads as ordinary text and the highlight and selection
    // backgrounds match the text background. In effect, pressing or selecting a check box changes
    // only its image.
    EXPECT_EQ(checkBox.highlightedTextColor(), checkBox.textColor());
    EXPECT_EQ(checkBox.highlightedBackgroundColor(), checkBox.textBackgroundColor());
    EXPECT_EQ(checkBox.selectedBackgroundColor(), checkBox.textBackgroundColor());

    ComboBoxStyle combo;
    // `NSEdgeInsets` is listed as top, left, bottom, right, the same order `insetsText` prints
    // later.
    EXPECT_EQ(combo.alignmentRectInsets(), (NSEdgeInsets{3, 2, 3, 2}));
    EXPECT_EQ(combo.edgeInsets(), (NSEdgeInsets{3, 0, 2, 12}));
    EXPECT_EQ(combo.titleEdgeInsets(), (NSEdgeInsets{3, 7, 2, 0}));
    EXPECT_EQ(combo.selectedTextColor(), combo.textColor());

    PopUpButtonCellStyle popUp;
    EXPECT_EQ(popUp.edgeInsets(), (NSEdgeInsets{3, 0, 2, 12}));
    EXPECT_EQ(popUp.alignmentRectInsets(), (NSEdgeInsets{3, 2, 3, 2}));
    EXPECT_EQ(popUp.titleEdgeInsets(), NSEdgeInsets{});
    EXPECT_EQ(popUp.selectedTextColor(), popUp.textColor());
    StyledPopDownButtonCellStyle popDown;
    EXPECT_EQ(popDown.alignmentRectInsets(), (NSEdgeInsets{3, 2, 3, 2}));
    EXPECT_EQ(popDown.edgeInsets(), (NSEdgeInsets{3, 0, 2, 12}));
    EXPECT_EQ(popDown.titleEdgeInsets(), NSEdgeInsets{});
    ToolPopUpButtonCellStyle toolPopUp; // its own values, not the pop-up's
    EXPECT_EQ(toolPopUp.alignmentRectInsets(), NSEdgeInsets{});
    EXPECT_EQ(toolPopUp.edgeInsets(), (NSEdgeInsets{1, 1, 1, 1}));
    EXPECT_EQ(toolPopUp.titleEdgeInsets(), (NSEdgeInsets{0, 4, 0, 14}));
    EXPECT_EQ(toolPopUp.selectedTextColor(), toolPopUp.textColor());
    // This is a negative top inset paired with a positive bottom inset, both of size 1.
    EXPECT_EQ(ToolButtonCellStyle().imageEdgeInsets(), (NSEdgeInsets{-1, 0, 1, 0}));

    SegmentedCellStyle segmented;
    EXPECT_EQ(segmented.segmentPadding(), (NSEdgeInsets{0, 21, 0, 21}));
    EXPECT_EQ(segmented.font(), Styles::PropertiesTab::font());
    EXPECT_EQ(segmented.font()->pointSize(), 12);
    EXPECT_EQ(segmented.textColor()->name(), "Grey 70%");
    EXPECT_EQ(segmented.selectedTextColor()->name(), "Grey 85%");

    TableViewStyle table;
    EXPECT_EQ(table.rowBackgroundColor(), Styles::TableView::background());
    EXPECT_EQ(table.headerBackgroundColor()->name(), "Background/Darkest");
    EXPECT_EQ(table.textColor()->name(), "Grey 70%");
    // Selected beats disabled in the row rule, so a selected disabled row still gets the selected
    // background.
    EXPECT_EQ(table.rowBackgroundColor(State{State::selected, State::disabled}),
              table.selectedRowBackgroundColor());
    // Disabled alone does not change a row's background; it stays the resting one.
    EXPECT_EQ(table.rowBackgroundColor(State::disabled), table.rowBackgroundColor());

    TextFieldCellStyle field;
    EXPECT_EQ(field.padding(), (NSEdgeInsets{2, 6, 2, 6}));
    EXPECT_EQ(field.edgeInsets(), (NSEdgeInsets{2, 2, 2, 2}));
    EXPECT_EQ(field.invalidTextColor()->name(), "Error");
    EXPECT_EQ(field.highlightedTextColor(), Styles::TextInput::highlightedTextColor());
    EXPECT_EQ(field.placeholderTextColor()->name(), "Grey 50%");

    TextLabelCellStyle label;
    EXPECT_EQ(label.padding(), NSEdgeInsets{});
    EXPECT_EQ(label.textColor(), Styles::Label::nsTextColor());
    EXPECT_EQ(label.disabledTextColor()->name(), "Grey 30%");

    PopoverStyle popover;
    EXPECT_EQ(popover.padding(), (CGSize{10, 6}));
    EXPECT_EQ(popover.font(), Styles::BaseStyles::normalFont());
    EXPECT_EQ(popover.textColor()->name(), "Grey 85%");
    EXPECT_EQ(popover.backgroundColor()->name(), "Background/Normal");
    EXPECT_EQ(popover.appearanceName(), std::string(NSAppearanceName::darkAqua));
}

// Everything a style's constructor leaves behind, written out: its fonts (by the shared
// constant they are), colours (by asset, or clear), insets, background styles and the
// whole of each art table (state raw value: asset). A class's expectation starts from
// its superclass's, as its constructor starts from its superclass's.
using Described = std::map<std::string, std::string>;

// Names a font by which shared `BaseStyles` constant it is the same object as. A font that is only
// equal to one of them, without being the same object, comes out as "another font".
std::string fontName(const std::shared_ptr<NSFont>& font) {
    using namespace Styles::BaseStyles;
    // The table holds addresses of the references the getters return, so `*shared` below reads the
    // shared pointer itself rather than a copy taken earlier.
    const std::pair<const std::shared_ptr<NSFont>*, const char*> fonts[] = {
        {&normalFont(), "normal"},
        {&normalMonoFont(), "normalMono"},
        {&mediumFont(), "medium"},
        {&headerFont(), "header"},
        {&menuFont(), "menu"},
        {&titleFont(), "title"},
        {&largeTitleFont(), "largeTitle"}};
    // The first identical constant wins. If two constants were ever the same object, the earlier
    // name in the list would be reported.
    for (const auto& [shared, name] : fonts)
        if (*shared == font)
            return name;
    return "another font";
}

// Gives a colour's description: "none" for null, "clear" for the shared clear object (by
// identity), and otherwise its asset name.
std::string colourName(const std::shared_ptr<NSColor>& colour) {
    if (!colour)
        return "none";
    return colour == NSColor::clear() ? "clear" : colour->name();
}

// Prints insets as four whole numbers in top, left, bottom, right order. `static_cast<int>`
// truncates toward zero, so 2.7 prints as "2" and -1.5 as "-1".
std::string insetsText(const NSEdgeInsets& e) {
    auto n = [](CGFloat v) { return std::to_string(static_cast<int>(v)); };
    return n(e.top) + " " + n(e.left) + " " + n(e.bottom) + " " + n(e.right);
}

std::string tableText(const StateImages& images) {
    // Sorting by raw state value makes the text independent of the container's own order. For
    // example, {32: a, 1: b} prints as "1:b 32:a".
    std::map<std::int64_t, std::string> sorted;
    for (const auto& [state, art] : images)
        sorted[state.rawValue] = nameOf(art);
    std::string text;
    // The separator is added only after the first entry, so an empty table prints as "" and one
    // entry prints with no leading space.
    for (const auto& [raw, name] : sorted)
        text += (text.empty() ? "" : " ") + std::to_string(raw) + ":" + name;
    return text;
}

// Flattens every getter a `ControlStyle` has into string pairs, then adds the keys of each
// subclass it can be cast to. The casts are checked independently, so a class deriving from
// several of these, such as a check box from a button, gets each group of keys.
Described describe(const ControlStyle& s) {
    // The declarative cap insets use leading and trailing. They are printed in the leading and
    // trailing positions of the same four-number form as the AppKit insets.
    Described d = {
        {"appearanceName", s.appearanceName().value_or("none")},
        {"backgroundStyle", std::to_string(static_cast<int>(s.backgroundStyle()))},
        {"interiorBackgroundStyle", std::to_string(static_cast<int>(s.interiorBackgroundStyle()))},
        {"opaque", s.opaque() ? "yes" : "no"},
        {"backgroundColor", colourName(s.backgroundColor())},
        {"font", fontName(s.font())},
        {"selectedFont", fontName(s.selectedFont())},
        {"textColor", colourName(s.textColor())},
        {"textBackgroundColor", colourName(s.textBackgroundColor())},
        {"selectedTextColor", colourName(s.selectedTextColor())},
        {"selectedBackgroundColor", colourName(s.selectedBackgroundColor())},
        {"disabledTextColor", colourName(s.disabledTextColor())},
        {"disabledBackgroundColor", colourName(s.disabledBackgroundColor())},
        {"highlightedTextColor", colourName(s.highlightedTextColor())},
        {"highlightedBackgroundColor", colourName(s.highlightedBackgroundColor())},
        {"invalidTextColor", colourName(s.invalidTextColor())},
        {"invalidBackgroundColor", colourName(s.invalidBackgroundColor())},
        {"focusRingColor", colourName(s.focusRingColor())},
        {"invalidFocusRingColor", colourName(s.invalidFocusRingColor())},
        {"bezelImages", tableText(s.bezelImages())},
        {"bezelImageCapInsets", insetsText(s.bezelImageCapInsets())},
        {"bezelImageResizingMode", std::to_string(static_cast<int>(s.bezelImageResizingMode()))},
        {"alignmentRectInsets", insetsText(s.alignmentRectInsets())},
        {"edgeInsets", insetsText(s.edgeInsets())},
        {"swiftUIBezelImages", std::to_string(s.swiftUIBezelImages().size()) + " images"},
        {"swiftUIBezelImageCapInsets",
         insetsText({s.swiftUIBezelImageCapInsets().top, s.swiftUIBezelImageCapInsets().leading,
                     s.swiftUIBezelImageCapInsets().bottom,
                     s.swiftUIBezelImageCapInsets().trailing})},
        {"swiftUIBezelImageResizingMode",
         s.swiftUIBezelImageResizingMode() == SwiftUI::Image::ResizingMode::stretch ? "stretch"
                                                                                    : "tile"},
    };
    // `dynamic_cast` looks at the object's dynamic type, so a temporary passed as `const
    // ControlStyle&` still reveals its subclass here.
    if (auto b = dynamic_cast<const ButtonCellStyle*>(&s)) {
        d["imageEdgeInsets"] = insetsText(b->imageEdgeInsets());
        d["titleEdgeInsets"] = insetsText(b->titleEdgeInsets());
    }
    // Only check-box styles get "buttonImages", so a plain button's description has no such key.
    if (auto c = dynamic_cast<const CheckBoxCellStyle*>(&s))
        d["buttonImages"] = tableText(c->buttonImages());
    if (auto g = dynamic_cast<const SegmentedCellStyle*>(&s)) {
        d["segmentPadding"] = insetsText(g->segmentPadding());
        d["segmentMargin"] = insetsText(g->segmentMargin());
    }
    if (auto t = dynamic_cast<const TableViewStyle*>(&s)) {
        d["rowBackgroundColor"] = colourName(t->rowBackgroundColor());
        d["selectedRowBackgroundColor"] = colourName(t->selectedRowBackgroundColor());
        d["headerBackgroundColor"] = colourName(t->headerBackgroundColor());
    }
    if (auto f = dynamic_cast<const TextFieldCellStyle*>(&s)) {
        d["placeholderTextColor"] = colourName(f->placeholderTextColor());
        d["placeholderBackground"] = colourName(f->placeholderBackground());
        d["padding"] = insetsText(f->padding());
    }
    return d;
}

// Takes `base` by value, overwrites or adds each changed key, and returns the copy. The caller's
// map is never altered, so one expectation can serve as the base of several others.
Described with(Described base, const Described& changes) {
    for (const auto& [key, value] : changes)
        base[key] = value;
    return base;
}

// Compares each class's full description against an expectation built by layering changes on its
// superclass's expectation. Any key that differs, is missing or is extra fails.
TEST(StyleClasses, EveryValueEachConstructorLeavesBehind) {
    // "1" and "0" are the integer values of the enums, as `describe` prints them.
    const Described control = {
        {"appearanceName", std::string(NSAppearanceName::darkAqua)},
        {"backgroundStyle", "1"},
        {"interiorBackgroundStyle", "1"},
        {"opaque", "no"},
        {"backgroundColor", "Background/Normal"},
        {"font", "normal"},
        {"selectedFont", "normal"},
        {"textColor", "Grey 85%"},
        {"textBackgroundColor", "clear"},
        {"selectedTextColor", "Grey 100%"},
        {"selectedBackgroundColor", "Highlight/System"},
        {"disabledTextColor", "Grey 40%"},
        {"disabledBackgroundColor", "clear"},
        {"highlightedTextColor", "Grey 50%"},
        {"highlightedBackgroundColor", "clear"},
        {"invalidTextColor", "Grey 100%"},
        {"invalidBackgroundColor", "Error"},
        {"focusRingColor", "Highlight/System"},
        {"invalidFocusRingColor", "Error"},
        {"bezelImages", ""},
        {"bezelImageCapInsets", "0 0 0 0"},
        {"bezelImageResizingMode", "0"},
        {"alignmentRectInsets", "0 0 0 0"},
        {"edgeInsets", "0 0 0 0"},
        // Nothing in the library draws declaratively from a style's art.
        {"swiftUIBezelImages", "0 images"},
        {"swiftUIBezelImageCapInsets", "0 0 0 0"},
        {"swiftUIBezelImageResizingMode", "stretch"},
    };
    // Table keys are raw state values. Here 1 is the default, 8 is highlighted and 32 is on.
    const Described button =
        with(control, {{"backgroundColor", "clear"},
                       {"font", "medium"},
                       {"bezelImages", "1:tgui-button 8:tgui-button-down 32:tgui-button-selected"},
                       {"imageEdgeInsets", "0 0 0 0"},
                       {"titleEdgeInsets", "0 0 0 0"}});
    // 4 is selected, 36 is selected plus on, 40 is highlighted plus on, 64 is mixed, and 68 and 72
    // are mixed with selected or highlighted. Selection and highlight share the down art.
    const Described checkBox =
        with(button, {{"highlightedTextColor", "Grey 85%"},
                      {"highlightedBackgroundColor", "clear"},
                      {"selectedBackgroundColor", "clear"},
                      {"buttonImages", "1:tgui-checkbox 4:tgui-checkbox-down 8:tgui-checkbox-down "
                                       "32:tgui-checkbox-on 36:tgui-checkbox-on-down "
                                       "40:tgui-checkbox-on-down 64:tgui-checkbox-mixed "
                                       "68:tgui-checkbox-mixed-down 72:tgui-checkbox-mixed-down"}});
    // The buttons that open a menu: an arrow at the right end of their art.
    const Described opensAMenu = with(button, {{"alignmentRectInsets", "3 2 3 2"},
                                               {"edgeInsets", "3 0 2 12"},
                                               {"selectedTextColor", "Grey 85%"}});
    // Pop-up cap insets set only left and right, so only the horizontal ends of the art are kept
    // from stretching.
    const Described popUp = with(opensAMenu, {{"bezelImages", "1:tgui-popup 8:tgui-popup-down"},
                                              {"bezelImageCapInsets", "0 8 0 22"}});
    // Rows and the table background are built from the same asset, "Background/Darker".
    const Described table = with(control, {{"backgroundColor", "Background/Darker"},
                                           {"textColor", "Grey 70%"},
                                           {"rowBackgroundColor", "Background/Darker"},
                                           {"selectedRowBackgroundColor", "Highlight/System"},
                                           {"headerBackgroundColor", "Background/Darkest"}});
    // 16 is focused, 128 invalid, and 144 focused plus invalid. The union is keyed so that error
    // beats focus exactly, instead of through a tie.
    const char* fieldArt = "1:tgui-textfield 16:tgui-textfield-focus 128:tgui-textfield-error "
                           "144:tgui-textfield-error";
    // Text fields set alignment-rect and edge insets to the same value, and add padding and
    // placeholder keys that only field styles describe.
    const Described field = with(control, {{"highlightedTextColor", "Grey 100%"},
                                           {"invalidTextColor", "Error"},
                                           {"alignmentRectInsets", "2 2 2 2"},
                                           {"edgeInsets", "2 2 2 2"},
                                           {"bezelImages", fieldArt},
                                           {"placeholderTextColor", "Grey 50%"},
                                           {"placeholderBackground", "clear"},
                                           {"padding", "2 6 2 6"}});

    // One row per class: a label for the trace, a deferred description and the expected map.
    struct Case {
        const char* what;
        std::function<Described()> actual;
        Described expected;
    };
    // Wraps a factory so the style is constructed only when the case runs, inside its trace. The
    // temporary lives until `describe` returns.
    auto of = [](auto make) { return [make] { return describe(make()); }; };
    // Each row's expectation is either a layer above or the same map as its superclass's. Rows
    // that repeat a base map unchanged, such as the slider's or the outline view's, assert that
    // the constructor leaves nothing different behind.
    const Case cases[] = {
        {"ControlStyle", of([] { return ControlStyle(); }), control},
        {"ButtonCellStyle", of([] { return ButtonCellStyle(); }), button},
        {"BackButtonCellStyle", of([] { return BackButtonCellStyle(); }),
         with(button, {{"bezelImages", "1:organiser-navbar-back 8:organiser-navbar-back-down "
                                       "32:organiser-navbar-back-down"}})},
        {"CheckBoxCellStyle", of([] { return CheckBoxCellStyle(); }), checkBox},
        {"FavouriteCheckBoxCellStyle", of([] { return FavouriteCheckBoxCellStyle(); }),
         with(checkBox, {{"buttonImages", "1:organiser-icon-star-empty 32:organiser-icon-star"}})},
        {"ComboBoxStyle", of([] { return ComboBoxStyle(); }),
         with(opensAMenu, {{"titleEdgeInsets", "3 7 2 0"}})},
        {"CornerButtonCellStyle", of([] { return CornerButtonCellStyle(); }), button},
        {"PopUpButtonCellStyle", of([] { return PopUpButtonCellStyle(); }), popUp},
        {"StyledPopDownButtonCellStyle", of([] { return StyledPopDownButtonCellStyle(); }),
         with(popUp, {{"bezelImages", "1:tgui-popdown 8:tgui-popdown-down"}})},
        {"ToolPopUpButtonCellStyle", of([] { return ToolPopUpButtonCellStyle(); }),
         with(popUp, {{"alignmentRectInsets", "0 0 0 0"},
                      {"edgeInsets", "1 1 1 1"},
                      {"titleEdgeInsets", "0 4 0 14"},
                      {"bezelImages", "1:tgui-popup-tool 8:tgui-popup-tool-down"},
                      {"bezelImageCapInsets", "0 8 0 16"}})},
        {"ToolButtonCellStyle", of([] { return ToolButtonCellStyle(); }),
         with(button, {{"imageEdgeInsets", "-1 0 1 0"},
                       {"bezelImages", "1:corner-tool-background 8:corner-tool-background-down "
                                       "32:corner-tool-background-selected"}})},
        {"SegmentedCellStyle", of([] { return SegmentedCellStyle(); }),
         with(control, {{"font", "header"},
                        {"textColor", "Grey 70%"},
                        {"selectedTextColor", "Grey 85%"},
                        {"highlightedTextColor", "Grey 50%"},
                        {"backgroundColor", "clear"},
                        {"bezelImages",
                         "1:tgui-window-tab 4:tgui-window-tab-selected 8:tgui-window-tab-down"},
                        {"segmentPadding", "0 21 0 21"},
                        {"segmentMargin", "0 0 0 0"}})},
        {"SliderCellStyle", of([] { return SliderCellStyle(); }), control},
        {"TableViewStyle", of([] { return TableViewStyle(); }), table},
        {"OutlineViewStyle", of([] { return OutlineViewStyle(); }), table},
        {"TextFieldCellStyle", of([] { return TextFieldCellStyle(); }), field},
        {"HeaderTextFieldStyle", of([] { return HeaderTextFieldStyle(); }),
         with(field, {{"bezelImages", "1:tgui-textfield-tableheader 16:tgui-textfield-focus "
                                      "128:tgui-textfield-error 144:tgui-textfield-error"}})},
        {"SearchFieldCellStyle", of([] { return SearchFieldCellStyle(); }),
         with(field, {{"bezelImages", "1:tgui-searchfield 16:tgui-searchfield-focus"}})},
        {"TableRowLabelCellStyle", of([] { return TableRowLabelCellStyle(); }), field},
        {"TableGroupLabelCellStyle", of([] { return TableGroupLabelCellStyle(); }), field},
        {"TextLabelCellStyle", of([] { return TextLabelCellStyle(); }),
         with(field, {{"textColor", "Grey 60%"},
                      {"disabledTextColor", "Grey 30%"},
                      {"padding", "0 0 0 0"},
                      {"bezelImages", ""}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The description is built once per case, so every key is checked against the same object.
        const Described actual = c.actual();
        // Looping over the expected keys reports a key the class fails to describe as "missing",
        // not as an empty value.
        for (const auto& [key, value] : c.expected) {
            auto found = actual.find(key);
            EXPECT_EQ(found == actual.end() ? "missing" : found->second, value) << key;
        }
        // The size check catches keys the actual description has but the expectation lacks, which
        // the loop above cannot see.
        EXPECT_EQ(actual.size(), c.expected.size());
    }

    // The slider's tables are its own, read through its two getters.
    const SliderCellStyle slider;
    // One state's expected bar and knob art.
    struct Art {
        std::int64_t raw;
        const char *bar, *knob;
    };
    // Raw 4, which is selected, has no key in either table, so both lookups fall back to the
    // default art.
    const Art art[] = {{1, "tgui-slider-alley", "tgui-slider-handle"},
                       {8, "tgui-slider", "tgui-slider-handle-down"},
                       {64, "tgui-slider-alley", "tgui-slider-handle-multi"},
                       {4, "tgui-slider-alley", "tgui-slider-handle"}};
    // These tables never appear in `describe`, so they are checked here through the two getters
    // with bare raw states.
    for (const auto& a : art) {
        SCOPED_TRACE(a.raw);
        EXPECT_EQ(nameOf(slider.barImage(State(a.raw))), a.bar);
        EXPECT_EQ(nameOf(slider.knobImage(State(a.raw))), a.knob);
    }
}

// Styled cells as the controls declare them.
struct ButtonLikeCell : NSCell, StyledControl<ButtonLikeCell, ButtonCellStyle>, Selectable {
    bool selected = false;
    // Overrides the selection hook the styled control reads, so the test can set the selected bit
    // directly.
    bool isSelected() const override { return selected; }
    void setSelected(bool s) override { selected = s; }
};
// Declares only the style type. State comes from the cell's own highlight and state settings.
struct SliderLikeCell : NSCell, StyledControl<SliderLikeCell, SliderCellStyle> {};
struct CheckLikeCell : NSCell, StyledControl<CheckLikeCell, CheckBoxCellStyle> {};
// The row overrides `controlState` outright, so the test sets its state as a plain value.
struct RowLikeView : NSView, StyledControl<RowLikeView, TableViewStyle> {
    StyledControlState state = State::default_;
    // Returns whatever the test stored, bypassing any state the view would otherwise work out.
    StyledControlState controlState() const override { return state; }
};
// Counts calls to `AdjustingCell::makeStyle`. It is shared by the whole test binary.
int adjustedStyles = 0;
// Supplies its own `makeStyle`, so its class style differs from a plain button cell's. It differs
// in the title insets set below.
struct AdjustingCell : NSCell, StyledControl<AdjustingCell, ButtonCellStyle> {
    // A test below expects this to run once no matter how often the class style is asked for.
    static std::shared_ptr<ButtonCellStyle> makeStyle() {
        ++adjustedStyles;
        auto style = std::make_shared<ButtonCellStyle>();
        style->setTitleEdgeInsets({4, 0, 6, 0});
        return style;
    }
};

// WCAG's contrast ratio of two opaque sRGB colours: (L1 + 0.05) / (L2 + 0.05) of their
// relative luminances, the lighter over the darker.
double contrast(const std::shared_ptr<NSColor>& a, const std::shared_ptr<NSColor>& b) {
    // Relative luminance from the red, green and blue channels; alpha is not read.
    auto luminance = [](const std::shared_ptr<NSColor>& c) {
        auto linear = [](double v) {
            // The sRGB transfer curve undoes gamma: values up to 0.04045 are scaled linearly, and
            // higher values go through the 2.4 power law. For example, 1.0 maps to 1.0 and 0.04
            // maps to about 0.0031.
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        const auto rgba = c->cgColor().rgba();
        // The weights 0.2126, 0.7152 and 0.0722 sum to 1, so white has luminance 1 and black has
        // luminance 0.
        return 0.2126 * linear(rgba.r) + 0.7152 * linear(rgba.g) + 0.0722 * linear(rgba.b);
    };
    const double la = luminance(a), lb = luminance(b);
    // Ordering the two luminances makes the argument order irrelevant. White against black gives
    // (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each pair of text and background that the palette puts together must reach at least 4.5 to 1.
TEST(Palette, SelectedTextReadsOnItsSelectionAtFourAndAHalfToOne) {
    const TableViewStyle table;
    const TextFieldCellStyle field;
    const SearchFieldCellStyle search;
    struct Case {
        const char* what;
        std::shared_ptr<NSColor> text, background;
    };
    // Some rows take the colour from the style and others straight from shared constants. The
    // label colours that are not part of `TableViewStyle` are still checked against its selected
    // row background.
    const Case cases[] = {
        {"a selected row", table.selectedTextColor(), table.selectedRowBackgroundColor()},
        {"a selected row's label", Styles::TableRow::selectedTextColor(),
         table.selectedRowBackgroundColor()},
        {"a selected group row's label", Styles::TableGroupRow::selectedTextColor(),
         table.selectedRowBackgroundColor()},
        {"text selected in a field", field.selectedTextColor(), field.selectedBackgroundColor()},
        {"text selected in a search field", search.selectedTextColor(),
         search.selectedBackgroundColor()},
        {"a control's selection", Styles::Control::selectedTextColor(),
         Styles::Control::selectedBackground()},
        {"a row at rest", table.textColor(), table.rowBackgroundColor()},
        {"a field's text", field.textColor(), TideglassResources::nsColor("Background/Darkest")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // `EXPECT_GE` lets a failing pair report its ratio while the remaining pairs are still
        // checked.
        EXPECT_GE(contrast(c.text, c.background), 4.5);
    }
}

// Checks that each class's shared style is made once, on first use. Every cell of a class reads
// that one object, so a change to it shows on all of them.
TEST(SharedStyles, OneStylePerClassMadeOnFirstUse) {
    // Repeated calls return the same shared pointer, not a fresh style.
    const auto first = ButtonLikeCell::classStyle();
    EXPECT_EQ(ButtonLikeCell::classStyle(), first);
    // Two cell classes with the same style type still get separate style objects.
    EXPECT_NE(ButtonLikeCell::classStyle().get(), AdjustingCell::classStyle().get());
    // `AdjustingCell`'s class style is the one its `makeStyle` built.
    EXPECT_EQ(AdjustingCell::classStyle()->titleEdgeInsets(), (NSEdgeInsets{4, 0, 6, 0}));
    // Asks again so that, if `makeStyle` ran on every call, the counter would pass 1.
    AdjustingCell::classStyle();
    // The style is cached for the whole process, so this holds whatever order the tests run in.
    EXPECT_EQ(adjustedStyles, 1);

    // A change to the shared style shows on every cell of the class.
    auto a = make<ButtonLikeCell>(), b = make<ButtonLikeCell>();
    auto grey = NSColor::white(0.3);
    // The shared style outlives this test, so its colour is saved and restored afterwards, leaving
    // later tests the original.
    const auto saved = ButtonLikeCell::classStyle()->textColor();
    // The cells are made before the change and still see it, because they read the class style
    // when asked rather than keeping their own copy.
    ButtonLikeCell::classStyle()->setTextColor(grey);
    EXPECT_EQ(a->styleTextColor(), grey);
    EXPECT_EQ(b->styleTextColor(), grey);
    // `EXPECT_EQ` does not abort, so this restore runs even if an expectation above fails.
    ButtonLikeCell::classStyle()->setTextColor(saved);
}

// Walks one cell through states, checking that each `style...` getter applies the class style's
// per-state rules to the cell's current state.
TEST(SharedStyles, GettersAnswerForTheCurrentControlState) {
    auto cell = make<ButtonLikeCell>();
    const auto style = ButtonLikeCell::classStyle();
    EXPECT_EQ(cell->controlState(), State::default_);
    EXPECT_EQ(nameOf(cell->styleBezelImage()), "tgui-button");
    // Setting the cell state to on adds the on bit (raw 32). The bezel then matches the
    // selected-art key, and the text rule gives highlighted text.
    cell->setState(NSCell::StateValue::on);
    EXPECT_EQ(nameOf(cell->styleBezelImage()), "tgui-button-selected");
    EXPECT_EQ(cell->styleTextColor(), style->highlightedTextColor());
    cell->setEnabled(false);
    // Disabled outranks on in the text rule.
    EXPECT_EQ(cell->styleTextColor(), style->disabledTextColor());
    // Sets the field the `Selectable` override reports, which adds the selected bit to the state.
    cell->selected = true;
    // 1 + 2 + 4 + 32 is default, disabled, selected and on: the raw values the art tables use for
    // these options.
    EXPECT_EQ(cell->controlState().rawValue, 1 + 2 + 4 + 32);
    // For backgrounds, on outranks both selected and disabled, so the highlighted background wins.
    EXPECT_EQ(cell->styleTextBackgroundColor(), style->highlightedBackgroundColor());
    EXPECT_EQ(cell->styleFocusRingColor(), style->focusRingColor());

    auto slider = make<SliderLikeCell>();
    // Highlight selects the down knob and swaps the bar from the alley art to "tgui-slider".
    slider->setHighlighted(true);
    EXPECT_EQ(nameOf(slider->styleKnobImage()), "tgui-slider-handle-down");
    EXPECT_EQ(nameOf(slider->styleBarImage()), "tgui-slider");

    auto check = make<CheckLikeCell>();
    // Mixed state is allowed first, so that the mixed state set next is the one the expected art
    // needs.
    check->setAllowsMixedState(true);
    check->setState(NSCell::StateValue::mixed);
    EXPECT_EQ(nameOf(check->styleImage()), "tgui-checkbox-mixed");

    // A row's background reads from its class style and depends only on the state its override
    // returns.
    auto row = make<RowLikeView>();
    EXPECT_EQ(row->rowBackgroundColor(), RowLikeView::classStyle()->rowBackgroundColor());
    // Adding selected switches the row background to the selected one.
    row->state = State{State::default_, State::selected};
    EXPECT_EQ(row->rowBackgroundColor(), RowLikeView::classStyle()->selectedRowBackgroundColor());
}

} // namespace
