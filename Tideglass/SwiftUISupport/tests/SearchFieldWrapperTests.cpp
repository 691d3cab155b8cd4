// The search field for declarative views: the field it makes, and the search text's
// round trip between field and binding, also across rebuilds and stray updates.

#include "SwiftUISupport/StyledSearchFieldWrapper.h"

#include "AppKit/NSAppearance.h"
#include "Foundation/RunLoop.h"
#include "TestSupport/ControlHarness.h"

#include <gtest/gtest.h>

using namespace Tideglass;
using namespace Tideglass::Testing;

namespace {

using Context = StyledSearchFieldWrapper::Context;

// A binding over a string of the test's.
SwiftUI::Binding<std::string> over(std::string& text) {
    return SwiftUI::Binding<std::string>([&text] { return text; },
                                         [&text](const std::string& v) { text = v; });
}

// A wrapper's field in a key window, made and updated as the view graph would.
struct WrapperScene {
    RunLoopTestScope scope;
    std::string text;
    StyledSearchFieldWrapper wrapper{over(text), "Find presets"};
    Context context{wrapper.makeCoordinator(), {}};
    std::shared_ptr<StyledSearchField> field = [this] {
        auto f = wrapper.makeNSView(context);
        f->setFrame({10, 10, 200, 22});
        wrapper.updateNSView(*f, context);
        return f;
    }();
    ControlHarness h = ControlHarness::holding(field, {220, 42});
    // Types into the field and lets the search action go out.
    void typeAndWait(const std::string& keys) {
        h.type(keys);
        scope.clock().advance(NSSearchField::searchDelay + 0.01);
        h.turn();
    }
};

TEST(StyledSearchFieldWrapper, MakesASmallDarkFieldThatDoesNotCentreItsText) {
    WrapperScene s;
    EXPECT_EQ(s.field->controlSize(), NSControlSize::small);
    EXPECT_EQ(s.field->font()->pointSize(), 11);
    EXPECT_EQ(s.field->font()->fontName(), NSFont::systemFont(11)->fontName()) << "not bold";
    auto cell = std::dynamic_pointer_cast<StyledSearchFieldCell>(s.field->cell());
    EXPECT_EQ(cell->placeholder(), "Find presets");
    EXPECT_EQ(s.field->bezelStyle, NSTextField::BezelStyle::rounded);
    EXPECT_EQ(s.field->appearance->name(), NSAppearanceName::darkAqua);
    EXPECT_FALSE(s.field->verticallyCenter());
    EXPECT_FALSE(cell->verticallyCenter);
    EXPECT_TRUE(make<StyledSearchField>()->verticallyCenter()) << "unlike a field of its own";
    // Made with no size of its own: the layout around it gives it one.
    EXPECT_EQ(s.wrapper.makeNSView(s.context)->frame(), CGRect{});
    // An empty placeholder is still a placeholder, not none.
    std::string unused;
    const StyledSearchFieldWrapper blank{over(unused), ""};
    auto blankCell =
        std::dynamic_pointer_cast<StyledSearchFieldCell>(blank.makeNSView(s.context)->cell());
    ASSERT_TRUE(blankCell);
    EXPECT_EQ(blankCell->placeholder(), std::optional<std::string>(""));
}

// Not centred by its own rule, the wrapper's text still stands in the middle of the
// field, where the text of a field of its own stands, shown and while typed.
TEST(StyledSearchFieldWrapper, ItsTextStandsInTheMiddleOfTheFieldAsAFieldOfItsOwnDoes) {
    auto offset = [](const std::shared_ptr<StyledSearchField>& field, ControlHarness& h,
                     const std::string& text) {
        h.drawn();
        const std::optional<CGDisplayItem> run = h.text(text);
        EXPECT_TRUE(run) << text;
        return run ? run->rect.midY() - h.rectOf(*field).midY() : 99;
    };
    WrapperScene s;
    s.text = "tape";
    s.wrapper.updateNSView(*s.field, s.context);
    const CGFloat wrapped = offset(s.field, s.h, "tape");
    auto own = make<StyledSearchField>(CGRect{10, 10, 200, 22});
    own->setFont(NSFont::systemFont(11));
    own->setStringValue("tape");
    ControlHarness h = ControlHarness::holding(own, {220, 42});
    const CGFloat alone = offset(own, h, "tape");
    std::printf("text centre below the field's: wrapped %.2f, a field of its own %.2f\n", wrapped,
                alone);
    EXPECT_LE(std::abs(wrapped), 1);
    EXPECT_NEAR(wrapped, alone, 0.5);
    // The field editor puts the typed text in the same place.
    s.h.click(s.h.centre(*s.field));
    s.h.type("x");
    EXPECT_LE(std::abs(offset(s.field, s.h, "tapex")), 1.5);
}

TEST(StyledSearchFieldWrapper, TheTextRoundTripsBetweenFieldAndBinding) {
    WrapperScene s;
    s.h.click(s.h.centre(*s.field));
    s.typeAndWait("tape");
    EXPECT_EQ(s.text, "tape");
    s.wrapper.updateNSView(*s.field, s.context);
    EXPECT_EQ(s.field->stringValue(), "tape");
    // Cleared from outside: the field follows at the next update.
    s.text.clear();
    s.wrapper.updateNSView(*s.field, s.context);
    EXPECT_EQ(s.field->stringValue(), "");
    // The action hands on the sender's whole text, however long.
    const std::string longer = "stereo delay with a long feedback tail";
    s.field->setStringValue(longer);
    s.context.coordinator->filterContents(s.field.get());
    EXPECT_EQ(s.text, longer);
    // Any control may send it: the text is the sender's.
    auto other = make<NSTextField>(CGRect{});
    other->setStringValue("from another control");
    s.context.coordinator->filterContents(other.get());
    EXPECT_EQ(s.text, "from another control");
    // A field emptied by the person empties the binding too.
    other->setStringValue("");
    s.context.coordinator->filterContents(other.get());
    EXPECT_EQ(s.text, "");
}

TEST(StyledSearchFieldWrapper, ABindingsFirstTextShowsAtTheFirstUpdate) {
    // A binding that already holds text, unlike the scene's empty one: the field is made
    // empty and takes the text at the first update.
    RunLoopTestScope scope;
    std::string text = "reverb";
    const StyledSearchFieldWrapper wrapper{over(text), "Find presets"};
    Context context{wrapper.makeCoordinator(), {}};
    auto field = wrapper.makeNSView(context);
    EXPECT_EQ(field->stringValue(), "");
    wrapper.updateNSView(*field, context);
    EXPECT_EQ(field->stringValue(), "reverb");
    EXPECT_EQ(text, "reverb");
}

TEST(StyledSearchFieldWrapper, AStrayUpdateKeepsWhatWasJustTyped) {
    WrapperScene s;
    s.h.click(s.h.centre(*s.field));
    s.h.type("ta");
    s.wrapper.updateNSView(*s.field, s.context); // before the delayed action
    EXPECT_EQ(s.field->stringValue(), "ta");
    s.scope.clock().advance(NSSearchField::searchDelay + 0.01);
    s.h.turn();
    EXPECT_EQ(s.text, "ta");
    // Typing on after that action, with no update between: a stray update with the
    // binding's "ta" still leaves the newer text alone.
    s.h.type("pe");
    s.wrapper.updateNSView(*s.field, s.context);
    EXPECT_EQ(s.field->stringValue(), "tape");
}

TEST(StyledSearchFieldWrapper, ARebuiltViewsUpdateSendsTheTextToItsNewBinding) {
    WrapperScene s;
    std::string newer;
    StyledSearchFieldWrapper rebuilt{over(newer), "Find presets"};
    rebuilt.updateNSView(*s.field, s.context);
    s.h.click(s.h.centre(*s.field));
    s.typeAndWait("echo");
    EXPECT_EQ(newer, "echo");
    EXPECT_EQ(s.text, "") << "the old binding is left alone";
}

TEST(StyledSearchFieldWrapperDeathTest, TheCoordinatorsPlainInitialiserEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(StyledSearchFieldCoordinator::plain(),
                 "Use of unimplemented initializer 'init\\(\\)' for class "
                 "'Tideglass.StyledSearchFieldWrapper.Coordinator'");
}

} // namespace
