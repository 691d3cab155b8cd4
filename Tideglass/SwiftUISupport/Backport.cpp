/*
 * Builds the backport modifiers on top of the wrapped content. Two of them wrap the content in
 * VersionDependent, which picks its modern or older branch each time its body is built; the others
 * apply one modifier on every system. Because the system version is read afresh at each build, no
 * result is cached.
 */
#include "SwiftUISupport/Backport.h"

#include "Foundation/ProcessInfo.h"

namespace Tideglass {

using namespace SwiftUI;

namespace {

// Chooses its branch for the running system each time it is built.
struct VersionDependent : View<VersionDependent> {
    AnyView content;
    std::function<AnyView(const AnyView&)> modern, older;
    // Compares the running system with backportModernMajorVersion.0.0: on 26.1 isModern is true
    // and `modern` gets the content, while on 15.4 `older` does.
    AnyView body() const {
        bool isModern =
            ProcessInfo::processInfo().isOperatingSystemAtLeast({backportModernMajorVersion, 0, 0});
        return isModern ? modern(content) : older(content);
    }
};

// The branch that passes the content through untouched, used on whichever side needs no change.
AnyView unchanged(const AnyView& content) {
    return content;
}

} // namespace

AnyView Backport::onEscapePressed(std::function<void()> action) const {
    // Keys other than escape return ignored so other handlers still see them; escape runs the
    // action and is marked handled.
    return content.onKeyPress(KeyPress::down | KeyPress::repeat, [action](const KeyPress& press) {
        if (press.key != KeyEquivalent::escape)
            return KeyPressResult::ignored;
        action();
        return KeyPressResult::handled;
    });
}

AnyView Backport::removeScrollViewEdgeEffect() const {
    // Aggregate order is base, content, modern, older, so the soft edge effect is the 26-and-later
    // branch and unchanged is the earlier one.
    return VersionDependent{{},
                            content,
                            [](const AnyView& c) {
                                return c.scrollEdgeEffectStyle(ScrollEdgeEffectStyle::soft,
                                                               Edge::all);
                            },
                            unchanged};
}

AnyView Backport::setWidthPreTahoe(CGFloat width) const {
    // Here unchanged is the modern branch; before 26 the content is framed to `width` with the
    // height left unset.
    return VersionDependent{{}, content, unchanged, [width](const AnyView& c) {
                                return c.frame(width, std::nullopt, Alignment::center());
                            }};
}

AnyView Backport::alternatingRowBackgrounds(bool enabled) const {
    return content.alternatingRowBackgrounds(enabled ? AlternatingRowBackgroundsBehavior::enabled
                                                     : AlternatingRowBackgroundsBehavior::disabled);
}

AnyView Backport::popoverBackground(const Color& color) const {
    return content.background(color.scaleEffect(1.5), Alignment::center());
}

} // namespace Tideglass
