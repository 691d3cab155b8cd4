/*
 * Holds a window's content view tree, delivers mouse and key events to its views, tracks the key
 * window, first responder and key-view loop, and redraws what was marked dirty. Events enter
 * through sendEvent, which queues them while a nested nextEvent loop runs or older events wait,
 * and otherwise hands them to dispatch. dispatch hit-tests presses, keeps the pressed view for
 * drags and releases, and sends keys to key equivalents and then the first responder. The key
 * window lives as a weak pointer on the shared NSApplication. Frames of windows with an autosave
 * name are kept in a process-wide store. invalidate collects dirty rectangles, sending a child
 * window's up to its parent, and drawDirtyRegion repaints them.
 */
#include "AppKit/NSWindow.h"

#include "Foundation/NotificationCenter.h"

#include "AppKit/CAKeyframeAnimation.h"
#include "AppKit/NSApplication.h"
#include "AppKit/NSCursor.h"
#include "AppKit/NSEventState.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSMenu.h"
#include "AppKit/NSTextView.h"
#include "AppKit/NSViewController.h"

#include <algorithm>
#include <map>

// Only stores the content rectangle's origin and size; the content view is made later, in didInit,
// at this size.
NSWindow::NSWindow(CGRect contentRect, uint64_t styleMask, NSBackingStoreType backing, bool defer)
    : styleMask(styleMask), origin(contentRect.origin), size(contentRect.size), backing(backing),
      deferred(defer) {}

namespace {
// Frames kept under their autosave names for the life of the process.
struct AutosavedFrames {
    // The last frame saved under each name, kept after its window is gone so a later window taking
    // the name gets the frame back.
    std::map<std::string, CGRect> frames;
    // Weak, so a destroyed window no longer holds its name: its entry locks to null and the name
    // is free again.
    std::map<std::string, std::weak_ptr<NSWindow>> owners;
};
// A function-local static, built on first use.
AutosavedFrames& autosaved() {
    static AutosavedFrames store;
    return store;
}
} // namespace

// Uses the controller's preferred size only when both sides are positive, else its view's current
// frame size: a preferred {0, 300} falls back to the view's frame.
CGSize NSWindow::preferredContentSize(NSViewController& controller) {
    Runtime::assertMainThread("NSWindow.windowWithContentViewController");
    CGSize wanted = controller.preferredContentSize;
    if (wanted.width <= 0 || wanted.height <= 0)
        wanted = controller.view()->frame().size;
    return wanted;
}

// Takes the title first; setContentViewController may then resize the window to the controller's
// preferred size.
void NSWindow::adoptContentViewController(std::shared_ptr<NSViewController> controller) {
    title = controller->title;
    setContentViewController(std::move(controller));
}

// With a title bar over content that is not full-size, the frame is the content rectangle grown by
// titleBarHeight: content 400×300 gives a frame 400 wide and 300 + titleBarHeight high.
CGRect NSWindow::frame() const {
    return frameRectForContentRect({origin, size});
}

CGRect NSWindow::frameRectForContentRect(CGRect rect) const {
    if ((styleMask & titled) && !(styleMask & fullSizeContentView))
        rect.size.height += titleBarHeight;
    return rect;
}

// The inverse of frameRectForContentRect; the height is clamped at zero, so a frame shorter than
// the title bar gives empty content instead of a negative height.
CGRect NSWindow::contentRectForFrameRect(CGRect rect) const {
    if ((styleMask & titled) && !(styleMask & fullSizeContentView))
        rect.size.height = std::max<CGFloat>(0, rect.size.height - titleBarHeight);
    return rect;
}

// In content coordinates; with full-size content the title bar lies over the content, so only then
// is its height taken off.
CGRect NSWindow::contentLayoutRect() const {
    CGRect r{{0, 0}, size};
    if ((styleMask & titled) && (styleMask & fullSizeContentView))
        r.size.height = std::max<CGFloat>(0, r.size.height - titleBarHeight);
    return r;
}

// Only offsets by the window's origin; no scaling or flipping is applied.
CGRect NSWindow::convertRectToScreen(CGRect rect) const {
    rect.origin.x += origin.x;
    rect.origin.y += origin.y;
    return rect;
}

// The origin always moves, but setContentSize (which refits the content view) runs only when the
// size really changed; saveFrame runs anyway, so a move alone is also stored under the autosave
// name.
void NSWindow::setFrame(CGRect newFrame, bool display) {
    Runtime::assertMainThread("NSWindow.setFrame");
    CGRect c = contentRectForFrameRect(newFrame);
    origin = c.origin;
    if (c.size.width != size.width || c.size.height != size.height)
        setContentSize(c.size);
    saveFrame();
    if (display)
        requestDisplay();
}

