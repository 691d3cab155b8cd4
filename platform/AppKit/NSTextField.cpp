/*
 * Draws, measures and edits a text field through its cell and the window's field editor. The cell
 * measures and paints the value or placeholder. When editing or selecting starts, it sets up the
 * editor, lays it over the title rectangle as a subview of the control and makes it first
 * responder; its endEditing detaches the editor again. The field routes mouse and focus events
 * into that path and acts as the editor's delegate. It copies the editor's text into the cell's
 * value on each change and at the end, then relays begin, change and end to its own delegate and
 * the default notification centre. The cell's showsFirstResponder flag is the shared state that
 * keeps the cell from drawing text while the editor sits over it.
 */
#include "AppKit/NSTextField.h"

#include <any>
#include <limits>

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSWindow.h"

namespace {
// An open width or height: the largest finite CGFloat, so layout never limits that dimension.
constexpr CGFloat unbounded = std::numeric_limits<CGFloat>::max();
// Horizontal inset of the text on each side, the same line padding the text view keeps, so the
// cell's drawn text and the editor's text line up when the editor replaces the cell.
constexpr CGFloat padding = NSTextView::linePadding;
// userInfo key under which tell stores the editor that sent the notification.
constexpr const char* fieldEditorKey = "NSFieldEditor";
} // namespace

// MARK: - The cell

NSStringAttributes NSTextFieldCell::textAttributes() const {
    // Starts from the base cell's font, alignment and line breaking and overrides only the colour
    // and the tightening flag; a disabled cell ignores its own text colour.
    NSStringAttributes attributes = NSCell::textAttributes();
    attributes.color = isEnabled() ? textColor() : NSColor::disabledControlTextColor();
    attributes.allowsDefaultTighteningForTruncation = allowsDefaultTighteningForTruncation();
    return attributes;
}

CGRect NSTextFieldCell::drawingRectForBounds(CGRect bounds) const {
    // A bezel or border takes two points off every side: bounds of 100×22 at the origin give a
    // 96×18 rectangle at (2, 2).
    return isBezeled() || isBordered() ? bounds.insetBy(2, 2) : bounds;
}

namespace {
// What the cell shows: its value, or its placeholder while the value is empty.
NSAttributedString shownString(const NSTextFieldCell& cell) {
    // A non-empty value always wins; the empty value comes back only when there is no placeholder
    // of either kind, so callers then measure or skip an empty string.
    NSAttributedString value = cell.attributedStringValue();
    if (!value.string().empty())
        return value;
    if (cell.placeholderAttributedString())
        return *cell.placeholderAttributedString();
    if (cell.placeholderString()) {
        // The plain placeholder borrows the cell's own font, alignment and line breaking,
        // recoloured only.
        NSStringAttributes attributes = cell.textAttributes();
        attributes.color = NSColor::placeholderTextColor();
        return NSAttributedString(*cell.placeholderString(), attributes);
    }
    return value;
}
} // namespace

CGSize NSTextFieldCell::cellSizeForBounds(CGRect bounds) const {
    // The margins the drawing rectangle leaves, read off a rectangle of ordinary size
    // (a width of DBL_MAX would swallow them).
    const CGRect reference{bounds.origin, {1000, 1000}};
    // For a bezeled or bordered cell inner is 996×996, so across is 4 plus twice the padding and
    // down is 4; a plain cell gives just twice the padding and 0.
    const CGRect inner = drawingRectForBounds(reference);
    const CGFloat across = reference.width() - inner.width() + 2 * padding;
    const CGFloat down = reference.height() - inner.height();
    const NSAttributedString shown = shownString(*this);
    // room matters only when wrapping; with the unbounded bounds from cellSize it stays enormous,
    // so wrapped text falls on its natural lines.
    const CGFloat room = bounds.width() - across;
    // Non-wrapping text is measured on one line with no width limit, so a field sized from this
    // fits its whole text; wrapping text is held to room and maximumNumberOfLines.
    const CGSize text = wraps() ? shown.boundingSize({room, unbounded}, maximumNumberOfLines())
                                : shown.boundingSize({unbounded, unbounded}, 1);
    // The margins are added back, so the result is a cell size rather than a text size.
    return {text.width + across, text.height + down};
}

CGSize NSTextFieldCell::cellSize() const {
    // The natural size, used by the field factories to size a new field.
    return cellSizeForBounds({0, 0, unbounded, unbounded});
}

