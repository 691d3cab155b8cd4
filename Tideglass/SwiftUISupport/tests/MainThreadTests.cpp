// Every entry point of the declarative views, their models and the views they wrap is
// confined to the main thread: a call from another thread ends the program, naming the
// member, before it touches anything.

#include "SwiftUISupport/QuarroStyledTextField.h"
#include "SwiftUISupport/SheetWindow.h"
#include "SwiftUISupport/StyledSearchFieldWrapper.h"
#include "SwiftUISupport/TideSegmentedControl.h"
#include "SwiftUISupport/TideSettings.h"
#include "SwiftUISupport/TideSlider.h"
#include "SwiftUISupport/TideSliderModel.h"

#include "TestSupport/OffTheMainThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

// A wrapper's view made and updated once, as the view graph would.
template <class Wrapper, class View> struct Wrapped {
    // The members are initialised in declaration order. `wrapper` is moved in first, then
    // `context` takes a new coordinator from it, then `view` is made with that context. All of
    // this runs on the calling main thread, before any case crosses threads.
    Wrapper wrapper;
    typename Wrapper::Context context{wrapper.makeCoordinator(), {}};
    std::shared_ptr<View> view = wrapper.makeNSView(context);
    explicit Wrapped(Wrapper w) : wrapper(std::move(w)) {}
};
using TextScene = Wrapped<QuarroStyledTextField, StyledTextField>;
using SearchScene = Wrapped<StyledSearchFieldWrapper, StyledSearchField>;

// A constant binding, so nothing the field does can change its text.
std::unique_ptr<TextScene> textField() {
    return std::make_unique<TextScene>(
        QuarroStyledTextField("Delay", SwiftUI::Binding<std::string>::constant("12")));
}

std::unique_ptr<SearchScene> searchField() {
    return std::make_unique<SearchScene>(
        StyledSearchFieldWrapper(SwiftUI::Binding<std::string>::constant(""), "Find presets"));
}

// One starting value of 5, in a range of 0…10 with step 1, so the model starts with a value rather
// than mixed.
std::shared_ptr<TideSliderModel> sliderModel() {
    return std::make_shared<TideSliderModel>(std::vector<CGFloat>{5}, 5, 0, 10, 1, false,
                                             SliderIconClickBehaviour::increment);
}

// Two items, so `items()[1]` below exists.
std::shared_ptr<TideSegmentedControlModel> segments() {
    return std::make_shared<TideSegmentedControlModel>(std::vector<TideSegmentItemRef>{
        std::make_shared<TideSegmentItem>(1, "One"), std::make_shared<TideSegmentItem>(2, "Two")});
}