// Keeps the current frame size, so only the origin changes and no display is requested.
void NSWindow::setFrameOrigin(CGPoint newOrigin) {
    setFrame({newOrigin, frame().size}, false);
}

// Hides the window and gives up key status, if it had it, before running the hook.
void NSWindow::orderOut(NSObject*) {
    Runtime::assertMainThread("NSWindow.orderOut");
    visible = false;
    resignKeyWindow();
    // A copy: the hook may clear itself.
    if (auto hook = orderedOut)
        hook();
}

// Does nothing unless this window is the key window, so no resign notification is posted for a
// window that was not key.
void NSWindow::resignKeyWindow() {
    Runtime::assertMainThread("NSWindow.resignKeyWindow");
    auto& app = NSApplication::shared();
    if (app.key.lock().get() != this)
        return;
    app.key.reset();
    NotificationCenter::defaultCenter().post(didResignKeyNotification, sharedAs<NSObject>());
}

bool NSWindow::isKeyWindow() const {
    return NSApplication::shared().key.lock().get() == this;
}

// The previous key window resigns first, so its didResign notification is posted before this
// window's didBecomeKey.
void NSWindow::makeKeyWindow() {
    Runtime::assertMainThread("NSWindow.makeKeyWindow");
    auto& app = NSApplication::shared();
    auto previous = app.key.lock();
    if (previous.get() == this)
        return;
    if (previous)
        previous->resignKeyWindow();
    app.key = weakAs<NSWindow>();
    NotificationCenter::defaultCenter().post(didBecomeKeyNotification, sharedAs<NSObject>());
}

// The notification is posted only when the factor really changes.
void NSWindow::setBackingScaleFactor(CGFloat factor) {
    Runtime::assertMainThread("NSWindow.setBackingScaleFactor");
    if (factor == scale)
        return;
    scale = factor;
    NotificationCenter::defaultCenter().post(didChangeBackingPropertiesNotification,
                                             sharedAs<NSObject>());
}

// A null sheet, or a second one while a sheet is attached, is ignored and its completion handler
// is never called. The sheet becomes key only if it can.
void NSWindow::beginSheet(std::shared_ptr<NSWindow> newSheet,
                          std::function<void(NSModalResponse)> completionHandler) {
    Runtime::assertMainThread("NSWindow.beginSheet");
    if (!newSheet || sheet)
        return; // one sheet at a time
    sheet = std::move(newSheet);
    sheet->parent = weakAs<NSWindow>();
    sheetCompletion = std::move(completionHandler);
    sheet->orderFront();
    if (sheet->canBecomeKeyWindow())
        sheet->makeKeyWindow();
}

// Only the attached sheet can be ended. Sheet and handler are moved out before the sheet is hidden
// and the handler runs, so a handler that begins another sheet finds the slot empty; the parent
// takes key status back before the handler runs.
void NSWindow::endSheet(NSWindow& ended, NSModalResponse returnCode) {
    Runtime::assertMainThread("NSWindow.endSheet");
    if (sheet.get() != &ended)
        return;
    auto done = std::move(sheet);
    auto completion = std::exchange(sheetCompletion, {});
    done->parent.reset();
    done->orderOut();
    makeKeyWindow();
    if (completion)
        completion(returnCode);
}

// Either test counts as Escape, and Escape or Command-period become cancelOperation. A Back-Tab
// key, or Tab with Shift, moves to the previous key view, plain Tab to the next; any other key
// goes up the responder chain.
void NSWindow::keyDown(const NSEvent& event) {
    bool escape = event.characters() == "\x1b" || event.keyCode() == 53;
    bool commandPeriod =
        event.characters() == "." && (event.modifierFlags() & NSEvent::ModifierFlags::command);
    const auto key = event.specialKey();
    const bool tab = key == NSEventSpecialKey::tab || key == NSEventSpecialKey::backTab;
    const bool back = key == NSEventSpecialKey::backTab || (event.modifierFlags() & NSEvent::shift);
    if (escape || commandPeriod)
        cancelOperation(nullptr);
    else if (tab && back)
        selectPreviousKeyView(nullptr);
    else if (tab)
        selectNextKeyView(nullptr);
    else
        NSResponder::keyDown(event);
}

// Ordered front before it becomes key.
void NSWindow::makeKeyAndOrderFront(NSObject* sender) {
    orderFront(sender);
    makeKeyWindow();
}

