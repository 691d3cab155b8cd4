/*
 * Implements the button cell's type presets, image choice, geometry and drawing. setButtonType
 * maps each type onto the highlightsBy and showsStateBy masks, and those masks decide whether a
 * press or the on state swaps in the alternate image or recolours the bezel. drawingRectForBounds
 * insets for a border, imageRectForBounds places the image in that rect, titleRectForBounds takes
 * the room left over, and cellSize adds the same gap and border allowance. Each drawing step
 * returns early without a current graphics context.
 */
#include "AppKit/NSButtonCell.h"

#include <algorithm>

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSColor.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSImage.h"

namespace {
// besideMargin is 12 / 2 − 2 = 4, so an image beside the title sits 4 inside the drawing rect and
// 6 from the bounds: the half of borderWidth that cellSize adds on that side.
constexpr CGFloat drawingInset = 2, imageGap = 3, borderWidth = 12, borderHeight = 6;
// Within a border, an image beside the title keeps the margin that cellSize counts for
// the border (half its width on each side), so it never touches the bezel's edge.
constexpr CGFloat besideMargin = borderWidth / 2 - drawingInset;
using Position = NSCellImagePosition;
namespace Mask = NSCellStyleMask;

bool beside(Position p) {
    return p == Position::imageLeft || p == Position::imageRight || p == Position::imageLeading ||
           p == Position::imageTrailing;
}
bool atLeft(Position p) {
    return p == Position::imageLeft || p == Position::imageLeading;
}
bool stacked(Position p) {
    return p == Position::imageAbove || p == Position::imageBelow;
}
// Whether "above" lies at the smaller y of the control view's coordinates.
bool topIsLowY(const NSCell& cell) {
    // Without a control view the cell counts as unflipped, so above lies at the larger y.
    auto view = cell.controlView();
    return view && view->isFlipped();
}
} // namespace

NSButtonCell::NSButtonCell(ImageCell content) {
    setImage(std::move(content.image));
    setBordered(true);
    setImagePosition(NSCellImagePosition::imageOnly);
}

void NSButtonCell::setButtonType(NSButtonType newType) {
    // Each type overwrites both masks, so masks set by hand earlier are lost.
    type = newType;
    switch (newType) {
    case NSButtonType::momentaryLight:
        setHighlightsBy(Mask::changeBackground | Mask::changeGray);
        setShowsStateBy(Mask::none);
        break;
    case NSButtonType::pushOnPushOff:
        setHighlightsBy(Mask::pushIn | Mask::changeGray);
        setShowsStateBy(Mask::changeBackground | Mask::changeGray);
        break;
    case NSButtonType::toggle:
        setHighlightsBy(Mask::pushIn | Mask::contents);
        setShowsStateBy(Mask::contents);
        break;
    case NSButtonType::switchButton:
    case NSButtonType::radio:
        setHighlightsBy(Mask::contents);
        setShowsStateBy(Mask::contents);
        break;
    case NSButtonType::momentaryChange:
        setHighlightsBy(Mask::contents);
        setShowsStateBy(Mask::none);
        break;
    case NSButtonType::onOff:
        setHighlightsBy(Mask::changeBackground);
        setShowsStateBy(Mask::changeBackground);
        break;
    case NSButtonType::momentaryPushIn:
        setHighlightsBy(Mask::pushIn | Mask::changeGray);
        setShowsStateBy(Mask::none);
        break;
    }
}

std::shared_ptr<NSImage> NSButtonCell::imageToShow() const {
    auto other = alternateImage();
    // The alternate image shows while pressed if highlightsBy has contents, or while on if
    // showsStateBy has it. A toggle shows it in both cases, and a momentaryPushIn never does.
    // Without an alternate, the plain image stays.
    const bool pressed = isHighlighted() && (highlightsBy() & Mask::contents);
    const bool on = state() == StateValue::on && (showsStateBy() & Mask::contents);
    return other && (pressed || on) ? other : image();
}

NSAttributedString NSButtonCell::attributedTitle() const {
    // The stored attributed title counts only while its characters match the current title. After
    // setTitle with other text, the default styling comes back.
    if (attributed && attributed->string() == title())
        return *attributed;
    return NSAttributedString(
        title(),
        {font(), isEnabled() ? NSColor::controlTextColor() : NSColor::disabledControlTextColor(),
         NSTextAlignment::center, NSLineBreakMode::byTruncatingTail});
}

void NSButtonCell::setAttributedTitle(NSAttributedString value) {
    setTitle(value.string());
    attributed = std::move(value);
}

CGRect NSButtonCell::drawingRectForBounds(CGRect bounds) const {
    // For a bordered or bezeled cell, a 100 by 30 bounds at the origin gives the drawing rect 2,
    // 2, 96, 26.
    return isBordered() || isBezeled() ? bounds.insetBy(drawingInset, drawingInset) : bounds;
}

CGRect NSButtonCell::imageRectForBounds(CGRect bounds) const {
    if (!image() || imagePosition() == Position::noImage)
        return {};
    const CGRect d = drawingRectForBounds(bounds);
    const CGSize s = image()->size();
    CGFloat x = d.midX() - s.width / 2, y = d.midY() - s.height / 2;
    if (beside(imagePosition())) {
        const CGFloat margin = isBordered() || isBezeled() ? besideMargin : 0;
        // With that drawing rect, a 16-point-wide image on a bordered cell sits at x 2 + 4 = 6
        // when leading and at 98 − 4 − 16 = 78 when trailing.
        x = atLeft(imagePosition()) ? d.minX() + margin : d.maxX() - margin - s.width;
    }
    if (stacked(imagePosition())) {
        const bool above = imagePosition() == Position::imageAbove;
        // When above equals flipped, the low-y edge is picked: above in a flipped view, below in
        // an unflipped one.
        y = above == topIsLowY(*this) ? d.minY() : d.maxY() - s.height;
    }
    return {x, y, s.width, s.height};
}

