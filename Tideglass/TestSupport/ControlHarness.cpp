/*
 * Hosts a view in a key window of a given size and backing scale, drives it with events sent
 * through that window, and reads back what the window draws. Every entry point ends in turn(),
 * which runs the main run loop until idle and then lays the window out, so queued work and
 * rebuilds land before the next event or snapshot. Callers use points from the top-left, y down;
 * toWindow and rectOf convert these against the content height to and from the window's own y-up
 * space. Drawn items come from the window's recorded display list, and the free helpers filter any
 * such list by kind, image name or text. The printers at the end format items, points, sizes and
 * rectangles for failure messages.
 */
#include "TestSupport/ControlHarness.h"

#include "AppKit/NSColor.h"
#include "AppKit/NSGraphicsContext.h"

#include <algorithm>

namespace Tideglass::Testing {

namespace {
// The container of a held control: flipped, so that a frame reads from the top-left
// as every point of the harness does.
class TopLeftView : public NSView {
  public:
    using NSView::NSView;
    // Flipped so a held control's frame origin is read from the top-left, the same space as rectOf
    // and the drawn items.
    bool isFlipped() const override { return true; }
};

std::shared_ptr<NSWindow> keyWindow(CGSize size, CGFloat scale) {
    auto window = make<NSWindow>(CGRect{{0, 0}, size});
    window->setBackingScaleFactor(scale);
    // Made key here, before any content exists, so that focus() and key events reach a first
    // responder without a separate step.
    window->makeKeyWindow();
    return window;
}
} // namespace

ControlHarness::ControlHarness(std::shared_ptr<NSWindow> w, std::shared_ptr<NSView> content)
    : window(std::move(w)) {
    window->setContentView(content);
    // Looked up after the content is set, so a hosting view anywhere in the tree is found; host
    // stays empty when there is none.
    host = SwiftUI::NSHostingView::firstIn(content);
    // A first layout and drain before the constructor returns, so the first event or snapshot sees
    // a laid-out window.
    turn();
}

ControlHarness ControlHarness::holding(std::shared_ptr<NSView> view, CGSize size, CGFloat scale) {
    auto container = make<TopLeftView>(CGRect{{0, 0}, size});
    // The view keeps its own frame, which reads top-left because the container is flipped.
    container->addSubview(std::move(view));
    return ControlHarness(keyWindow(size, scale), container);
}

ControlHarness::ControlHarness(std::shared_ptr<NSView> contentView, CGSize size, CGFloat scale)
    : ControlHarness(keyWindow(size, scale), std::move(contentView)) {}

ControlHarness::ControlHarness(SwiftUI::AnyView root, CGSize size, CGFloat scale)
    : ControlHarness(keyWindow(size, scale), make<SwiftUI::NSHostingView>(std::move(root))) {}

void ControlHarness::turn() {
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
}

CGPoint ControlHarness::toWindow(CGPoint topLeft) const {
    // Flips y against the content height: with a height of 50, the point (25, 14) becomes (25,
    // 36).
    return {topLeft.x, window->contentSize().height - topLeft.y};
}

CGRect ControlHarness::rectOf(const NSView& view) const {
    CGRect inWindow = view.convertToView(view.bounds(), nullptr);
    // The window rectangle's top edge, measured down from the top. A window rect {20, 16, 60, 24}
    // with a content height of 50 gives minY 50 − 40 = 10, so the result is {20, 10, 60, 24}.
    return {{inWindow.minX(), window->contentSize().height - inWindow.maxY()}, inWindow.size};
}

CGPoint ControlHarness::centre(const NSView& view) const {
    CGRect r = rectOf(view);
    return {r.midX(), r.midY()};
}

bool ControlHarness::focus(const std::shared_ptr<NSView>& view) {
    bool taken = window->makeFirstResponder(view);
    // Turned even when the view refuses, so a focus ring or the loss of one is already drawn.
    turn();
    return taken;
}

void ControlHarness::mouse(Type type, CGPoint p, uint64_t flags, int clicks) {
    // Stamped with the main run loop's clock, which a test can advance between events.
    window->sendEvent(NSEvent::mouse(type, toWindow(p), flags, clicks, RunLoop::main().now()));
    turn();
}

void ControlHarness::dragFromTo(CGPoint from, CGPoint to, int steps, uint64_t flags) {
    press(from, flags);
    // Fewer than one step is treated as one, which is a single drag straight to `to`.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        CGFloat t = CGFloat(i) / steps;
        // Evenly spaced points along the line, the last one at `to` exactly. From (10, 20) to (50,
        // 20) in 4 steps, the drags land at x = 20, 30, 40 and 50.
        drag({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, flags);
    }
    release(to, flags);
}

void ControlHarness::keyDown(const std::string& characters, uint64_t flags, uint16_t keyCode) {
    window->sendEvent(NSEvent::key(Type::keyDown, characters, keyCode, flags));
    turn();
}

void ControlHarness::keyUp(const std::string& characters, uint64_t flags, uint16_t keyCode) {
    window->sendEvent(NSEvent::key(Type::keyUp, characters, keyCode, flags));
    turn();
}

void ControlHarness::key(const std::string& characters, uint64_t flags, uint16_t keyCode) {
    keyDown(characters, flags, keyCode);
    keyUp(characters, flags, keyCode);
}

void ControlHarness::key(NSEventSpecialKey special, uint64_t flags) {
    // The key's character, its value as one code point in UTF-8.
    const auto code = unsigned(special);
    std::string characters;
    // Encodes one code point as UTF-8: one byte below 0x80, two bytes below 0x800, three
    // otherwise.
    if (code < 0x80)
        characters = {char(code)};
    else if (code < 0x800)
        characters = {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
    else
        characters = {char(0xE0 | (code >> 12)), char(0x80 | ((code >> 6) & 0x3F)),
                      char(0x80 | (code & 0x3F))};
    key(characters, flags);
}

void ControlHarness::type(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        // One UTF-8 sequence: its length from the lead byte.
        const auto lead = static_cast<unsigned char>(text[i]);
        // Reads the sequence length from the lead byte: below 0x80 it is 1, 110xxxxx gives 2,
        // 1110xxxx gives 3, and any other value gives 4. "aé²" becomes three keys: 'a', then two
        // bytes each for é and ².
        size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 4;
        key(text.substr(i, length));
        i += length;
    }
}

void ControlHarness::scroll(CGPoint p, CGFloat deltaX, CGFloat deltaY, bool precise, uint64_t flags,
                            bool inverted) {
    window->sendEvent(NSEvent::scroll(toWindow(p), deltaX, deltaY, precise, flags, inverted));
    turn();
}

std::vector<CGDisplayItem> ControlHarness::drawn() {
    turn();
    // Turned first, so the list reflects pending work; items come in drawing order, with the
    // window background first.
    return window->snapshot(true)->displayList();
}

std::vector<CGDisplayItem> ControlHarness::drawnBy(NSView& view) {
    turn();
    // Rendered at the window's backing scale, while the rectangles stay in the view's own points.
    return view.cacheDisplay(window->backingScaleFactor(), true)->displayList();
}

std::vector<CGDisplayItem> ControlHarness::items(Kind kind) {
    return itemsOfKind(drawn(), kind);
}

std::vector<std::string> ControlHarness::images() {
    std::vector<std::string> names;
    for (const auto& item : items(Kind::image))
        names.push_back(item.imageName);
    return names;
}

std::vector<CGDisplayItem> ControlHarness::texts() {
    return items(Kind::text);
}

std::optional<CGDisplayItem> ControlHarness::image(const std::string& name) {
    return firstImage(drawn(), name);
}

std::optional<CGDisplayItem> ControlHarness::text(const std::string& content) {
    return firstText(drawn(), content);
}

bool ControlHarness::writePNG(const std::string& path) {
    turn();
    return window->writePNG(path);
}

std::vector<CGDisplayItem> itemsOfKind(const std::vector<CGDisplayItem>& items,
                                       CGDisplayItem::Kind kind) {
    std::vector<CGDisplayItem> found;
    std::copy_if(items.begin(), items.end(), std::back_inserter(found),
                 [kind](const CGDisplayItem& item) { return item.kind == kind; });
    return found;
}

namespace {
// The pointer to member lets a single search serve both image names and text contents; it returns
// the first match in list order, or nullopt when nothing matches.
std::optional<CGDisplayItem> first(const std::vector<CGDisplayItem>& items,
                                   CGDisplayItem::Kind kind, std::string CGDisplayItem::*field,
                                   const std::string& value) {
    for (const auto& item : items)
        if (item.kind == kind && item.*field == value)
            return item;
    return std::nullopt;
}
} // namespace

std::optional<CGDisplayItem> firstImage(const std::vector<CGDisplayItem>& items,
                                        const std::string& name) {
    return first(items, CGDisplayItem::Kind::image, &CGDisplayItem::imageName, name);
}

std::optional<CGDisplayItem> firstText(const std::vector<CGDisplayItem>& items,
                                       const std::string& content) {
    return first(items, CGDisplayItem::Kind::text, &CGDisplayItem::text, content);
}

std::shared_ptr<NSImage> opaqueBlackTemplate(CGSize size) {
    auto image = NSImage::blank(size);
    // Locking focus makes the image's context current, so the fill below paints into the image.
    image->lockFocus();
    NSColor::black()->setFill();
    NSGraphicsContext::current()->cgContext().fillRect({{0, 0}, size});
    image->unlockFocus();
    // Marked as template only after painting, so the art itself is plain opaque black.
    image->isTemplate = true;
    return image;
}

} // namespace Tideglass::Testing

std::ostream& operator<<(std::ostream& out, const CGDisplayItem& item) {
    static const char* kinds[] = {"image", "text", "fill", "stroke", "clip"};
    // Indexed by the enum's value, so this array's order must follow the declaration order of
    // Kind.
    out << kinds[int(item.kind)];
    if (item.kind == CGDisplayItem::Kind::image)
        out << " \"" << item.imageName << "\"";
    if (item.kind == CGDisplayItem::Kind::text)
        out << " \"" << item.text << "\" " << item.fontName << " " << item.fontSize;
    if (item.color) {
        out << " colour";
        for (CGFloat c : item.color->components())
            out << " " << c;
    }
    out << " at ";
    PrintTo(item.rect, &out);
    return out << " alpha " << item.alpha;
}

void PrintTo(const CGPoint& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}

void PrintTo(const CGSize& size, std::ostream* out) {
    *out << size.width << " x " << size.height;
}

void PrintTo(const CGRect& rect, std::ostream* out) {
    // Printed as "(x, y) w x h".
    PrintTo(rect.origin, out);
    *out << " ";
    PrintTo(rect.size, out);
}
