/*
 * Tests the two button styles, `DefaultQuarroButtonStyle` and the Korvane style. Faces are built
 * directly from a `ButtonStyleConfiguration`, and a real button is also pressed. `face` wraps a
 * style's `makeBody` in a view. `draw` hosts that view and gathers the single artwork, the "HELP"
 * label, the body's layout and the font the label inherits. The table test then checks art names,
 * label colours, dimming, fonts and the 2-point overhang of the art for each pressed and enabled
 * state. The font test shows the 24-point height ignores the label's font. The last test shows a
 * held `Button` swaps its art and colour and fires its action once on release.
 */
#include "SwiftUISupport/ButtonStyles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Foundation/RunLoop.h"
#include "Styles/TideglassResources.h"
#include "TestSupport/ControlHarness.h"

using namespace Tideglass;
using namespace Tideglass::Testing;
using namespace SwiftUI;

namespace {

// A style's face for a label, pressed or not, as a button would build it.
struct Face : View<Face> {
    // Runs each time the graph asks for the body, so the style sees the graph's current context.
    std::function<AnyView(ViewContext&)> make;
    AnyView body(ViewContext& ctx) const { return make(ctx); }
};

// The requires-expression chooses at compile time between a `makeBody` that takes the view context
// and one that does not. One helper therefore serves both styles.
template <class Style> Face face(Style style, AnyView label, bool pressed) {
    return Face{{}, [=](ViewContext& ctx) {
                    ButtonStyleConfiguration configuration{label, pressed};
                    if constexpr (requires { style.makeBody(configuration, ctx); })
                        return style.makeBody(configuration, ctx);
                    else
                        return style.makeBody(configuration);
                }};
}

// Holds what one hosted face drew, in window points.
struct Drawn {
    CGDisplayItem art, title;
    CGSize layout;
    CGRect layoutFrame;         // where the style's body is laid out, in window points
    std::optional<Font> font;   // the font the label is given, weight and design included
    bool artUnderTitle = false; // the art drawn before the title, so behind it
};

// The innermost font request of the tree: the one the label's text sees.
std::optional<Font> innermostFont(const Node& node) {
    for (const auto& child : node.children)
        if (auto font = innermostFont(*child))
            return font;
    return node.environment.font;
}

// The 200×60 host is wide enough for the label. Exactly one image and one text item are expected,
// so a style that drew the label twice fails here.
Drawn draw(AnyView view) {
    ControlHarness h(view, {200, 60});
    auto items = h.drawn();
    auto images = itemsOfKind(items, CGDisplayItem::Kind::image);
    EXPECT_EQ(images.size(), 1u);
    EXPECT_EQ(itemsOfKind(items, CGDisplayItem::Kind::text).size(), 1u); // the label, once
    auto title = firstText(items, "HELP");
    EXPECT_TRUE(title);
    const Node& root = h.host->graph().root();
    auto at = [&](auto&& is) { return std::find_if(items.begin(), items.end(), is); };
    // The two iterators are compared by position in drawing order. The image coming earlier means
    // it was painted first, so it lies under the title.
    const bool artFirst = at([](const CGDisplayItem& i) {
                              return i.kind == CGDisplayItem::Kind::image;
                          }) < at([](const CGDisplayItem& i) { return i.text == "HELP"; });
    return {images.at(0), *title, root.size(), root.frame, innermostFont(root), artFirst};
}

TEST(ButtonStyles, TheFaceFollowsThePressedAndEnabledStates) {
    RunLoopTestScope scope;
    // "maker's" rows use the Korvane style, at 12 points and bold rounded. The plain style is 11
    // points regular. A disabled plain face dims only its label to 0.5 opacity. The disabled
    // Korvane face keeps full colour.
    struct Case {
        const char* what;
        bool korvane, pressed, enabled;
        const char* art;
        ColorValue color;
        CGFloat fontSize;
    } cases[] = {
        {"plain", false, false, true, "tgui-button", TGColors::grey85(), 11},
        {"plain pressed", false, true, true, "tgui-button-down", TGColors::grey50(), 11},
        {"plain disabled", false, false, false, "tgui-button", TGColors::grey85().withOpacity(0.5),
         11},
        {"plain disabled, pressed", false, true, false, "tgui-button-down",
         TGColors::grey50().withOpacity(0.5), 11},
        {"maker's", true, false, true, "tgui-button", TGColors::grey85(), 12},
        {"maker's pressed", true, true, true, "tgui-button-down", TGColors::grey50(), 12},
        {"maker's disabled looks enabled", true, false, false, "tgui-button", TGColors::grey85(),
         12},
    };
    for (const auto& c : cases) {
        AnyView label = Text("HELP");
        AnyView view = c.korvane ? AnyView(face(KorvaneButtonStyle{}, label, c.pressed))
                                 : AnyView(face(DefaultQuarroButtonStyle{}, label, c.pressed));
        // `disabled` is applied around the face, so the style sees it only through the
        // environment.
        Drawn d = draw(view.disabled(!c.enabled));
        EXPECT_EQ(d.art.imageName, c.art) << c.what;
        EXPECT_EQ(d.art.alpha, 1.0) << c.what; // only the label dims, never the artwork
        EXPECT_TRUE(d.artUnderTitle) << c.what;
        EXPECT_EQ(d.title.color, c.color.resolve()) << c.what;
        EXPECT_EQ(d.title.fontSize, c.fontSize) << c.what;
        EXPECT_EQ(d.font, c.korvane ? Font::system(12, Font::Weight::bold, Font::Design::rounded)
                                    : Font::system(11, Font::Weight::regular))
            << c.what;
        // 24 high, as wide as the label; the layout 4 points narrower than the art.
        EXPECT_EQ(d.art.rect.size.height, 24) << c.what;
        EXPECT_NEAR(d.art.rect.size.width, d.title.rect.size.width, 0.5) << c.what;
        EXPECT_NEAR(d.art.rect.midY(), d.title.rect.midY(), 0.5) << c.what;
        // The art is 4 points wider than the laid-out body.
        EXPECT_NEAR(d.layout.width, d.art.rect.size.width - 4, 0.5) << c.what;
        // The art reaches 2 points past the layout on either side, not 4 on one.
        EXPECT_NEAR(d.art.rect.minX(), d.layoutFrame.minX() - 2, 0.01) << c.what;
        EXPECT_NEAR(d.art.rect.maxX(), d.layoutFrame.maxX() + 2, 0.01) << c.what;
    }
}

// A 30-point label keeps its size, yet both the art and the layout stay 24 high.
TEST(ButtonStyles, BothStylesStayTwentyFourHighWhateverTheLabelsFont) {
    RunLoopTestScope scope;
    AnyView big = Text("HELP").font(Font::system(30));
    // One face is unpressed and the other pressed, so each art name is covered once.
    for (AnyView view : {AnyView(face(KorvaneButtonStyle{}, big, false)),
                         AnyView(face(DefaultQuarroButtonStyle{}, big, true))}) {
        Drawn d = draw(view);
        EXPECT_EQ(d.title.fontSize, 30);
        EXPECT_EQ(d.art.rect.size.height, 24);
        EXPECT_EQ(d.layout.height, 24);
    }
}

TEST(ButtonStyles, AButtonInEitherStyleSwapsItsArtAndLabelColourWhileHeld) {
    RunLoopTestScope scope;
    for (bool korvane : {true, false}) {
        SCOPED_TRACE(korvane ? "maker's" : "plain");
        int presses = 0;
        auto button = Button([&] { ++presses; }, Text("HELP"));
        ControlHarness h(korvane ? AnyView(button.buttonStyle(KorvaneButtonStyle{}))
                                 : AnyView(button.buttonStyle(DefaultQuarroButtonStyle{})),
                         {200, 60});
        auto art = [&] { return h.items(CGDisplayItem::Kind::image).at(0); };
        auto title = [&] { return *firstText(h.drawn(), "HELP"); };
        // The centre is taken before the press, while the unpressed art is drawn.
        CGPoint centre{art().rect.midX(), art().rect.midY()};
        EXPECT_EQ(title().color, TGColors::grey85().resolve());
        h.press(centre);
        EXPECT_EQ(art().imageName, "tgui-button-down");
        EXPECT_EQ(title().color, TGColors::grey50().resolve());
        h.release(centre);
        EXPECT_EQ(art().imageName, "tgui-button");
        EXPECT_EQ(title().color, TGColors::grey85().resolve());
        // Press and release at the same point count as one activation.
        EXPECT_EQ(presses, 1);
    }
}

} // namespace