// A name held by another live window is refused with false and nothing changes. Otherwise the old
// name is released and the new one taken; an empty name only releases. A frame already stored
// under the name is applied to this window; else the current frame is stored.
bool NSWindow::setFrameAutosaveName(const std::string& name) {
    Runtime::assertMainThread("NSWindow.setFrameAutosaveName");
    auto& store = autosaved();
    if (!name.empty()) {
        auto owner = store.owners[name].lock();
        if (owner && owner.get() != this)
            return false;
    }
    if (!autosaveName.empty())
        store.owners.erase(autosaveName);
    autosaveName = name;
    if (name.empty())
        return true;
    store.owners[name] = weakAs<NSWindow>();
    if (auto it = store.frames.find(name); it != store.frames.end())
        setFrame(it->second, false);
    else
        saveFrame();
    return true;
}

// Does nothing for a window without an autosave name.
void NSWindow::saveFrame() {
    if (!autosaveName.empty())
        autosaved().frames[autosaveName] = frame();
}

// The content view is made at the content size. The first value sent is the window itself, which
// stands for "no first responder".
void NSWindow::didInit() {
    setContentView(make<NSView>(CGRect{{0, 0}, size}));
    firstResponderSubject.send(firstResponder()); // "none": the window itself
}

// Saves the frame for the new size and refits the content view to fill it from (0, 0).
void NSWindow::setContentSize(CGSize newSize) {
    Runtime::assertMainThread("NSWindow.setContentSize");
    size = newSize;
    saveFrame();
    if (content)
        content->setFrame({{0, 0}, size});
}

// Setting the same view again does nothing. The old view is unlinked from the responder chain and
// the window; the new one leaves any superview, fills the content area, gets the window as its
// next responder and is invalidated whole.
void NSWindow::setContentView(std::shared_ptr<NSView> view) {
    Runtime::assertMainThread("NSWindow.setContentView");
    if (content == view)
        return;
    if (content) {
        content->linkResponders({});
        content->setWindow({});
    }
    content = std::move(view);
    if (!content)
        return;
    content->removeFromSuperview();
    content->setFrame({{0, 0}, size});
    content->linkResponders(weakAs<NSResponder>());
    content->setWindow(weakAs<NSWindow>());
    invalidate({{0, 0}, size});
}

// A null controller leaves the content view as it is. A positive preferred size is applied before
// the view is installed, so the view is framed at that size.
void NSWindow::setContentViewController(std::shared_ptr<NSViewController> controller) {
    Runtime::assertMainThread("NSWindow.setContentViewController");
    contentController = std::move(controller);
    if (!contentController)
        return;
    CGSize wanted = contentController->preferredContentSize;
    if (wanted.width > 0 && wanted.height > 0)
        setContentSize(wanted);
    setContentView(contentController->view());
}

// An empty or expired weak pointer means no first responder, and the window itself is returned in
// its place.
std::shared_ptr<NSResponder> NSWindow::firstResponder() const {
    if (auto r = first.lock())
        return r;
    return std::const_pointer_cast<NSWindow>(
        std::static_pointer_cast<const NSWindow>(shared_from_this()));
}

// The counter lets makeFirstResponder see whether a responder set a different first responder
// while becoming it.
void NSWindow::setFirst(const std::shared_ptr<NSResponder>& responder) {
    ++firstChanges;
    first = responder;
    firstResponderSubject.send(firstResponder());
}

// Asking for the current first responder returns true at once. Otherwise the current one (unless
// the window) must agree to resign, or nothing changes and false is returned. The role is then
// cleared, so a null responder, the window, or a responder that refuses leaves the window as first
// responder.
bool NSWindow::makeFirstResponder(const std::shared_ptr<NSResponder>& responder) {
    Runtime::assertMainThread("NSWindow.makeFirstResponder");
    auto current = firstResponder();
    if (current == responder)
        return true;
    if (current.get() != this && !current->resignFirstResponder())
        return false;
    if (first.lock())
        setFirst(nullptr);
    if (!responder || responder.get() == this)
        return true;
    if (!responder->acceptsFirstResponder())
        return false;
    const unsigned before = firstChanges;
    if (!responder->becomeFirstResponder())
        return false;
    // A responder that handed the role on while becoming it (a text field to its field
    // editor) leaves it there.
    if (firstChanges == before)
        setFirst(responder);
    return true;
}

// One field editor per window, made lazily and only when create is true; it is marked as a field
// editor so the key-view loop skips it.
std::shared_ptr<NSText> NSWindow::fieldEditor(bool create, const std::shared_ptr<NSObject>&) {
    Runtime::assertMainThread("NSWindow.fieldEditor");
    if (!editor && create) {
        auto view = make<NSTextView>();
        view->isFieldEditor = true;
        editor = view;
    }
    return editor;
}

