/*
 * Exercises the event, image, view, string, conversion and binding helpers. Events are pushed
 * through real windows, images are drawn and read back pixel by pixel, and view trees are built by
 * hand. Text drawing goes to a bitmap context that records a display list. Death tests check that
 * unhandled enum values and calls made off the main thread end the process with a message naming
 * the value or the source file.
 */
#include "AppKitSupport/AppKitExtensions.h"
#include "AppKitSupport/BindingExtensions.h"
#include "AppKitSupport/OutlineViewExtensions.h"
#include "SwiftUI/Transaction.h"

#include "AppKit/NSBox.h"
#include "AppKit/NSButton.h"
#include "AppKit/NSColor.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImageView.h"
#include "AppKit/NSMenu.h"
#include "AppKit/NSText.h"
#include "AppKit/NSTextField.h"
#include "AppKit/NSWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace Tideglass;

namespace {

// A right mouse-down counts as an alternate click, and so does a left mouse-down with control. A
// left mouse-down with option does not count, nor does a left mouse-up with control.
TEST(EventExtensionTest, AlternateClicksAreRightClicksOrControlClicks) {
    using T = NSEvent::Type;
    struct Case {
        T type;
        uint64_t flags;
        bool alternate;
    };
    for (const Case& c : {Case{T::rightMouseDown, 0, true}, Case{T::leftMouseDown, 0, false},
                          Case{T::leftMouseDown, NSEvent::control, true},
                          Case{T::leftMouseDown, NSEvent::option, false},
                          Case{T::leftMouseUp, NSEvent::control, false}})
        EXPECT_EQ(isAlternateClick(NSEvent::mouse(c.type, {}, c.flags)), c.alternate)
            << int(c.type) << " " << c.flags;
}

TEST(EventExtensionTest, PressedButtonsFollowTheEventsAWindowDispatches) {
    auto window = make<NSWindow>(CGRect{0, 0, 100, 100});
    using T = NSEvent::Type;
    struct Case {
        const char* what;
        T type;
        bool left, right;
    };
    // The cases run in order on one window, so each expectation depends on the events before it: a
    // button reads as down only between its down event and its up event.
    for (const Case& c : {Case{"right down", T::rightMouseDown, false, true},
                          Case{"right up", T::rightMouseUp, false, false},
                          Case{"left down", T::leftMouseDown, true, false},
                          Case{"left up", T::leftMouseUp, false, false}}) {
        SCOPED_TRACE(c.what);
        window->sendEvent(NSEvent::mouse(c.type, {50, 50}));
        EXPECT_EQ(isLeftButtonDown(), c.left);
        EXPECT_EQ(isRightButtonDown(), c.right);
    }
}

// The pixel at a point of the image (its bitmap may hold several pixels per point).
CGImage::Pixel at(const NSImage& image, CGFloat x, CGFloat y) {
    CGImage bitmap = image.cgImage();
    // Pixels per point. For example, a 20-pixel bitmap of this 10-point image gives a scale of 2,
    // so point (2, 5) reads pixel (4, 10).
    CGFloat scale = CGFloat(bitmap.width()) / image.size().width;
    return bitmap.pixel(size_t(x * scale), size_t(y * scale));
}

// A 10 × 10 image, opaque red on its left half.
std::shared_ptr<NSImage> halfRed() {
    auto image = NSImage::blank({10, 10});
    image->lockFocus();
    NSColor::rgb(1, 0, 0)->setFill();
    // Fills x from 0 to 5 of the 10-point width, so points with x below 5 are red and the rest
    // stay transparent.
    NSGraphicsContext::current()->cgContext().fillRect({0, 0, 5, 10});
    image->unlockFocus();
    return image;
}

TEST(ImageExtensionTest, VariantsKeepOrWidenTheSizeAndTintTemplatesOnly) {
    auto image = halfRed();
    EXPECT_EQ(aspectRatio(*image), 1);
    EXPECT_EQ(bounds(*image), (CGRect{0, 0, 10, 10}));
    auto faded = withAlpha(*image, 0.5);
    EXPECT_EQ(faded->size(), (CGSize{10, 10}));
    // Half of 255 lies between 127 and 128; the tolerance allows for either rounding.
    EXPECT_NEAR(at(*faded, 2, 5).a, 128, 2);
    // Padding of 4 widens the image to 14 while its height stays 10. The image moves right by 4,
    // so point 6 of the padded image is point 2 of the original, which is red.
    auto padded = withPadding(*image, 4);
    EXPECT_EQ(padded->size(), (CGSize{14, 10}));
    EXPECT_EQ(at(*padded, 2, 5).a, 0);   // the padding
    EXPECT_EQ(at(*padded, 6, 5).r, 255); // the image, moved right
    EXPECT_EQ(withPadding(*image, std::nullopt)->size(), (CGSize{10, 10}));

    auto blue = NSColor::rgb(0, 0, 1);
    // A non-template image comes back as the same object, compared by pointer.
    EXPECT_EQ(renderedIfTemplate(image, *blue), image); // not a template: unchanged
    image->isTemplate = true;
    auto tinted = renderedIfTemplate(image, *blue);
    EXPECT_NE(tinted, image);
    EXPECT_FALSE(tinted->isTemplate);
    // The tint colours only opaque pixels: x = 2 turns blue, while x = 8 keeps alpha 0.
    auto pixel = at(*tinted, 2, 5);
    EXPECT_EQ(pixel.b, 255);
    EXPECT_EQ(pixel.r, 0);
    EXPECT_EQ(at(*tinted, 8, 5).a, 0); // transparent stays transparent
}

TEST(ImageExtensionTest, ImagesWithPixelsBecomeWideGamutPNGs) {
    auto data = pngP3Data(*halfRed());
    ASSERT_TRUE(data);
    ASSERT_GT(data->size(), 26u);
    // In a PNG, an 8-byte signature is followed by the IHDR length, type, width and height (4
    // bytes each). That places the bit depth at offset 24 and the colour type at offset 25; colour
    // type 6 is truecolour with alpha.
    EXPECT_EQ((*data)[24], 16); // the header's bit depth
    EXPECT_EQ((*data)[25], 6);  // RGBA
    // The chromaticities name Display P3's primaries: red at x = 0.680 (in 1/100000).
    std::string bytes(data->begin(), data->end());
    size_t chunk = bytes.find("cHRM");
    ASSERT_NE(chunk, std::string::npos);
    // The cHRM data starts after the 4-byte type with the white point's x and y. Red x is
    // therefore the four bytes from chunk + 12 to chunk + 15, and this check keeps them inside the
    // data.
    ASSERT_GT(data->size(), chunk + 16);
    const uint8_t* redX = data->data() + chunk + 4 + 8;
    EXPECT_EQ(uint32_t(redX[0]) << 24 | uint32_t(redX[1]) << 16 | uint32_t(redX[2]) << 8 | redX[3],
              68000u);
    // An image with no pixels yields no data.
    EXPECT_FALSE(pngP3Data(*NSImage::empty()));
}

TEST(ImageExtensionTest, RenditionsAreFoundAndFiltered) {
    auto icon = NSImage::empty();
    EXPECT_EQ(firstBitmapImageRep(*icon), nullptr);
    for (CGFloat side : {16.0, 32.0, 64.0})
        icon->addRepresentation(
            make<NSBitmapImageRep>(CGImage::blank(size_t(side), size_t(side)), CGSize{side, side}));
    // Representations keep the order they were added in, so the first bitmap is the 16-point one.
    EXPECT_EQ(firstBitmapImageRep(*icon)->size.width, 16);
    auto large = filterRepresentations(*icon, [](const auto& rep) { return rep->size.width > 16; });
    ASSERT_EQ(large->representations().size(), 2u);
    EXPECT_EQ(large->representations()[1]->size.width, 64);
    // filterRepresentations returns a new image; the original still holds all three.
    EXPECT_EQ(icon->representations().size(), 3u);
}

TEST(ViewExtensionTest, KeyViewLoopsCloseOnThemselves) {
    // An empty sequence is accepted and links nothing.
    setNextKeyViewSequence({});
    auto a = make<NSView>(CGRect{}), b = make<NSView>(CGRect{}), c = make<NSView>(CGRect{});
    setNextKeyViewSequence({a});
    // A single view becomes its own next key view; in the longer sequence the last view links back
    // to the first.
    EXPECT_EQ(a->nextKeyView.lock(), a);
    setNextKeyViewSequence({a, b, c});
    EXPECT_EQ(a->nextKeyView.lock(), b);
    EXPECT_EQ(b->nextKeyView.lock(), c);
    EXPECT_EQ(c->nextKeyView.lock(), a);
}

TEST(ViewExtensionTest, HierarchySearchesGoByLevelThenInOrder) {
    auto root = makeView({0, 0, 100, 100}, "root");
    auto a = makeView({}, "a"), b = makeView({}, "b"), a1 = makeView({}, "a1"),
         b1 = makeView({}, "b1");
    root->addSubview(a);
    root->addSubview(b);
    a->addSubview(a1);
    b->addSubview(b1);
    // Breadth-first: both children of root come before any grandchild, and each level keeps
    // insertion order.
    auto all = subviewsMatching(*root, [](const NSView&) { return true; });
    std::vector<std::string> ids;
    for (auto& v : all)
        ids.push_back(v->identifier);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "a1", "b1"}));
    EXPECT_EQ(firstSubviewMatching(*root, [](const NSView& v) { return v.identifier.size() == 2; }),
              a1);
    EXPECT_EQ(firstSuperviewMatching(*b1, [](const NSView& v) { return v.identifier == "root"; }),
              root);
    // The search starts at the view's superview, not the view itself: root has no superview, and
    // a1's nearest match is a.
    EXPECT_EQ(firstSuperviewMatching(*root, [](const NSView&) { return true; }), nullptr);
    EXPECT_EQ(firstSuperviewMatching(*a1, [](const NSView&) { return true; }), a); // the nearest
    EXPECT_EQ(firstSuperviewOfType<NSView>(*a1), a);
    EXPECT_EQ(firstSuperviewOfType<NSButton>(*a1), nullptr);
    // Removing the subviews also clears each child's superview.
    removeAllSubviews(*root);
    EXPECT_TRUE(root->subviews().empty());
    EXPECT_EQ(a->superview(), nullptr);
}

