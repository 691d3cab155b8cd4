/*
 * Lays out a settings form in a harness and measures where its text and divider are drawn.
 * drawPane builds an Audio section with three rows, one of them from a ForEach, and a Video
 * section with one, a divider between them. The tests check that the label width sets one content
 * column shared by every section, that rows stand 4 points apart with the section label centred on
 * them, and where the divider sits.
 */
#include "SwiftUISupport/TideSettings.h"

#include <gtest/gtest.h>

#include "Foundation/RunLoop.h"
#include "TestSupport/ControlHarness.h"

using namespace Tideglass;
using namespace Tideglass::Testing;
using namespace SwiftUI;

namespace {

// A 400-point form centred in a 500-point view, labels 100 points wide.
std::vector<CGDisplayItem> drawPane(CGFloat labelWidth) {
    ControlHarness h(
        TideSettings(
            labelWidth, 400,
            [] {
                // The ForEach child gives a row of its own, like the plain Text children beside
                // it.
                return AnyView(
                    Group(TideSettingsSection(
                              "Audio", Group(Text("a1"), Text("a2 wider"),
                                             ForEach::range(0, 1, [](int) { return Text("a3"); }))),
                          TideSettingsDivider(), TideSettingsSection("Video", Text("v1"))));
            }),
        {500, 300});
    return h.drawn();
}

TEST(TideSettings, SectionsShareTheContentColumnThatTheLabelWidthSets) {
    RunLoopTestScope scope;
    // Two label widths: labels must centre at formLeft + labelWidth / 2, 100 and then 120.
    for (CGFloat labelWidth : {100.0, 140.0}) {
        auto items = drawPane(labelWidth);
        // A 400-point form in a 500-point view starts at 50; with labelWidth 100 the column starts
        // at 158, with 140 at 198.
        CGFloat formLeft = (500 - 400) / 2.0;
        CGFloat column = formLeft + labelWidth + 8; // the row's spacing after the label
        for (const char* content : {"a1", "a2 wider", "a3", "v1"}) {
            auto run = firstText(items, content);
            ASSERT_TRUE(run) << content;
            EXPECT_NEAR(run->rect.minX(), column, 0.01) << content << " at " << labelWidth;
        }
        // Each label centred in its column.
        for (const char* label : {"Audio", "Video"})
            EXPECT_NEAR(firstText(items, label)->rect.midX(), formLeft + labelWidth / 2, 0.01)
                << label;
    }
}

TEST(TideSettings, EachChildOfASectionIsARowOfItsOwnFourPointsApart) {
    RunLoopTestScope scope;
    auto items = drawPane(100);
    auto a1 = *firstText(items, "a1");
    auto a2 = *firstText(items, "a2 wider");
    auto a3 = *firstText(items, "a3");
    EXPECT_NEAR(a2.rect.minY() - a1.rect.maxY(), 4, 0.01);
    EXPECT_NEAR(a3.rect.minY() - a2.rect.maxY(), 4, 0.01);
    // The section's label is centred on its rows.
    auto audio = *firstText(items, "Audio");
    // The midpoint between the first row's top and the last row's bottom.
    EXPECT_NEAR(audio.rect.midY(), (a1.rect.minY() + a3.rect.maxY()) / 2, 0.01);
}

TEST(TideSettings, ADividerSpansTheFormInsideItsPaddingBetweenTheGroups) {
    RunLoopTestScope scope;
    auto items = drawPane(100);
    auto a3 = *firstText(items, "a3");
    auto v1 = *firstText(items, "v1");
    std::optional<CGDisplayItem> line;
    // The last fill or stroke drawn is taken as the divider line.
    for (const auto& item : items)
        if (item.kind == CGDisplayItem::Kind::fill || item.kind == CGDisplayItem::Kind::stroke)
            line = item;
    ASSERT_TRUE(line);
    // The form spans 50 to 450, and the line stays 16 points inside each side, from 66 to 434.
    EXPECT_NEAR(line->rect.minX(), 50 + 16, 0.01);
    EXPECT_NEAR(line->rect.maxX(), 450 - 16, 0.01);
    // Its own 8 points above and below, beside the form's 8 between its rows.
    EXPECT_NEAR(line->rect.minY() - a3.rect.maxY(), 8 + 8, 0.01);
    EXPECT_NEAR(v1.rect.minY() - line->rect.maxY(), 8 + 8, 0.01);
}

} // namespace
