/*
 * Sizes width-resizing fields to their text and builds the table row and group-row label styles
 * from the palette. The intrinsic size asks the cell how large its content is inside a rectangle
 * of the largest finite width and the superclass's intrinsic height. Both makeStyle functions
 * share one template that sets the fonts and colour and clears the padding, bezel cap insets and
 * bezel images.
 */
#include "Controls/StyledTextLabel.h"

#include <limits>

#include "Styles/Styles.h"

namespace Tideglass {

CGSize WidthResizingTextField::intrinsicContentSize() const {
    const CGSize size = StyledTextField::intrinsicContentSize();
    // Without a cell the superclass's size is returned unchanged.
    if (!cell())
        return size;
    const CGRect b = bounds();
    // Both the width and the height come from the cell's answer, so the height can differ from the
    // one passed in.
    return cell()->cellSizeForBounds(
        {b.origin, {std::numeric_limits<CGFloat>::max(), size.height}});
}

namespace {
// A table label's style: the fonts and colour, and neither padding nor bezel.
template <class Style>
std::shared_ptr<Style> tableLabelStyle(std::shared_ptr<NSFont> font,
                                       std::shared_ptr<NSFont> selectedFont,
                                       std::shared_ptr<NSColor> textColor) {
    auto style = std::make_shared<Style>();
    style->setFont(std::move(font));
    style->setSelectedFont(std::move(selectedFont));
    style->setTextColor(std::move(textColor));
    style->setBezelImageCapInsets({});
    style->setPadding({});
    // With no bezel images the cell finds no bezel art, so drawWithFrame fills its background
    // colour instead.
    style->setBezelImages({});
    return style;
}
} // namespace

std::shared_ptr<TableRowLabelCellStyle> StyledTableRowLabelCell::makeStyle() {
    using namespace Styles;
    return tableLabelStyle<TableRowLabelCellStyle>(TableRow::font(), TableRow::selectedFont(),
                                                   TableRow::textColor());
}

std::shared_ptr<TableGroupLabelCellStyle> StyledTableGroupRowLabelCell::makeStyle() {
    using namespace Styles;
    return tableLabelStyle<TableGroupLabelCellStyle>(
        TableGroupRow::font(), TableGroupRow::selectedFont(), TableGroupRow::textColor());
}

} // namespace Tideglass