struct Focusable : NSView {
    using NSView::NSView;
    // Lets makeFirstResponder give focus to a plain view.
    bool acceptsFirstResponder() const override { return true; }
};

TEST(ViewExtensionTest, WindowFactsPinsSnapshotsAndContextMenus) {
    auto window = make<NSWindow>(CGRect{0, 0, 200, 100});
    auto view = make<Focusable>(CGRect{0, 0, 10, 10});
    // The width is 1 / backing scale: 1 outside a window, and 0.5 once the window's scale is 2.
    EXPECT_EQ(singlePixelLineWidth(*view), 1);
    EXPECT_FALSE(isFirstResponderInCurrentWindow(*view));
    window->contentView()->addSubview(view);
    window->setBackingScaleFactor(2);
    EXPECT_EQ(singlePixelLineWidth(*view), 0.5);
    window->makeFirstResponder(nullptr); // the window itself answers
    EXPECT_FALSE(isFirstResponderInCurrentWindow(*view));
    window->makeFirstResponder(view);
    EXPECT_TRUE(isFirstResponderInCurrentWindow(*view));

    // A text field being edited: its field editor is the first responder.
    auto field = make<NSTextField>(CGRect{0, 20, 50, 20});
    window->contentView()->addSubview(field);
    EXPECT_FALSE(isFirstResponderInCurrentWindow(*field));
    // The field editor stands in for the field. With the field as its delegate, the editor being
    // first responder makes the field report focus, and the other view not.
    auto editor = make<NSText>(CGRect{0, 20, 50, 20});
    editor->setDelegate(field);
    window->contentView()->addSubview(editor);
    window->makeFirstResponder(editor);
    EXPECT_TRUE(isFirstResponderInCurrentWindow(*field));
    EXPECT_FALSE(isFirstResponderInCurrentWindow(*view));
    window->makeFirstResponder(view);

    // With a 200 × 100 content view, the insets read as top 5, left 10, bottom 15, right 20. That
    // gives x = 10, y = 15, width 200 - 10 - 20 = 170 and height 100 - 5 - 15 = 80.
    anchorToAllSidesOf(*view, window->contentView(), {5, 10, 15, 20});
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints);
    window->layoutIfNeeded();
    EXPECT_EQ(view->frame(), (CGRect{10, 15, 170, 80}));

    auto snapshot = snapshotImage(*view);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->size(), (CGSize{170, 80}));
    // A snapshot takes the view's size; a view with no size, or with no width, yields none.
    EXPECT_EQ(snapshotImage(*make<NSView>(CGRect{})), nullptr);
    EXPECT_EQ(snapshotImage(*make<NSView>(CGRect{0, 0, 0, 10})), nullptr); // no width
    // The snapshot view copies the source's frame and shows its snapshot image.
    auto copy = snapshotView(*view);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->frame(), view->frame());
    EXPECT_EQ(copy->image()->size(), (CGSize{170, 80}));
    EXPECT_EQ(snapshotView(*make<NSView>(CGRect{})), nullptr);

    // The divider is a 50 × 1 separator box. The spacer's hugging and compression-resistance
    // priorities are 50 on both axes.
    auto divider = dividerView();
    EXPECT_EQ(divider->frame(), (CGRect{0, 0, 50, 1}));
    EXPECT_EQ(divider->boxType, NSBox::BoxType::separator);
    auto spacer = spacerView();
    for (auto o : {NSView::Orientation::horizontal, NSView::Orientation::vertical}) {
        EXPECT_EQ(spacer->contentHuggingPriority(o), 50);
        EXPECT_EQ(spacer->compressionResistancePriority(o), 50);
    }

    auto button = make<NSButton>(CGRect{0, 0, 40, 20});
    popUpContextMenu(*button); // no menu: nothing
    auto menu = NSMenu::make();
    button->setMenu(menu);
    popUpContextMenu(*button);
    // The menu pops up at the button's top-left corner in its own coordinates (y = 20 for a
    // 20-high button), attached to the button and with no positioning item.
    ASSERT_TRUE(menu->lastPopUp());
    EXPECT_EQ(menu->lastPopUp()->location, (CGPoint{0, 20}));
    EXPECT_EQ(menu->lastPopUp()->view.lock(), button);
    EXPECT_EQ(menu->lastPopUp()->positioningItem.lock(), nullptr);

    // As an action: sent to any object, or with no target through the responder chain,
    // it pops up the sending button's menu.
    struct Case {
        const char* what;
        std::shared_ptr<NSObject> target;
    };
    const Case cases[] = {{"any target", make<NSMenu>()}, {"no target", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sender = make<NSButton>(CGRect{0, 0, 60, 30});
        auto senderMenu = NSMenu::make();
        sender->setMenu(senderMenu);
        sender->setTarget(c.target);
        sender->setAction(popUpContextMenuForButtonAction());
        auto window = make<NSWindow>(CGRect{0, 0, 60, 30});
        window->setContentView(sender);
        // The sender becomes first responder, so an action with no target starts its trip through
        // the responder chain at the button itself.
        window->makeFirstResponder(sender);
        sender->performClick();
        ASSERT_TRUE(senderMenu->lastPopUp());
        // The location again comes from the sender's bounds: y = 30 here.
        EXPECT_EQ(senderMenu->lastPopUp()->location, (CGPoint{0, sender->bounds().maxY()}));
        EXPECT_EQ(senderMenu->lastPopUp()->view.lock(), sender);
    }
    // A sender that is not a button pops nothing up.
    popUpContextMenuForButton(*menu, menu.get());
}

