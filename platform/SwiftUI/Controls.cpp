// The button and the text field, and the tracking of observable reads in bodies.

#include <cmath>

#include "AppKit/TextEditing.h"
#include "CoreGraphics/CGContext.h"
#include "Dispatch/Dispatch.h"
#include "Observation/Observation.h"
#include "SwiftUI/Menu.h"
#include "SwiftUI/Modifiers.h"
#include "SwiftUI/Views.h"

namespace SwiftUI {

namespace detail {

Gesture makeButtonGesture(std::function<void()> action, State<bool> isPressed);
CGColor foreground(const Node& node);
CGFont fontOf(const Node& node);
CGTextOptions textOptions(const Node& node);

// Runs the body under observation tracking and keeps the tracking in the node. A change to
// anything the body read marks the node for rebuilding. The callback holds the node weakly, so a
// node removed from the tree is not kept alive and is not marked.
void trackBody(Node& node, const std::function<void()>& body) {
    std::weak_ptr<Node> weak = node.weak_from_this();
    node.trackings.push_back(withObservationTracking(body, [weak] {
        // Changes may be written on any thread; the tree is marked on the main one,
        // and rebuilt on a later turn of its run loop.
        auto mark = [weak] {
            if (auto n = weak.lock())
                n->graph.invalidate(*n);
        };
        // On the main thread the mark is immediate. From other threads it goes to the main queue,
        // where the node may be gone by then.
        if (Runtime::isMainThread())
            mark();
        else
            DispatchQueue::main().async(mark);
    }));
}

} // namespace detail

// ---- Button

Button::Button(const std::string& title, std::function<void()> action)
    : action(std::move(action)), label(Text(title)) {}

// A label drawn by the environment's button style that acts on a click.
static void buildPressable(Node& node, ViewContext& ctx, const AnyView& label,
                           std::function<void()> action) {
    // The pressed state is shared by the style's body and the gesture. A press then rebuilds the
    // label drawn for it.
    State<bool> isPressed = ctx.state(false);
    static const auto plain =
        std::make_shared<const detail::ButtonStyleBox<PlainButtonStyle>>(PlainButtonStyle{});
    // With no button style in the environment the plain style is used; one instance serves every
    // button.
    auto style = node.environment.buttonStyle ? node.environment.buttonStyle : plain;
    AnyView body;
    // The style's body is made under tracking, so observable values it reads rebuild this button
    // when they change.
    detail::trackBody(node, [&] { body = style->makeBody({label, *isPressed}, ctx); });
    // A disabled button gets no gesture, so clicks on it run nothing.
    if (node.isEnabled())
        node.gestures.push_back({detail::makeButtonGesture(std::move(action), isPressed),
                                 Node::GestureAttachment::Kind::exclusive});
    ctx.setChildren({body});
}

void Button::build(Node& node, ViewContext& ctx) const {
    buildPressable(node, ctx, label, action);
}

// ---- TextField

static constexpr CGFloat fieldInsetX = 4, fieldInsetY = 3;

// Only a field inside a focus binding does anything here. The check waits until the update is done
// and skips a node no longer attached, then moves the graph's focus to match the binding.
void TextField::build(Node& node, ViewContext& ctx) const {
    // Focus follows the bound focus state once the update is done.
    if (auto binding = node.environment.focusBinding) {
        std::weak_ptr<Node> weak = node.weak_from_this();
        node.graph.enqueueAfterUpdate([weak, binding] {
            auto n = weak.lock();
            if (!n || !n->attached)
                return;
            bool isFocused = n->graph.focusedNode() == n;
            if (binding->get() && !isFocused)
                n->graph.focus(*n);
            else if (!binding->get() && isFocused)
                n->graph.unfocus();
        });
    }
}

bool TextField::hitsContent(const Node& node, CGPoint local) const {
    return node.bounds().contains(local);
}

// Width comes from the proposal. With no proposal or an infinite one it is the text's width, at
// least 40, plus both insets. Example: a placeholder 30 wide gives 40 + 8 = 48; the height is the
// line height plus 6.
CGSize TextField::sizeThatFits(Node& node, ProposedViewSize proposal) const {
    CGFont font = detail::fontOf(node);
    CGSize measured = CGTextMeasure(text.get().empty() ? placeholder : text.get(), font);
    CGFloat natural = std::max<CGFloat>(measured.width, 40) + 2 * fieldInsetX;
    CGFloat width = proposal.width.value_or(natural);
    if (std::isinf(width))
        width = natural;
    return {width, font.lineHeight() + 2 * fieldInsetY};
}

namespace {

// Where a field's line stands: the text's left end and the caret offset before each of
// its characters and after the last. A line wider than the field scrolls so that the
// caret stays in view.
struct FieldLayout {
    CGRect inner; // the room for the text, in the node's space
    CGFont font;
    std::vector<CGFloat> offsets;
    CGFloat start = 0;
    // Maps a byte offset to its character index and clamps it to the last entry, so an offset past
    // the end lands after the last character.
    CGFloat x(const std::string& text, std::size_t offset) const {
        return start +
               offsets[std::min(TextEditing::characterIndex(text, offset), offsets.size() - 1)];
    }
    // The character boundary nearest to a horizontal place.
    std::size_t nearest(const std::string& text, CGFloat at) const {
        std::size_t best = 0;
        for (std::size_t i = 0;; i = TextEditing::nextBoundary(text, i)) {
            if (std::abs(x(text, i) - at) < std::abs(x(text, best) - at))
                best = i;
            if (i >= text.size())
                return best;
        }
    }
};

FieldLayout fieldLayout(const Node& node, const std::string& text, std::size_t caret) {
    const CGRect bounds = node.bounds();
    FieldLayout l;
    l.font = detail::fontOf(node);
    const CGFloat lineHeight = l.font.lineHeight();
    // The text room is inset 4 at each side, vertically centred, and never of negative width.
    l.inner = {fieldInsetX, (bounds.height() - lineHeight) / 2,
               std::max<CGFloat>(0, bounds.width() - 2 * fieldInsetX), lineHeight};
    l.offsets = CGTextCaretOffsets(text, l.font);
    const CGFloat tracking = node.environment.tracking;
    // Tracking adds to each gap, so the offset before character i grows by i × tracking.
    for (std::size_t i = 0; i < l.offsets.size(); ++i)
        l.offsets[i] += CGFloat(i) * tracking;
    const CGFloat width = l.offsets.back(), room = l.inner.width();
    // A line that fits is placed by alignment. Example: room 100, width 60, centred, gives start 4
    // + 20 = 24; trailing gives 4 + 40 = 44.
    if (width <= room) {
        CGFloat free = room - width;
        switch (node.environment.textAlignment) {
        case TextAlignment::leading:
            free = 0;
            break;
        case TextAlignment::center:
            free /= 2;
            break;
        case TextAlignment::trailing:
            break;
        }
        l.start = l.inner.minX() + free;
    } else {
        l.start = l.inner.minX();
        const CGFloat caretX = l.x(text, caret) - l.start;
        // A wider line shifts left just enough to keep the caret at or inside the right edge,
        // never past the line's end. Example: room 100, width 300, caret at 250 shifts by 150, so
        // start is −146 and the caret stands at 104, the inner right edge.
        l.start -= std::clamp<CGFloat>(caretX - room, 0, width - room);
    }
    return l;
}

} // namespace

void TextField::render(const Node& node, CGContext& context) const {
    CGRect bounds = node.bounds();
    // Focus is decided by identity with the graph's focused node.
    bool focused = node.graph.focusedNode().get() == &node;
    if (node.environment.textFieldStyle == TextFieldStyle::roundedBorder) {
        context.setFillColor(CGColor::rgb(0.12, 0.12, 0.12));
        context.fillPath(CGPath::roundedRect(bounds, 4, 4));
        context.setStrokeColor(focused ? CGColor::rgb(0.25, 0.5, 1) : CGColor::gray(0.4));
        context.setLineWidth(1);
        context.strokePath(CGPath::roundedRect(bounds.insetBy(0.5, 0.5), 4, 4));
    }
    const std::string& value = text.get();
    // An unfocused field lays out with the caret at 0, so a long value shows from its start.
    const TextEditing::Line line = focused ? selection(node) : TextEditing::Line{value, 0, 0};
    const FieldLayout l = fieldLayout(node, value, line.caret);
    CGTextOptions options = detail::textOptions(node);
    // The placeholder is drawn only for an empty value, on one line within the text room.
    if (value.empty()) {
        CGTextOptions placed = options;
        placed.width = l.inner.width();
        placed.maximumLines = 1;
        context.drawText(placeholder, l.font, CGColor::gray(0.5), l.inner, placed);
    }
    context.saveGState();
    // The caret may stand just past the last character.
    context.clip(l.inner.insetBy(-1, 0));
    // The selection's highlight spans the full line height between its two ends' offsets.
    if (focused && line.hasSelection()) {
        const CGFloat from = l.x(value, line.from()), to = l.x(value, line.to());
        context.setFillColor(CGColor::rgb(0.17, 0.36, 0.68));
        context.fillRect({from, l.inner.minY(), to - from, l.inner.height()});
    }
    // Left alignment here because the start offset already holds the alignment.
    options.alignment = CGTextOptions::Alignment::left;
    if (!value.empty())
        context.drawText(value, l.font, detail::foreground(node),
                         CGRect{l.start, l.inner.minY(), l.offsets.back(), l.inner.height()},
                         options);
    if (focused && !line.hasSelection()) {
        context.setFillColor(detail::foreground(node));
        // The caret is one point wide at a whole-point x, and is drawn only when nothing is
        // selected.
        context.fillRect({std::floor(l.x(value, line.caret)), l.inner.minY(), 1, l.inner.height()});
    }
    context.restoreGState();
}

TextEditing::Line TextField::selection(const Node& node) const {
    // The graph holds one selection, which any focused field reads. Clamping fits it to this
    // field's current text.
    const ViewGraph::FieldSelection& s = node.graph.fieldSelection();
    return TextEditing::clamped({text.get(), s.anchor, s.caret});
}

bool TextField::handleKey(Node& node, const KeyPress& press) const {
    // Key releases are never handled. Unhandled keys return false so the views around can act on
    // them.
    if (press.phase == KeyPress::up)
        return false;
    TextEditing::Line line = selection(node);
    const TextEditing::KeyAction action = TextEditing::interpretKey(
        press.characters, press.modifiers & EventModifiers::shift,
        press.modifiers & EventModifiers::control, press.modifiers & EventModifiers::command);
    using Kind = TextEditing::KeyAction::Kind;
    if (action.kind == Kind::none)
        return false;
    if (action.kind == Kind::insert) {
        TextEditing::insert(line, action.value);
    } else if (action.value == "insertNewline:" || action.value == "insertTab:" ||
               action.value == "insertBacktab:") {
        // Tab ends the edit as Return does: what was typed counts.
        for (const auto& submit : node.environment.submitActions)
            submit();
        return true;
    } else if (!TextEditing::perform(line, action.value)) {
        return false; // Escape, for the views around
    }
    // Selection is stored for every handled key. The binding is written only when the text
    // changed, so moving the caret does not notify observers.
    node.graph.fieldSelection() = {line.anchor, line.caret};
    if (line.text != text.get())
        text.set(line.text);
    node.graph.redraw(node);
    return true;
}

void TextField::pointer(Node& node, CGPoint local, int clickCount, bool extending,
                        bool dragged) const {
    TextEditing::Line line = selection(node);
    // The place is found with the layout for the current caret, the same scroll the field is drawn
    // with.
    const std::size_t at = fieldLayout(node, line.text, line.caret).nearest(line.text, local.x);
    // A drag or an extending click moves only the caret and keeps the anchor. A double click
    // selects a word. A single click puts both ends at the place.
    if (dragged || extending)
        line.caret = at;
    else if (clickCount >= 2)
        TextEditing::selectWord(line, at);
    else
        line.anchor = line.caret = at;
    node.graph.fieldSelection() = {line.anchor, line.caret};
    node.graph.redraw(node);
}

} // namespace SwiftUI

