// The live page's value controls and declarative controls on a private virtual X screen,
// driven with real X input (xdotool): a slider logs while it is dragged, a segmented
// control logs the segment chosen, the multi-knob slider and the declarative text field
// log their edits, the clickable image views, the tracking slider and the pop-up
// wrapper say what they did, and one notch of the wheel scrolls the page by its step.

#include "GalleryPageScreen.h"

#include <gtest/gtest.h>

#include "AppKit/NSScrollView.h"
#include "AppKit/NSSlider.h"
#include "Controls/StyledPopUpButton.h"
#include "Controls/StyledSegmentedControl.h"
#include "Controls/TrackingSlider.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <set>
#include <string>
#include <vector>

using namespace Tideglass;
using namespace Gallery;

namespace {

// The log's lines from the `from`th on that start with `prefix`.
std::vector<std::string> linesFrom(std::size_t from, const std::string& prefix) {
    const auto& lines = GalleryActionLog::shared()->lines;
    std::vector<std::string> found;
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0)
            found.push_back(lines[i]);
    return found;
}

std::vector<std::string> at(CGPoint p) {
    return {"mousemove", std::to_string(int(p.x)), std::to_string(int(p.y))};
}

TEST_F(GalleryPageOnScreen, ASliderLogsItsValueWhileDraggedAndASegmentedControlItsSegment) {
    open({"sliders", "segmented-controls"});
    auto slider = std::dynamic_pointer_cast<NSSlider>(page->control("sliders", "at 35"));
    auto tabs = std::dynamic_pointer_cast<StyledSegmentedControl>(
        page->control("segmented-controls", "selection shown"));
    ASSERT_TRUE(slider && tabs);

    // Pressed at a quarter of the track, dragged to three quarters, let go there.
    const CGPoint middle = onScreen(*slider);
    const CGFloat w = slider->bounds().width();
    const CGPoint quarter{middle.x - w / 4, middle.y}, threeQuarters{middle.x + w / 4, middle.y};
    const std::size_t before = GalleryActionLog::shared()->lines.size();
    xdotool(join({at(quarter),
                  {"mousedown", "1"},
                  at(middle),
                  {"sleep", "0.1"},
                  at(threeQuarters),
                  {"sleep", "0.1"},
                  {"mouseup", "1"}}),
            [&] { return slider->doubleValue() > 60 && !slider->cell()->isHighlighted(); });
    const auto lines = linesFrom(before, "at 35: action ");
    const std::set<std::string> values(lines.begin(), lines.end());
    EXPECT_GE(values.size(), 3u) << "a line for the press and for each step of the drag";
    EXPECT_EQ(page->status(), "at 35: action " + galleryNumber(slider->doubleValue()));

    // A click on the last segment chooses it; the log names it.
    const auto cell = std::dynamic_pointer_cast<StyledSegmentedCell>(tabs->cell());
    const CGRect last = cell->frameOfSegment(2, tabs->bounds());
    const CGPoint origin = onScreen(*tabs);
    const CGPoint onLast{origin.x - tabs->bounds().width() / 2 + last.midX(), origin.y};
    xdotool(join({at(onLast), {"click", "1"}}), [&] { return tabs->selectedSegment() == 2; });
    EXPECT_EQ(page->status(), "selection shown: action \"Output\"");
}

TEST_F(GalleryPageOnScreen, TheMultiKnobSliderAndTheDeclarativeFieldsLogTheirEdits) {
    open({"multi-knob-sliders", "text-fields"});
    auto slider = page->control("multi-knob-sliders", "one value");
    auto field = page->control("text-fields", "declarative");
    ASSERT_TRUE(slider && field);

    // The track lies between the two 14-point icons (2 points in): a click on its middle
    // is half way along the range 0...10, away from the knob at 3.
    const std::size_t before = GalleryActionLog::shared()->lines.size();
    xdotool(join({at(onScreen(*slider)), {"click", "1"}}),
            [&] { return page->status() == "one value: slide complete 5"; });
    EXPECT_EQ(
        linesFrom(before, "one value: "),
        (std::vector<std::string>{"one value: slide started 5", "one value: slide complete 5"}));

    // Typed into, the declarative field reports each keystroke with its text.
    xdotool(join({at(onScreen(*field)), {"click", "1"}, {"type", "--delay", "20", "7"}}),
            [&] { return page->status().find("declarative: editing \"") == 0; });
    EXPECT_NE(page->status().find('7'), std::string::npos) << page->status();
}