namespace {
// A key-loop view must accept first responder, have no hidden ancestor and not be a field editor.
bool canBeKeyView(const NSView& view) {
    auto* text = dynamic_cast<const NSText*>(&view);
    return view.acceptsFirstResponder() && !view.isHiddenOrHasHiddenAncestor() &&
           !(text && text->isFieldEditor);
}
// Pre-order: the view, then each subview's subtree in subview order.
void collectViews(const std::shared_ptr<NSView>& view, std::vector<std::shared_ptr<NSView>>& out) {
    out.push_back(view);
    for (const auto& sub : view->subviews())
        collectViews(sub, out);
}
} // namespace

// The explicit nextKeyView chain is followed first, skipping views that cannot be key or belong to
// another window, and stopping at a repeat so a cyclic chain ends. A view with an explicit next
// key view whose chain holds nothing eligible gets null, with no fall-back to tree order.
std::shared_ptr<NSView> NSWindow::keyViewFollowing(NSView& view) const {
    // Along the explicit links first.
    std::vector<const NSView*> seen{&view};
    for (auto next = view.nextKeyView.lock(); next; next = next->nextKeyView.lock()) {
        if (std::find(seen.begin(), seen.end(), next.get()) != seen.end())
            break;
        if (canBeKeyView(*next) && next->window().get() == this)
            return next;
        seen.push_back(next.get());
    }
    if (view.nextKeyView.lock())
        return nullptr;
    // Else the window's order, going round.
    std::vector<std::shared_ptr<NSView>> order;
    if (content)
        collectViews(content, order);
    // Tree order is searched from just after the view, wrapping round. With order [content, a, b]
    // and view b, the candidates are content and then a. A view not in the tree starts at size −
    // 1, so the first candidate is index 0.
    auto at = std::find_if(order.begin(), order.end(), [&](auto& v) { return v.get() == &view; });
    const std::size_t start =
        at == order.end() ? order.size() - 1 : std::size_t(at - order.begin());
    for (std::size_t i = 1; i <= order.size(); ++i) {
        const auto& candidate = order[(start + i) % order.size()];
        if (candidate.get() != &view && canBeKeyView(*candidate))
            return candidate;
    }
    return nullptr;
}

// Tries each eligible view in tree order and returns the first whose follower is this view,
// calling keyViewFollowing for every candidate.
std::shared_ptr<NSView> NSWindow::keyViewPreceding(NSView& view) const {
    // The view whose next key view this one is, going round the loop once.
    std::vector<std::shared_ptr<NSView>> order;
    if (content)
        collectViews(content, order);
    for (const auto& candidate : order)
        if (candidate.get() != &view && canBeKeyView(*candidate))
            if (auto next = keyViewFollowing(*candidate); next.get() == &view)
                return candidate;
    return nullptr;
}

// While a field editor edits a view (its delegate), the loop counts from that view, not from the
// editor. Otherwise the first responder is used when it is a view, and null is returned when it is
// the window or not a view.
std::shared_ptr<NSView> NSWindow::keyLoopView() const {
    auto responder = first.lock();
    if (auto text = std::dynamic_pointer_cast<NSText>(responder))
        if (auto edited = std::dynamic_pointer_cast<NSView>(text->delegate()))
            return edited;
    return std::dynamic_pointer_cast<NSView>(responder);
}

void NSWindow::selectKeyViewFollowingView(NSView& view) {
    if (auto next = keyViewFollowing(view))
        makeFirstResponder(next);
}

void NSWindow::selectKeyViewPrecedingView(NSView& view) {
    if (auto previous = keyViewPreceding(view))
        makeFirstResponder(previous);
}

// With no view to start from, the loop starts after the content view itself.
void NSWindow::selectNextKeyView(NSObject*) {
    Runtime::assertMainThread("NSWindow.selectNextKeyView");
    if (auto from = keyLoopView())
        return selectKeyViewFollowingView(*from);
    if (content)
        if (auto next = keyViewFollowing(*content))
            makeFirstResponder(next);
}

// With no view to start from, the view whose follower is the content view is chosen.
void NSWindow::selectPreviousKeyView(NSObject*) {
    Runtime::assertMainThread("NSWindow.selectPreviousKeyView");
    if (auto from = keyLoopView())
        return selectKeyViewPrecedingView(*from);
    if (content)
        if (auto previous = keyViewPreceding(*content))
            makeFirstResponder(previous);
}

