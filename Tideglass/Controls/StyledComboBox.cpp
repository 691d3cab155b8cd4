/*
 * Draws the combo box from two art pieces and keeps the cell's open flag in step with its list
 * through notifications. The box registers for its own three notifications after the base has
 * built the cell, and the destructor removes them. The handlers set isPopupOpen, which rightImage
 * reads on the next bezel draw. Bezel, title, focus ring and intrinsic size all derive from the
 * art sizes and the style's insets, and leftFrame is shared by the drawing and the ring so the two
 * stay aligned.
 */
#include "Controls/StyledComboBox.h"

#include <algorithm>
#include <cmath>

#include "Controls/CellArt.h"
#include "Controls/FocusRing.h"
#include "Controls/StyledTextField.h"
#include "Styles/TideglassResources.h"

namespace Tideglass {

namespace {
// The body (and the right end while the list is open), and the right end while closed.
constexpr const char* bodyArt = "tgui-combobox";
constexpr const char* closedEndArt = "tgui-combobox-up";

// The smallest frame the box keeps, its alignment insets included.
constexpr CGFloat minimumFrameWidth = 47, frameHeight = 26;

// The art is fetched anew on every call; nothing is cached here.
std::shared_ptr<NSImage> art(const char* name) {
    return cellArt(TideglassResources::nsImage(name));
}
} // namespace

// MARK: - The cell

void StyledComboBoxCell::didInit() {
    isPopupOpen = false;
    NSComboBoxCell::didInit();
    Runtime::assertMainThread("StyledComboBoxCell.init(textCell:)");
}

std::shared_ptr<NSImage> StyledComboBoxCell::leftImage() const {
    Runtime::assertMainThread("StyledComboBoxCell.leftImage");
    return art(bodyArt);
}

std::shared_ptr<NSImage> StyledComboBoxCell::rightImage() const {
    Runtime::assertMainThread("StyledComboBoxCell.rightImage");
    // While the list is open, the end piece is the body art too, so the field reads as one
    // continuous piece.
    return art(isPopupOpen ? bodyArt : closedEndArt);
}

CGRect StyledComboBoxCell::leftFrame(CGRect r) const {
    Runtime::assertMainThread("StyledComboBoxCell.leftFrame(in:)");
    // The width subtracts the current end's width, so the body follows the end when the list
    // opens. For a frame 100 wide with a 20-wide end, the body is 80 wide. The height is the art's
    // own, not r's.
    return {r.minX(), 0, r.width() - rightImage()->size().width, art(bodyArt)->size().height};
}

void StyledComboBoxCell::drawBezel(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("StyledComboBoxCell.drawBezel(withFrame:in:)");
    const auto right = rightImage();
    const CGSize end = right->size();
    // The x works out to frame.maxX − end.width, so the end hugs the right edge. Its y is 0 and
    // its height is the art's.
    const CGRect rightRect{frame.minX() + frame.width() - end.width, 0, end.width, end.height};
    // The body is the body art itself, stretched, whatever leftImage answers.
    const CGFloat fraction = artFraction(isEnabled());
    // Both pieces share one fraction, so a disabled box fades evenly. The frame's height lets each
    // piece stand upright in a flipped view.
    drawUprightArt(art(bodyArt), leftFrame(frame), controlView, frame.height(), fraction);
    drawUprightArt(right, rightRect, controlView, frame.height(), fraction);
}

NSBackgroundStyle StyledComboBoxCell::interiorBackgroundStyle() const {
    Runtime::assertMainThread("StyledComboBoxCell.interiorBackgroundStyle");
    return style()->interiorBackgroundStyle();
}

CGRect StyledComboBoxCell::titleRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("StyledComboBoxCell.titleRect(forBounds:)");
    // The base title rect is shrunk by the style's title insets before it is re-centred.
    CGRect r =
        paddedTextRect(NSComboBoxCell::titleRectForBounds(bounds), style()->titleEdgeInsets());
    // Centred on the bounds: y = round(midY − height / 2), halves away from zero.
    r.origin.y = std::round(bounds.midY() - r.height() * 0.5);
    // The y is already whole after rounding, so integral() only rounds a fractional x or width
    // outward.
    return r.integral();
}

