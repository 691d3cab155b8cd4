/*
 * Implements the combo-box cell's item list, selection index and geometry, and the combo box that
 * forwards to that cell. Every NSComboBox item method fetches the cell with comboBoxCell and does
 * nothing, or answers empty, −1 or 0, when the installed cell is of another kind. listItem reads
 * through the data source when usesDataSource is set, so numberOfItems, the popped-up list,
 * selection and arrow-key stepping all see the same items. The list is an NSMenu whose rows call
 * chooseListItem, which selects by the row's tag.
 */
#include "AppKit/NSComboBox.h"

#include <algorithm>
#include <charconv>

#include "AppKit/NSBezierPath.h"
#include "AppKit/NSGraphicsContext.h"
#include "AppKit/NSMenu.h"

// A text item is returned as it is. A number goes through std::to_chars, which gives the shortest
// text that reads back to the same double: 2.5 gives "2.5" and 3.0 gives "3".
std::string comboBoxItemText(const NSComboBoxItem& item) {
    if (auto* text = std::get_if<std::string>(&item))
        return *text;
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(item));
    return std::string(buffer, result.ptr);
}

// MARK: - The cell

namespace {
// Ends the program, reporting the offending index and the list's size. The combo box also calls it
// with a count of 0 when it has no combo-box cell.
[[noreturn]] void outOfRange(long index, std::size_t count) {
    fatalError("NSComboBox: index " + std::to_string(index) + " beyond bounds of the " +
               std::to_string(count) + " items");
}
} // namespace

void NSComboBoxCell::addItemWithObjectValue(NSComboBoxItem item) {
    Runtime::assertMainThread("NSComboBoxCell.addItem");
    items.push_back(std::move(item));
}

void NSComboBoxCell::addItemsWithObjectValues(std::vector<NSComboBoxItem> more) {
    Runtime::assertMainThread("NSComboBoxCell.addItems");
    for (auto& item : more)
        items.push_back(std::move(item));
}

// An index equal to the count appends. The selection is shifted so it stays on the same item: with
// a, b, c and c selected (2), inserting at 1 or at 2 moves the selection to 3. A selection of −1
// is never moved, since index is at least 0 here.
void NSComboBoxCell::insertItemWithObjectValue(NSComboBoxItem item, long index) {
    Runtime::assertMainThread("NSComboBoxCell.insertItem");
    if (index < 0 || std::size_t(index) > items.size())
        outOfRange(index, items.size());
    items.insert(items.begin() + index, std::move(item));
    if (selected >= index)
        ++selected;
}

// After erasing, a selection on the removed index becomes −1 and one past it moves down by one:
// with selection 3, removing index 1 leaves it at 2.
void NSComboBoxCell::removeItemAtIndex(long index) {
    Runtime::assertMainThread("NSComboBoxCell.removeItem");
    if (index < 0 || std::size_t(index) >= items.size())
        outOfRange(index, items.size());
    items.erase(items.begin() + index);
    if (selected == index)
        selected = -1;
    else if (selected > index)
        --selected;
}

// Only the first equal item is removed; with no match, the list and the selection stay as they
// are. The main-thread check happens in removeItemAtIndex.
void NSComboBoxCell::removeItemWithObjectValue(const NSComboBoxItem& item) {
    if (long index = indexOfItemWithObjectValue(item); index >= 0)
        removeItemAtIndex(index);
}

void NSComboBoxCell::removeAllItems() {
    Runtime::assertMainThread("NSComboBoxCell.removeAllItems");
    items.clear();
    selected = -1;
}

// Whole variants are compared, so the number 3 and the text "3" are different items.
long NSComboBoxCell::indexOfItemWithObjectValue(const NSComboBoxItem& item) const {
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : long(it - items.begin());
}

// Reads only the cell's own list, never the data source.
const NSComboBoxItem& NSComboBoxCell::itemObjectValueAtIndex(long index) const {
    if (index < 0 || std::size_t(index) >= items.size())
        outOfRange(index, items.size());
    return items[std::size_t(index)];
}