// Inside a nested nextEvent loop, or at top level while older events wait, the event is queued
// behind them so order holds. An event sent during a dispatch with an empty queue is dispatched at
// once, re-entrantly. The queue is drained afterwards.
void NSWindow::sendEvent(NSEvent event) {
    Runtime::assertMainThread("NSWindow.sendEvent");
    event.window_ = weakAs<NSWindow>();
    // Queued events go first, in order.
    if (nesting > 0 || (dispatching == 0 && !queued.empty())) {
        queued.push_back(std::move(event));
        dispatchQueued();
        return;
    }
    ++dispatching;
    dispatch(std::move(event));
    --dispatching;
    dispatchQueued();
}

// Only queues the event; it runs on a later sendEvent or drain, or is taken by nextEvent. atStart
// puts it ahead of everything already queued.
void NSWindow::postEvent(NSEvent event, bool atStart) {
    Runtime::assertMainThread("NSWindow.postEvent");
    event.window_ = weakAs<NSWindow>();
    if (atStart)
        queued.push_front(std::move(event));
    else
        queued.push_back(std::move(event));
}

// Stops while a nested loop or a dispatch is active, leaving the rest to the outer drain. Each
// event is popped before dispatch so handlers do not see it still queued.
void NSWindow::dispatchQueued() {
    while (nesting == 0 && dispatching == 0 && !queued.empty()) {
        NSEvent next = std::move(queued.front());
        queued.pop_front();
        ++dispatching;
        dispatch(std::move(next));
        --dispatching;
    }
}

// Lowers the window's nesting count when the loop's scope ends, also when it is left by an
// exception.
NSWindow::NestedLoop::~NestedLoop() {
    --window.nesting;
}

// Looks for the first queued event whose type is in the mask. If none is queued, nesting is raised
// so sendEvent queues arriving events, and the app's eventWaiter, or else the main run loop, waits
// until one matches or the deadline passes.
std::optional<NSEvent> NSWindow::nextEvent(uint64_t mask, TimeInterval deadline, RunLoop::Mode mode,
                                           bool dequeue) {
    Runtime::assertMainThread("NSWindow.nextEvent");
    auto matching = [&] {
        return std::find_if(queued.begin(), queued.end(),
                            [&](const NSEvent& e) { return (mask & NSEvent::mask(e.type_)) != 0; });
    };
    if (matching() == queued.end()) {
        NestedLoop nested(*this);
        auto arrived = [&] { return matching() != queued.end(); };
        RunLoop& loop = RunLoop::main();
        if (auto& waiter = NSApplication::shared().eventWaiter)
            waiter(deadline, mode, arrived);
        else if (loop.now() < deadline)
            loop.run(deadline - loop.now(), mode, arrived);
    }
    auto it = matching();
    if (it == queued.end())
        return std::nullopt;
    // A copy is returned; the event leaves the queue only when dequeue is set, and non-matching
    // events keep their order.
    NSEvent found = *it;
    if (dequeue)
        queued.erase(it);
    return found;
}

