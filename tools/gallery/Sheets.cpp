/*
 * Builds four sheets of the plug-in framework's declarative controls (buttons, styles, header,
 * dials) and registers them as one family, marked as not library, so they are drawn to the PNG
 * sheets but never shown live on the interactive page. Each cell's view closure makes a new
 * parameter holding the value the cell shows and binds the control to it, so no two cells, and no
 * two drawings of one cell, share a value. Cells whose state needs events carry a pose that runs
 * on the control harness: `pressed` and `grabbedDial` hold the mouse down, and `typing` clicks a
 * value text and types. The sheets are built only when the registration's closure runs.
 */
#include "Sheets.h"

#include "ChaosDial.h"
#include "LargeDialBlue.h"
#include "LargeDialOrange.h"
#include "LargeDialRed.h"
#include "LargeDialYellow.h"
#include "TestSupport/ControlHarness.h"
#include "Views/ButtonStyles.h"
#include "Views/Buttons.h"
#include "Views/OrreryResources.h"
#include "Views/PluginHeaderView.h"

using namespace Orrery;
using namespace OrreryDials;
using namespace OrreryLargeDial;
using namespace OrreryLargeDialRed;
using namespace OrreryLargeDialYellow;
using namespace OrreryLargeDialOrange;
using namespace OrreryLargeDialBlue;
using namespace OrreryChaosDial;
using namespace Tideglass;
using namespace Tideglass::Testing;