TEST(StringExtensionTest, TheWholeRangeCountsUTF16Units) {
    EXPECT_EQ(nsRange(""), (NSRange{0, 0}));
    EXPECT_EQ(nsRange("Tempo \xE2\x99\xA9"), (NSRange{0, 7})); // the note is one unit
}

TEST(StringExtensionTest, TextIsCentredVerticallyByItsHeight) {
    // The bitmap records a display list so the test can find the drawn text item and its
    // rectangle.
    auto bitmap = CGContext::makeBitmap({200, 100}, {.recordsDisplayList = true});
    NSGraphicsContext::Scope scope(bitmap);
    NSStringAttributes attributes;
    CGFloat h = NSStringSize("Hello", attributes).height;
    drawVerticallyCentered("Hello", {10, 20, 180, 60}, attributes);
    bool found = false;
    for (auto& item : bitmap->displayList())
        if (item.kind == CGDisplayItem::Kind::text) {
            found = true;
            // The rectangle {10, 20, 180, 60} has its middle at 20 + 30 = 50. The text's middle
            // must be within a point of it, and the measured height is printed on failure.
            EXPECT_NEAR(item.rect.midY(), 50, 1.0) << h;
        }
    EXPECT_TRUE(found);
}

TEST(ConversionTest, DeclarativeAndAppKitEnumsMapCaseByCase) {
    using A = SwiftUI::TextAlignment;
    EXPECT_EQ(nsTextAlignment(A::leading), NSTextAlignment::left);
    EXPECT_EQ(nsTextAlignment(A::center), NSTextAlignment::center);
    EXPECT_EQ(nsTextAlignment(A::trailing), NSTextAlignment::right);

    using C = SwiftUI::ControlSize;
    struct SizeCase {
        NSControlSize appKit;
        C declarative;
    };
    // AppKit's extraLarge maps to large, and declarative extraLarge maps back to AppKit large. The
    // two mappings are therefore inverses only for the other sizes.
    for (auto c : {SizeCase{NSControlSize::regular, C::regular},
                   {NSControlSize::small, C::small},
                   {NSControlSize::mini, C::mini},
                   {NSControlSize::large, C::large},
                   {NSControlSize::extraLarge, C::large}})
        EXPECT_EQ(swiftUIControlSize(c.appKit), c.declarative) << int(c.appKit);
    for (auto c : {SizeCase{NSControlSize::mini, C::mini},
                   {NSControlSize::small, C::small},
                   {NSControlSize::regular, C::regular},
                   {NSControlSize::large, C::large},
                   {NSControlSize::large, C::extraLarge}})
        EXPECT_EQ(nsControlSize(c.declarative), c.appKit) << int(c.declarative);

    using T = SwiftUI::TruncationMode;
    EXPECT_EQ(nsLineBreakMode(T::head), NSLineBreakMode::byTruncatingHead);
    EXPECT_EQ(nsLineBreakMode(T::tail), NSLineBreakMode::byTruncatingTail);
    EXPECT_EQ(nsLineBreakMode(T::middle), NSLineBreakMode::byTruncatingMiddle);
}