void NSWindow::dispatch(NSEvent event) {
    using T = NSEvent::Type;
    bool mouse = event.type_ == T::leftMouseDown || event.type_ == T::leftMouseUp ||
                 event.type_ == T::rightMouseDown || event.type_ == T::rightMouseUp ||
                 event.type_ == T::leftMouseDragged || event.type_ == T::rightMouseDragged ||
                 event.type_ == T::mouseMoved;
    if (mouse) {
        // Movement is taken from the last mouse location, with y counted positive downwards: from
        // (10, 50) to (13, 40) gives moveX 3 and moveY 10.
        event.moveX = event.location.x - lastMouse.x;
        event.moveY = lastMouse.y - event.location.y; // positive downwards, as the platform's
        lastMouse = event.location;
    }
    // Modifier state and the current event are set before any view sees the event.
    NSEventState::dispatched(event.modifiers);
    NSApplication::CurrentEventScope current(event);

    switch (event.type_) {
    case T::leftMouseDown:
    case T::rightMouseDown: {
        bool right = event.type_ == T::rightMouseDown;
        NSEventState::setButton(right ? 1 : 0, true);
        // The pressed view is recorded even when null, which clears any earlier one. A view takes
        // focus only when it both focuses on click and accepts first responder.
        auto view = content ? content->hitTest(event.location) : nullptr;
        pressedView = view;
        rightButton = right;
        if (!view)
            return;
        if (view->focusesOnClick() && view->acceptsFirstResponder())
            makeFirstResponder(view);
        // Gesture recognisers see the press before the view.
        if (!right)
            gestures.pressed(view, event);
        if (right)
            view->rightMouseDown(event);
        else
            view->mouseDown(event);
        return;
    }
    // Drags go to the view that got the press, wherever the pointer now is; only left drags reach
    // the gesture recognisers.
    case T::leftMouseDragged:
    case T::rightMouseDragged:
        if (event.type_ == T::leftMouseDragged)
            gestures.dragged(event);
        if (auto view = pressedView.lock()) {
            if (event.type_ == T::rightMouseDragged)
                view->rightMouseDragged(event);
            else
                view->mouseDragged(event);
        }
        updateTracking(event, true);
        return;
    case T::leftMouseUp:
    case T::rightMouseUp: {
        bool right = event.type_ == T::rightMouseUp;
        NSEventState::setButton(right ? 1 : 0, false);
        // The release goes to the view that got the press, and the pressed view is cleared before
        // its mouseUp runs.
        auto view = pressedView.lock();
        pressedView.reset();
        if (!right)
            gestures.released(event);
        if (view) {
            if (right)
                view->rightMouseUp(event);
            else
                view->mouseUp(event);
        }
        updateTracking(event, false);
        return;
    }
    case T::mouseMoved:
        updateTracking(event, false);
        return;
    // Scrolling goes to the view under the pointer, not to the first responder.
    case T::scrollWheel:
        if (auto view = content ? content->hitTest(event.location) : nullptr)
            view->scrollWheel(event);
        return;
    case T::keyDown:
        // Key equivalents in the content tree come first, then the main menu; only a key neither
        // takes reaches the first responder, or this window's keyDown when there is none.
        if (content && content->performKeyEquivalent(event))
            return;
        if (auto menu = NSApplication::shared().mainMenu; menu && menu->performKeyEquivalent(event))
            return;
        firstResponder()->keyDown(event);
        return;
    case T::keyUp:
        // Key-up and modifier changes skip key equivalents.
        firstResponder()->keyUp(event);
        return;
    case T::flagsChanged:
        firstResponder()->flagsChanged(event);
        return;
    case T::mouseEntered:
    case T::mouseExited:
    case T::cursorUpdate:
        return; // the window makes these itself
    }
}

namespace {
// Calls `visit` on `root` and every view below it.
template <class Visit> void forEachView(NSView* root, Visit visit) {
    std::vector<NSView*> pending;
    if (root)
        pending.push_back(root);
    while (!pending.empty()) {
        NSView* v = pending.back();
        pending.pop_back();
        visit(*v);
        for (const auto& sub : v->subviews())
            pending.push_back(sub.get());
    }
}

// Pairs each tracking area with its view, in pre-order.
void collectAreas(
    const std::shared_ptr<NSView>& view,
    std::vector<std::pair<std::shared_ptr<NSView>, std::shared_ptr<NSTrackingArea>>>& out) {
    for (const auto& area : view->trackingAreas())
        out.emplace_back(view, area);
    for (const auto& sub : view->subviews())
        collectAreas(sub, out);
}
} // namespace

void NSWindow::resetCursorRects() {
    // Marked valid first; then every view drops its cursor rectangles and builds them again.
    cursorRectsValid = true;
    forEachView(content.get(), [](NSView& v) {
        v.discardCursorRects();
        v.resetCursorRects();
    });
}

namespace {
// The cursor of the front-most cursor rectangle under a window point.
std::shared_ptr<NSCursor> cursorAt(const NSView& view, CGPoint inWindow) {
    // A hidden view gives nothing for its whole subtree. Later subviews are searched before
    // earlier ones and deeper views before the view itself, and within a view a later rectangle
    // wins.
    if (view.isHidden())
        return nullptr;
    for (auto it = view.subviews().rbegin(); it != view.subviews().rend(); ++it)
        if (auto found = cursorAt(**it, inWindow))
            return found;
    const CGPoint p = view.convertFromView(inWindow, nullptr);
    for (auto it = view.cursorRects().rbegin(); it != view.cursorRects().rend(); ++it)
        if (it->rect.contains(p))
            return it->cursor;
    return nullptr;
}
} // namespace

void NSWindow::updateCursor(CGPoint location) {
    if (!content)
        return;
    // Cursor rectangles are rebuilt first if they were marked invalid.
    if (!cursorRectsValid)
        resetCursorRects();
    auto cursor = cursorAt(*content, location);
    // The cursor is set only when it changes, the arrow standing in where no rectangle applies.
    if (cursor == rectCursor)
        return;
    rectCursor = cursor;
    (cursor ? cursor : NSCursor::arrow())->set();
}