void StyledComboBoxCell::drawWithFrame(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("StyledComboBoxCell.draw(withFrame:in:)");
    // A box that is neither bordered nor bezeled draws no art, only its interior.
    if (isBordered() || isBezeled())
        drawBezel(frame, controlView);
    // The interior gets the whole frame inset by the title insets, not titleRectForBounds.
    drawInteriorWithFrame(paddedTextRect(frame, style()->titleEdgeInsets()), controlView);
}

// MARK: - The combo box

void StyledComboBox::didInit() {
    NSComboBox::didInit();
    Runtime::assertMainThread("StyledComboBox.init(frame:)");
    auto& centre = NotificationCenter::defaultCenter();
    auto self = sharedAs<StyledComboBox>();
    auto object = sharedAs<NSObject>();
    // Each registration is filtered to this box as sender, so other combo boxes' lists never
    // change this cell.
    centre.addObserver(self, &StyledComboBox::willPopUp, willPopUpNotification, object);
    centre.addObserver(self, &StyledComboBox::willDismiss, willDismissNotification, object);
    centre.addObserver(self, &StyledComboBox::selectionDidChange, selectionDidChangeNotification,
                       object);
}

StyledComboBox::~StyledComboBox() {
    // One removal with this object drops all three registrations.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void StyledComboBox::willPopUp(const Notification&) {
    Runtime::assertMainThread("StyledComboBox.willPopUp");
    if (auto c = cell())
        c->isPopupOpen = true;
}

void StyledComboBox::willDismiss(const Notification&) {
    Runtime::assertMainThread("StyledComboBox.willDismiss");
    if (auto c = cell())
        c->isPopupOpen = false;
}

void StyledComboBox::selectionDidChange(const Notification&) {
    Runtime::assertMainThread("StyledComboBox.selectionDidChange");
    // Only an item of the box's own list can be read: no selection, an index past the
    // items, or a data source's items are left alone.
    const long index = indexOfSelectedItem();
    if (usesDataSource() || index < 0 || index >= long(objectValues().size()))
        return;
    const NSComboBoxItem item = itemObjectValueAtIndex(index);
    // Only items held as double count. An item 12.0 sets the value to 12 and fires the action; a
    // string item does nothing.
    if (const auto* number = std::get_if<double>(&item)) {
        setDoubleValue(*number);
        // The action is sent after the value is set, so the target reads the new number.
        sendAction(action(), target());
    }
}

NSEdgeInsets StyledComboBox::alignmentRectInsets() const {
    Runtime::assertMainThread("StyledComboBox.alignmentRectInsets");
    if (auto c = cell())
        return c->style()->alignmentRectInsets();
    return NSComboBox::alignmentRectInsets();
}

CGSize StyledComboBox::intrinsicContentSize() const {
    Runtime::assertMainThread("StyledComboBox.intrinsicContentSize");
    // (max(w, 47) − left − right, 26 − top − bottom); the inherited height is not used.
    const NSEdgeInsets insets = alignmentRectInsets();
    // Only the base width is used. With top 3, left 2, bottom 3 and right 2, a base width of 30
    // gives (47 − 4, 26 − 6) = (43, 20), and a base width of 80 gives a width of 76.
    const CGFloat width = NSComboBox::intrinsicContentSize().width;
    return {std::max(width, minimumFrameWidth) - (insets.left + insets.right),
            frameHeight - (insets.top + insets.bottom)};
}

CGRect StyledComboBox::focusRingMaskBounds() const {
    Runtime::assertMainThread("StyledComboBox.focusRingMaskBounds");
    auto c = cell();
    // The ring follows the body only, so the right end stays outside it. A box without the styled
    // cell keeps the base mask.
    return c ? c->leftFrame(bounds()) : NSComboBox::focusRingMaskBounds();
}

} // namespace Tideglass
