/*
 * Implements a button that shows one item of its menu and keeps a weak reference to the selected
 * item of that menu. setMenu hooks two callbacks into the menu: chooser sends a chosen index to
 * choose, which selects the item and sends an action, and changed calls menuChanged, which repairs
 * the selection after the items change. selectItem turns the chosen item's state on and passes the
 * item to the cell through setMenuItem, so the cell's image and title come from that item when it
 * draws. The pull-down flag lives in the cell once a pop-up cell exists; initialPullsDown holds it
 * before then and is what makeCell builds the cell with.
 */
#include "AppKit/NSPopUpButton.h"
#include <algorithm>

#include "AppKit/NSApplication.h"
#include "AppKit/NSImage.h"

void NSPopUpButtonCell::setMenuItem(std::shared_ptr<NSMenuItem> item) {
    shown = std::move(item);
    // A null item gives an empty title, so drawInteriorWithFrame then draws no title.
    setTitle(shown ? shown->title : std::string());
}

CGRect NSPopUpButtonCell::drawingRectForBounds(CGRect bounds) const {
    if (!isBordered() && !isBezeled())
        return bounds;
    constexpr CGFloat left = 8, right = 18, vertical = 2;
    // Bounds (0, 0, 100, 20) give (8, 2, 74, 16). Widths below 26 points or heights below 4 clamp
    // to zero rather than going negative.
    return {bounds.minX() + left, bounds.minY() + vertical,
            std::max<CGFloat>(0, bounds.width() - left - right),
            std::max<CGFloat>(0, bounds.height() - 2 * vertical)};
}

CGRect NSPopUpButtonCell::imageRectForBounds(CGRect bounds) const {
    auto picture = shown ? shown->image : nullptr;
    if (!picture || imagePosition() == NSCellImagePosition::noImage)
        return {};
    const CGRect d = drawingRectForBounds(bounds);
    const CGSize s = picture->size();
    // The image keeps its own size and is not scaled to fit. A 16-point-high image in a drawing
    // rectangle with midY 10 gets y = 2.
    return {d.minX(), d.midY() - s.height / 2, s.width, s.height};
}

void NSPopUpButtonCell::drawInteriorWithFrame(CGRect frame, NSView& controlView) {
    drawImageWithFrame(frame, controlView);
    // The image is drawn first. imageOnly suppresses the title, and an empty title is skipped.
    if (!title().empty() && imagePosition() != NSCellImagePosition::imageOnly)
        drawTitle(attributedTitle(), titleRectForBounds(frame), controlView);
}

void NSPopUpButtonCell::drawImageWithFrame(CGRect frame, NSView& controlView) {
    if (auto picture = shown ? shown->image : nullptr)
        drawImage(picture, imageRectForBounds(frame), controlView);
}

std::shared_ptr<NSCell> NSPopUpButton::makeCell() {
    // The cell starts with the flag given to the constructor, or the latest one passed to
    // setPullsDown.
    return make<NSPopUpButtonCell>(NSButtonCell::TextCell{}, initialPullsDown);
}

void NSPopUpButton::didInit() {
    NSButton::didInit();
    // Every button starts with an empty menu, because addItem, removeAllItems and the item
    // accessors use menu_ without a null check.
    setMenu(NSMenu::make());
}

bool NSPopUpButton::pullsDown() const {
    auto c = popUpCell();
    return c ? c->pullsDown() : initialPullsDown;
}

void NSPopUpButton::setPullsDown(bool pulls) {
    if (auto c = popUpCell())
        c->setPullsDown(pulls);
    // Kept in step with the cell, so pullsDown still answers correctly when the installed cell is
    // not a pop-up cell.
    initialPullsDown = pulls;
    setNeedsDisplay();
}

void NSPopUpButton::setMenu(std::shared_ptr<NSMenu> menu) {
    Runtime::assertMainThread("NSPopUpButton.setMenu");
    // The old menu's callbacks are cleared so that menu can no longer choose for this button or
    // change its selection.
    if (menu_) {
        menu_->chooser = {};
        menu_->changed = {};
    }
    // A null menu is replaced by a fresh empty one, so menu_ is never null after this line.
    menu_ = menu ? std::move(menu) : NSMenu::make();
    // The closures capture a weak pointer so the menu does not keep the button alive. Once the
    // button is gone, chooser returns false and changed does nothing.
    std::weak_ptr<NSPopUpButton> self = weakAs<NSPopUpButton>();
    menu_->chooser = [self](long index) {
        auto button = self.lock();
        return button && button->choose(index);
    };
    menu_->changed = [self] {
        if (auto button = self.lock())
            button->menuChanged();
    };
    // Cleared first so menuChanged picks afresh: a pop-up lands on item 0 even when the old
    // selection also belongs to the new menu.
    selected.reset();
    menuChanged();
}