TEST(DeclarativeViewsOffTheMainThreadDeathTest, EachMemberNamesItselfAndEndsTheProgram) {
    // The "threadsafe" style re-executes the test binary for each death test. The cases start
    // threads, and the default "fast" style forks without re-executing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A factory for the cases that make a sheet on the main thread and call one member off it.
    auto sheet = [] { return SheetWindow::withSize({300, 200}); };
    // Each case pairs a description and a callable with a regular expression for the expected
    // message. Parentheses are escaped because they are regex syntax.
    const MainThreadCase cases[] = {
        {"a sheet made", [] { offTheMainThread([] {
                                  SheetWindow::withSize({300, 200});
                              }); },
         "SheetWindow.init\\(size:\\)"},
        {"whether a sheet becomes key",
         madeThenCalled(sheet, [](SheetWindow& w) { w.canBecomeKeyWindow(); }),
         "SheetWindow.canBecomeKeyWindow"},
        {"a sheet cancelled",
         madeThenCalled(sheet, [](SheetWindow& w) { w.cancelOperation(nullptr); }),
         "SheetWindow.cancelOperation"},
        {"a text field's view made",
         madeThenCalled(textField, [](TextScene& t) { t.wrapper.makeNSView(t.context); }),
         "QuarroStyledTextField.makeNSView"},
        {"a text field's view updated",
         madeThenCalled(textField,
                        [](TextScene& t) { t.wrapper.updateNSView(*t.view, t.context); }),
         "QuarroStyledTextField.updateNSView"},
        {"a text field's text changed",
         madeThenCalled(
             textField,
             [](TextScene& t) { t.context.coordinator->controlTextDidChange(Notification{}); }),
         "QuarroStyledTextField.Coordinator.controlTextDidChange"},
        {"a text field's editing ended",
         madeThenCalled(
             textField,
             [](TextScene& t) { t.context.coordinator->controlTextDidEndEditing(Notification{}); }),
         "QuarroStyledTextField.Coordinator.controlTextDidEndEditing"},
        {"a search field's coordinator made",
         [] {
             // The wrapper is built on the main thread; only `makeCoordinator` moves to the other
             // thread.
             StyledSearchFieldWrapper wrapper(SwiftUI::Binding<std::string>::constant(""), "Find");
             offTheMainThread([&] { wrapper.makeCoordinator(); });
         },
         "StyledSearchFieldWrapper.makeCoordinator"},
        {"a search field's view made",
         madeThenCalled(searchField, [](SearchScene& s) { s.wrapper.makeNSView(s.context); }),
         "StyledSearchFieldWrapper.makeNSView"},
        {"a search field's view updated",
         madeThenCalled(searchField,
                        [](SearchScene& s) { s.wrapper.updateNSView(*s.view, s.context); }),
         "StyledSearchFieldWrapper.updateNSView"},
        {"a search field's contents filtered",
         madeThenCalled(
             searchField,
             [](SearchScene& s) { s.context.coordinator->filterContents(s.view.get()); }),
         "StyledSearchFieldWrapper.Coordinator.filterContents"},
        {"a segmented control's body",
         [] {
             // Built on the main thread; only `body()` is called off it. The same applies to the
             // form, divider and column cases below.
             TideSegmentedControl control{{}, segments()};
             offTheMainThread([&] { control.body(); });
         },
         "TideSegmentedControl.body"},
        {"a segment tapped",
         madeThenCalled(segments,
                        [](TideSegmentedControlModel& m) { m.segmentTapped(m.items()[1]); }),
         "TideSegmentedControlModel.segmentTapped"},
        {"a settings form's body",
         [] {
             TideSettings form(100, 400, [] { return SwiftUI::AnyView(SwiftUI::Text("a")); });
             offTheMainThread([&] { form.body(); });
         },
         "TideSettings.body"},
        {"a settings divider's body",
         [] {
             TideSettingsDivider divider;
             offTheMainThread([&] { divider.body(); });
         },
         "TideSettingsDivider.body"},
        {"a settings column's rows",
         [] {
             FillEachChildLeading column(SwiftUI::AnyView(SwiftUI::Text("a")));
             offTheMainThread([&] { column.rows(); });
         },
         "FillEachChildLeading.rows"},
        {"a slider dragged",
         madeThenCalled(sliderModel,
                        [](TideSliderModel& m) {
                            // A fresh drag on a 100-wide track, enough to reach the model. The
                            // expected message names `TideSlider.dragChanged`, not the C++ type
                            // that is called.
                            TideSliderDrag().changed(m, 100, {50, 5}, {10, 0}, false);
                        }),
         "TideSlider.dragChanged"},
        {"a slider's icon clicked",
         madeThenCalled(sliderModel, [](TideSliderModel& m) { m.rightIconClicked(); }),
         "TideSliderModel.iconClicked"},
        {"a slider reset",
         madeThenCalled(sliderModel, [](TideSliderModel& m) { m.resetToDefault(); }),
         "TideSliderModel.resetToDefault"},
    };
    // Every case is run and expected to end the program with its message.
    expectEachEndsOffTheMainThread(cases);
}

} // namespace
