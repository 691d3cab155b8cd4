// What the library's controls, tables and fields start with before anything sets
// them. The cursor button's art comes from the application's own catalogue, so it is
// shown in a copy of this program that runs from a folder of its own: with the art
// there, and without it (which ends the program).

#include "Controls/Buttons.h"
#include "Controls/StyledComboBox.h"
#include "Controls/StyledPopDownButton.h"
#include "Controls/StyledPopUpButton.h"
#include "Controls/StyledSearchField.h"
#include "Controls/StyledSegmentedControl.h"
#include "Controls/StyledSlider.h"
#include "Controls/StyledTextLabel.h"
#include "Controls/TablesAndFields.h"
#include "Controls/ToolButton.h"
#include "Controls/TrackingSlider.h"
#include "SwiftUISupport/StyledPopUpButtonWrapper.h"

#include "AppKit/NSImage.h"

#include <gtest/gtest.h>

#include "Styles/tests/ProbeCopy.h"

#include <cstdlib>
#include <functional>
#include <typeindex>
#include <unistd.h>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

namespace fs = std::filesystem;

// Each kind of control draws with the style class of its kind, also where a cell derives
// from another styled cell and so could have kept its base's. Every kind keeps one style
// for the process, so restyling it restyles every control of that kind; only the table
// view, its row views and the outline view make a new one on each read.
TEST(InitialValues, EachStyledClassTakesTheStyleClassOfItsKind) {
    // what names the kind, style reads its class style, expected is the exact style type, and
    // shared says whether two reads give the same object.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<BaseStyle>()> style;
        const std::type_info& expected;
        bool shared = true;
    };
    // Wraps a static classStyle, whatever pointer type it returns, in a function returning
    // shared_ptr<BaseStyle>, so every kind fits the one Case field.
    auto of = [](auto classStyle) {
        return [classStyle]() -> std::shared_ptr<BaseStyle> { return classStyle(); };
    };
    const Case cases[] = {
        {"push button", of(&StyledButtonCell::classStyle), typeid(ButtonCellStyle)},
        {"fixed-size push button", of(&QuarroPushButtonCell::classStyle), typeid(ButtonCellStyle)},
        {"back button", of(&BackButtonCell::classStyle), typeid(BackButtonCellStyle)},
        {"corner button", of(&CornerButtonCell::classStyle), typeid(CornerButtonCellStyle)},
        {"check box", of(&StyledCheckBoxCell::classStyle), typeid(CheckBoxCellStyle)},
        {"favourite check box", of(&FavouriteCheckBoxCell::classStyle),
         typeid(FavouriteCheckBoxCellStyle)},
        {"combo box", of(&StyledComboBoxCell::classStyle), typeid(ComboBoxStyle)},
        {"pop-up button", of(&StyledPopUpButtonCell::classStyle), typeid(PopUpButtonCellStyle)},
        {"tool pop-up button", of(&ToolPopUpButtonCell::classStyle),
         typeid(ToolPopUpButtonCellStyle)},
        {"pop-down button", of(&StyledPopDownButtonCell::classStyle),
         typeid(StyledPopDownButtonCellStyle)},
        {"tool button", of(&ToolButtonCell::classStyle), typeid(ToolButtonCellStyle)},
        {"segmented control", of(&StyledSegmentedCell::classStyle), typeid(SegmentedCellStyle)},
        {"slider", of(&StyledSliderCell::classStyle), typeid(SliderCellStyle)},
        {"search field", of(&StyledSearchFieldCell::classStyle), typeid(SearchFieldCellStyle)},
        {"text field", of(&StyledTextFieldCell::classStyle), typeid(TextFieldCellStyle)},
        {"text label", of(&StyledTextLabelCell::classStyle), typeid(TextLabelCellStyle)},
        {"table row label", of(&StyledTableRowLabelCell::classStyle),
         typeid(TableRowLabelCellStyle)},
        {"table group-row label", of(&StyledTableGroupRowLabelCell::classStyle),
         typeid(TableGroupLabelCellStyle)},
        {"table view", of(&StyledTableView::classStyle), typeid(TableViewStyle), false},
        {"table header cell", of(&StyledTableHeaderCell::classStyle), typeid(TableViewStyle)},
        {"table row view", of(&StyledTableRowView::classStyle), typeid(TableViewStyle), false},
        {"outline view", of(&StyledOutlineView::classStyle), typeid(OutlineViewStyle), false},
        {"pop-over", of(&SimpleTextViewPopover::classStyle), typeid(PopoverStyle)},
        {"styled flipped view", of(&StyledFlippedView::classStyle), typeid(BaseStyle)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // typeid on the dereferenced pointer gives the dynamic type, so a subclass of the expected
        // style would not pass.
        const auto style = c.style();
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(std::type_index(typeid(*style)), std::type_index(c.expected));
        // A second read compared by identity. It must be equal for kinds that keep one style, and
        // differ for the table view, row view and outline view marked false.
        EXPECT_EQ(style == c.style(), c.shared);
    }
}