void NSTextFieldCell::drawWithFrame(CGRect frame, NSView& controlView) {
    // With no current graphics context there is nothing to draw into, so the whole drawing is
    // skipped.
    if (!NSGraphicsContext::current())
        return;
    if (drawsBackground() && backgroundColor()) {
        backgroundColor()->setFill();
        NSBezierPath::fillRect(frame);
    }
    if (isBezeled() || isBordered()) {
        // Inset by half a point so the one-point stroke lies wholly inside frame instead of
        // straddling its edge.
        auto line = NSBezierPath::rect(frame.insetBy(0.5, 0.5));
        NSColor::separatorColor()->setStroke();
        line->stroke();
    }
    // Background and frame line first, then the text, so the text paints on top.
    drawInteriorWithFrame(frame, controlView);
}

void NSTextFieldCell::drawInteriorWithFrame(CGRect frame, NSView&) {
    // The title rectangle is the same one startEditing places the field editor over.
    drawTextInRect(titleRectForBounds(frame));
}

void NSTextFieldCell::drawTextInRect(CGRect titleRect) {
    // While the field editor sits over the cell it draws the text itself; drawing here too would
    // show it twice.
    if (showsFirstResponder() || !NSGraphicsContext::current())
        return;
    const NSAttributedString shown = shownString(*this);
    // An empty value with no placeholder draws nothing.
    if (shown.string().empty())
        return;
    // Inset only horizontally; the line limit is one unless the cell wraps.
    shown.draw(titleRect.insetBy(padding, 0), wraps() ? maximumNumberOfLines() : 1);
}

// Every listed setting is written on each call, so none of these settings carries over from an
// earlier use of the editor.
NSText& NSTextFieldCell::setUpFieldEditorAttributes(NSText& editor) {
    editor.font = font();
    editor.alignment = alignment();
    editor.textColor = textColor();
    editor.backgroundColor = backgroundColor();
    editor.drawsBackground = drawsBackground();
    editor.isEditable = isEditable();
    // An editable cell is always selectable in the editor, matching NSTextField::isSelectable.
    editor.isSelectable = isSelectable() || isEditable();
    // As a field editor, NSTextView ends editing on Return, Tab and Back-Tab instead of inserting
    // characters.
    editor.isFieldEditor = true;
    return editor;
}

// The shared first half of select and edit; each caller then sets the selection and the first
// responder.
void NSTextFieldCell::startEditing(CGRect frame, NSView& controlView, NSText& editor,
                                   std::weak_ptr<NSObject> delegate) {
    setUpFieldEditorAttributes(editor);
    // The editor covers the title rectangle, exactly where drawTextInRect would have put the text.
    editor.setFrame(titleRectForBounds(frame));
    controlView.addSubview(editor.sharedAs<NSView>());
    // Set after the attributes, so NSTextView's scroll to the caret measures with this cell's
    // font.
    editor.setString(stringValue());
    // The delegate is held weakly; endEditing clears it.
    editor.setDelegate(std::move(delegate));
    // Hides the cell's own text until endEditing clears the flag.
    setShowsFirstResponder(true);
    controlView.setNeedsDisplay(true);
}

void NSTextFieldCell::selectWithFrame(CGRect frame, NSView& controlView, NSText& editor,
                                      std::weak_ptr<NSObject> delegate, std::size_t start,
                                      std::size_t length) {
    Runtime::assertMainThread("NSTextFieldCell.select");
    startEditing(frame, controlView, editor, std::move(delegate));
    // start and length are UTF-16 offsets; selectText passes 0 and the UTF-16 length to select
    // everything.
    editor.setSelectedRange({start, length});
    // With no window the editor is installed but does not take the focus.
    if (auto window = controlView.window())
        window->makeFirstResponder(editor.sharedAs<NSResponder>());
}

void NSTextFieldCell::editWithFrame(CGRect frame, NSView& controlView, NSText& editor,
                                    std::weak_ptr<NSObject> delegate, const NSEvent* event) {
    Runtime::assertMainThread("NSTextFieldCell.edit");
    startEditing(frame, controlView, editor, std::move(delegate));
    // The default insertion point is after the last character, counted in UTF-16 units.
    std::size_t at = utf16Length(editor.string());
    // Only an NSTextView can hit-test a point; with no event, or with another kind of editor, the
    // caret stays at the end.
    if (auto* view = dynamic_cast<NSTextView*>(&editor); view && event)
        at =
            view->characterIndexForPoint(view->convertFromView(event->locationInWindow(), nullptr));
    editor.setSelectedRange({at, 0});
    if (auto window = controlView.window())
        window->makeFirstResponder(editor.sharedAs<NSResponder>());
}

