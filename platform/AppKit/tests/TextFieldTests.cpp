/*
 * Drives text fields through a real window to test their editing: clicks and keys go through
 * window->sendEvent. A field starts editing in the window's shared field editor, which becomes
 * first responder and writes each change back to the field at once. The delegate hears begin,
 * change and end, along with the movement that ended editing. FieldScene builds the shared
 * setting, two fields and a label in a key window, with one Listener as the first field's delegate
 * and target. Further tests cover redraw on cell changes, drawing with placeholder and caret,
 * sizing, and the window's first-responder publisher.
 */
#include "AppKit/NSEventKeys.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSTextField.h"
#include "AppKit/NSTextView.h"
#include "AppKit/NSWindow.h"

#include <gtest/gtest.h>

#include "RedrawCases.h"

#include <limits>

namespace {

// What a text field's delegate heard, and the action it was sent.
struct Listener : NSObject, NSTextFieldDelegate {
    // Notifications in arrival order, each change carrying the field's value at that moment.
    std::vector<std::string> heard;
    std::string takes; // a command this delegate handles
    int actions = 0;
    void controlTextDidBeginEditing(const Notification&) override { heard.push_back("begin"); }
    void controlTextDidChange(const Notification& n) override {
        heard.push_back("change " +
                        std::dynamic_pointer_cast<NSTextField>(n.object)->stringValue());
    }
    // Records the end movement as its number: the tests expect 16 after Return, 17 after Tab and 0
    // after clicking elsewhere.
    void controlTextDidEndEditing(const Notification& n) override {
        heard.push_back("end " + std::to_string(int(std::any_cast<NSTextMovement>(
                                     n.userInfo.at(NSText::movementUserInfoKey)))));
    }
    // Claims a command only when it matches takes; a claimed command is not run by the editor, as
    // the delegated Tab at the end of the Tab test shows.
    bool controlTextViewDoCommandBySelector(NSControl&, NSTextView&,
                                            const std::string& selector) override {
        return selector == takes;
    }
    // The field's action, counted so a test can tell when ending editing also sends it.
    void act(NSObject*) { ++actions; }
};

// A view that sees the cancelOperation the field editor passes up.
struct Container : NSView {
    using NSView::NSView;
    int cancels = 0;
    void cancelOperation(NSObject*) override { ++cancels; }
};

// Two fields and a label in a key window; the first field reports to `listener`.
struct FieldScene {
    // The frames put first at y 60 to 82 and second at y 20 to 42, so a click at (30, 70) lands in
    // first and one at (30, 30) in second.
    std::shared_ptr<NSWindow> window = make<NSWindow>(CGRect{0, 0, 200, 100});
    std::shared_ptr<Container> container = make<Container>(CGRect{0, 0, 200, 100});
    std::shared_ptr<NSTextField> first = make<NSTextField>(CGRect{10, 60, 120, 22});
    std::shared_ptr<NSTextField> label = NSTextField::labelWithString("Label");
    std::shared_ptr<NSTextField> second = make<NSTextField>(CGRect{10, 20, 120, 22});
    std::shared_ptr<Listener> listener = make<Listener>();
    FieldScene() {
        window->setContentView(container);
        container->addSubview(first);
        container->addSubview(label);
        container->addSubview(second);
        first->setDelegate(listener);
        first->setTarget(listener);
        first->setAction(&Listener::act);
        window->makeKeyWindow();
    }
    // Sends a full press and release at p; clicks is the click count both events carry.
    void click(CGPoint p, int clicks = 1) {
        window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseDown, p, 0, clicks));
        window->sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseUp, p, 0, clicks));
    }
    // Each key is a keyDown followed by a keyUp with the same characters and flags.
    void key(const std::string& characters, uint64_t flags = 0) {
        window->sendEvent(NSEvent::key(NSEvent::Type::keyDown, characters, 0, flags));
        window->sendEvent(NSEvent::key(NSEvent::Type::keyUp, characters, 0, flags));
    }
    void key(NSEventSpecialKey k, uint64_t flags = 0) {
        // A special key below 0x80 is sent as that one byte. Any other is sent as three UTF-8
        // bytes built from the code point's top 4, middle 6 and low 6 bits.
        char16_t c = char16_t(k);
        std::string s = c < 0x80
                            ? std::string(1, char(c))
                            : std::string{char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)),
                                          char(0x80 | (c & 0x3F))};
        key(s, flags);
    }
    // Sends each byte as its own key, so it suits single-byte text only.
    void type(const std::string& text) {
        for (char c : text)
            key(std::string(1, c));
    }
    std::shared_ptr<NSTextView> editor() const {
        // The window's field editor seen as a text view; the dynamic cast gives null if it is some
        // other kind.
        return std::dynamic_pointer_cast<NSTextView>(window->fieldEditor(false, nullptr));
    }
};

