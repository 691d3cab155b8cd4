/*
 * Tests the `backport` wrapper. It checks the version-dependent width frame and scroll-edge effect
 * under a forced system version, the layout of that width frame before the newer system, the
 * escape-key action beside a text field, the row-background setting and the popover background.
 * Each test opens a `RunLoopTestScope`, lays the view out in a `ViewGraph` or `ControlHarness`,
 * and then inspects frames, node environments, focus or drawn items.
 */
#include "SwiftUISupport/Backport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Foundation/RunLoop.h"
#include "TestSupport/ControlHarness.h"

using namespace Tideglass;
using namespace Tideglass::Testing;
using namespace SwiftUI;

namespace {

// Runs the system-dependent checks as if on the named system version.
struct SystemVersion {
    // The final argument 1 overwrites any value already set. The destructor unsets the variable
    // rather than restoring a previous one, so later tests run without a forced version.
    explicit SystemVersion(const char* version) { setenv("EMBERFALL_SYSTEM_VERSION", version, 1); }
    ~SystemVersion() { unsetenv("EMBERFALL_SYSTEM_VERSION"); }
};

// An unbounded maximum width lets the swatch fill whatever width it is offered. A width of 300
// therefore shows that no width frame applied, and 120 shows that it did.
AnyView swatch() {
    return Color::gray()
        .frame({.maxWidth = infinity})
        .frame(std::nullopt, 20)
        .accessibilityIdentifier("swatch");
}

TEST(Backport, TheVersionDependentModifiersTakeTheBranchOfTheRunningSystem) {
    RunLoopTestScope scope;
    // Versions 14.0 and 15.5 expect the 120-point frame and the automatic edge effect. Versions
    // 26.0 and 27.1 expect the full 300-point width and the soft effect.
    struct Case {
        const char* version;
        CGFloat width;
        ScrollEdgeEffectStyle edgeEffect;
    } cases[] = {
        {"14.0", 120, ScrollEdgeEffectStyle::automatic},
        {"15.5", 120, ScrollEdgeEffectStyle::automatic},
        {"26.0", 300, ScrollEdgeEffectStyle::soft},
        {"27.1", 300, ScrollEdgeEffectStyle::soft},
    };
    for (const auto& c : cases) {
        // Scoped inside the loop, so each case sets the version and clears it before the next
        // case.
        SystemVersion system(c.version);
        // The width modifier sits inside the edge-effect one. Both are read back from the same
        // swatch node: its frame and its environment.
        ViewGraph graph(
            backport(backport(swatch()).setWidthPreTahoe(120)).removeScrollViewEdgeEffect());
        graph.setSize({300, 100});
        graph.update();
        EXPECT_EQ(graph.frame("swatch")->size.width, c.width) << c.version;
        const auto& env = graph.find("swatch")->environment;
        EXPECT_EQ(env.scrollEdgeEffectStyle, c.edgeEffect) << c.version;
        // The edge set is only expected when the soft effect applies.
        if (c.edgeEffect == ScrollEdgeEffectStyle::soft)
            EXPECT_EQ(env.scrollEdgeEffectEdges, Edge::all);
    }
}

TEST(Backport, BeforeTheModernSystemTheWidthFrameCentresAndLeavesTheHeightFree) {
    RunLoopTestScope scope;
    SystemVersion system("15.0");
    // A view narrower than the frame, stacked above another: a frame that also fixed the
    // height would push the view below down, and one aligned otherwise would move the
    // narrow view off the frame's centre.
    ViewGraph graph(VStack(CGFloat(0),
                           backport(Color::gray().frame(40, 20).accessibilityIdentifier("narrow"))
                               .setWidthPreTahoe(120),
                           Color::gray().frame(40, 10).accessibilityIdentifier("below")));
    graph.setSize({300, 200});
    graph.update();
    CGRect narrow = *graph.frame("narrow"), below = *graph.frame("below");
    EXPECT_EQ(narrow.size.height, 20);
    // No gap between the two views, so the frame did not grow taller than its 20-point content.
    EXPECT_EQ(below.minY() - narrow.maxY(), 0); // the frame is as tall as its content
    // 150 is half of the graph's 300-point width, so the narrow view is centred within the 120
    // frame.
    EXPECT_EQ(narrow.midX(), 150);
}

TEST(Backport, EscapeRunsTheActionAndOtherKeysAreLeftToTheTextField) {
    RunLoopTestScope scope;
    State<std::string> text(std::string("ab"));
    int escapes = 0;
    ControlHarness h(
        backport(TextField("Name", text.binding()).frame(200, 22).accessibilityIdentifier("field"))
            .onEscapePressed([&] { ++escapes; }),
        {300, 100});
    ViewGraph& graph = h.host->graph();
    CGRect field = *graph.frame("field");
    // The click focuses the field so that the key presses below reach it.
    h.click({field.midX(), field.midY()});
    ASSERT_TRUE(graph.hasFocus());
    // Escape runs the action on down and on repeat (counts 1, then 2) but not on up. The "x" key
    // leaves the count at 2 and goes to the field.
    struct Case {
        const char* key;
        KeyPress::Phase phase;
        int escapes;
    } cases[] = {
        {KeyEquivalent::escape, KeyPress::down, 1},
        {KeyEquivalent::escape, KeyPress::repeat, 2},
        {KeyEquivalent::escape, KeyPress::up, 2},
        {"x", KeyPress::down, 2},
    };
    for (const auto& c : cases) {
        bool handled = graph.keyPress({c.key, c.key, 0, c.phase});
        EXPECT_EQ(escapes, c.escapes) << c.key << " " << c.phase;
        // Key-up results are not checked, because the action ignores that phase.
        if (c.phase != KeyPress::up)
            EXPECT_TRUE(handled); // by the action, or by the field
    }
    EXPECT_EQ(*text, "x"); // the field took the other key (its text was selected)
}

TEST(Backport, RowBackgroundsAndThePopoverBackground) {
    RunLoopTestScope scope;
    for (bool enabled : {true, false}) {
        // Both settings are checked so that disabling is shown to write a value too, rather than
        // leave the default.
        ViewGraph graph(backport(swatch()).alternatingRowBackgrounds(enabled));
        graph.setSize({100, 100});
        graph.update();
        EXPECT_EQ(graph.find("swatch")->environment.alternatingRowBackgrounds,
                  enabled ? AlternatingRowBackgroundsBehavior::enabled
                          : AlternatingRowBackgroundsBehavior::disabled);
    }
    Color tint(0.2, 0.3, 0.4);
    ControlHarness h(backport(Color::gray().frame(40, 20)).popoverBackground(tint), {200, 100});
    auto items = h.drawnBy(*h.host);
    // Exactly two items are expected: the tint background drawn first, then the gray content.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].color, tint.resolve()); // behind
    CGRect content = items[1].rect, background = items[0].rect;
    // The background is 1.5 times the content in both axes and shares its centre.
    EXPECT_NEAR(background.size.width, content.size.width * 1.5, 0.01);
    EXPECT_NEAR(background.size.height, content.size.height * 1.5, 0.01);
    EXPECT_NEAR(background.midX(), content.midX(), 0.01);
    EXPECT_NEAR(background.midY(), content.midY(), 0.01);
}

} // namespace