void NSWindow::updateTracking(const NSEvent& event, bool dragging) {
    if (!content)
        return;
    updateCursor(event.location);
    std::vector<std::pair<std::shared_ptr<NSView>, std::shared_ptr<NSTrackingArea>>> all;
    collectAreas(content, all);
    // For each area: during a drag, areas without enabledDuringMouseDrag are skipped and keep
    // their old inside flag, so a crossing made during the drag is reported on the first later
    // event. The area's rectangle, or its view's visible rectangle, is tested in view coordinates,
    // and a hidden view counts as outside.
    for (auto& [view, area] : all) {
        unsigned options = area->options_;
        if (dragging && !(options & NSTrackingArea::enabledDuringMouseDrag))
            continue;
        CGRect rect = (options & NSTrackingArea::inVisibleRect) ? view->visibleRect() : area->rect_;
        CGPoint p = view->convertFromView(event.location, nullptr);
        bool inside = rect.contains(p) && !view->isHiddenOrHasHiddenAncestor();
        auto owner = area->owner();
        // The inside flag changes even when the owner is gone. Entering sends mouseEntered and/or
        // cursorUpdate as the options allow; leaving sends only mouseExited. Each is a copy of the
        // event carrying the area and the new type.
        if (inside != area->inside) {
            area->inside = inside;
            if (!owner)
                continue;
            NSEvent crossing = event;
            crossing.area = area;
            if (inside) {
                if (options & NSTrackingArea::mouseEnteredAndExited) {
                    crossing.type_ = NSEvent::Type::mouseEntered;
                    owner->mouseEntered(crossing);
                }
                if (options & NSTrackingArea::cursorUpdate) {
                    crossing.type_ = NSEvent::Type::cursorUpdate;
                    owner->cursorUpdate(crossing);
                }
            } else if (options & NSTrackingArea::mouseEnteredAndExited) {
                crossing.type_ = NSEvent::Type::mouseExited;
                owner->mouseExited(crossing);
            }
        } else if (inside && owner && (options & NSTrackingArea::mouseMoved) &&
                   event.type_ == NSEvent::Type::mouseMoved) {
            owner->mouseMoved(event);
        }
    }
}

// A full redraw: layout first, then the background in its own graphics state, the content tree,
// and child windows on top.
void NSWindow::draw(const std::shared_ptr<CGContext>& context) {
    Runtime::assertMainThread("NSWindow.draw");
    layoutIfNeeded();
    NSGraphicsContext::Scope scope(context);
    if (backgroundColor) {
        context->saveGState();
        context->setFillColor(backgroundColor->cgColor());
        context->fillRect({{0, 0}, size});
        context->restoreGState();
    }
    if (content)
        content->drawHierarchy(context);
    drawChildren(context);
}

// A null child, the window itself or a child already added is ignored. A child of another window
// is moved here, shown, drawn above earlier children, and its area invalidated in this window's
// coordinates.
void NSWindow::addChildWindow(std::shared_ptr<NSWindow> child) {
    Runtime::assertMainThread("NSWindow.addChildWindow");
    if (!child || child.get() == this ||
        std::find(children.begin(), children.end(), child) != children.end())
        return;
    if (auto old = child->parentWindow())
        old->removeChildWindow(child);
    child->parentOfChild = weakAs<NSWindow>();
    child->visible = true;
    children.push_back(child);
    invalidate(childRect(*child, {{0, 0}, child->size}));
}

void NSWindow::removeChildWindow(const std::shared_ptr<NSWindow>& child) {
    Runtime::assertMainThread("NSWindow.removeChildWindow");
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return;
    // Invalidated before it is detached, so the area it covered is redrawn.
    invalidate(childRect(*child, {{0, 0}, child->size}));
    child->parentOfChild.reset();
    child->visible = false;
    children.erase(it);
}

// Child to parent coordinates: with the child at (120, 80) and the parent at (100, 50), the
// child's (0, 0) is (20, 30).
CGRect NSWindow::childRect(const NSWindow& child, CGRect rect) const {
    return rect.offsetBy(child.origin.x - origin.x, child.origin.y - origin.y);
}

// Each child is translated to its place and clipped to its own size; its children are drawn in
// turn in its coordinates. Its marks are cleared because this parent has drawn it.
void NSWindow::drawChildren(const std::shared_ptr<CGContext>& context) {
    for (const auto& child : children) {
        context->saveGState();
        const CGRect place = childRect(*child, {{0, 0}, child->size});
        context->translateBy(place.minX(), place.minY());
        context->clip(CGRect{{0, 0}, child->size});
        child->layoutIfNeeded();
        if (child->backgroundColor) {
            context->setFillColor(child->backgroundColor->cgColor());
            context->fillRect({{0, 0}, child->size});
        }
        if (child->content)
            child->content->drawHierarchy(context);
        child->drawChildren(context);
        child->clearDisplayMarks();
        context->restoreGState();
    }
}