// The trailing buttonWidth points at full height: bounds (10, 0, 100, 22) give (90, 0, 20, 22).
CGRect NSComboBoxCell::buttonRectForBounds(CGRect b) const {
    return {b.maxX() - buttonWidth, b.minY(), std::min(buttonWidth, b.width()), b.height()};
}

// Starts from drawingRectForBounds, so any bezel or border inset is already applied, then trims
// buttonWidth from the trailing side, never below zero: a 96-point drawing rectangle leaves 76.
CGRect NSComboBoxCell::textRectForBounds(CGRect bounds) const {
    CGRect r = drawingRectForBounds(bounds);
    r.size.width = std::max<CGFloat>(0, r.width() - buttonWidth);
    return r;
}

// The field editor is placed in the same trimmed rectangle as the drawn text, so typing stays left
// of the button.
CGRect NSComboBoxCell::titleRectForBounds(CGRect bounds) const {
    return textRectForBounds(bounds);
}

// Calls this class's textRectForBounds rather than the virtual titleRectForBounds, so a subclass
// override moves only the field editor.
void NSComboBoxCell::drawInteriorWithFrame(CGRect frame, NSView&) {
    drawTextInRect(textRectForBounds(frame));
}

// Whatever width the text field needs, plus room for the button.
CGSize NSComboBoxCell::cellSizeForBounds(CGRect bounds) const {
    CGSize size = NSTextFieldCell::cellSizeForBounds(bounds);
    size.width += buttonWidth;
    return size;
}

// With no current graphics context, neither the field nor the chevron is drawn. The text field's
// drawing, including the interior above, comes first, so the chevron lies on top.
void NSComboBoxCell::drawWithFrame(CGRect frame, NSView& controlView) {
    if (!NSGraphicsContext::current())
        return;
    NSTextFieldCell::drawWithFrame(frame, controlView);
    // The plain arrow key: a chevron pointing down in the button's middle.
    const CGRect button = buttonRectForBounds(frame);
    auto chevron = NSBezierPath::make();
    const CGFloat x = button.midX(), y = button.midY();
    // The tip sits 1.5 points toward the visual bottom and the two ends 1.5 points toward the top,
    // so the chevron points down in flipped and unflipped views alike. In a flipped view with midY
    // 11, the ends are at 9.5 and the tip at 12.5.
    const CGFloat down = controlView.isFlipped() ? 1.5 : -1.5;
    chevron->move({x - 3, y - down});
    chevron->line({x, y + down});
    chevron->line({x + 3, y - down});
    chevron->lineWidth = 1.5;
    (isEnabled() ? NSColor::controlTextColor() : NSColor::disabledControlTextColor())->setStroke();
    chevron->stroke();
}

// MARK: - The combo box

namespace {
// A concrete class is needed because NSComboBoxCell's constructor is protected; makeCell uses it
// for the default cell.
class PlainComboBoxCell : public NSComboBoxCell {};
} // namespace

std::shared_ptr<NSCell> NSComboBox::makeCell() {
    return make<PlainComboBoxCell>();
}

// Null when a cell of another kind was installed with setCell.
std::shared_ptr<NSComboBoxCell> NSComboBox::comboBoxCell() const {
    return std::dynamic_pointer_cast<NSComboBoxCell>(cell());
}

bool NSComboBox::usesDataSource() const {
    auto c = comboBoxCell();
    return c && c->usesDataSource();
}

void NSComboBox::setUsesDataSource(bool uses) {
    if (auto c = comboBoxCell())
        c->setUsesDataSource(uses);
}

std::shared_ptr<NSObject> NSComboBox::dataSource() const {
    auto c = comboBoxCell();
    return c ? c->dataSource() : nullptr;
}

void NSComboBox::setDataSource(std::weak_ptr<NSObject> source) {
    if (auto c = comboBoxCell())
        c->setDataSource(std::move(source));
}

