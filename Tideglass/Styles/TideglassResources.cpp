/*
 * Finds the library's resource bundle once and turns catalogue asset names into descriptors,
 * AppKit objects and view-layer values. tideglassBundle keeps the bundle in a function-local
 * static. color and image each build a ResourceTable over a name list and that bundle on their
 * first call, so the bundle is always looked up before any descriptor exists. nsColor, nsImage,
 * viewColor and viewImage all start from a table lookup of their name. convertedColor is the only
 * function here that works from an existing colour and uses no table.
 */
#include "Styles/TideglassResources.h"

#include <map>
#include <string>

#include "AppKit/NSColor.h"
#include "AppKit/NSImage.h"
#include "AppKit/ResourceBundle.h"
#include "Foundation/Bundle.h"
#include "Runtime/Runtime.h"
#include "SwiftUI/AppKitColor.h"
#include "SwiftUI/ResourceTable.h"

namespace Tideglass {

using SwiftUI::Color;
using SwiftUI::Image;

// The static is set up on the first call only. Every later call returns a reference to the same
// shared_ptr, so callers may compare it by address. The function's own address is handed to
// findResourceBundle together with the bundle name and the accessor's name and number.
const std::shared_ptr<Bundle>& tideglassBundle() {
    // A missing bundle is reported from the library's bundle accessor, line 44.
    static const std::shared_ptr<Bundle> bundle =
        findResourceBundle("Tideglass_Tideglass", reinterpret_cast<const void*>(&tideglassBundle),
                           "Tideglass/resource_bundle_accessor", 44);
    return bundle;
}

namespace TideglassResources {

// The 21 colour names color accepts, in byte order, so "Grey 100%" sorts before "Grey 20%".
// Highlight/System and Error have no palette member but are used by the style constants.
const std::vector<std::string_view> colorNames = {
    "Background/Darker", "Background/Darkest", "Background/Normal", "Error",         "Grey 100%",
    "Grey 20%",          "Grey 30%",           "Grey 40%",          "Grey 50%",      "Grey 60%",
    "Grey 70%",          "Grey 85%",           "Highlight/System",  "Quarro/Aqua",   "Quarro/Blue",
    "Quarro/DarkPurple", "Quarro/LightBlue",   "Quarro/Orange",     "Quarro/Purple", "Quarro/Red",
    "Quarro/Yellow",
};

// The 52 image names image accepts, grouped by prefix rather than sorted.
const std::vector<std::string_view> imageNames = {
    "tgui-button",
    "tgui-button-down",
    "tgui-button-selected",
    "tgui-checkbox",
    "tgui-checkbox-down",
    "tgui-checkbox-mixed",
    "tgui-checkbox-mixed-down",
    "tgui-checkbox-on",
    "tgui-checkbox-on-down",
    "tgui-checkerboard",
    "tgui-checkerboard-small",
    "tgui-combobox",
    "tgui-combobox-up",
    "tgui-customslider-handle",
    "tgui-customslider-handle-down",
    "tgui-customslider-on",
    "tgui-popdown",
    "tgui-popdown-down",
    "tgui-popup",
    "tgui-popup-down",
    "tgui-popup-tool",
    "tgui-popup-tool-down",
    "tgui-searchfield",
    "tgui-searchfield-focus",
    "tgui-slider",
    "tgui-slider-alley",
    "tgui-slider-handle",
    "tgui-slider-handle-down",
    "tgui-slider-handle-multi",
    "tgui-textfield",
    "tgui-textfield-error",
    "tgui-textfield-focus",
    "tgui-textfield-tableheader",
    "tgui-window-tab",
    "tgui-window-tab-down",
    "tgui-window-tab-selected",
    "corner-tool-background",
    "corner-tool-background-down",
    "corner-tool-background-selected",
    "corner-tool-more",
    "cursor-trackingslider",
    "organiser-icon-disclose",
    "organiser-icon-disclose-open",
    "organiser-icon-star",
    "organiser-icon-star-empty",
    "organiser-navbar-back",
    "organiser-navbar-back-down",
    "properties-table-add",
    "properties-table-add-down",
    "properties-tableheader-overflow",
    "properties-tableheader-overflow-down",
    "window-korvane",
};

// Builds the colour table on the first call only, from colorNames, the bundle, the kind "colour"
// and the bundle name. The returned reference points into that static table, so it stays valid for
// the whole process and two lookups of one name give the same address.
const SwiftUI::ColorResource& color(std::string_view name) {
    static const SwiftUI::ResourceTable<SwiftUI::ColorResource> table(
        colorNames, tideglassBundle(), "colour", "Tideglass_Tideglass");
    return table.at(name);
}

// Works like color, with a separate static table over imageNames under the kind "image".
const SwiftUI::ImageResource& image(std::string_view name) {
    static const SwiftUI::ResourceTable<SwiftUI::ImageResource> table(
        imageNames, tideglassBundle(), "image", "Tideglass_Tideglass");
    return table.at(name);
}

std::shared_ptr<NSColor> nsColor(std::string_view name) {
    const auto& resource = color(name);
    // The named catalogue colour is tried first. If that is null, the result is a fully
    // transparent black (0, 0, 0, 0) tagged with the asset name, so this never returns null and
    // the name always matches the asset.
    if (auto made = NSColor::named(resource.name, resource.bundle))
        return made;
    return NSColor::withCGColor(CGColor::rgb(0, 0, 0, 0).namedAsset(resource.name));
}

std::shared_ptr<NSImage> nsImage(std::string_view name) {
    const auto& resource = image(name);
    // When no image is found, a blank image is returned with the asset's name set on it, so the
    // caller still gets an object named after the asset.
    if (auto made = NSImage::named(resource.name, resource.bundle))
        return made;
    auto empty = NSImage::blank({});
    empty->setName(resource.name);
    return empty;
}

SwiftUI::Color viewColor(std::string_view name) {
    // Built straight from the descriptor, not from an AppKit colour.
    return Color(color(name));
}

SwiftUI::Image viewImage(std::string_view name) {
    return Image(image(name));
}

std::shared_ptr<NSColor> convertedColor(const SwiftUI::Color& color) {
    // No table lookup happens here. The AppKit palette members are made this way from their
    // view-layer members, so both share one source colour.
    return SwiftUI::makeNSColor(color);
}

} // namespace TideglassResources

} // namespace Tideglass