TEST(ConversionDeathTest, SizesAndModesOutsideTheCasesAreFatal) {
    // Values outside the cases end the process with a message that names the raw value.
    EXPECT_DEATH(swiftUIControlSize(static_cast<NSControlSize>(5)), "Unhandled control size: 5");
    EXPECT_DEATH(nsControlSize(static_cast<SwiftUI::ControlSize>(9)), "Unhandled control size: 9");
    EXPECT_DEATH(nsLineBreakMode(static_cast<SwiftUI::TruncationMode>(9)),
                 "Unknown truncation mode");
}

// Closures handed to AppKit or SwiftUI refuse to run off the main thread, naming their
// source file.
TEST(MainThreadDeathTest, ClosuresOffTheMainThreadNameTheirFile) {
    // The threadsafe style re-runs the test binary for each death test, which is needed when the
    // statement under test starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs the call on a new thread and waits for it, so the assertion sees a thread other than
    // the main one.
    auto offMain = [](const std::function<void()>& work) { std::thread(work).join(); };
    int stored = 0;
    SwiftUI::Binding<int> binding([&] { return stored; }, [&](const int& v) { stored = v; });
    auto button = make<NSButton>(CGRect{0, 0, 40, 20});
    button->setMenu(NSMenu::make());
    auto outline = make<NSOutlineView>(CGRect{0, 0, 100, 100});
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* file;
    };
    // The plus sign is escaped because the expected message is matched as a regular expression.
    const Case cases[] = {
        {"optional binding", [&] { asOptional(binding).set(1); }, "Tideglass/Binding"},
        {"quiet binding", [&] { disablingAnimations(binding).set(1); }, "Tideglass/Binding"},
        {"context menu", [&] { popUpContextMenu(*button); },
         "Tideglass/NSObject\\+PopUpContextMenu"},
        {"outline selection", [&] { setSelectedItems(*outline, {}); }, "Tideglass/NSOutlineView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(offMain(c.call), std::string(c.file) + " must be used from the main thread");
    }
}

} // namespace

