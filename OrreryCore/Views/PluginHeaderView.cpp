/*
 * Builds a plug-in editor's title bar as three layers of one centred ZStack. A Spacer pushes the
 * logo left, the tabs sit in the centre, and a Spacer pushes the version or update button and the
 * caller's menu right. The tabs come from the tab parameter's value strings and its current value.
 * The only actions are the logo click, each tab click and the update click, and each checks that
 * it runs on the main thread.
 */
#include "Views/PluginHeaderView.h"

#include "AppKit/NSWorkspace.h"
#include "Runtime/Runtime.h"
#include "Utilities/Utilities.h"
#include "Views/ButtonStyles.h"
#include "Views/OrreryResources.h"

using namespace SwiftUI;

namespace Orrery {

namespace {
void open(const URL& url) {
    Runtime::assertMainThread("PluginHeaderView link");
    NSWorkspace::shared()->open(url);
}
} // namespace

AnyView PluginHeaderView::body() const {
    Runtime::assertMainThread("PluginHeaderView");
    AnyView logo = Button([] { open(companySite()); }, orreryImage("korvane-logo"))
                       .buttonStyle(PlainButtonStyle{});
    AnyView leading = HStack(VerticalAlignment::center(), logo, Spacer());

    auto param = tabParameter;
    // Compared for exact equality with each tab's index, so a value between indices, such as 1.5,
    // highlights no tab.
    const float selected = param.get()->value.get();
    std::vector<AnyView> tabs;
    // A parameter without value strings gives an empty tab row.
    const auto strings = param.get()->valueStrings.value_or(std::vector<std::string>{});
    for (size_t i = 0; i < strings.size(); ++i) {
        const float index = float(i);
        AnyView title =
            orreryFont(Text(uppercased(strings[i])), font, 16)
                .foregroundColor(orreryColor(selected == index ? "tabSelected" : "tabUnselected"));
        tabs.push_back(Button(
                           [param, index] {
                               Runtime::assertMainThread("PluginHeaderView tab");
                               // A tab click writes a single change with no begin or end around
                               // it. It writes the index even when that tab is already selected.
                               param.get()->setValue(index, ParameterEditor::ui,
                                                     ParameterEditorState::change);
                           },
                           title)
                           .buttonStyle(PlainButtonStyle{})
                           .id(strings[i]));
    }
    // The inner stack spaces the tabs 24 points apart; the outer stack gives no spacing.
    AnyView middle = HStack(VerticalAlignment::center(), std::nullopt,
                            {HStack(VerticalAlignment::center(), 24, std::move(tabs))});

    AnyView version;
    if (updateDetails) {
        // Copied into the closure, so the button opens the URL held when body ran.
        URL target = appUpdateURL;
        version = Button([target] { open(target); },
                         Text(uppercased(updateDetails->newVersion + " Available")))
                      .buttonStyle(UpdateButtonStyle{});
    } else {
        version =
            orreryFont(Text(pluginVersion), font, 13).foregroundColor(orreryColor("versionInfo"));
    }
    AnyView trailing = HStack(VerticalAlignment::center(), Spacer(),
                              HStack(VerticalAlignment::center(), version, menu));

    // The padding lies inside the 46-point frame. The background ignores the safe area, so its
    // colour reaches past that frame into any safe-area inset.
    return ZStack(Alignment::center(), leading, middle, trailing)
        .padding(Edge::leading, 8)
        .padding(Edge::trailing, 16)
        .frame(std::nullopt, 46)
        .background(orreryColor("background").ignoresSafeArea());
}

} // namespace Orrery