void NSTextFieldCell::endEditing(NSText& editor) {
    // The delegate is cleared before removal, so this field gets no further callbacks from the
    // detached editor.
    editor.setDelegate({});
    editor.removeFromSuperview();
    setShowsFirstResponder(false);
    // The control view may already be gone; then the redraw is skipped.
    if (auto view = controlView())
        view->setNeedsDisplay(true);
}

// MARK: - The field

std::shared_ptr<NSCell> NSTextField::makeCell() {
    // Every field builds an NSTextFieldCell unless a subclass overrides this.
    return make<NSTextFieldCell>();
}

void NSTextField::didInit() {
    // The base init runs first so the cell exists before it is configured.
    NSControl::didInit();
    // A field made in code edits, selects, has a bezel and a background, whatever its
    // cell class.
    cell()->setEditable(true);
    cell()->setSelectable(true);
    cell()->setBezeled(true);
    // Only drawsBackground belongs to NSTextFieldCell; the other three settings go to any NSCell.
    if (auto c = textFieldCell())
        c->setDrawsBackground(true);
}

std::shared_ptr<NSTextField> NSTextField::textFieldWithString(const std::string& string) {
    // Keeps the editable, selectable, bezeled defaults from didInit.
    auto field = make<NSTextField>();
    field->setStringValue(string);
    // Sized after the value is set, so the frame fits this string plus the bezel margins.
    field->setFrameSize(field->cell()->cellSize());
    return field;
}

std::shared_ptr<NSTextField> NSTextField::labelWithString(const std::string& string) {
    auto field = make<NSTextField>();
    // Each default from didInit is undone before measuring, so the label's size has no bezel
    // margins and no background.
    field->setEditable(false);
    field->setSelectable(false);
    field->setBezeled(false);
    field->setBordered(false);
    field->setDrawsBackground(false);
    field->setStringValue(string);
    field->setFrameSize(field->cell()->cellSize());
    return field;
}

std::shared_ptr<NSTextFieldCell> NSTextField::textFieldCell() const {
    // Null when the installed cell is some other NSCell; every CELL_SETTING accessor checks for
    // that.
    return std::dynamic_pointer_cast<NSTextFieldCell>(cell());
}

// Reads and writes of a text-field cell's setting, with a default for other cells.
#define CELL_SETTING(Type, getter, setter, fallback)                                               \
    Type NSTextField::getter() const {                                                             \
        auto c = textFieldCell();                                                                  \
        return c ? c->getter() : fallback;                                                         \
    }                                                                                              \
    void NSTextField::setter(Type value) {                                                         \
        if (auto c = textFieldCell())                                                              \
            c->setter(std::move(value));                                                           \
        setNeedsDisplay(true);                                                                     \
    }
// Each line expands to a getter that returns the fallback for another cell kind and a setter that
// then stores nothing but still redraws.
CELL_SETTING(std::optional<std::string>, placeholderString, setPlaceholderString, std::nullopt)
CELL_SETTING(std::optional<NSAttributedString>, placeholderAttributedString,
             setPlaceholderAttributedString, std::nullopt)
CELL_SETTING(std::shared_ptr<NSColor>, textColor, setTextColor, nullptr)
CELL_SETTING(std::shared_ptr<NSColor>, backgroundColor, setBackgroundColor, nullptr)
CELL_SETTING(bool, drawsBackground, setDrawsBackground, false)
CELL_SETTING(int, maximumNumberOfLines, setMaximumNumberOfLines, 1)
CELL_SETTING(bool, allowsDefaultTighteningForTruncation, setAllowsDefaultTighteningForTruncation,
             false)
#undef CELL_SETTING