TEST(TextField, ChangingWhatATextCellShowsRedrawsTheField) {
    auto field = make<NSTextField>(CGRect{0, 0, 120, 22});
    auto cell = std::dynamic_pointer_cast<NSTextFieldCell>(field->cell());
    ASSERT_TRUE(cell);
    const auto red = NSColor::rgb(1, 0, 0);
    // The opposite of the current value, so setting it is a change and must redraw.
    const bool draws = !cell->drawsBackground();
    const RedrawCase cases[] = {
        {"placeholder", [&] { cell->setPlaceholderString("Name"); },
         [&] { return cell->placeholderString() == "Name"; }},
        {"attributed placeholder",
         [&] { cell->setPlaceholderAttributedString(NSAttributedString("Name", {})); },
         [&] { return cell->placeholderAttributedString()->string() == "Name"; }},
        {"text colour", [&] { cell->setTextColor(red); }, [&] { return cell->textColor() == red; }},
        {"background colour", [&] { cell->setBackgroundColor(red); },
         [&] { return cell->backgroundColor() == red; }},
        {"draws background", [&] { cell->setDrawsBackground(draws); },
         [&] { return cell->drawsBackground() == draws; }},
        {"wraps", [&] { cell->setWraps(true); }, [&] { return cell->wraps(); }},
        {"lines", [&] { cell->setMaximumNumberOfLines(3); },
         [&] { return cell->maximumNumberOfLines() == 3; }},
        {"tightening", [&] { cell->setAllowsDefaultTighteningForTruncation(true); },
         [&] { return cell->allowsDefaultTighteningForTruncation(); }},
    };
    // Each setter must store its value and redraw once, and not redraw again for the same value.
    expectEachRedrawsOnChange(*field, cases);
}

// Clicking in first starts editing with the shared editor as first responder, and each typed key
// updates stringValue and sends a change. Return ends the edit with movement 16 and sends the
// action, yet editing continues with everything selected, so the next key replaces it.
TEST(TextField, TypingEditsTheValueAndReturnActsAndSelectsItAgain) {
    FieldScene s;
    s.click({30, 70});
    ASSERT_TRUE(s.editor());
    EXPECT_EQ(s.first->currentEditor(), s.editor());
    EXPECT_EQ(s.window->firstResponder(), s.editor());
    EXPECT_TRUE(s.first->cell()->showsFirstResponder());
    s.type("ab");
    EXPECT_EQ(s.first->stringValue(), "ab"); // at once, while still editing
    s.key(NSEventSpecialKey::carriageReturn);
    EXPECT_EQ(s.listener->heard,
              (std::vector<std::string>{"begin", "change a", "change ab", "end 16"}));
    EXPECT_EQ(s.listener->actions, 1);
    // Still editing, the whole text selected.
    EXPECT_EQ(s.first->currentEditor(), s.editor());
    // Location 0, length 2: the whole of "ab", which typing z then replaces.
    EXPECT_EQ(s.editor()->selectedRange(), (NSRange{0, 2}));
    s.type("z");
    EXPECT_EQ(s.first->stringValue(), "z");
}

