/*
 * Turns menu descriptions into AppKit menu items. Detail::menuItem builds the normal or Option-key
 * alternate item of a MenuPresentable value, letting a passed target and action take precedence
 * over the value's own. TGMenuItem::asMenuItem starts from the title, action and shortcut, lets
 * its menu type replace or extend the item, adds a submenu from child descriptions or from enum
 * values, then applies target, tag and represented object; asMenu converts a list in order,
 * recursing through submenus.
 */
#include "AppKitSupport/MenuDescriptions.h"

#include "AppKit/NSApplication.h"
#include "AppKit/NSEvent.h"

namespace Tideglass {

namespace Detail {

std::shared_ptr<NSMenuItem> menuItem(const MenuPresentable& value, bool alternate,
                                     const std::shared_ptr<NSObject>& target,
                                     const NSAction& action) {
    // The alternate title and tag are dereferenced, so both must be present when `alternate` is
    // true; a non-empty action overrides the value's own.
    auto item = NSMenuItem::make(alternate ? *value.alternateMenuTitle() : value.menuTitle(),
                                 action ? action : value.menuAction(), "");
    if (alternate) {
        item->tag = *value.alternateMenuTag();
        item->representedObject = value.alternateMenuRepresentedObject();
        // An alternate item with the Option modifier is shown in place of the item before it while
        // Option is held; images are set only on the normal item.
        item->isAlternate = true;
        item->keyEquivalentModifierMask = NSEvent::option;
    } else {
        item->tag = value.menuTag();
        item->representedObject = value.menuRepresentedObject();
        item->image = value.menuImage();
        item->onStateImage = value.onStateMenuImage();
        item->offStateImage = value.offStateMenuImage();
        item->mixedStateImage = value.mixedStateMenuImage();
    }
    item->target = target ? target : value.menuTarget();
    return item;
}

std::shared_ptr<NSMenuItem> structureSeparator() {
    auto item = NSMenuItem::separatorItem();
    // It differs from a plain separator item only in this tag.
    item->tag = -1000;
    return item;
}

} // namespace Detail

std::shared_ptr<NSMenuItem> TGMenuItem::asMenuItem() const {
    Runtime::assertMainThread("Tideglass/TGMenuItem");
    auto item = NSMenuItem::make(title.value_or(""), action, shortcutKey.value_or(""));
    item->keyEquivalentModifierMask = modifiers;
    switch (menuType.kind()) {
    case TGMenuType::Kind::sectionHeader:
        // Section headers and separators return a fresh item, so the title, shortcut, submenu,
        // target, tag and represented object built here are dropped.
        return NSMenuItem::sectionHeader(menuType.title());
    case TGMenuType::Kind::separator:
        return NSMenuItem::separatorItem();
    case TGMenuType::Kind::documentTemplates:
    case TGMenuType::Kind::recentDocuments: {
        auto menu = NSMenu::make();
        menu->delegate = menuType.delegate();
        item->setSubmenu(menu);
        break;
    }
    case TGMenuType::Kind::services: {
        auto menu = NSMenu::make();
        // Each conversion installs a new empty menu as the application's services menu, replacing
        // the one set before.
        NSApplication::shared().servicesMenu = menu;
        item->setSubmenu(menu);
        break;
    }
    case TGMenuType::Kind::standard:
        break;
    }
    // A child list wins over submenuEnum, and either one replaces a submenu set by the menu-type
    // cases above.
    if (submenu) {
        auto menu = NSMenu::make();
        for (const auto& child : *submenu)
            menu->addItem(child.asMenuItem());
        item->setSubmenu(menu);
    } else if (submenuEnum) {
        auto menu = NSMenu::make();
        for (const auto& value : *submenuEnum) {
            // Enum children get only a title, selector, tag and image; no target is set on them.
            auto child = NSMenuItem::make(value->menuTitle(), submenuEmumSelector, "");
            child->tag = value->menuTag();
            child->image = value->menuImage();
            menu->addItem(child);
        }
        item->setSubmenu(menu);
    }
    item->target = target;
    // The tag and represented object override only when present, but the target is always
    // assigned, even when empty.
    if (tag)
        item->tag = *tag;
    if (representedObject.has_value())
        item->representedObject = representedObject;
    return item;
}

std::shared_ptr<NSMenu> asMenu(const std::vector<TGMenuItem>& items) {
    auto menu = NSMenu::make();
    // With auto-enabling off, AppKit does not validate the items, so each keeps the enabled state
    // it was built with.
    menu->autoenablesItems = false;
    for (const auto& item : items)
        menu->addItem(item.asMenuItem());
    return menu;
}

} // namespace Tideglass
