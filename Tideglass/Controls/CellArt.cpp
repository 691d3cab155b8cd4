/*
 * Gets a cell's art and draws it: cellArt tints template images with the control-text colour, and
 * drawUprightArt flips the context for flipped views and applies cap insets before drawing.
 */
#include "Controls/CellArt.h"

#include "AppKit/NSColor.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKitSupport/AppKitExtensions.h"

namespace Tideglass {

std::shared_ptr<NSImage> cellArt(const std::shared_ptr<NSImage>& image) {
    return image ? renderedIfTemplate(image, *NSColor::controlTextColor()) : nullptr;
}

void drawUprightArt(const std::shared_ptr<NSImage>& image, CGRect rect, const NSView& view,
                    CGFloat flipHeight, CGFloat fraction, const NSEdgeInsets& caps) {
    auto current = NSGraphicsContext::current();
    // Returns before saveGState, so an early exit leaves no unmatched save.
    if (!image || !current)
        return;
    CGContext& context = current->cgContext();
    // Saving and restoring around the flip keeps later drawing in the same context from being
    // upside down.
    context.saveGState();
    if (view.isFlipped()) {
        context.translateBy(0, flipHeight);
        context.scaleBy(1, -1);
    }
    auto art = cellArt(image);
    if (art->capInsets != caps) {
        // A copy: the style's image is shared, and keeps its own caps.
        art = art == image ? image->copy() : art;
        art->capInsets = caps;
    }
    art->draw(rect, NSCompositingOperation::sourceOver, fraction);
    context.restoreGState();
}

} // namespace Tideglass