std::vector<NSComboBoxItem> NSComboBox::objectValues() const {
    auto c = comboBoxCell();
    return c ? c->objectValues() : std::vector<NSComboBoxItem>{};
}

void NSComboBox::addItemWithObjectValue(NSComboBoxItem item) {
    if (auto c = comboBoxCell())
        c->addItemWithObjectValue(std::move(item));
}

void NSComboBox::addItemsWithObjectValues(std::vector<NSComboBoxItem> items) {
    if (auto c = comboBoxCell())
        c->addItemsWithObjectValues(std::move(items));
}

void NSComboBox::insertItemWithObjectValue(NSComboBoxItem item, long index) {
    if (auto c = comboBoxCell())
        c->insertItemWithObjectValue(std::move(item), index);
}

void NSComboBox::removeItemWithObjectValue(const NSComboBoxItem& item) {
    if (auto c = comboBoxCell())
        c->removeItemWithObjectValue(item);
}

void NSComboBox::removeItemAtIndex(long index) {
    if (auto c = comboBoxCell())
        c->removeItemAtIndex(index);
}

void NSComboBox::removeAllItems() {
    if (auto c = comboBoxCell())
        c->removeAllItems();
}

long NSComboBox::indexOfItemWithObjectValue(const NSComboBoxItem& item) const {
    auto c = comboBoxCell();
    return c ? c->indexOfItemWithObjectValue(item) : -1;
}

NSComboBoxItem NSComboBox::itemObjectValueAtIndex(long index) const {
    Runtime::assertMainThread("NSComboBox.itemObjectValue(at:)");
    auto c = comboBoxCell();
    if (!c)
        outOfRange(index, 0);
    return c->itemObjectValueAtIndex(index);
}

long NSComboBox::numberOfItems() const {
    auto c = comboBoxCell();
    if (!c)
        return 0;
    if (!c->usesDataSource())
        return long(c->objectValues().size());
    // The source is held weakly and must implement NSComboBoxDataSource. A released or unrelated
    // object counts as no items, and a negative count is read as 0. const_cast is needed because
    // the protocol takes a non-const box.
    auto source = lockAs<NSComboBoxDataSource>(c->dataSource());
    return source ? std::max(0L, source->numberOfItemsInComboBox(const_cast<NSComboBox&>(*this)))
                  : 0;
}

// The index is checked against numberOfItems, which asks the data source again on each call. If
// the source is gone, the result is empty.
std::optional<NSComboBoxItem> NSComboBox::listItem(long index) const {
    auto c = comboBoxCell();
    if (!c || index < 0 || index >= numberOfItems())
        return std::nullopt;
    if (!c->usesDataSource())
        return c->objectValues()[std::size_t(index)];
    auto source = lockAs<NSComboBoxDataSource>(c->dataSource());
    if (!source)
        return std::nullopt;
    return source->comboBoxObjectValueForItemAtIndex(const_cast<NSComboBox&>(*this), index);
}

long NSComboBox::indexOfSelectedItem() const {
    auto c = comboBoxCell();
    return c ? c->indexOfSelectedItem() : -1;
}

void NSComboBox::post(const char* name) {
    NotificationCenter::defaultCenter().post(name, sharedAs<NSObject>());
}

// An index outside the items selects nothing: the field keeps its text and the selection becomes
// −1. A number goes in through setDoubleValue, so the cell keeps it as a number. The field is set
// even when the index is already selected, but the redraw and the notification happen only when
// the selection changes.
void NSComboBox::selectItemAtIndex(long index) {
    Runtime::assertMainThread("NSComboBox.selectItem(at:)");
    auto c = comboBoxCell();
    if (!c)
        return;
    const auto item = listItem(index);
    const long now = item ? index : -1;
    if (item) {
        if (auto* number = std::get_if<double>(&*item))
            setDoubleValue(*number);
        else
            setStringValue(std::get<std::string>(*item));
    }
    if (now == c->selected)
        return;
    c->selected = now;
    setNeedsDisplay(true);
    post(selectionDidChangeNotification);
}

