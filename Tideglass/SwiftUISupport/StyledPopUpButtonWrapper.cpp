/*
 * Flattens menu trees depth first and fills a pop-up button's menu, then selects the first
 * flattened item whose represented object the caller's predicate accepts.
 */
#include "SwiftUISupport/StyledPopUpButtonWrapper.h"

namespace Tideglass {

namespace {
void appendFlattened(const NSMenu& menu, std::vector<std::shared_ptr<NSMenuItem>>& out) {
    for (const auto& item : menu.itemArray()) {
        out.push_back(item);
        // Each item is pushed before its submenu's items, so a parent always precedes its
        // children, and recursion goes as deep as the submenus nest.
        if (item->hasSubmenu())
            appendFlattened(*item->submenu(), out);
    }
}
} // namespace

std::vector<std::shared_ptr<NSMenuItem>> flattenedItems(const NSMenu& menu) {
    Runtime::assertMainThread("NSMenu.flattenedItems");
    std::vector<std::shared_ptr<NSMenuItem>> items;
    appendFlattened(menu, items);
    return items;
}

namespace PopUpWrapperDetail {

void fillAndSelect(StyledPopUpButton& button, std::vector<std::shared_ptr<NSMenuItem>> items,
                   const std::function<bool(const std::any&)>& matches) {
    Runtime::assertMainThread("StyledPopUpButtonWrapper.fillAndSelect");
    auto menu = button.menu();
    // Without a menu the new items are dropped and the selection and title stay untouched.
    if (!menu)
        return;
    menu->setItemArray(std::move(items));
    // Searching the flattened list lets an item inside a submenu be selected; with several matches
    // the earliest in depth-first order wins, and separators, holding no represented object, never
    // match.
    for (const auto& item : flattenedItems(*menu))
        if (matches(item->representedObject)) {
            button.selectItem(item);
            button.setTitle(item->title);
            return;
        }
}

void unavailableCoordinatorInit() {
    unimplementedInitializer("Tideglass.Coordinator", "init()");
}

} // namespace PopUpWrapperDetail

} // namespace Tideglass
