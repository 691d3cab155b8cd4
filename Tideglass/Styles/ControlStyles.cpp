/*
 * Each control's style is built by overwriting inherited defaults through setters in its
 * constructor: fonts and colours from the shared Styles constants, insets, and state-keyed art
 * tables loaded by name. The slider style instead fills its bar and knob tables lazily on first
 * use. Every table is read back through findImage, so the art a compound state shows depends on
 * which keys its table holds.
 */
#include "Styles/ControlStyles.h"

#include "AppKit/NSColor.h"
#include "Styles/Styles.h"
#include "Styles/TideglassResources.h"

namespace Tideglass {

namespace {
using State = StyledControlState;

std::shared_ptr<NSImage> art(std::string_view name) {
    return TideglassResources::nsImage(name);
}
} // namespace

ButtonCellStyle::ButtonCellStyle() {
    setBackgroundColor(NSColor::clear());
    setFont(Styles::BaseStyles::mediumFont());
    // All keys here hold a single option, so a state holding both on and highlighted ties at one
    // option each, and the key met first in the table's iteration wins.
    setBezelImages({{State::default_, art("tgui-button")},
                    {State::on, art("tgui-button-selected")},
                    {State::highlighted, art("tgui-button-down")}});
}

BackButtonCellStyle::BackButtonCellStyle() {
    setBezelImages({{State::default_, art("organiser-navbar-back")},
                    {State::on, art("organiser-navbar-back-down")},
                    {State::highlighted, art("organiser-navbar-back-down")}});
}

CheckBoxCellStyle::CheckBoxCellStyle() {
    // Copies the current text and background colours into the pressed and selected slots, so
    // pressing or selecting leaves a check box's title unchanged. A later setTextColor is not
    // carried over.
    setHighlightedTextColor(textColor());
    setHighlightedBackgroundColor(textBackgroundColor());
    setSelectedBackgroundColor(textBackgroundColor());
    // A selected check box shows the pressed art.
    setButtonImages({{State::default_, art("tgui-checkbox")},
                     {State::on, art("tgui-checkbox-on")},
                     {State::mixed, art("tgui-checkbox-mixed")},
                     {State::highlighted, art("tgui-checkbox-down")},
                     {State{State::on, State::highlighted}, art("tgui-checkbox-on-down")},
                     {State{State::mixed, State::highlighted}, art("tgui-checkbox-mixed-down")},
                     {State::selected, art("tgui-checkbox-down")},
                     {State{State::on, State::selected}, art("tgui-checkbox-on-down")},
                     {State{State::mixed, State::selected}, art("tgui-checkbox-mixed-down")}});
}

std::shared_ptr<NSImage> CheckBoxCellStyle::image(StyledControlState state) const {
    // Reads buttonImages, not bezelImages. For {on, selected, focused}, the key {on, selected} has
    // two options and beats on or selected alone, giving the on-down art.
    return findImage(state, buttonImages());
}

FavouriteCheckBoxCellStyle::FavouriteCheckBoxCellStyle() {
    // Replaces the whole table. Any state holding on shows the filled star, while mixed or pressed
    // alone has no key of its own and ends at the empty star.
    setButtonImages({{State::default_, art("organiser-icon-star-empty")},
                     {State::on, art("organiser-icon-star")}});
}

namespace {
// What the buttons that open a menu share: the insets of their art (an arrow at the
// right end), and a selected title in the plain text colour.
void opensAMenu(ButtonCellStyle& style) {
    style.setAlignmentRectInsets({3, 2, 3, 2});
    style.setEdgeInsets({3, 0, 2, 12});
    style.setSelectedTextColor(style.textColor());
}

// Art for the plain and the pressed states.
StateImages plainAndPressed(std::string_view plain, std::string_view pressed) {
    // There is no on or selected key, so those states fall to the plain art.
    return {{State::default_, art(plain)}, {State::highlighted, art(pressed)}};
}
} // namespace

ComboBoxStyle::ComboBoxStyle() {
    opensAMenu(*this);
    setTitleEdgeInsets({3, 7, 2, 0});
}

PopUpButtonCellStyle::PopUpButtonCellStyle() {
    opensAMenu(*this);
    // The caps keep 8 points on the left and 22 on the right. Drawn 120 points wide, only the
    // middle 90 points are resized.
    setBezelImages(plainAndPressed("tgui-popup", "tgui-popup-down"));
    // Drawn wider than the art, the key's rounded ends and the arrows keep their shape.
    setBezelImageCapInsets({0, 8, 0, 22});
}

ToolPopUpButtonCellStyle::ToolPopUpButtonCellStyle() {
    // Does not use opensAMenu; it uses zero alignment insets and a one-point edge all round, with
    // a right cap of 16 rather than 22.
    setAlignmentRectInsets({});
    setEdgeInsets({1, 1, 1, 1});
    setTitleEdgeInsets({0, 4, 0, 14});
    setSelectedTextColor(textColor());
    setBezelImages(plainAndPressed("tgui-popup-tool", "tgui-popup-tool-down"));
    setBezelImageCapInsets({0, 8, 0, 16});
}

StyledPopDownButtonCellStyle::StyledPopDownButtonCellStyle() {
    opensAMenu(*this);
    setBezelImages(plainAndPressed("tgui-popdown", "tgui-popdown-down"));
    setBezelImageCapInsets({0, 8, 0, 22});
}

ToolButtonCellStyle::ToolButtonCellStyle() {
    setImageEdgeInsets({-1, 0, 1, 0}); // the image sits one point higher
    setBezelImages({{State::default_, art("corner-tool-background")},
                    {State::on, art("corner-tool-background-selected")},
                    {State::highlighted, art("corner-tool-background-down")}});
}

SegmentedCellStyle::SegmentedCellStyle() {
    setFont(Styles::PropertiesTab::font());
    setTextColor(Styles::PropertiesTab::textColor());
    setSelectedTextColor(Styles::PropertiesTab::selectedTextColor());
    setHighlightedTextColor(Styles::PropertiesTab::highlightedTextColor());
    setBackgroundColor(NSColor::clear());
    // Tabs key their chosen face on selected, not on. {selected, highlighted} ties, so it takes
    // whichever key the search meets first.
    setBezelImages({{State::default_, art("tgui-window-tab")},
                    {State::selected, art("tgui-window-tab-selected")},
                    {State::highlighted, art("tgui-window-tab-down")}});
}

const StateImages& SliderCellStyle::barImages() const {
    // The first call builds and caches the table, so each style loads this art once, and the
    // returned reference lives as long as the style.
    if (!barImages_)
        barImages_ = StateImages{{State::default_, art("tgui-slider-alley")},
                                 {State::highlighted, art("tgui-slider")}};
    return *barImages_;
}

const StateImages& SliderCellStyle::knobImages() const {
    // Cached the same way. A state holding both mixed and highlighted ties at one option each, so
    // the multi or the pressed knob shows depending on iteration order.
    if (!knobImages_)
        knobImages_ = StateImages{{State::default_, art("tgui-slider-handle")},
                                  {State::highlighted, art("tgui-slider-handle-down")},
                                  {State::mixed, art("tgui-slider-handle-multi")}};
    return *knobImages_;
}

std::shared_ptr<NSImage> SliderCellStyle::barImage(StyledControlState state) const {
    return findImage(state, barImages());
}

std::shared_ptr<NSImage> SliderCellStyle::knobImage(StyledControlState state) const {
    return findImage(state, knobImages());
}

TableViewStyle::TableViewStyle() {
    // Tables, outlines and their scroll views stand a step darker than the page.
    setBackgroundColor(rowBackgroundColor());
    setTextColor(Styles::TableRow::textColor());
    setSelectedTextColor(Styles::TableRow::selectedTextColor());
}

std::shared_ptr<NSColor> TableViewStyle::rowBackgroundColor(StyledControlState state) const {
    return state.contains(State::selected) ? selectedRowBackgroundColor() : rowBackgroundColor();
}

namespace {
// The text field's art: plain, focused, and the error face when invalid (focused or not).
StateImages fieldBezel(std::string_view plain) {
    // The two-option {focused, invalid} key outranks focused alone, so a focused invalid field
    // shows the error face, as does {focused, invalid, disabled}.
    return {{State::default_, art(plain)},
            {State{State::focused, State::invalid}, art("tgui-textfield-error")},
            {State::focused, art("tgui-textfield-focus")},
            {State::invalid, art("tgui-textfield-error")}};
}
} // namespace

TextFieldCellStyle::TextFieldCellStyle() {
    using namespace Styles;
    setFont(TextInput::font());
    setTextColor(TextInput::textColor());
    setTextBackgroundColor(TextInput::background());
    setSelectedTextColor(TextInput::selectedTextColor());
    setSelectedBackgroundColor(TideglassResources::nsColor("Highlight/System"));
    setDisabledTextColor(TextInput::disabledTextColor());
    setDisabledBackgroundColor(TextInput::disabledBackground());
    setHighlightedTextColor(TextInput::highlightedTextColor());
    setHighlightedBackgroundColor(TextInput::highlightedBackground());
    setInvalidTextColor(TextInput::errorTextColor());
    setInvalidBackgroundColor(TextInput::errorBackground());
    setAlignmentRectInsets({2, 2, 2, 2});
    setEdgeInsets({2, 2, 2, 2});
    setBezelImages(fieldBezel("tgui-textfield"));
}

HeaderTextFieldStyle::HeaderTextFieldStyle() {
    // Only the plain art differs from the text field; fieldBezel adds the same focus and error
    // keys.
    setBezelImages(fieldBezel("tgui-textfield-tableheader"));
}

SearchFieldCellStyle::SearchFieldCellStyle() {
    // There is no invalid key, so an invalid search field shows the focused art when focused and
    // the plain art otherwise.
    setBezelImages({{State::default_, art("tgui-searchfield")},
                    {State::focused, art("tgui-searchfield-focus")}});
}

TextLabelCellStyle::TextLabelCellStyle() {
    setFont(Styles::Label::font());
    setTextColor(Styles::Label::nsTextColor());
    setDisabledTextColor(Styles::Label::disabledTextColor());
    setBezelImageCapInsets({});
    setPadding({});
    // With an empty table, findImage finds nothing and returns null for every state.
    setBezelImages({});
}

} // namespace Tideglass