// Tab ends the first field's edit with movement 17 and passes to the next field that can be key,
// wrapping around. Entering a field by Tab selects its whole text. Escape is passed up to the
// container as cancelOperation while editing goes on. A delegate that claims insertTab: keeps
// editing where it is.
TEST(TextField, TabMovesAlongTheKeyViewLoopAndEscapeGoesUpTheChain) {
    FieldScene s;
    s.first->setStringValue("one");
    s.click({30, 70});
    s.key(NSEventSpecialKey::tab);
    // The label cannot be key: the second field edits, the first has ended with Tab.
    EXPECT_EQ(s.second->currentEditor(), s.editor());
    EXPECT_EQ(s.first->currentEditor(), nullptr);
    EXPECT_FALSE(s.first->cell()->showsFirstResponder());
    EXPECT_EQ(s.listener->heard.back(), "end 17");
    EXPECT_EQ(s.listener->actions, 0); // only Return acts, unless asked
    s.key(NSEventSpecialKey::tab);     // round again to the first
    EXPECT_EQ(s.first->currentEditor(), s.editor());
    EXPECT_EQ(s.editor()->selectedRange(), (NSRange{0, 3}));
    s.key(NSEventSpecialKey::tab, NSEvent::shift); // Shift-Tab: back
    EXPECT_EQ(s.second->currentEditor(), s.editor());
    s.key("\x1b");
    EXPECT_EQ(s.container->cancels, 1);
    EXPECT_EQ(s.second->currentEditor(), s.editor()); // Escape does not end editing

    // A delegate may take a command first.
    s.click({30, 70});
    s.listener->takes = "insertTab:";
    s.key(NSEventSpecialKey::tab);
    EXPECT_EQ(s.first->currentEditor(), s.editor());
}

// Clicking the other field ends the first edit with movement 0, and sends no action unless
// sendsActionOnEndEditing is set. setStringValue on a field being edited is copied into the
// editor.
TEST(TextField, ClickingElsewhereEndsEditingAndActsOnlyWhenAskedTo) {
    FieldScene s;
    s.click({30, 70});
    s.type("x");
    s.click({30, 30});
    EXPECT_EQ(s.listener->heard.back(), "end 0");
    EXPECT_EQ(s.listener->actions, 0);
    EXPECT_EQ(s.second->currentEditor(), s.editor());
    // From here on, ending the edit also sends first's action, hence one action after the next
    // click away.
    s.first->textFieldCell()->setSendsActionOnEndEditing(true);
    s.click({30, 70});
    s.click({30, 30});
    EXPECT_EQ(s.listener->actions, 1);
    // A value set in code while editing shows in the editor.
    s.second->setStringValue("set");
    EXPECT_EQ(s.editor()->string(), "set");
}