namespace {

TEST(BindingExtensionTest, AnOptionalViewStoresValuesAndIgnoresNone) {
    int stored = 3;
    SwiftUI::Binding<int> binding([&] { return stored; }, [&](const int& v) { stored = v; });
    auto optional = asOptional(binding);
    EXPECT_EQ(optional.get(), 3);
    optional.set(7);
    EXPECT_EQ(stored, 7);
    // None is ignored: the stored value keeps the last real write.
    optional.set(std::nullopt);
    EXPECT_EQ(stored, 7);
}

TEST(BindingExtensionTest, WritesWithoutAnimationHappenInATransactionThatSaysSo) {
    int stored = 3;
    bool disabledWhileWriting = false;
    SwiftUI::Binding<int> binding([&] { return stored; },
                                  [&](const int& v) {
                                      stored = v;
                                      disabledWhileWriting =
                                          SwiftUI::Transaction::current().disablesAnimations;
                                  });
    auto quiet = disablingAnimations(binding);
    EXPECT_EQ(quiet.get(), 3);
    quiet.set(9);
    EXPECT_EQ(stored, 9);
    // The setter saw disablesAnimations set during the write, and the flag is off again
    // afterwards; a plain write through the original binding sees it off.
    EXPECT_TRUE(disabledWhileWriting);
    EXPECT_FALSE(SwiftUI::Transaction::current().disablesAnimations);
    binding.set(1);
    EXPECT_FALSE(disabledWhileWriting);
}

TEST(TextFieldExtensionTest, TheFocusRingWorkaroundEndsUnrotatedWithItsRingAreaMarked) {
    auto window = make<NSWindow>(CGRect{0, 0, 200, 100});
    auto field = make<NSTextField>(CGRect{20, 20, 100, 22});
    window->contentView()->addSubview(field);
    // Displaying first clears the dirty region, so the check below sees only what the workaround
    // marks.
    window->display(); // nothing marked
    focusRingClearingWorkaround(*field);
    EXPECT_EQ(field->boundsRotation(), 0);
    // The marked area must contain the field's frame {20, 20, 100, 22} grown by 4 on each side,
    // which is {16, 16, 108, 30}.
    EXPECT_TRUE(window->dirtyRegion().contains(CGRect{16, 16, 108, 30}));
}

} // namespace
