/*
 * Builds menu items and menus and routes their choices. A menu owns its items in a vector while
 * each item points back to it weakly, and adopt keeps those links consistent when an item moves
 * between menus. Every change to the items ends in didChange, which stays silent while batching is
 * nonzero, so setItemArray reports once. A chosen item goes to the pop-up button's chooser when
 * one is set, else through NSApplication's sendAction. popUp hands the menu to a process-wide
 * presenter inside a nested loop of the view's window, then performs the chosen item's action in
 * the menu that holds it.
 */
#include "AppKit/NSMenu.h"

#include "AppKit/NSApplication.h"
#include "AppKit/NSWindow.h"

#include <algorithm>
#include <optional>
#include <utility>

std::shared_ptr<NSMenuItem> NSMenuItem::make(std::string title, NSAction action,
                                             std::string keyEquivalent) {
    Runtime::assertMainThread("NSMenuItem.init");
    auto item = ::make<NSMenuItem>();
    item->title = std::move(title);
    item->action = std::move(action);
    item->keyEquivalent = std::move(keyEquivalent);
    return item;
}

std::shared_ptr<NSMenuItem> NSMenuItem::separatorItem() {
    auto item = make({});
    item->separator = true;
    item->isEnabled = false;
    return item;
}

std::shared_ptr<NSMenuItem> NSMenuItem::sectionHeader(std::string title) {
    auto item = make(std::move(title));
    item->header = true;
    item->isEnabled = false;
    return item;
}

// The old submenu loses its supermenu link first. If this item is not yet in a menu, menu_ is
// empty and the new submenu gets no supermenu until adopt sets it.
void NSMenuItem::setSubmenu(std::shared_ptr<NSMenu> menu) {
    Runtime::assertMainThread("NSMenuItem.setSubmenu");
    if (submenu_)
        submenu_->super.reset();
    submenu_ = std::move(menu);
    if (submenu_)
        submenu_->super = menu_;
}

std::shared_ptr<NSMenu> NSMenu::make(std::string title) {
    Runtime::assertMainThread("NSMenu.init");
    auto menu = ::make<NSMenu>();
    menu->title = std::move(title);
    return menu;
}

// Taking the item out of a different former menu keeps it from being listed in two menus at once.
void NSMenu::adopt(const std::shared_ptr<NSMenuItem>& item) {
    if (auto old = item->menu(); old && old.get() != this) {
        auto& list = old->items;
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }
    item->menu_ = weakAs<NSMenu>();
    if (item->submenu_)
        item->submenu_->super = weakAs<NSMenu>();
}

void NSMenu::setItemArray(std::vector<std::shared_ptr<NSMenuItem>> newItems) {
    Runtime::assertMainThread("NSMenu.setItemArray");
    // removeAllItems and each addItem call didChange, which does nothing while batching is above
    // zero. With three new items, `changed` fires once instead of four times.
    ++batching;
    removeAllItems();
    for (auto& item : newItems)
        addItem(std::move(item));
    --batching;
    didChange();
}

std::shared_ptr<NSMenuItem> NSMenu::item(long index) const {
    if (index < 0 || index >= numberOfItems())
        return nullptr;
    return items[size_t(index)];
}

std::shared_ptr<NSMenuItem> NSMenu::itemWithTag(long tag) const {
    for (auto& item : items)
        if (item->tag == tag)
            return item;
    return nullptr;
}

std::shared_ptr<NSMenuItem> NSMenu::itemWithTitle(const std::string& title) const {
    for (auto& item : items)
        if (item->title == title)
            return item;
    return nullptr;
}

long NSMenu::indexOfItem(const NSMenuItem& item) const {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == &item)
            return long(i);
    return -1;
}

void NSMenu::addItem(std::shared_ptr<NSMenuItem> item) {
    insertItem(std::move(item), numberOfItems());
}

void NSMenu::insertItem(std::shared_ptr<NSMenuItem> item, long index) {
    Runtime::assertMainThread("NSMenu.insertItem");
    if (!item)
        return;
    adopt(item);
    // An index past the end appends and a negative one inserts at the front. For example, 10 in a
    // three-item menu becomes 3.
    index = std::clamp(index, 0L, numberOfItems());
    items.insert(items.begin() + index, std::move(item));
    didChange();
}