void NSTextField::setEditable(bool editable) {
    cell()->setEditable(editable);
    setNeedsDisplay(true);
}
void NSTextField::setSelectable(bool selectable) {
    cell()->setSelectable(selectable);
    setNeedsDisplay(true);
}
void NSTextField::setBezeled(bool bezeled) {
    cell()->setBezeled(bezeled);
    // Bezel and border change the margins cellSizeForBounds adds, so the intrinsic size has to be
    // recomputed.
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}
void NSTextField::setBordered(bool bordered) {
    cell()->setBordered(bordered);
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}
void NSTextField::setAlignment(NSTextAlignment alignment) {
    cell()->setAlignment(alignment);
    setNeedsDisplay(true);
}
void NSTextField::setLineBreakMode(NSLineBreakMode mode) {
    cell()->setLineBreakMode(mode);
    setNeedsDisplay(true);
}
void NSTextField::setAttributedStringValue(NSAttributedString value) {
    cell()->setAttributedStringValue(std::move(value));
    setNeedsDisplay(true);
    // Runs after the value is stored, so a running editor picks up the new text.
    didSetValue();
}

CGSize NSTextField::intrinsicContentSize() const {
    // Unbounded bounds, so the text is measured on its natural lines.
    const CGSize size = cell()->cellSizeForBounds({0, 0, unbounded, unbounded});
    // An editable field reports no intrinsic width, leaving its width to layout; its height always
    // comes from the text.
    return {isEditable() ? noIntrinsicMetric : size.width, size.height};
}

bool NSTextField::becomeFirstResponder() {
    // Refusing here keeps the focus from landing on a label.
    if (!isSelectable())
        return false;
    // Focus arriving by any route, Tab included, selects the whole text in the field editor.
    selectText(nullptr);
    return true;
}

void NSTextField::selectText(NSObject*) {
    Runtime::assertMainThread("NSTextField.selectText");
    // Already editing: only the selection changes and the editor stays where it is.
    if (auto editor = currentEditor()) {
        editor->selectAll();
        return;
    }
    auto w = window();
    auto c = textFieldCell();
    // Without a window there is no field editor to borrow, and without a text-field cell nothing
    // can place one.
    if (!w || !c || !isSelectable())
        return;
    // The window supplies its field editor for this field, creating it if needed.
    auto editor = w->fieldEditor(true, sharedAs<NSObject>());
    // Bounds rather than frame, since the editor becomes a subview in this field's coordinates;
    // the selection spans the whole value in UTF-16 units.
    c->selectWithFrame(bounds(), *this, *editor, weakAs<NSObject>(), 0, utf16Length(stringValue()));
}

void NSTextField::validateEditing() {
    // Copies the editor's text into the cell without ending the session.
    if (auto editor = currentEditor())
        cell()->setStringValue(editor->string());
}

void NSTextField::abortEditing() {
    Runtime::assertMainThread("NSTextField.abortEditing");
    auto editor = currentEditor();
    if (!editor)
        return;
    // With a text-field cell the cell also clears its flag and the editor's delegate; otherwise
    // the editor is only removed.
    if (auto c = textFieldCell())
        c->endEditing(*editor);
    else
        editor->removeFromSuperview();
}

void NSTextField::mouseDown(const NSEvent& event) {
    // While editing, clicks go to the editor so they move its caret or selection.
    if (auto editor = currentEditor()) {
        editor->mouseDown(event);
        return;
    }
    auto w = window();
    auto c = textFieldCell();
    // A field that does not edit lets the click through (to a table row, say).
    if (!isSelectable() || !isEnabled())
        return NSView::mouseDown(event);
    // A selectable, enabled field with no window or text-field cell swallows the click and does
    // nothing.
    if (!w || !c)
        return;
    auto editor = w->fieldEditor(true, sharedAs<NSObject>());
    // The event goes along so the caret lands where the click was.
    c->editWithFrame(bounds(), *this, *editor, weakAs<NSObject>(), &event);
}

void NSTextField::mouseDragged(const NSEvent& event) {
    // Drags follow the same routing as the click that started them.
    if (auto editor = currentEditor())
        editor->mouseDragged(event);
    else if (!isSelectable() || !isEnabled())
        NSView::mouseDragged(event);
}

void NSTextField::mouseUp(const NSEvent& event) {
    // While editing, the editor already took the click; only a field that lets clicks through
    // passes mouse-up on.
    if (!currentEditor() && (!isSelectable() || !isEnabled()))
        NSView::mouseUp(event);
}

void NSTextField::didSetValue() {
    // Compares first, so setting an unchanged value leaves the editor alone.
    if (auto editor = currentEditor(); editor && editor->string() != stringValue())
        editor->setString(stringValue());
}

