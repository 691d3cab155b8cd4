/*
 * Gives the table its style's background and extends that colour to the scroll view it moves into,
 * dims the whole table while disabled, makes an inactive window key on a click, and passes keys to
 * the superview unless keyboard navigation is allowed. setHeaderStyle rebuilds each visible
 * column's header cell in the given colours and font. A StyledTableColumn writes its own image
 * into whichever header cell it holds, each time the cell is read or set.
 */
#include "Controls/StyledTableView.h"

#include "AppKit/NSScrollView.h"
#include "AppKit/NSWindow.h"
#include "Controls/CellArt.h"
#include "Controls/StyledTableHeader.h"

namespace Tideglass {

// Works from the new superview because the view's own superview is still the old one at this
// point. A null superview means removal and yields no scroll view.
std::shared_ptr<NSScrollView> scrollViewEnclosing(const std::shared_ptr<NSView>& newSuperview) {
    if (!newSuperview)
        return nullptr;
    // A scroll view that is itself the new superview is returned as it is, before any search above
    // it.
    if (auto scroll = std::dynamic_pointer_cast<NSScrollView>(newSuperview))
        return scroll;
    return newSuperview->enclosingScrollView();
}

StyledControlState StyledTableView::controlState() const {
    // Disabled and highlighted are added to the default state independently, so both can hold at
    // once.
    return enabledHighlightedState(isEnabled(), isHighlighted());
}

void StyledTableView::setEnabled(bool enabled) {
    Runtime::assertMainThread("StyledTableView.isEnabled");
    NSTableView::setEnabled(enabled);
    // The table and its rows as one layer: its background lies on a scroll view of the
    // same colour, so only the rows dim.
    setAlphaValue(artFraction(enabled));
}

void StyledTableView::viewWillMoveToSuperview(const std::shared_ptr<NSView>& newSuperview) {
    Runtime::assertMainThread("StyledTableView.viewWillMove(toSuperview:)");
    NSTableView::viewWillMoveToSuperview(newSuperview);
    // Read again on every move. The style is built fresh on each read, so a move picks up the
    // current palette.
    backgroundColor = style()->backgroundColor();
    if (auto scroll = scrollViewEnclosing(newSuperview)) {
        // The scroll view's background colour is shown only while drawsBackground is on.
        scroll->drawsBackground = true;
        scroll->backgroundColor = backgroundColor;
    }
}

void StyledTableView::mouseDown(const NSEvent& event) {
    Runtime::assertMainThread("StyledTableView.mouseDown");
    // The window is fetched once. A click in a window that is already key, or with makeKeyOnClick
    // off, goes straight to normal handling.
    if (auto w = window(); makeKeyOnClick && w && !w->isKeyWindow())
        w->makeKeyWindow();
    NSTableView::mouseDown(event);
}

void StyledTableView::keyDown(const NSEvent& event) {
    Runtime::assertMainThread("StyledTableView.keyDown");
    if (allowKeyboardNavigation)
        return NSTableView::keyDown(event);
    // With no superview the event is dropped.
    if (auto parent = superview())
        parent->keyDown(event);
}

void StyledTableView::setHeaderStyle(const std::shared_ptr<NSColor>& textColor,
                                     const std::shared_ptr<NSColor>& bgColor,
                                     const std::shared_ptr<NSFont>& font) {
    Runtime::assertMainThread("StyledTableView.setHeaderStyle");
    for (const auto& column : tableColumns()) {
        // Hidden columns keep their old header cell unchanged.
        if (column->isHidden())
            continue;
        auto old = column->headerCell();
        // A column with no header cell gives an empty title and no image.
        const std::string title = old ? old->stringValue() : std::string();
        auto cell = StyledTableHeaderCell::withText(title, old ? old->image() : nullptr);
        cell->setDrawsBackground(true);
        // The cell's own background is clear; the background colour reaches it only as the tint.
        cell->setBackgroundColor(NSColor::clear());
        cell->setBackgroundStyle(NSBackgroundStyle::raised);
        cell->tintColor = bgColor;
        cell->setTextColor(textColor);
        NSStringAttributes attributes;
        attributes.color = textColor;
        attributes.font = font;
        // The colour and font are set twice: as the plain text colour and inside an attributed
        // title.
        cell->setAttributedStringValue(NSAttributedString(title, attributes));
        // For a StyledTableColumn, the image taken from the old cell is replaced here by the
        // column's image.
        column->setHeaderCell(cell);
    }
}

std::set<long> StyledTableView::allColumnIndexes() const {
    // One index per column: 0 ..< n.
    std::set<long> indexes;
    // For example, three columns give {0, 1, 2}, hidden ones included.
    for (long i = 0; i < long(tableColumns().size()); ++i)
        indexes.insert(i);
    return indexes;
}

std::shared_ptr<NSTableHeaderCell> StyledTableColumn::headerCell() const {
    auto cell = NSTableColumn::headerCell();
    // Even a null image is written, so the column's image always wins over the cell's.
    if (cell)
        cell->setImage(image);
    return cell;
}

void StyledTableColumn::setHeaderCell(std::shared_ptr<NSTableHeaderCell> cell) {
    Runtime::assertMainThread("StyledTableColumn.headerCell");
    if (cell)
        cell->setImage(image);
    NSTableColumn::setHeaderCell(std::move(cell));
}

} // namespace Tideglass
