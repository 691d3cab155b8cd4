// Every control lays its art over what is behind it: each image it draws is composited
// source-over (the window's background shows through the art's transparent parts), never
// copied over its rectangle.

#include "Controls/Buttons.h"
#include "Controls/StyledComboBox.h"
#include "Controls/StyledPopUpButton.h"
#include "Controls/StyledSearchField.h"
#include "Controls/StyledSegmentedControl.h"
#include "Controls/StyledSlider.h"
#include "Controls/TablesAndFields.h"
#include "Controls/ToolButton.h"
#include "Controls/ValidatingPropertiesField.h"

#include "AppKit/NSGraphicsContext.h"
#include "Foundation/RunLoop.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// Each case builds its control inside a harness, reads back the image items the drawing recorded,
// and requires every one to use the normal blend mode; a slider cell's knob is then drawn on its
// own straight into a bitmap.
TEST(Compositing, EveryControlDrawsItsArtSourceOver) {
    RunLoopTestScope scope;
    struct Case {
        const char* what;
        std::function<std::shared_ptr<NSView>()> make;
        // How many images it draws at least: each place that draws art is reached.
        std::size_t images;
    };
    const Case cases[] = {
        {"push button",
         [] {
             return make<StyledButton>(CGRect{10, 10, 80, 24});
         },
         1},
        {"check box, on",
         [] {
             auto b = make<StyledCheckBox>(CGRect{10, 10, 80, 20});
             b->setState(NSCell::StateValue::on);
             return b;
         },
         1},
        {"corner button",
         [] {
             return make<CornerButton>(CGRect{10, 10, 30, 20});
         },
         1},
        {"tool button",
         [] {
             return make<ToolButton>(CGRect{10, 10, 30, 24});
         },
         1},
        {"pop-up button",
         [] {
             auto b = make<StyledPopUpButton>(CGRect{10, 10, 120, 22}, false, std::nullopt);
             b->addItem("Echo");
             return b;
         },
         1},
        {"combo box",
         [] {
             return make<StyledComboBox>(CGRect{10, 10, 120, 24});
         },
         1},
        {"slider half way: bar, fill and knob",
         [] {
             auto s = make<StyledSlider>(CGRect{10, 10, 120, 20});
             // At 0.5 the slider sits half way, so the bar, the fill and the knob each draw, which
             // is why this case asks for three images.
             s->setDoubleValue(0.5);
             return s;
         },
         3},
        {"text field",
         [] {
             return make<StyledTextField>(CGRect{10, 10, 120, 22});
         },
         1},
        {"properties field",
         [] {
             auto f = make<ValidatingPropertiesField>();
             f->setFrame(CGRect{10, 10, 120, 24});
             return f;
         },
         1},
        {"properties field, selected",
         [] {
             auto f = make<ValidatingPropertiesField>();
             f->setFrame(CGRect{10, 10, 120, 24});
             f->setSelected(true);
             return f;
         },
         1},
        {"search field",
         [] {
             return make<StyledSearchField>(CGRect{10, 10, 160, 22});
         },
         1},
        {"segmented control",
         [] {
             auto s = make<StyledSegmentedControl>(CGRect{10, 10, 120, 24});
             // With two segments set, the case expects at least two images.
             s->setSegmentCount(2);
             return s;
         },
         2},
    };
    for (const auto& c : cases) {
        // Failures inside the loop are labelled with the case's name, so a failing control can be
        // told apart.
        SCOPED_TRACE(c.what);
        // The control is drawn inside a 200 by 50 window, which fits every frame in the table.
        auto h = ControlHarness::holding(c.make(), {200, 50});
        const auto images = h.items(CGDisplayItem::Kind::image);
        // Only a lower bound: a control may draw more images than counted, and the loop below
        // checks those too.
        EXPECT_GE(images.size(), c.images);
        // Every image recorded is checked, not just the counted ones, and its name is printed when
        // the blend mode is wrong.
        for (const auto& image : images)
            EXPECT_EQ(image.blendMode, CGBlendMode::normal) << image.imageName;
    }
    // A slider cell whose control is gone draws its knob without a view to read the flip
    // from: laid over all the same.
    auto cell = std::dynamic_pointer_cast<StyledSliderCell>(
        make<StyledSlider>(CGRect{0, 0, 120, 20})->cell());
    // A top-left-origin bitmap that records a display list, so the knob's drawing can be read back
    // as items.
    auto bitmap = CGContext::makeBitmap(
        {120, 20}, {.origin = CGContext::Origin::topLeft, .recordsDisplayList = true});
    // The scope makes the bitmap the current context until the test ends, which is where drawKnob
    // draws.
    NSGraphicsContext::Scope current(bitmap);
    // A 14 by 14 knob at x 50, wholly inside the 120 by 20 bitmap.
    cell->drawKnob({50, 3, 14, 14});
    const auto knob = bitmap->displayItems(CGDisplayItem::Kind::image);
    // Asserting the count first keeps knob[0] from being read when nothing was drawn.
    ASSERT_EQ(knob.size(), 1u);
    EXPECT_EQ(knob[0].blendMode, CGBlendMode::normal);
}

} // namespace
