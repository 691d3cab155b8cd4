/*
 * Implements the check box cell's geometry and drawing, and the star variant's art lookup and
 * press feedback. Both cell constructors run the same setup after the base is built, so
 * highlighting and state are shown through the contents mask with no bezel. Drawing runs from
 * drawInteriorWithFrame to drawImage, which takes styleImage() rather than the image it is handed,
 * and then to the title placed right of the box. The control's focus-ring mask asks the cell for
 * that same image rectangle. The star cell reuses all of this and only answers its images and box
 * size from its own style's table.
 */
#include "Controls/StyledCheckBox.h"

#include <cmath>

#include "Controls/CellArt.h"

namespace Tideglass {

namespace {
// What a check box's cell starts with: the contents masks, and no bezel — a switch
// button draws its box, not the push button's panel behind it.
void setUpBox(StyledCheckBoxCell& cell) {
    cell.setHighlightsBy(NSCellStyleMask::contents);
    cell.setShowsStateBy(NSCellStyleMask::contents);
    cell.setBordered(false);
}
} // namespace

StyledCheckBoxCell::StyledCheckBoxCell(TextCell content) : StyledControl(std::move(content)) {
    Runtime::assertMainThread("StyledCheckBoxCell.init(textCell:)");
    // The setup runs once the base constructor has finished, so these masks and the border flag
    // replace whatever the base set.
    setUpBox(*this);
}

StyledCheckBoxCell::StyledCheckBoxCell(ImageCell content) : StyledControl(std::move(content)) {
    Runtime::assertMainThread("StyledCheckBoxCell.init(imageCell:)");
    setUpBox(*this);
}

CGRect StyledCheckBoxCell::focusRingMaskBounds(CGRect frame, NSView&) const {
    Runtime::assertMainThread("StyledCheckBoxCell.focusRingMaskBounds(forFrame:in:)");
    // imageRectForBounds ignores the frame's origin, so the ring sits at x = xOffset in the cell's
    // coordinates, whatever the frame's x.
    return imageRectForBounds(frame);
}

CGRect StyledCheckBoxCell::imageRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("StyledCheckBoxCell.imageRect(forBounds:)");
    const CGSize s = imageSize();
    // std::round rounds halves away from zero. With a drawing-rect midY of 10 and a height of 16,
    // y = round(2) = 2; with a midY of 10.5, y = round(2.5) = 3.
    const CGFloat y = std::round(drawingRectForBounds(bounds).midY() - s.height * 0.5);
    // integral() rounds outward, so a fractional star size grows to whole points. The 16 × 16
    // default is unchanged.
    CGRect r = CGRect{0, y, s.width, s.height}.integral();
    // The shift comes after integral(). Because xOffset is whole, the box spans −2 to 14 for a
    // 16-wide box.
    r.origin.x += xOffset;
    return r;
}

CGRect StyledCheckBoxCell::titleRectForBounds(CGRect bounds) const {
    Runtime::assertMainThread("StyledCheckBoxCell.titleRect(forBounds:)");
    // The title is measured with the cell's control-size attributes. Rounding up keeps the last
    // glyph from being clipped: a width of 40.2 becomes 41.
    const CGSize t = attributedTitleString(title(), controlSize(), nullptr).size();
    const CGFloat w = std::ceil(t.width), h = std::ceil(t.height);
    // x is the image width, not the shifted box's right edge. A 16-wide box ends at 14, so the
    // title starts 2 points past it.
    const CGFloat x = imageSize().width;
    if (!verticallyCenterTitle)
        return {x, 0, w, h};
    // For a bounds midY of 11 and a title height of 15, y = round(3.5) = 4.
    return CGRect{x, std::round(bounds.midY() - h * 0.5), w, h}.integral();
}

void StyledCheckBoxCell::drawImage(const std::shared_ptr<NSImage>&, CGRect frame,
                                   NSView& controlView) {
    Runtime::assertMainThread("StyledCheckBoxCell.drawImage(_:withFrame:in:)");
    drawArtRespectingFlip(styleImage(), imageRectForBounds(frame), controlView,
                          artFraction(isEnabled()));
}

