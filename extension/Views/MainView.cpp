/*
 * Builds the editor's root view from private parts: a header, the row of meters around the
 * delay/feedback pad, and the row of mode buttons. These parts are stacked with the dial rows on a
 * top-aligned canvas at fixed vertical offsets. Each part pulls Settings from the view context's
 * environment as it is built. Every button action holds only a weak reference to Settings and does
 * nothing once Settings is gone. MainView::body places the canvas at its fixed size and scales it
 * to the space given. The public presetMenu builds the preset box's menu items and each item's
 * check mark from the factory preset tables.
 */
#include "Views/MainView.h"

#include "FactoryPresets.h"
#include "Settings.h"
#include "Utilities/Utilities.h"
#include "Views/Buttons.h"
#include "Views/DelayFeedbackGridView.h"
#include "Views/EditorDials.h"
#include "Views/EmberfallAssets.h"
#include "Views/MeterView.h"
#include "Views/OrreryResources.h"

#include <algorithm>

using namespace Orrery;

namespace EmberfallExtension {

using namespace SwiftUI;

namespace {

using SettingsRef = std::shared_ptr<Settings>;

constexpr CGFloat versionTracking = 1;

// ---- Header ----

struct PresetTitle : View<PresetTitle> {
    AnyView body(ViewContext& ctx) const {
        SettingsRef settings = ctx.environment<Settings>();
        // With no current preset the title reads "DEFAULT"; preset names are shown upper-cased.
        const std::optional<FactoryPreset> current = settings->currentPreset();
        // Clicks on the title fall through to the menu beneath it.
        return HStack(VerticalAlignment::center(), CGFloat(2),
                      orreryFont(Text(current ? uppercased(current->name) : "DEFAULT"),
                                 OrreryFont::dosisLight, 13)
                          .foregroundColor(orreryPluginBlue())
                          .allowsHitTesting(false),
                      Spacer())
            .padding(Edge::leading, 4);
    }
};

// The revert arrow of a modified preset. It stands after the preset buttons rather
// than on the preset box, so that no click meant for the menu lands on it and throws
// the edits away; there it moves nothing else when it comes and goes.
struct RevertButton : View<RevertButton> {
    AnyView body(ViewContext& ctx) const {
        SettingsRef settings = ctx.environment<Settings>();
        if (!settings->isPresetModified())
            return EmptyView();
        // The weak capture keeps the button from holding Settings alive. Reapplying the current
        // preset restores its stored values over the edits. If there is no current preset, the
        // click does nothing.
        std::weak_ptr<Settings> weak = settings;
        return Button(
                   [weak] {
                       auto s = weak.lock();
                       if (!s)
                           return;
                       if (auto preset = s->currentPreset())
                           s->applyFactoryPreset(*preset);
                   },
                   Image(EmberfallAssets::headerPresetRevert()))
            .buttonStyle(PlainButtonStyle())
            .accessibilityIdentifier("revertPreset");
    }
};

struct PresetBox : View<PresetBox> {
    AnyView body(ViewContext& ctx) const {
        SettingsRef settings = ctx.environment<Settings>();
        // The menu's image lies underneath and the title on top; the 154 × 22 frame sizes the
        // whole box.
        return ZStack(Alignment::center(),
                      Menu(MainView::presetMenu(settings), Image(EmberfallAssets::headerPreset()))
                          .buttonStyle(PlainButtonStyle())
                          .accessibilityIdentifier("presetMenu"),
                      PresetTitle())
            .frame(154, 22);
    }
};

struct VersionOrUpdate : View<VersionOrUpdate> {
    AnyView body(ViewContext& ctx) const {
        SettingsRef settings = ctx.environment<Settings>();
        // When update details are present, the update button takes the version text's place.
        const std::optional<UpdateAvailableDetails> update = settings->updateDetails.get();
        AnyView content;
        if (update) {
            content = Button([] { EmberfallLinks::open(EmberfallLinks::updateRequest()); },
                             Text(uppercased(update->newVersion + " Available")))
                          .buttonStyle(EmberfallUpdateButtonStyle())
                          .accessibilityIdentifier("updateButton");
        } else {
            // Spaced out a little: at one pixel a point this light face's full stops
            // are too faint to part the digits, and "1.0.0" would read as "10.0".
            content = orreryFont(Text(settings->pluginVersion()), OrreryFont::dosisLight, 13)
                          .tracking(versionTracking)
                          .foregroundColor(orreryPluginBlue().opacity(0.7))
                          .accessibilityIdentifier("version");
        }
        return HStack(VerticalAlignment::center(), content);
    }
};

AnyView header(const SettingsRef& settings) {
    std::weak_ptr<Settings> weak = settings;
    // One factory makes both arrow actions from a single weak reference; forward picks next,
    // otherwise previous.
    auto step = [weak](bool forward) {
        return [weak, forward] {
            if (auto s = weak.lock())
                forward ? s->selectNextPreset() : s->selectPreviousPreset();
        };
    };
    // The leading spacer sets a 32-point gap between the logo and the preset box. The spacer
    // before VersionOrUpdate pushes the version or update notice to the far edge. The header is 22
    // points tall.
    return HStack(VerticalAlignment::center(), CGFloat(4),
                  Image(EmberfallAssets::korvaneLogo()).offset(0, 1),
                  Spacer().frame(32, std::nullopt), PresetBox(),
                  Button(step(false), Image(EmberfallAssets::headerPresetPrevious()))
                      .buttonStyle(PlainButtonStyle())
                      .accessibilityIdentifier("previousPreset"),
                  Button(step(true), Image(EmberfallAssets::headerPresetNext()))
                      .buttonStyle(PlainButtonStyle())
                      .accessibilityIdentifier("nextPreset"),
                  RevertButton(), Spacer(), VersionOrUpdate())
        .padding(EdgeInsets{0, 24, 0, 32})
        .frame(std::nullopt, 22);
}

// ---- Meters and pad ----

struct MeterColumn : View<MeterColumn> {
    // True reads the input level and hold values, false the output ones.
    explicit MeterColumn(bool input) : input(input) {}
    bool input;
    AnyView body(ViewContext& ctx) const {
        SettingsRef s = ctx.environment<Settings>();
        const bool stereo = s->isMeterStereo.get();
        const double levelL = input ? s->inLevelL.get() : s->outLevelL.get();
        const double holdL = input ? s->inHoldL.get() : s->outHoldL.get();
        // A mono meter is 11 points wide; a stereo pair is 5 + 1 + 5 = 11, so the 11-point frame
        // fits either. Each meter has 42 segments of 2 points with 2-point gaps, making 42·2 +
        // 41·2 = 166 points.
        std::vector<AnyView> meters{MeterView(levelL, holdL, 42, !stereo, 2, 2)};
        if (stereo) {
            const double levelR = input ? s->inLevelR.get() : s->outLevelR.get();
            const double holdR = input ? s->inHoldR.get() : s->outHoldR.get();
            meters.push_back(MeterView(levelR, holdR, 42, false, 2, 2));
        }
        return HStack(VerticalAlignment::center(), CGFloat(1), std::move(meters))
            .frame(11, std::nullopt)
            .padding(Edge::top, 8)
            .accessibilityIdentifier(input ? "inputMeters" : "outputMeters");
    }
};

// 11 + 8 + 370 + 8 + 11 = 408 points, plus 32 of padding on each side, gives the canvas's 472.
AnyView meterPadRow() {
    return HStack(VerticalAlignment::top(), CGFloat(8), MeterColumn(true),
                  DelayFeedbackGridView(CGSize{370, 194}, 8), MeterColumn(false))
        .padding(Edge::horizontal, 32)
        .frame(472, std::nullopt, Alignment::top());
}

// ---- Mode buttons ----

struct ModeRow : View<ModeRow> {
    AnyView body(ViewContext& ctx) const {
        SettingsRef s = ctx.environment<Settings>();
        auto bind = [](const std::shared_ptr<AudioParameter>& p) {
            return ParameterBinding::constant(p);
        };
        std::vector<AnyView> buttons;
        // Each button is bound to one index of its parameter: two for delayType (0, 1) and four
        // for model (0…3). The identifiers, such as "delayType-0", let tests find them.
        for (int i = 0; i < 2; ++i)
            buttons.push_back(ChaosToggleButton(bind(s->delayType), i, ChaosButtonColor::yellow)
                                  .accessibilityIdentifier("delayType-" + std::to_string(i)));
        for (int i = 0; i < 4; ++i)
            buttons.push_back(ChaosToggleButton(bind(s->model), i, ChaosButtonColor::yellow)
                                  .accessibilityIdentifier("model-" + std::to_string(i)));
        auto label = [](const char* text, CGFloat width) {
            return orreryFont(Text(text), OrreryFont::dosisLight, 14)
                .foregroundColor(Color(EmberfallAssets::values()))
                .frame(width, std::nullopt);
        };
        // Below the buttons, the labels 120 and 264 wide with a 24-point gap span 408 points, the
        // row's width inside its 32-point padding. The row is 100 points tall and sits 2 points
        // lower.
        return VStack(
                   HorizontalAlignment::center(), CGFloat(4),
                   HStack(VerticalAlignment::top(), std::optional<CGFloat>(24), std::move(buttons)),
                   HStack(VerticalAlignment::top(), CGFloat(24), label("DELAY", 120),
                          label("MODE", 264)),
                   Spacer())
            .padding(Edge::horizontal, 32)
            .frame(std::nullopt, 100)
            .offset(0, 2);
    }
};

// ---- The canvas ----

struct Canvas : View<Canvas> {
    AnyView body(ViewContext& ctx) const {
        SettingsRef settings = ctx.environment<Settings>();
        // The background image gives the stack its size. The header starts 16 points from the top,
        // the meters and pad 46, and the dials with the mode row 276.
        return ZStack(
            Alignment::top(), Image(EmberfallAssets::background()), header(settings).offset(0, 16),
            meterPadRow().offset(0, 46),
            VStack(HorizontalAlignment::center(), CGFloat(0), DialRow(), ChaosDialRow(), ModeRow())
                .offset(0, 276));
    }
};

} // namespace

// The smaller ratio wins so the whole canvas fits. For example, 944 × 1000 gives min(2, 1.488) =
// 1.488. A zero width or height gives 0.
CGFloat MainView::scale(CGSize proposed) {
    return std::min(proposed.width / canvasSize.width, proposed.height / canvasSize.height);
}

std::vector<MenuItem> MainView::presetMenu(const std::shared_ptr<Settings>& settings) {
    std::weak_ptr<Settings> weak = settings;
    // Each action copies its preset into the closure, so the items do not depend on the preset
    // tables staying in place.
    auto apply = [weak](const FactoryPreset& preset) {
        return [weak, preset] {
            if (auto s = weak.lock())
                s->applyFactoryPreset(preset);
        };
    };
    const std::optional<FactoryPreset> current = settings->currentPreset();
    const FactoryPreset& defaultPreset = defaultFactoryPreset();

    std::vector<MenuItem> menu;
    // Default is checked only when a current preset exists and its id matches; with no current
    // preset, no item is checked.
    menu.push_back(MenuItem::button(defaultPreset.name, apply(defaultPreset),
                                    current && current->id() == defaultPreset.id()));
    menu.push_back(MenuItem::divider());
    for (const PresetGroup& group : factoryPresetGroups()) {
        std::vector<MenuItem> items;
        for (const FactoryPreset& preset : group.presets)
            items.push_back(MenuItem::button(preset.name, apply(preset),
                                             current && current->id() == preset.id()));
        // A style's submenu is checked when the current preset belongs to that style, as well as
        // the preset inside it.
        menu.push_back(MenuItem::submenu(group.style, std::move(items),
                                         current && current->style == group.style));
    }
    menu.push_back(MenuItem::divider());
    // This is always the last item; it opens the catalogue link and needs no Settings.
    menu.push_back(MenuItem::button(
        "More Korvane Plugins…", [] { EmberfallLinks::open(EmberfallLinks::pluginCatalogue()); }));
    return menu;
}

AnyView MainView::body(ViewContext&) const {
    // The canvas is laid out at its fixed 472 × 672 and only then scaled about its top-left
    // corner. Any space left over lies to the right or below it.
    return GeometryReader([](const GeometryProxy& geometry) {
        return Canvas()
            .frame(canvasSize, Alignment::center())
            .scaleEffect(scale(geometry.size), UnitPoint::topLeading());
    });
}

} // namespace EmberfallExtension