void NSPopUpButton::addItem(std::string title) {
    Runtime::assertMainThread("NSPopUpButton.addItem");
    menu_->addItem(NSMenuItem::make(std::move(title)));
}

void NSPopUpButton::removeAllItems() {
    Runtime::assertMainThread("NSPopUpButton.removeAllItems");
    menu_->removeAllItems();
}

void NSPopUpButton::menuChanged() {
    // A selection that is still inside the menu, submenus included, is kept as it is.
    if (selectedItem())
        return;
    selected.reset();
    // A pull-down, or an empty menu, gets no selection. A pop-up whose cell shows menu items also
    // loses its shown item and title.
    if (pullsDown() || numberOfItems() == 0) {
        if (auto c = popUpCell(); c && c->usesItemFromMenu() && !pullsDown())
            c->setMenuItem(nullptr);
        setNeedsDisplay();
        return;
    }
    selectItem(0);
}

bool NSPopUpButton::inMenu(const NSMenuItem& item) const {
    // Walks from the item's own menu up through its supermenus, so an item of a submenu at any
    // depth counts as being in the menu.
    for (auto holder = item.menu(); holder; holder = holder->supermenu())
        if (holder == menu_)
            return true;
    return false;
}

std::shared_ptr<NSMenuItem> NSPopUpButton::selectedItem() const {
    auto item = selected.lock();
    // Reads as none both when the item has been destroyed and when it is still alive but no longer
    // in the menu.
    if (!item || !inMenu(*item))
        return nullptr;
    return item;
}

long NSPopUpButton::indexOfSelectedItem() const {
    auto item = selectedItem();
    return item ? menu_->indexOfItem(*item) : -1;
}

std::string NSPopUpButton::titleOfSelectedItem() const {
    auto item = selectedItem();
    return item ? item->title : std::string();
}

void NSPopUpButton::selectItem(const std::shared_ptr<NSMenuItem>& item) {
    Runtime::assertMainThread("NSPopUpButton.selectItem");
    // The old item's state is cleared before the new item is checked, so even a rejected item
    // switches off the previous selection. Pull-downs never turn a state on, so they skip this.
    if (auto old = selectedItem(); old && !pullsDown())
        old->state = NSCell::StateValue::off;
    if (!item || !inMenu(*item)) {
        selected.reset();
        return;
    }
    selected = item;
    if (!pullsDown()) {
        item->state = NSCell::StateValue::on;
        // A cell that keeps its own item is left alone. A cell that is not a pop-up cell only
        // receives the title.
        if (auto c = popUpCell(); c && c->usesItemFromMenu())
            c->setMenuItem(item);
        else if (!c)
            cell()->setTitle(item->title);
    }
    setNeedsDisplay();
}

bool NSPopUpButton::selectItemWithTag(long tag) {
    auto item = menu_->itemWithTag(tag);
    if (!item)
        return false;
    selectItem(item);
    return true;
}

bool NSPopUpButton::choose(long index) {
    auto item = this->item(index);
    if (!item)
        return false;
    selectItem(item);
    if (item->action)
        return NSApplication::shared().sendAction(item->action, item->target.lock(), item.get());
    // With no item action, the button's own action is sent. Either way, the result tells the menu
    // whether the choice was handled.
    return sendAction();
}

void NSPopUpButton::mouseDown(const NSEvent&) {
    if (!isEnabled())
        return;
    // A pop-up puts the selected item over the button, a pull-down hangs below it.
    const bool pulls = pullsDown();
    // In unflipped coordinates the top edge is at y = height, and in flipped coordinates it is at
    // 0.
    const CGFloat top = isFlipped() ? 0 : bounds().height();
    const CGFloat bottom = isFlipped() ? bounds().height() : 0;
    // The highlight stays on for the duration of the popUp call.
    highlight(true);
    // A pull-down anchors no item at the bottom-left corner. A pop-up places its selected item at
    // the top-left corner.
    menu_->popUp(pulls ? nullptr : selectedItem(), CGPoint{0, pulls ? bottom : top},
                 sharedAs<NSView>());
    highlight(false);
}