// Each case starts from a fresh scene whose first field holds five characters in six bytes, the
// second character taking two. The expected NSRange counts characters, not bytes, unlike Line in
// TextEditing. Traced: Home, then Shift-Right twice, selects the first two characters, and typing
// J replaces them, leaving "Jllo" with the caret at 1.
TEST(TextField, TheEditorsKeysMoveSelectAndDelete) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, uint64_t>> keys;
        std::string text;
        NSRange selection;
    };
    // The three-byte characters sent for these named keys, spelled out as bytes.
    const std::string left = "\xEF\x9C\x82", right = "\xEF\x9C\x83", home = "\xEF\x9C\xA9",
                      forward = "\xEF\x9C\xA8";
    const Case cases[] = {
        {"typing replaces the selection", {{"x", 0}}, "x", {1, 0}},
        {"right collapses to the end", {{right, 0}, {"!", 0}}, "h\xC3\xA9llo!", {6, 0}},
        {"left then delete backwards", {{right, 0}, {left, 0}, {"\x7f", 0}}, "h\xC3\xA9lo", {3, 0}},
        {"delete across a two-byte character",
         {{home, 0}, {right, 0}, {forward, 0}},
         "hllo",
         {1, 0}},
        {"shift extends the selection",
         {{home, 0}, {right, NSEvent::shift}, {right, NSEvent::shift}, {"J", 0}},
         "Jllo",
         {1, 0}},
        {"command-A selects everything",
         {{home, 0}, {"a", NSEvent::command}},
         "h\xC3\xA9llo",
         {0, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FieldScene s;
        s.first->setStringValue("h\xC3\xA9llo");
        // Becoming first responder this way selects the whole text, so the first case's x replaces
        // it.
        s.window->makeFirstResponder(s.first); // as Tab does: the whole text selected
        for (const auto& [k, flags] : c.keys)
            s.key(k, flags);
        EXPECT_EQ(s.editor()->string(), c.text);
        EXPECT_EQ(s.first->stringValue(), c.text);
        EXPECT_EQ(s.editor()->selectedRange(), c.selection);
    }
}

// While empty and not editing, the cell draws its placeholder in the placeholder colour. Once
// editing, the cell draws no text and the editor draws the typed text at the same place, with a
// one-point caret.
TEST(TextField, ACellDrawsItsTextOrPlaceholderAndTheEditorDrawsWhileEditing) {
    FieldScene s;
    s.first->setPlaceholderString("Name");
    auto drawn = [&] { return s.window->snapshot(true)->displayItems(CGDisplayItem::Kind::text); };
    auto texts = drawn();
    ASSERT_EQ(texts.size(), 2u); // the placeholder and the label
    EXPECT_EQ(texts[0].text, "Name");
    EXPECT_EQ(texts[0].color, NSColor::placeholderTextColor()->cgColor());
    // Two points in from the bezel's drawing rectangle, from its top.
    EXPECT_EQ(texts[0].rect.minX(), 10 + 2 + 2);
    // The field's top edge is 60 + 22 = 82 up a 100-high window, so 18 from the top, and the two
    // points make 20.
    EXPECT_EQ(texts[0].rect.minY(), 100 - 82 + 2);

    s.click({30, 70});
    s.type("Ann");
    texts = drawn();
    ASSERT_EQ(texts.size(), 2u); // the cell draws nothing now: the editor draws "Ann"
    EXPECT_EQ(texts[0].text, "Ann");
    EXPECT_EQ(texts[0].rect.minX(), 10 + 2 + 2);
    EXPECT_EQ(texts[0].rect.minY(), 100 - 82 + 2);
    auto fills = s.window->snapshot(true)->displayItems(CGDisplayItem::Kind::fill);
    auto caret = std::find_if(fills.begin(), fills.end(),
                              [](const CGDisplayItem& f) { return f.rect.width() == 1; });
    ASSERT_NE(caret, fills.end()); // one point wide, after the text
    // Within a point of the text's right edge.
    EXPECT_NEAR(caret->rect.minX(), texts[0].rect.maxX(), 1);
}

// With unbounded bounds the size is the measured text plus margins. A label adds 4 to its width
// only, while an editable field reports no intrinsic width and adds 4 to its height. A wrapping
// cell given a width of 40 grows taller than one and a half lines.
TEST(TextField, SizesComeFromTheTextAtAnUnboundedWidth) {
    auto label = NSTextField::labelWithString("A label");
    const CGSize text = CGTextMeasure("A label", NSFont::systemFont(13)->cgFont());
    const CGFloat huge = std::numeric_limits<CGFloat>::max();
    EXPECT_EQ(label->cell()->cellSizeForBounds({0, 0, huge, huge}),
              (CGSize{text.width + 4, text.height}));
    EXPECT_EQ(label->intrinsicContentSize(), (CGSize{text.width + 4, text.height}));
    auto field = make<NSTextField>(CGRect{0, 0, 50, 22});
    field->setStringValue("A label");
    // Editable: no width of its own; the bezel's margins are added.
    EXPECT_EQ(field->intrinsicContentSize(), (CGSize{NSView::noIntrinsicMetric, text.height + 4}));
    // Wrapping within a narrow width gives more lines.
    field->textFieldCell()->setWraps(true);
    field->setLineBreakMode(NSLineBreakMode::byWordWrapping);
    field->setMaximumNumberOfLines(0);
    EXPECT_GT(field->cell()->cellSizeForBounds({0, 0, 40, huge}).height, 1.5 * text.height);
}

// The publisher hands a new subscriber the current first responder, the window itself, at once.
// Clicking then adds the field editor, and clearing it with nullptr returns to the window.
TEST(TextField, TheWindowPublishesItsFirstResponderWithTheInitialValue) {
    FieldScene s;
    std::vector<std::shared_ptr<NSResponder>> seen;
    // The subscription is held in a local for the length of the test; each weak pointer is locked
    // as it is delivered.
    auto subscription = s.window->firstResponderPublisher().sink(
        [&](const std::weak_ptr<NSResponder>& r) { seen.push_back(r.lock()); });
    s.click({30, 70});
    s.window->makeFirstResponder(nullptr);
    // At least the initial value, the editor and the final window.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), s.window); // none: the window itself
    EXPECT_NE(std::find(seen.begin(), seen.end(), s.editor()), seen.end());
    EXPECT_EQ(seen.back(), s.window);
}

} // namespace