void StyledCheckBoxCell::drawInteriorWithFrame(CGRect frame, NSView& controlView) {
    Runtime::assertMainThread("StyledCheckBoxCell.drawInterior(withFrame:in:)");
    drawImage(imageToShow(), imageRectForBounds(frame), controlView);
    // An empty title skips drawTitle, so an unlabelled box draws only the box.
    if (!title().empty())
        drawTitle(attributedTitle(), titleRectForBounds(frame), controlView);
}

NSCell::StateValue StyledCheckBoxCell::nextState() const {
    Runtime::assertMainThread("StyledCheckBoxCell.nextState");
    return state() == StateValue::on ? StateValue::off : StateValue::on;
}

CGRect StyledCheckBox::focusRingMaskBounds() const {
    Runtime::assertMainThread("StyledCheckBox.focusRingMaskBounds");
    // A cell of another class, set after creation, falls back to the button's own mask.
    auto box = std::dynamic_pointer_cast<StyledCheckBoxCell>(cell());
    if (!box)
        return StyledButton::focusRingMaskBounds();
    // The cell reads the view only for its kind; the mask changes nothing in it.
    return box->focusRingMaskBounds(bounds(), const_cast<StyledCheckBox&>(*this));
}

std::shared_ptr<NSCell> StyledCheckBox::makeCell() {
    Runtime::assertMainThread("StyledCheckBox.cellClass");
    // Every StyledCheckBox starts with a box cell built by its default constructor, whose text
    // content is empty.
    return make<StyledCheckBoxCell>();
}

// ---- The star

namespace {
// The style's entry for exactly this key; none without one.
std::shared_ptr<NSImage> entry(const std::shared_ptr<CheckBoxCellStyle>& style,
                               StyledControlState key) {
    // A cell whose style is not of this kind gets no image instead of failing.
    if (!style)
        return nullptr;
    const auto& table = style->buttonImages();
    // The lookup is exact: a missing key gives null, and the on entry never falls back to default.
    auto it = table.find(key);
    return it != table.end() ? it->second : nullptr;
}
} // namespace

std::shared_ptr<NSImage> FavouriteCheckBoxCell::image() const {
    Runtime::assertMainThread("FavouriteCheckBoxCell.image");
    // The default entry serves as the off star and alternateImage as the on star.
    return entry(styleAs<CheckBoxCellStyle>(), StyledControlState::default_);
}

std::shared_ptr<NSImage> FavouriteCheckBoxCell::alternateImage() const {
    Runtime::assertMainThread("FavouriteCheckBoxCell.alternateImage");
    return entry(styleAs<CheckBoxCellStyle>(), StyledControlState::on);
}

CGSize FavouriteCheckBoxCell::imageSize() const {
    Runtime::assertMainThread("FavouriteCheckBoxCell.imageSize");
    // styleImage follows the current state, so the box can change size when the state flips
    // between stars of different sizes.
    auto star = styleImage();
    return star ? star->size() : CGSize{16, 16};
}

std::shared_ptr<NSCell> FavouriteCheckBox::makeCell() {
    Runtime::assertMainThread("FavouriteCheckBox.cellClass");
    return make<FavouriteCheckBoxCell>();
}

void FavouriteCheckBox::mouseDown(const NSEvent& event) {
    Runtime::assertMainThread("FavouriteCheckBox.mouseDown(with:)");
    // The control is dimmed before tracking begins, so the press shows at once.
    setAlphaValue(0.5);
    // A weak reference keeps the closure from holding the control alive. If the control is gone
    // when tracking ends, the alpha reset is simply skipped.
    std::weak_ptr<FavouriteCheckBox> self = weakAs<FavouriteCheckBox>();
    trackMouse(event, [self] {
        if (auto box = self.lock())
            box->setAlphaValue(1.0);
    });
}

} // namespace Tideglass