// Only the currently selected index is acted on; any other index is ignored. Unlike selecting, the
// field's text is left as it is.
void NSComboBox::deselectItemAtIndex(long index) {
    Runtime::assertMainThread("NSComboBox.deselectItem(at:)");
    auto c = comboBoxCell();
    if (!c || index < 0 || c->selected != index)
        return;
    c->selected = -1;
    post(selectionDidChangeNotification);
}

// The menu item's tag holds the list index that popUpList gave it.
void NSComboBox::chooseListItem(NSObject* sender) {
    if (auto* item = dynamic_cast<NSMenuItem*>(sender))
        selectItemAtIndex(item->tag);
}

// Refuses while the list is already open, when the box is disabled, or when it has no items.
bool NSComboBox::popUpList() {
    Runtime::assertMainThread("NSComboBox.popUpList");
    const long count = numberOfItems();
    if (listOpen || !isEnabled() || count == 0)
        return false;
    auto self = sharedAs<NSComboBox>(); // an observer may let go of the box
    auto menu = NSMenu::make();
    menu->minimumWidth = bounds().width(); // the list is as wide as the box
    // Each row shows the item's text, targets the box weakly, carries its index as tag and is
    // checked when it is the selected item.
    for (long i = 0; i < count; ++i) {
        auto item =
            NSMenuItem::make(comboBoxItemText(*listItem(i)), NSAction(&NSComboBox::chooseListItem));
        item->target = weakAs<NSObject>();
        item->tag = i;
        item->state = i == indexOfSelectedItem() ? NSCell::StateValue::on : NSCell::StateValue::off;
        menu->addItem(std::move(item));
    }
    // listOpen is true while will-pop-up is posted and the menu runs, and false again by the time
    // will-dismiss is posted.
    listOpen = true;
    post(willPopUpNotification);
    setNeedsDisplay(true);
    // Below the box, from its leading edge.
    menu->popUp(nullptr, {bounds().minX(), isFlipped() ? bounds().maxY() : bounds().minY()}, self);
    listOpen = false;
    post(willDismissNotification);
    setNeedsDisplay(true);
    return true;
}

// The click is converted from window coordinates into the box's. A press on the button of an
// enabled box opens the list instead of starting text editing; any other press goes to the text
// field.
void NSComboBox::mouseDown(const NSEvent& event) {
    auto c = comboBoxCell();
    const CGPoint p = convertFromView(event.locationInWindow(), nullptr);
    if (c && isEnabled() && c->buttonRectForBounds(bounds()).contains(p)) {
        popUpList();
        return;
    }
    NSTextField::mouseDown(event);
}

// After the text field's handling, a selection whose item text no longer equals the field is
// dropped. With 2.5 selected, typing "2.50" deselects it, because the item's text is "2.5". A
// selected item that no longer exists is dropped too.
void NSComboBox::textDidChange(const Notification& notification) {
    NSTextField::textDidChange(notification);
    const long index = indexOfSelectedItem();
    if (index < 0)
        return;
    const auto item = listItem(index);
    if (!item || comboBoxItemText(*item) != stringValue())
        deselectItemAtIndex(index);
}

// The text field gets the command first; only unhandled moveDown: or moveUp: with items present
// are taken here. Stepping clamps at the ends: from −1, both commands go to 0, and at the last
// index moveDown stays there. The editor's whole text is then selected.
bool NSComboBox::textViewDoCommandBySelector(NSTextView& view, const std::string& selector) {
    if (NSTextField::textViewDoCommandBySelector(view, selector))
        return true;
    const long count = numberOfItems();
    if ((selector != "moveDown:" && selector != "moveUp:") || count == 0)
        return false;
    const long index = indexOfSelectedItem();
    const long next =
        selector == "moveDown:" ? std::min(index + 1, count - 1) : std::max(index - 1, 0L);
    selectItemAtIndex(next);
    view.selectAll();
    return true;
}