// ---- Menu

namespace SwiftUI {

void Menu::build(Node& node, ViewContext& ctx) const {
    std::weak_ptr<Node> weak = node.weak_from_this();
    // The items are copied into the action, so the menu shows what was built even after the view
    // changes. The node is held weakly, so a removed menu button presents nothing.
    auto content = items;
    buildPressable(node, ctx, label, [weak, content] {
        if (auto n = weak.lock())
            n->graph.presentMenu(content, n->frameInRoot());
    });
}

Image::Image(const ImageResource& resource) : Image(resource.name, resource.bundle) {}
Color::Color(const ColorResource& resource) : Color(ColorValue(resource.name, resource.bundle)) {}

// The menu is kept even with no presenter set, so chooseMenuItem can still act on it.
void ViewGraph::presentMenu(std::vector<MenuItem> items, CGRect anchor) {
    menu = std::make_shared<std::vector<MenuItem>>(std::move(items));
    if (menuPresenter)
        menuPresenter(*menu, anchor);
}

const std::vector<MenuItem>* ViewGraph::presentedMenu() const {
    return menu.get();
}

void ViewGraph::dismissMenu() {
    menu.reset();
}

// Each path element names an item of the current level, dividers ignored; when titles repeat, the
// last match is used. Every element but the last must lead into a submenu. The last must be a
// button, and its action runs after the menu is dismissed.
bool ViewGraph::chooseMenuItem(const std::vector<std::string>& path) {
    Runtime::assertMainThread("ViewGraph::chooseMenuItem");
    if (!menu || path.empty())
        return false;
    auto shown = menu; // keeps the items alive while the action runs
    const std::vector<MenuItem>* level = shown.get();
    for (size_t i = 0; i < path.size(); ++i) {
        const MenuItem* found = nullptr;
        for (const auto& item : *level)
            if (item.kind != MenuItem::Kind::divider && item.title == path[i])
                found = &item;
        // An unknown title at any level fails without dismissing the menu.
        if (!found)
            return false;
        if (i + 1 < path.size()) {
            level = &found->items;
            continue;
        }
        if (found->kind != MenuItem::Kind::button)
            return false;
        // Dismissed before the action runs, so an action may present a new menu without it being
        // cleared afterwards.
        menu.reset();
        if (found->action)
            found->action();
        // A button with no action still counts as chosen.
        return true;
    }
    return false;
}

} // namespace SwiftUI