// Draws the whole window into a new bitmap at the backing scale; record asks the bitmap to record
// a display list.
std::shared_ptr<CGContext> NSWindow::snapshot(bool record) {
    auto context = CGContext::makeBitmap(size, {.scale = scale, .recordsDisplayList = record});
    draw(context);
    return context;
}

bool NSWindow::writePNG(const std::string& path) {
    return snapshot()->writePNG(path);
}

// Layout comes first because it may mark more.
CGRegion NSWindow::drawDirtyRegion(const std::shared_ptr<CGContext>& context) {
    Runtime::assertMainThread("NSWindow.drawDirtyRegion");
    layoutIfNeeded(); // may mark more
    const CGAffineTransform toDevice = context->userToDevicePoints();
    const CGRect bitmap{{0, 0}, context->size()};
    CGRegion redrawn;
    // Each dirty rectangle is grown by a point on every side, taken to device space, clipped to
    // the bitmap, and the region aligned to whole pixels. Where the device transform doubles
    // coordinates, a dirty (10, 10, 20, 20) becomes (18, 18, 44, 44).
    for (const CGRect& r : dirty.rects())
        redrawn.add(r.insetBy(-1, -1).applying(toDevice).intersection(bitmap));
    redrawn = redrawn.alignedToPixels(context->scale());
    dirty.clear();
    const CGAffineTransform fromDevice = toDevice.inverted();
    NSGraphicsContext::Scope scope(context);
    // Each region rectangle is taken back to user space, cleared, filled with the background, and
    // the whole tree drawn under that clip. The region is returned in device space.
    for (const CGRect& deviceRect : redrawn.rects()) {
        const CGRect r = deviceRect.applying(fromDevice);
        context->saveGState();
        context->clip(r);
        context->clearRect(r);
        if (backgroundColor) {
            context->setFillColor(backgroundColor->cgColor());
            context->fillRect(r);
        }
        if (content)
            content->drawHierarchy(context);
        drawChildren(context);
        context->restoreGState();
    }
    clearDisplayMarks();
    return redrawn;
}

// Clipped to the window's content area; an empty result is ignored. A child window's rectangle
// goes up, in its parent's coordinates, to the parent that draws it, and only the top window keeps
// it and asks for display.
void NSWindow::invalidate(CGRect rect) {
    CGRect inside = rect.intersection({{0, 0}, size});
    if (inside.isEmpty())
        return;
    // A child is drawn by its parent.
    if (auto p = parentWindow())
        return p->invalidate(p->childRect(*this, inside));
    dirty.add(inside);
    requestDisplay();
}

void NSWindow::display() {
    Runtime::assertMainThread("NSWindow.display");
    // The display hook is optional.
    if (displayHandler)
        displayHandler(*this);
    // Shown or not, what was asked for has been dealt with (drawing nobody shows would
    // be thrown away).
    clearDisplayMarks();
}

void NSWindow::clearDisplayMarks() {
    dirty.clear();
    forEachView(content.get(), [](NSView& v) { v.dirty = false; });
}

// True for any window-level dirty rectangle, or any view in the tree that is not hidden and needs
// display; a hidden view's subviews are still checked.
bool NSWindow::viewsNeedDisplay() const {
    if (!dirty.isEmpty())
        return true;
    std::vector<const NSView*> pending;
    if (content)
        pending.push_back(content.get());
    while (!pending.empty()) {
        const NSView* v = pending.back();
        pending.pop_back();
        if (v->needsDisplay() && !v->isHidden())
            return true;
        for (const auto& sub : v->subviews())
            pending.push_back(sub.get());
    }
    return false;
}

void NSWindow::layoutIfNeeded() {
    if (content)
        content->layoutSubtreeIfNeeded();
}

// The hook is optional; without it nothing happens.
void NSWindow::requestDisplay() {
    if (displayRequested)
        displayRequested();
}

// Keeps the key frames of any "frameOrigin" animation, clearing earlier ones first, then moves the
// window to the origin at once.
void NSWindow::Animator::setFrameOrigin(CGPoint origin) {
    Runtime::assertMainThread("NSWindow.animator.setFrameOrigin");
    auto it = window.animations.find("frameOrigin");
    window.animatedOrigins.clear();
    if (it != window.animations.end() && it->second)
        window.animatedOrigins = it->second->keyFrames();
    window.setFrameOrigin(origin);
}