namespace Gallery {

using namespace SwiftUI;

namespace {

using Unit = AudioUnitParameterUnit;

// Every control here reads its value through a constant binding to a parameter made for its cell
// alone, so nothing outside the cell can change what it shows.
ParameterBinding bound(std::shared_ptr<AudioParameter> p) {
    return ParameterBinding::constant(std::move(p));
}

// An indexed parameter over four model names, range 0 to 3. The toggle buttons below compare it
// with the index they are given; as the captions show, model(2) with index 2 is "on" and model(0)
// with index 2 is "off".
ParameterBinding model(float value) {
    return bound(AudioParameter::create(7, "model", "Model", Unit::indexed, {0, 3}, value,
                                        ValueIncrement::linear(),
                                        std::vector<std::string>{"bbd1", "bbd2", "pt1", "pt2"}));
}

// A boolean parameter in 0 to 1 that the narrow toggles, arrows, toggle and hold buttons share;
// `name` is its display name.
ParameterBinding onOff(float value, const char* name = "Sync") {
    return bound(AudioParameter::create(11, "onOff", name, Unit::boolean, {0, 1}, value));
}

// Holds the mouse down in the middle of the cell.
void pressed(ControlHarness& h) {
    // The point comes from the harness window's content size, so it is the middle of whatever size
    // the cell has. For a 100 by 72 button cell it is (50, 36).
    CGSize size = h.window->contentSize();
    h.press({size.width / 2, size.height / 2});
}

// Holds the mouse down on the top edge of a dial (above its label).
void grabbedDial(ControlHarness& h) {
    // After the press, the drag moves the held mouse 8 points down, so the dial is mid-drag and
    // not only pressed. In a 112-wide dial cell both points are at x 56.
    CGSize size = h.window->contentSize();
    h.press({size.width / 2, 8});
    h.drag({size.width / 2, 16});
}

// Clicks the value text of a label and types into it.
std::function<void(ControlHarness&)> typing(std::string text) {
    // The text is captured by value because the pose runs later, when the harness sets up the
    // cell.
    return [text](ControlHarness& h) {
        auto runs = h.texts();
        // With no text runs there is nothing to click, and the cell is drawn as it comes.
        if (runs.empty())
            return;
        const auto& value = runs.back();
        h.click({value.rect.midX(), value.rect.midY()});
        h.type(text);
    };
}

// The fields follow GalleryCell's order: caption, view, size, pose. `control` stays empty, so
// every cell made here shows declarative views.
GalleryCell cell(std::string caption, std::function<AnyView()> view, CGSize size,
                 std::function<void(ControlHarness&)> pose = nullptr) {
    return {std::move(caption), std::move(view), size, std::move(pose)};
}

GallerySheet buttons() {
    const CGSize size{100, 72};
    // Six columns. All cells are pushed in order onto `c`, which refers to the sheet's own cell
    // vector.
    GallerySheet sheet{"buttons", 6, {}};
    auto& c = sheet.cells;
    const std::pair<ChaosButtonColor, const char*> colours[] = {
        {ChaosButtonColor::yellow, "yellow"},
        {ChaosButtonColor::blue, "blue"},
        {ChaosButtonColor::red, "red"},
        {ChaosButtonColor::white, "white"}};
    // Each colour gets a cell with model(1) against index 1, so all four show their "on" face.
    for (auto [colour, name] : colours)
        c.push_back(cell(
            std::string("chaos toggle ") + name,
            [colour] { return AnyView(ChaosToggleButton(model(1), 1, colour)); }, size));
    c.push_back(cell(
        "chaos toggle off",
        [] { return AnyView(ChaosToggleButton(model(0), 2, ChaosButtonColor::red)); }, size));
    c.push_back(cell(
        "chaos toggle off pressed",
        [] { return AnyView(ChaosToggleButton(model(0), 2, ChaosButtonColor::red)); }, size,
        pressed));
    c.push_back(cell(
        "chaos toggle on pressed",
        [] { return AnyView(ChaosToggleButton(model(2), 2, ChaosButtonColor::red)); }, size,
        pressed));
    c.push_back(cell(
        "narrow off", [] { return AnyView(ChaosToggleButtonNarrow(onOff(0), "L")); }, size));
    c.push_back(cell(
        "narrow on", [] { return AnyView(ChaosToggleButtonNarrow(onOff(1), "L")); }, size));
    c.push_back(cell(
        "narrow on pressed", [] { return AnyView(ChaosToggleButtonNarrow(onOff(1), "L")); }, size,
        pressed));
    c.push_back(cell(
        "arrow left", [] { return AnyView(LeftRightArrowButton(onOff(1), 1)); }, size));
    c.push_back(cell(
        "arrow right", [] { return AnyView(LeftRightArrowButton(onOff(0), 1)); }, size));
    c.push_back(cell(
        "arrow pressed", [] { return AnyView(LeftRightArrowButton(onOff(0), 1)); }, size, pressed));
    // Both styles get the same four cells, with their captions prefixed by the style's name.
    for (auto style : {ToggleButtonStyle::modern, ToggleButtonStyle::retro}) {
        const std::string prefix = style == ToggleButtonStyle::modern ? "modern " : "retro ";
        // `make` returns a fresh closure for each value, so each cell builds its own button and
        // its own parameter when it is drawn.
        auto make = [style](float value) {
            return [style, value] {
                return AnyView(ModeToggleButton(model(value), 1, orreryPluginYellow(), style, 12));
            };
        };
        c.push_back(cell(prefix + "selected", make(1), size));
        c.push_back(cell(prefix + "unselected", make(0), size));
        c.push_back(cell(prefix + "selected pressed", make(1), size, pressed));
        c.push_back(cell(prefix + "unselected pressed", make(0), size, pressed));
    }
    // The optional name is passed through as is; only the "toggle named" cell gives one ("TAP").
    auto toggle = [](float value, std::optional<std::string> name) {
        return [value, name] {
            return AnyView(ToggleButton(onOff(value), orreryPluginYellow(), name, 12));
        };
    };
    c.push_back(cell("toggle on", toggle(1, std::nullopt), size));
    c.push_back(cell("toggle off", toggle(0, std::nullopt), size));
    c.push_back(cell("toggle off pressed", toggle(0, std::nullopt), size, pressed));
    c.push_back(cell("toggle named", toggle(1, "TAP"), size));
    // The chaos, image and hold buttons have empty actions, because the sheet is only drawn. The
    // same closure serves the plain cell and the pressed cell.
    auto chaos = [] { return AnyView(ChaosButton("RESET", ChaosButtonColor::yellow, [] {})); };
    c.push_back(cell("chaos button", chaos, size));
    c.push_back(cell("chaos button pressed", chaos, size, pressed));
    auto image = [] {
        return AnyView(ImageButton(orreryImage("chaos-button-grey-off"),
                                   orreryImage("chaos-button-grey-off-down"), [](bool) {}));
    };
    c.push_back(cell("image button", image, size));
    c.push_back(cell("image button pressed", image, size, pressed));
    // The held cell differs from the plain one only by the `pressed` pose, which keeps the mouse
    // down while the sheet draws.
    auto hold = [] {
        return AnyView(ParameterHoldButton(onOff(0), OrreryResources::image("chaos-button-yellow"),
                                           OrreryResources::image("chaos-button-yellow-down")));
    };
    c.push_back(cell("hold button", hold, size));
    c.push_back(cell("hold button held", hold, size, pressed));
    return sheet;
}

GallerySheet styles() {
    const CGSize size{160, 56};
    GallerySheet sheet{"styles", 4, {}};
    auto& c = sheet.cells;
    // `modern(on)` returns a view closure, so the on and off cells, and their pressed twins, share
    // one definition.
    auto modern = [](bool on) {
        return [on] {
            // The face stretches to the label: the label brings its own margins.
            return AnyView(
                Button([] {}, rocketFont(Text("FEEDBACK HOLD"), 12).padding(Edge::horizontal, 12))
                    .buttonStyle(ModernButtonStyle{on, orreryPluginYellow()}));
        };
    };
    c.push_back(cell("modern on", modern(true), size));
    c.push_back(cell("modern off", modern(false), size));
    c.push_back(cell("modern on pressed", modern(true), size, pressed));
    c.push_back(cell("modern off pressed", modern(false), size, pressed));
    // The font is used twice, for the label text and for the style, so the settings face and its
    // text agree.
    auto settings = [](OrreryFont font) {
        return [font] {
            return AnyView(Button([] {}, orreryFont(Text("SET"), font, 12))
                               .buttonStyle(SettingsButtonStyle{font}));
        };
    };
    c.push_back(cell("settings rocket", settings(OrreryFont::rocket), size));
    c.push_back(cell("settings dosis light", settings(OrreryFont::dosisLight), size));
    c.push_back(cell("settings pressed", settings(OrreryFont::rocket), size, pressed));
    auto update = [] {
        return AnyView(Button([] {}, Text("1.2.0 AVAILABLE")).buttonStyle(UpdateButtonStyle{}));
    };
    c.push_back(cell("update", update, size));
    c.push_back(cell("update pressed", update, size, pressed));
    return sheet;
}

GallerySheet header() {
    const CGSize size{640, 46};
    GallerySheet sheet{"header", 1, {}};
    // Three pages in an indexed 0 to 2 parameter; the value chooses the selected tab, 1 ("Chorus")
    // in the first cell and 0 in the second.
    auto tabs = [](float value) {
        return bound(AudioParameter::create(0, "page", "Page", Unit::indexed, {0, 2}, value,
                                            ValueIncrement::linear(),
                                            std::vector<std::string>{"Delay", "Chorus", "Reverb"}));
    };
    // Parsed once and copied into each cell's closure by the `[=]` captures, together with `tabs`
    // and `menu`.
    auto url = *URL::string("emberfall://openAndUpdate");
    auto menu = [] {
        return AnyView(orreryFont(Text("PRESETS"), OrreryFont::dosisMedium, 13)
                           .foregroundColor(orreryColor("tabUnselected"))
                           .padding(Edge::leading, 12));
    };
    sheet.cells.push_back(cell(
        "tabs, version, menu",
        [=] {
            return AnyView(PluginHeaderView(url, "1.0.3", tabs(1), OrreryFont::dosisMedium,
                                            std::nullopt, menu));
        },
        size));
    sheet.cells.push_back(cell(
        "update known, rocket",
        [=] {
            return AnyView(PluginHeaderView(url, "1.0.3", tabs(0), OrreryFont::rocket,
                                            UpdateAvailableDetails{"1.2.0"}, menu));
        },
        size));
    sheet.cells.push_back(cell(
        "no tabs, no menu",
        [=] {
            // This cell passes no menu, and a generic 0 to 1 parameter with no value strings,
            // which gives the "no tabs, no menu" state its caption names.
            return AnyView(PluginHeaderView(
                url, "1.0.3", bound(AudioParameter::create(0, "p", "P", Unit::generic, {0, 1}, 0)),
                OrreryFont::dosisLight, std::nullopt));
        },
        size));
    return sheet;
}

// The options all dials share. Only the font and the optional title vary from call to call, and a
// cell may change a field afterwards, as the "no name" cell does with `showName`.
LabelDisplayOptions dialOptions(OrreryFont font, std::optional<std::string> title = {}) {
    return {orreryColor("chaosToggleText"), 11, 15, 13, true, true, 64, font, std::move(title)};
}

// A low cut from 20 to 20000 Hz on a logarithmic increment. The "mid" value below, 632.456, is the
// geometric middle of that range: the square root of 20 × 20000.
std::shared_ptr<AudioParameter> cutoff(float value) {
    return AudioParameter::create(9, "lowCut", "Low Cut", Unit::hertz, {20, 20000}, value,
                                  ValueIncrement::logarithmic());
}

// Templated on the skin type, so one helper serves the red, yellow, orange and blue large dials.
template <class Skin> AnyView largeDial(Skin skin, Color title, float value) {
    return AnyView(LargeDial<Skin>(bound(cutoff(value)), skin, title,
                                   dialOptions(OrreryFont::dosisMedium), nullptr, nullptr));
}

GallerySheet dials() {
    const CGSize size{112, 128};
    GallerySheet sheet{"dials", 6, {}};
    auto& c = sheet.cells;
    // Each of the three values gives six cells, so 18 cells fill three rows of the six-column
    // grid.
    const std::pair<float, const char*> values[] = {{20, "min"}, {632.456f, "mid"}, {20000, "max"}};
    for (auto [value, name] : values) {
        // Copied to a std::string so that the captions can be built with `+`.
        const std::string n = name;
        c.push_back(cell(
            "red " + n, [v = value] { return largeDial(LargeDialRed(), orreryPluginRed(), v); },
            size));
        c.push_back(cell(
            "yellow " + n,
            [v = value] { return largeDial(LargeDialYellow(), orreryPluginYellow(), v); }, size));
        c.push_back(cell(
            "orange " + n,
            [v = value] { return largeDial(LargeDialOrange(), orreryPluginYellow(), v); }, size));
        c.push_back(cell(
            "blue " + n, [v = value] { return largeDial(LargeDialBlue(), orreryPluginBlue(), v); },
            size));
        c.push_back(cell(
            "chaos " + n,
            [v = value] {
                return AnyView(ChaosDial(bound(cutoff(v)), ModernDialColor::grey,
                                         dialOptions(OrreryFont::rocket), nullptr, nullptr));
            },
            size));
        c.push_back(cell(
            "chaos " + n + ", no name",
            [v = value] {
                // A copy of the shared options with the name hidden; the other dial cells keep
                // `showName` as dialOptions sets it.
                auto o = dialOptions(OrreryFont::dosisMedium);
                o.showName = false;
                return AnyView(
                    ChaosDial(bound(cutoff(v)), ModernDialColor::grey, o, nullptr, nullptr));
            },
            size));
    }
    // A 1 to 5000 ms delay at 375 ms with the title "Time". Three cells share it and differ only
    // in their pose: none, grabbed, and typing.
    auto delay = [] {
        return AnyView(LargeDial<LargeDialOrange>(
            bound(AudioParameter::create(2, "delayMs", "Delay MS", Unit::milliseconds, {1, 5000},
                                         375, ValueIncrement::logarithmic(100))),
            LargeDialOrange(), orreryPluginYellow(), dialOptions(OrreryFont::rocket, "Time"),
            nullptr, nullptr));
    };
    c.push_back(cell("custom title, rocket", delay, size));
    c.push_back(cell("grabbed", delay, size, grabbedDial));
    c.push_back(cell("typing a value", delay, size, typing("1200")));
    c.push_back(cell(
        "value strings",
        [] {
            // The formatter is made from the same parameter the dial is bound to, so the label can
            // use that parameter's four value strings.
            auto shape = AudioParameter::create(
                5, "lfoType", "Shape", Unit::indexed, {0, 3}, 1, ValueIncrement::linear(),
                std::vector<std::string>{"Tri", "Sine", "Square", "Random"});
            return AnyView(ChaosDial(bound(shape), ModernDialColor::grey,
                                     dialOptions(OrreryFont::dosisMedium),
                                     std::make_shared<LabelNameFormatter>(*shape), nullptr));
        },
        size));
    c.push_back(cell(
        "cents, two places",
        [] {
            // Depth in cents at 2550, shown by a default formatter that is given 2, matching the
            // "two places" caption.
            auto depth =
                AudioParameter::create(3, "depth", "Depth", Unit::absoluteCents, {0, 10000}, 2550);
            return AnyView(LargeDial<LargeDialBlue>(
                bound(depth), LargeDialBlue(), orreryPluginBlue(),
                dialOptions(OrreryFont::dosisLight),
                std::make_shared<DefaultLabelFormatter>(*depth, 2), nullptr));
        },
        size));
    return sheet;
}

// The plug-in framework's controls.
const GalleryRegistration orrery([] {
    // The sheets are listed in order and each is marked as not library; without that, the
    // interactive page would try to show them live.
    std::vector<GallerySheet> sheets{buttons(), styles(), header(), dials()};
    for (auto& sheet : sheets)
        sheet.library = false;
    return sheets;
});

} // namespace

} // namespace Gallery