TEST(InitialValues, ButtonsAndCells) {
    EXPECT_EQ(make<StyledButton>()->fixedWidth, std::nullopt);
    // Neither size fixed until one is given, also when made from a frame alone.
    for (auto fixed : {make<QuarroPushButton>(), make<QuarroPushButton>(CGRect{0, 0, 100, 30})}) {
        EXPECT_EQ(fixed->fixedHeight, std::nullopt);
        EXPECT_EQ(fixed->fixedWidth, std::nullopt);
    }
    EXPECT_FALSE(make<QuarroPushButton>()->isSelected());
    EXPECT_FALSE(make<StyledButton>()->isSelected());
    EXPECT_TRUE(make<StyledButtonCell>()->verticallyCenterTitle);
    EXPECT_EQ(make<DarkHighlightButton>()->customCursor, NSCursor::arrow());
    // The fixed-size push cell's starting title insets and edge insets are checked as given.
    auto push = make<QuarroPushButtonCell>();
    EXPECT_EQ(push->titleEdgeInsets, (NSEdgeInsets{4, 0, 6, 0}));
    EXPECT_EQ(push->edgeInsets, (NSEdgeInsets{3, 4, 5, 4}));
    EXPECT_EQ(make<StyledCheckBoxCell>()->xOffset, -2);
}

TEST(InitialValues, ImageViewsSlidersAndSegments) {
    auto view = make<ClickableImageView>();
    int clicks = 0;
    // Held in a local so the sink stays subscribed until the test ends.
    auto subscription = view->clicked.sink([&](const std::monostate&) { ++clicks; });
    view->clicked.send(std::monostate{});
    EXPECT_EQ(clicks, 1);
    // Sending on another view's subject leaves the count at 1, which shows each view has a subject
    // of its own.
    make<ClickableImageView>()->clicked.send(std::monostate{}); // a subject of its own per view
    EXPECT_EQ(clicks, 1);

    EXPECT_TRUE(make<StyledSegmentedCell>()->cachedSegmentFrames().empty());
    EXPECT_EQ(make<StyledSlider>()->fixedWidth, std::nullopt);

    // Starts at 0 on a range ending at 1, moving in steps of 0.01, with its cursor art and a hot
    // spot at (3, 4).
    auto tracking = make<TrackingSlider>();
    EXPECT_EQ(tracking->incrementBy, 0.01);
    EXPECT_EQ(tracking->minimumPanVelocity, 5);
    EXPECT_EQ(tracking->currentValue, 0);
    EXPECT_EQ(tracking->maximumValue, 1);
    ASSERT_NE(tracking->cursor, nullptr);
    EXPECT_EQ(tracking->cursor->image()->name(), "cursor-trackingslider");
    EXPECT_EQ(tracking->cursor->hotSpot(), (CGPoint{3, 4}));

    EXPECT_EQ(PopupItem<int>(std::nullopt, "None").object, std::nullopt);
}

TEST(InitialValues, FieldsAndTables) {
    // ASSERT first, since comparing two controllers means nothing when the first is null.
    auto field = make<ValidatingTextField>();
    ASSERT_NE(field->popoverController(), nullptr);
    EXPECT_NE(make<ValidatingTextField>()->popoverController(), field->popoverController())
        << "each field has a controller of its own";

    auto header = make<ActionableTableHeaderView>();
    EXPECT_EQ(header->addItemButton->image()->name(), "properties-table-add");
    EXPECT_EQ(header->addItemButton->alternateImage()->name(), "properties-table-add-down");
    EXPECT_EQ(header->optionButton->image()->name(), "properties-tableheader-overflow");
    EXPECT_EQ(header->optionButton->alternateImage()->name(),
              "properties-tableheader-overflow-down");
    EXPECT_EQ(header->subscriptionCount(), 1u) << "the one clip-view subscription";
    EXPECT_FALSE(make<KeyboardActionTableView>()->keyboardAction);
    EXPECT_EQ(make<StyledTableHeaderCell>()->tintColor, NSColor::controlBackgroundColor());
    auto row = make<StyledTableRowView>();
    EXPECT_EQ(row->selectionHorizontalInset, 8);
    EXPECT_EQ(row->selectionCornerRadius, 3);
}

// Run only in the copies started below.
TEST(CursorButtonProbe, MakeACursorButton) {
    // Only runProbeCopy below sets this variable. In a normal run the test is skipped instead of
    // failing for lack of the application's art.
    if (!std::getenv("TIDEGLASS_CURSOR_PROBE"))
        GTEST_SKIP() << "runs only in the copies started by the cursor-button test";
    auto button = make<CursorButton>();
    EXPECT_EQ(button->cursorImage()->name(), "cursor-cycle");
    EXPECT_EQ(button->cursorHotSpot, (CGPoint{3, 4}));
}

TEST(CursorButton, TakesTheApplicationsCursorArtAndEndsTheProgramWithoutIt) {
    // The process id in the folder name keeps runs that overlap from sharing folders.
    const fs::path root =
        fs::temp_directory_path() / ("tideglass-cursor-" + std::to_string(::getpid()));
    const fs::path with = root / "with", without = root / "without";
    fs::create_directories(with / "Assets");
    fs::create_directories(without);
    // Only the with folder gets a 16 by 16 SVG named cursor-cycle under Assets. The without folder
    // stays empty.
    std::ofstream(with / "Assets" / "cursor-cycle.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
        << R"(<rect width="16" height="16"/></svg>)";

    auto found =
        runProbeCopy(with, "CursorButtonProbe.MakeACursorButton", "TIDEGLASS_CURSOR_PROBE=1");
    EXPECT_TRUE(found.succeeded) << found.errors;
    // Without the art the copy must fail, and its error output must name the image it could not
    // find.
    auto missing =
        runProbeCopy(without, "CursorButtonProbe.MakeACursorButton", "TIDEGLASS_CURSOR_PROBE=1");
    EXPECT_FALSE(missing.succeeded);
    EXPECT_NE(missing.errors.find("no image named cursor-cycle"), std::string::npos)
        << missing.errors;
    // Reached in every run, since every check above is an EXPECT and none leaves the test early.
    fs::remove_all(root);
}

} // namespace
