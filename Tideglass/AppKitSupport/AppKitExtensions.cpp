/*
 * AppKit helpers: event and mouse-button tests, image copies (alpha, padding, template tinting,
 * representation filters, PNG data), view construction and Auto Layout pinning, view-tree
 * searches, responder checks, context-menu pop-ups, and conversions between the SwiftUI enums and
 * their AppKit counterparts. Each function works on the objects passed in and returns new images
 * or views instead of changing the input; the exceptions are pinning, key-view chaining, subview
 * removal and the focus-ring rotation, which change the views they are given.
 */
#include "AppKitSupport/AppKitExtensions.h"

#include "AppKit/NSBox.h"
#include "AppKit/NSButton.h"
#include "AppKit/NSColor.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImageView.h"
#include "AppKit/NSMenu.h"
#include "AppKit/NSText.h"
#include "AppKit/NSTextField.h"
#include "AppKit/NSWindow.h"
#include "AppKitSupport/Geometry.h"

namespace Tideglass {

// Right mouse down, or a left mouse down with the Control modifier set, counts as the alternate
// click.
bool isAlternateClick(const NSEvent& event) {
    return event.type() == NSEvent::Type::rightMouseDown ||
           (event.type() == NSEvent::Type::leftMouseDown &&
            (event.modifierFlags() & NSEvent::control));
}

// Bit 0 of pressedMouseButtons is the left button and bit 1 the right one.
bool isLeftButtonDown() {
    return NSEvent::pressedMouseButtons() & 1u;
}
bool isRightButtonDown() {
    return NSEvent::pressedMouseButtons() & 2u;
}

std::optional<std::vector<uint8_t>> pngP3Data(const NSImage& image) {
    // An image with a zero or negative width or height gives no data instead of being turned into
    // a CGImage.
    if (image.size().width <= 0 || image.size().height <= 0)
        return std::nullopt;
    return pngP3Data(image.cgImage());
}

std::shared_ptr<NSImage> withAlpha(const NSImage& image, CGFloat alpha) {
    auto result = NSImage::blank(image.size());
    result->lockFocus();
    // Draws the whole image into a blank one of the same size with source-over at the given
    // opacity, e.g. 0.5 for a half-transparent copy.
    image.draw(bounds(image), NSCompositingOperation::sourceOver, alpha);
    result->unlockFocus();
    return result;
}

std::shared_ptr<NSImage> withPadding(const NSImage& image, std::optional<CGFloat> leading) {
    // Without a leading value the padding is 0 and the result has the image's own size; with 4 a
    // 16 x 16 image becomes 20 x 16, drawn from x = 4.
    CGFloat padding = leading.value_or(0);
    auto result = NSImage::blank({width(image) + padding, height(image)});
    result->lockFocus();
    image.draw(CGRect{padding, 0, width(image), height(image)});
    result->unlockFocus();
    return result;
}

std::shared_ptr<NSImage> renderedIfTemplate(const std::shared_ptr<NSImage>& image,
                                            const NSColor& color) {
    // A non-template image is returned as the same object, not a copy.
    if (!image->isTemplate)
        return image;
    auto copy = image->copy();
    copy->isTemplate = false;
    copy->lockFocus();
    // Source-in: the colour where the image is opaque.
    auto tinted = image->copy();
    tinted->isTemplate = false;
    // The copy's pixels are cleared while its focus is locked, so only the tinted drawing stays:
    // the colour wherever the image is opaque.
    NSGraphicsContext::current()->cgContext().clearRect(bounds(*copy));
    tinted->drawTinted(bounds(*copy), color);
    copy->unlockFocus();
    return copy;
}

std::shared_ptr<NSBitmapImageRep> firstBitmapImageRep(const NSImage& image) {
    // Representations are tried in order; nullptr if none is a bitmap.
    for (const auto& rep : image.representations())
        if (auto bitmap = std::dynamic_pointer_cast<NSBitmapImageRep>(rep))
            return bitmap;
    return nullptr;
}

std::shared_ptr<NSImage>
filterRepresentations(const NSImage& image,
                      const std::function<bool(const std::shared_ptr<NSImageRep>&)>& predicate) {
    // A new image holds every representation that passes the predicate; the input image is left as
    // it was.
    auto result = NSImage::empty();
    for (const auto& rep : image.representations())
        if (predicate(rep))
            result->addRepresentation(rep);
    return result;
}

std::shared_ptr<NSView> makeView(CGRect frame, std::string identifier) {
    auto view = make<NSView>(frame);
    view->identifier = std::move(identifier);
    return view;
}

void anchorToAllSidesOf(NSView& view, const std::shared_ptr<NSView>& other, NSEdgeInsets insets) {
    // A null target leaves the view's settings and constraints unchanged.
    if (!other)
        return;
    // Turned off so the autoresizing mask adds no constraints that could clash with the four
    // below.
    view.translatesAutoresizingMaskIntoConstraints = false;
    NSLayoutConstraint::activate({
        view.leadingAnchor().constraint(other->leadingAnchor(), insets.left),
        view.trailingAnchor().constraint(other->trailingAnchor(), -insets.right),
        view.bottomAnchor().constraint(other->bottomAnchor(), -insets.bottom),
        view.topAnchor().constraint(other->topAnchor(), insets.top),
    });
}

CGFloat singlePixelLineWidth(const NSView& view) {
    auto window = view.window();
    // One device pixel in points: 0.5 at scale 2, and 1 for a view without a window.
    return window ? 1 / window->backingScaleFactor() : 1;
}

void setNextKeyViewSequence(const std::vector<std::shared_ptr<NSView>>& views) {
    // The chain closes into a loop: the last view leads back to the first, one view points to
    // itself, and an empty list sets nothing.
    for (size_t i = 0; i < views.size(); ++i)
        views[i]->nextKeyView = views[(i + 1) % views.size()];
}

std::shared_ptr<NSImage> snapshotImage(NSView& view) {
    CGSize size = view.bounds().size;
    // A view with an empty bounds gives no image.
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    auto bitmap = view.cacheDisplay(1);
    // The cached bitmap is wrapped in an image sized to the view's bounds in points.
    return NSImage::withCGImage(bitmap->makeImage(), size);
}

std::shared_ptr<NSImageView> snapshotView(NSView& view) {
    auto image = snapshotImage(view);
    if (!image)
        return nullptr;
    // Given the view's frame, so the image view can take its place in the same superview.
    auto imageView = make<NSImageView>(view.frame());
    imageView->setImage(image);
    return imageView;
}

std::shared_ptr<NSBox> dividerView() {
    // A 50 x 1 separator box; its real length comes from its layout.
    auto box = make<NSBox>(CGRect{0, 0, 50, 1});
    box->boxType = NSBox::BoxType::separator;
    return box;
}

std::shared_ptr<NSView> spacerView() {
    auto view = make<NSView>(CGRect{});
    for (auto o : {NSView::Orientation::horizontal, NSView::Orientation::vertical}) {
        // Hugging and compression resistance of 50 in both directions let this view grow and
        // shrink before other views near it.
        view->setContentHuggingPriority(50, o);
        view->setCompressionResistancePriority(50, o);
    }
    return view;
}

std::vector<std::shared_ptr<NSView>>
subviewsMatching(const NSView& view, const std::function<bool(const NSView&)>& predicate) {
    std::vector<std::shared_ptr<NSView>> found;
    // Matching direct children come first, then each child's matching descendants in child order;
    // the starting view itself is never tested.
    for (const auto& child : view.subviews())
        if (predicate(*child))
            found.push_back(child);
    for (const auto& child : view.subviews()) {
        auto deeper = subviewsMatching(*child, predicate);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

std::shared_ptr<NSView> firstSubviewMatching(const NSView& view,
                                             const std::function<bool(const NSView&)>& predicate) {
    // The full list is built before its first entry is taken, so the order above decides which
    // view is returned.
    auto found = subviewsMatching(view, predicate);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<NSView>
firstSuperviewMatching(const NSView& view, const std::function<bool(const NSView&)>& predicate) {
    // The search starts at the superview, so the view itself is never returned.
    for (auto v = view.superview(); v; v = v->superview())
        if (predicate(*v))
            return v;
    return nullptr;
}

bool isFirstResponderInCurrentWindow(const NSView& view) {
    auto window = view.window();
    if (!window)
        return false;
    auto first = window->firstResponder();
    // No first responder, or the window itself holding that role, counts as nothing focused.
    if (!first || first.get() == window.get())
        return false;
    // A text field is first responder while its field editor is.
    if (auto* field = dynamic_cast<const NSTextField*>(&view))
        return first == field->currentEditor();
    return first.get() == &view;
}

void focusRingClearingWorkaround(NSView& field) {
    field.rotateByAngle(-1);
    // Rotates by -1 and then by 1, so the net rotation is zero.
    field.rotateByAngle(1);
}

// auto makes a local copy of the subview list, so removing children does not change the list being
// looped over.
void removeAllSubviews(NSView& view) {
    auto children = view.subviews();
    for (auto& child : children)
        child->removeFromSuperview();
}

void popUpContextMenu(NSButton& button) {
    Runtime::assertMainThread("Tideglass/NSObject+PopUpContextMenu");
    // The menu opens with no item chosen, at the bounds point with the smallest x and largest y,
    // in the button's coordinates; a button with no menu shows nothing.
    if (auto menu = button.menu())
        menu->popUp(nullptr, CGPoint{button.bounds().minX(), button.bounds().maxY()},
                    button.sharedAs<NSView>());
}

void popUpContextMenuForButton(NSObject&, NSObject* sender) {
    // A sender that is not an NSButton, null included, is ignored.
    if (auto* button = dynamic_cast<NSButton*>(sender))
        popUpContextMenu(*button);
}

NSAction popUpContextMenuForButtonAction() {
    // Wraps the free function as an action on NSObject, so any object can be given it as a target.
    return NSAction::extensionMethod<NSObject>(&popUpContextMenuForButton);
}

NSRange nsRange(const std::string& text) {
    // Starts at 0, with utf16Length of the text as the length rather than the std::string byte
    // count.
    return {0, utf16Length(text)};
}

void drawVerticallyCentered(const std::string& text, const CGRect& rect,
                            const NSStringAttributes& attributes) {
    CGFloat textHeight = NSStringSize(text, attributes).height;
    NSStringDraw(text,
                 CGRect{rect.minX(), rect.minY() + (rect.height() - textHeight) * 0.5, rect.width(),
                        textHeight},
                 attributes);
}

NSTextAlignment nsTextAlignment(SwiftUI::TextAlignment alignment) {
    switch (alignment) {
    case SwiftUI::TextAlignment::leading:
        // Leading maps to left and trailing to right, whatever the writing direction.
        return NSTextAlignment::left;
    case SwiftUI::TextAlignment::center:
        return NSTextAlignment::center;
    case SwiftUI::TextAlignment::trailing:
        return NSTextAlignment::right;
    }
    // Reached only for a value that matches none of the cases, which then falls back to left.
    return NSTextAlignment::left;
}

SwiftUI::ControlSize swiftUIControlSize(NSControlSize size) {
    switch (size) {
    case NSControlSize::regular:
        return SwiftUI::ControlSize::regular;
    case NSControlSize::small:
        return SwiftUI::ControlSize::small;
    case NSControlSize::mini:
        return SwiftUI::ControlSize::mini;
    case NSControlSize::large:
    // AppKit's large and extraLarge both become SwiftUI large, so converting back never gives
    // extraLarge.
    case NSControlSize::extraLarge:
        return SwiftUI::ControlSize::large;
    }
    // A value matching none of the cases stops the program, naming the value as an integer.
    fatalError("Unhandled control size: " + std::to_string(int(size)));
}

NSControlSize nsControlSize(SwiftUI::ControlSize size) {
    switch (size) {
    case SwiftUI::ControlSize::mini:
        return NSControlSize::mini;
    case SwiftUI::ControlSize::small:
        return NSControlSize::small;
    case SwiftUI::ControlSize::regular:
        return NSControlSize::regular;
    case SwiftUI::ControlSize::large:
    // SwiftUI extraLarge becomes AppKit large, matching the other direction.
    case SwiftUI::ControlSize::extraLarge:
        return NSControlSize::large;
    }
    fatalError("Unhandled control size: " + std::to_string(int(size)));
}

NSLineBreakMode nsLineBreakMode(SwiftUI::TruncationMode mode) {
    switch (mode) {
    case SwiftUI::TruncationMode::head:
        return NSLineBreakMode::byTruncatingHead;
    case SwiftUI::TruncationMode::tail:
        return NSLineBreakMode::byTruncatingTail;
    case SwiftUI::TruncationMode::middle:
        return NSLineBreakMode::byTruncatingMiddle;
    }
    // A truncation mode matching none of the cases stops the program.
    fatalError("Unknown truncation mode");
}

} // namespace Tideglass