CGRect NSButtonCell::titleRectForBounds(CGRect bounds) const {
    if (imagePosition() == Position::imageOnly)
        return {};
    CGRect d = drawingRectForBounds(bounds);
    const CGRect i = imageRectForBounds(bounds);
    if (!i.isEmpty() && beside(imagePosition())) {
        // With the 16-point leading image above, taken is 16 + 3 + 4 = 23, so the title starts at
        // x 25 and is 73 wide. The width never goes below zero.
        const CGFloat taken =
            i.width() + imageGap + (isBordered() || isBezeled() ? besideMargin : 0);
        if (atLeft(imagePosition()))
            d.origin.x += taken;
        d.size.width = std::max<CGFloat>(0, d.width() - taken);
    }
    if (!i.isEmpty() && stacked(imagePosition())) {
        const CGFloat taken = i.height() + imageGap;
        // An image on the rect's low-y edge pushes the title past it in y; otherwise the title is
        // only shortened.
        if (i.minY() <= d.minY())
            d.origin.y += taken;
        d.size.height = std::max<CGFloat>(0, d.height() - taken);
    }
    // The title rect is as tall as the text, capped by the room left, and centred vertically in
    // it.
    const CGFloat height = std::min(d.height(), attributedTitle().size().height);
    return {d.minX(), d.midY() - height / 2, d.width(), height};
}

CGSize NSButtonCell::cellSize() const {
    // An empty title or imageOnly counts as no title, and a missing image or noImage counts as no
    // image. The gap below is added only when both parts have width.
    CGSize t = title().empty() || imagePosition() == Position::imageOnly ? CGSize{0, 0}
                                                                         : attributedTitle().size();
    CGSize i = image() && imagePosition() != Position::noImage ? image()->size() : CGSize{0, 0};
    const bool both = t.width > 0 && i.width > 0;
    CGSize size;
    if (beside(imagePosition()))
        size = {t.width + i.width + (both ? imageGap : 0), std::max(t.height, i.height)};
    else if (stacked(imagePosition()))
        size = {std::max(t.width, i.width), t.height + i.height + (both ? imageGap : 0)};
    else
        size = {std::max(t.width, i.width), std::max(t.height, i.height)};
    // A 40 by 14 title beside a 16 by 16 image on a bordered cell measures 40 + 16 + 3 + 12 = 71
    // by 16 + 6 = 22.
    if (isBordered() || isBezeled()) {
        size.width += borderWidth;
        size.height += borderHeight;
    }
    return size;
}

void NSButtonCell::drawWithFrame(CGRect frame, NSView& controlView) {
    if (isBordered() || isBezeled())
        drawBezel(frame, controlView);
    drawInteriorWithFrame(frame, controlView);
}

void NSButtonCell::drawInteriorWithFrame(CGRect frame, NSView& controlView) {
    if (auto shown = imageToShow(); shown && imagePosition() != Position::noImage)
        drawImage(shown, imageRectForBounds(frame), controlView);
    if (!title().empty() && imagePosition() != Position::imageOnly)
        drawTitle(attributedTitle(), titleRectForBounds(frame), controlView);
}

void NSButtonCell::drawBezel(CGRect frame, NSView&) {
    if (!NSGraphicsContext::current())
        return;
    // The on state outranks a press. The fill is the accent colour when on and showsStateBy has
    // changeBackground, the selected colour when highlighted with a push, gray or background mask,
    // and otherwise the plain control background.
    const bool pushed =
        isHighlighted() &&
        (highlightsBy() & (Mask::pushIn | Mask::changeGray | Mask::changeBackground));
    const bool on = state() == StateValue::on && (showsStateBy() & Mask::changeBackground);
    auto panel = NSBezierPath::roundedRect(frame.insetBy(0.5, 0.5), 4, 4);
    (on       ? NSColor::controlAccentColor()
     : pushed ? NSColor::selectedContentBackgroundColor()
              : NSColor::controlBackgroundColor())
        ->setFill();
    panel->fill();
    NSColor::separatorColor()->setStroke();
    panel->stroke();
}

void NSButtonCell::drawImage(const std::shared_ptr<NSImage>& shown, CGRect frame, NSView&) {
    if (!shown || !NSGraphicsContext::current())
        return;
    // A disabled cell draws its image at half opacity, and template images are tinted in the
    // control text colour.
    const CGFloat fraction = isEnabled() ? 1 : 0.5;
    if (shown->isTemplate)
        shown->drawTinted(frame, *NSColor::controlTextColor(), fraction);
    else
        shown->draw(frame, NSCompositingOperation::sourceOver, fraction);
}

CGRect NSButtonCell::drawTitle(const NSAttributedString& text, CGRect frame, NSView&) {
    if (!NSGraphicsContext::current())
        return frame;
    // Centred on the frame's mid-line, also when the frame is lower than the text.
    const CGFloat height = text.size().height;
    const CGRect line{frame.minX(), frame.midY() - height / 2, frame.width(), height};
    text.draw(line, 1);
    // The returned line rect is taller than the frame whenever the text is.
    return line;
}