// The first view of a kind among a view's subviews, depth first.
template <class V> std::shared_ptr<V> firstIn(const std::shared_ptr<NSView>& view) {
    if (auto found = std::dynamic_pointer_cast<V>(view))
        return found;
    for (const auto& sub : view->subviews())
        if (auto found = firstIn<V>(sub))
            return found;
    return nullptr;
}

TEST_F(GalleryPageOnScreen, ImageViewsTheTrackingSliderAndThePopUpWrapperSayWhatTheyDid) {
    open({"image-views", "pop-up-wrapper"});
    if (IsSkipped() || HasFatalFailure())
        return;
    auto image = page->control("image-views", "clickable");
    auto slider =
        std::dynamic_pointer_cast<TrackingSlider>(page->control("image-views", "tracking slider"));
    ASSERT_TRUE(image && slider);

    // A click on the image view.
    xdotool(join({at(onScreen(*image)), {"click", "1"}}),
            [&] { return page->status() == "clickable: clicked"; });
    EXPECT_EQ(page->status(), "clickable: clicked");

    // Two notches of the wheel over the tracking slider, up, and one down: each steps
    // its value, and the log shows it.
    const std::size_t before = GalleryActionLog::shared()->lines.size();
    xdotool(join({at(onScreen(*slider)), {"click", "--repeat", "2", "--delay", "30", "4"}}),
            [&] { return linesFrom(before, "tracking slider: action ").size() == 2; });
    EXPECT_EQ(
        linesFrom(before, "tracking slider: action "),
        (std::vector<std::string>{"tracking slider: action 0.01", "tracking slider: action 0.02"}));
    xdotool({"click", "5"}, [&] { return page->status() == "tracking slider: action 0.01"; });
    EXPECT_EQ(page->status(), "tracking slider: action 0.01");
    EXPECT_DOUBLE_EQ(slider->doubleValue(), 0.01);

    // The wrapper's menu opens with BBD 2 over the button; BBD 1 is the row above.
    auto host = page->control("pop-up-wrapper", "bound to a top-level item");
    ASSERT_TRUE(host);
    auto popUp = firstIn<StyledPopUpButton>(host);
    ASSERT_TRUE(popUp);
    const CGPoint button = onScreen(*popUp), above{button.x, button.y - 22};
    const std::string chose = "bound to a top-level item: chose \"BBD 1\"";
    clickInItsMenu(button, above, [&] { return page->status() == chose; });
    EXPECT_EQ(page->status(), chose);
}

// Real keys in the library's declarative text field edit at a caret: the arrows, Home
// and End move it, Delete and Backspace work at it, Shift-Home selects, Control-A and
// Command-A select all, keys that type nothing insert nothing, and Tab ends the edit.
TEST_F(GalleryPageOnScreen, RealKeysInTheDeclarativeTextFieldEditAtItsCaret) {
    open({"text-fields"});
    if (IsSkipped() || HasFatalFailure())
        return;
    auto field = page->control("text-fields", "declarative");
    ASSERT_TRUE(field);
    xdotool(join({at(onScreen(*field)), {"click", "1"}}),
            [&] { return page->window()->firstResponder() != nullptr; });
    const std::size_t before = GalleryActionLog::shared()->lines.size();
    xdotool({"key",  "--delay", "20",         "ctrl+a",    "1",       "2", "3",       "4",
             "Home", "Delete",  "End",        "BackSpace", "Left",    "9", "Page_Up", "Page_Down",
             "F2",   "Insert",  "shift+Home", "5",         "super+a", "6", "Tab"},
            [&] { return page->status() == "declarative: edit ended"; });
    std::vector<std::string> edits;
    for (const std::string& line : linesFrom(before, "declarative: editing \""))
        edits.push_back(line.substr(22, line.size() - 23));
    EXPECT_EQ(edits,
              (std::vector<std::string>{"1", "12", "123", "1234", "234", "23", "293", "53", "6"}));
    EXPECT_EQ(page->status(), "declarative: edit ended");
}

TEST_F(GalleryPageOnScreen, OneNotchOfTheWheelScrollsThePageByItsStep) {
    open({});
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto& sections = page->sections();
    ASSERT_EQ(sections->documentVisibleRect().minY(), 0);
    const CGPoint margin =
        shown->screenPoint(sections->convertToView(CGPoint{4, sections->bounds().midY()}, nullptr));
    xdotool(join({at(margin), {"click", "5"}}),
            [&] { return sections->documentVisibleRect().minY() > 0; });
    EXPECT_EQ(sections->documentVisibleRect().minY(), GalleryPage::wheelStep);
}

} // namespace