template <class F> void NSTextField::tell(const char* name, const Notification& from, F f) {
    // The notification's object is the field, not the editor; the editor goes into userInfo
    // instead.
    auto self = sharedAs<NSObject>();
    // The editor's userInfo is copied in, so the end movement passes through to observers.
    Notification n{name, self, from.userInfo};
    n.userInfo[fieldEditorKey] = std::dynamic_pointer_cast<NSText>(from.object);
    auto object = delegate();
    // The delegate hears first, then the default centre posts.
    if (auto* d = dynamic_cast<NSTextFieldDelegate*>(object.get()))
        f(*d, n);
    NotificationCenter::defaultCenter().post(n);
}

bool NSTextField::textShouldBeginEditing(NSText&) {
    // Refusing stops the editor from changing a field that is only selectable.
    return isEditable();
}

bool NSTextField::textShouldEndEditing(NSText&) {
    // Never refuses, so the editor's end and resign always go through.
    return true;
}

void NSTextField::textDidBeginEditing(const Notification& notification) {
    tell(textDidBeginEditingNotification, notification,
         [](NSTextFieldDelegate& d, const Notification& n) { d.controlTextDidBeginEditing(n); });
}

void NSTextField::textDidChange(const Notification& notification) {
    // The value follows the editor at once, so readers see what is typed.
    if (auto editor = std::dynamic_pointer_cast<NSText>(notification.object))
        cell()->setStringValue(editor->string());
    tell(textDidChangeNotification, notification,
         [](NSTextFieldDelegate& d, const Notification& n) { d.controlTextDidChange(n); });
}

void NSTextField::textDidEndEditing(const Notification& notification) {
    auto self = sharedAs<NSTextField>(); // the delegate or the action may let go of it
    auto editor = std::dynamic_pointer_cast<NSText>(notification.object);
    NSTextMovement movement = NSTextMovement::other;
    // The movement comes from the editor's userInfo; without one it counts as other.
    if (auto it = notification.userInfo.find(NSText::movementUserInfoKey);
        it != notification.userInfo.end())
        movement = std::any_cast<NSTextMovement>(it->second);
    // finish acts only while the editor is still this field's subview, so a second call, or one
    // after the editor was removed elsewhere, does nothing.
    auto finish = [&] {
        if (!editor || editor->superview().get() != this)
            return;
        if (auto c = textFieldCell())
            c->endEditing(*editor);
        else
            editor->removeFromSuperview();
    };
    // The final text is stored before the delegate and the action run.
    if (editor && editor->string() != stringValue())
        cell()->setStringValue(editor->string());
    // On Return the editor stays and selects the text again (unless the action moves
    // the focus); every other ending takes it out first.
    if (movement != NSTextMovement::return_)
        finish();
    // For any ending but Return, the delegate and observers hear after the editor has been
    // removed.
    tell(textDidEndEditingNotification, notification,
         [](NSTextFieldDelegate& d, const Notification& n) { d.controlTextDidEndEditing(n); });
    auto c = textFieldCell();
    // Return always sends the action; Tab with sendsActionOnEndEditing false sends nothing.
    if (movement == NSTextMovement::return_ || (c && c->sendsActionOnEndEditing()))
        sendAction();
    auto w = window();
    switch (movement) {
    case NSTextMovement::return_:
        // The editor keeps the focus only if it is still first responder and still this field's
        // editor; if the action moved the focus, finish removes it.
        if (w && editor && w->firstResponder() == editor && editor->delegate() == self)
            editor->selectAll();
        else
            finish();
        break;
    case NSTextMovement::tab:
        // Tab and Back-Tab move the focus after the editor is already out.
        if (w)
            w->selectKeyViewFollowingView(*this);
        break;
    case NSTextMovement::backtab:
        if (w)
            w->selectKeyViewPrecedingView(*this);
        break;
    default:
        break;
    }
    // Redraws so the cell shows its own text again, or the reselected editor.
    setNeedsDisplay(true);
}

bool NSTextField::textViewDoCommandBySelector(NSTextView& view, const std::string& selector) {
    auto object = delegate();
    auto* d = dynamic_cast<NSTextFieldDelegate*>(object.get());
    // False with no NSTextFieldDelegate, so the editor falls back to its own handling of the
    // command.
    return d && d->controlTextViewDoCommandBySelector(*this, view, selector);
}