void NSMenu::removeItem(long index) {
    Runtime::assertMainThread("NSMenu.removeItem");
    if (index < 0 || index >= numberOfItems())
        return;
    // The back link is cleared before erase, which may drop the item's last owner.
    items[size_t(index)]->menu_.reset();
    items.erase(items.begin() + index);
    didChange();
}

void NSMenu::removeAllItems() {
    Runtime::assertMainThread("NSMenu.removeAllItems");
    for (auto& item : items)
        item->menu_.reset();
    items.clear();
    didChange();
}

void NSMenu::update() {
    Runtime::assertMainThread("NSMenu.update");
    if (auto d = delegate.lock())
        d->menuNeedsUpdate(*this);
}

bool NSMenu::performActionForItem(long index) {
    Runtime::assertMainThread("NSMenu.performActionForItem");
    auto chosen = item(index);
    if (!chosen || !chosen->isEnabled || chosen->isSeparatorItem() || chosen->isSectionHeader())
        return false;
    // A pop-up button's chooser replaces the normal target/action send for every enabled, ordinary
    // item.
    if (chooser)
        return chooser(index);
    return NSApplication::shared().sendAction(chosen->action, chosen->target.lock(), chosen.get());
}

bool NSMenu::performKeyEquivalent(const NSEvent& event) {
    Runtime::assertMainThread("NSMenu.performKeyEquivalent");
    constexpr uint64_t significant =
        NSEvent::shift | NSEvent::control | NSEvent::option | NSEvent::command;
    if (event.type() != NSEvent::Type::keyDown)
        return false;
    // Iterating a copy keeps the loop valid if an action edits items. The index is looked up again
    // in the live list.
    const auto shown = items; // an action may change the menu
    for (const auto& item : shown) {
        if (item->isHidden || !item->isEnabled)
            continue;
        // Submenus are searched depth-first before later items. A hidden or disabled item's
        // submenu is skipped too.
        if (item->hasSubmenu()) {
            if (item->submenu()->performKeyEquivalent(event))
                return true;
        } else if (!item->keyEquivalent.empty() &&
                   item->keyEquivalent == event.charactersIgnoringModifiers() &&
                   (event.modifierFlags() & significant) == item->keyEquivalentModifierMask) {
            // Only the Shift, Control, Option and Command bits are compared, and they must equal
            // the mask exactly. Command+Shift does not trigger a Command-only item.
            const long index = indexOfItem(*item);
            return index >= 0 && performActionForItem(index);
        }
    }
    return false;
}

bool NSMenu::popUp(const std::shared_ptr<NSMenuItem>& positioningItem, CGPoint location,
                   const std::shared_ptr<NSView>& view) {
    Runtime::assertMainThread("NSMenu.popUp");
    // Runs first so the delegate can refill the items the presenter will show.
    update();
    popUp_ = PopUp{positioningItem, location, view};
    const Presenter& show = presenter();
    if (!show)
        return false;
    std::shared_ptr<NSMenuItem> chosen;
    {
        auto window = view ? view->window() : nullptr;
        // The block scopes the nested loop, so the window's queue holds events only while the
        // presenter runs and not while the action is performed.
        std::optional<NSWindow::NestedLoop> nested;
        if (window)
            nested.emplace(*window);
        chosen = show(*this, *popUp_);
    }
    // The chosen item may belong to a submenu, so its own menu performs it. The result is true
    // even when nobody handled the action.
    auto holder = chosen ? chosen->menu() : nullptr;
    if (!holder)
        return false;
    holder->performActionForItem(holder->indexOfItem(*chosen));
    return true;
}

NSMenu::Presenter& NSMenu::presenter() {
    // Starts empty, so popUp shows nothing until setPresenter installs one.
    static Presenter shown;
    return shown;
}

NSMenu::Presenter NSMenu::setPresenter(Presenter presenter) {
    Runtime::assertMainThread("NSMenu.setPresenter");
    return std::exchange(NSMenu::presenter(), std::move(presenter));
}
