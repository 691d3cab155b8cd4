/*
 * Turns a declarative window scene into an NSWindow and command groups into the main menu. The
 * window's style comes from the scene's title-bar and resizability settings, its size from the
 * hosted content's fitting size, and its appearance from the colour scheme the content prefers.
 * Each menu item made from a command gets its own target object that runs the command's action
 * when the item is chosen. A command group replaces the standard items of its placement.
 */
#include "SwiftUI/App.h"

#include "AppKit/NSMenu.h"
#include "AppKit/NSWindow.h"
#include "Foundation/Bundle.h"
#include "SwiftUI/Effects.h"
#include "SwiftUI/NSHostingView.h"

namespace SwiftUI {
namespace {

// The target of a command's menu item: runs its action.
class CommandTarget : public NSObject {
  public:
    explicit CommandTarget(std::function<void()> action) : action(std::move(action)) {}
    // A command with no action gives an item that does nothing when chosen.
    void perform(NSObject*) {
        if (action)
            action();
    }

  private:
    std::function<void()> action;
};

// The one key under which an item holds its target.
const char* targetKey = "SwiftUI.CommandTarget";

std::shared_ptr<NSMenuItem> itemFor(const CommandItem& command) {
    // A divider becomes a separator item with no target.
    if (command.kind == CommandItem::Kind::divider)
        return NSMenuItem::separatorItem();
    // The label is looked up in the main bundle's strings before use, so the item shows the
    // localized text.
    auto item = NSMenuItem::make(Bundle::main()->localizedString(command.label),
                                 NSAction(&CommandTarget::perform));
    auto target = make<CommandTarget>(command.action);
    item->target = target;
    item->setAssociatedObject(targetKey, target); // the item keeps its target alive
    return item;
}

} // namespace

std::shared_ptr<NSWindow> makeWindow(const WindowScene& scene) {
    Runtime::assertMainThread("SwiftUI.makeWindow");
    auto host = make<NSHostingView>(scene.content);
    const CGSize size = host->fittingSize();
    // Every window can be titled, closed and minimized.
    uint64_t style = NSWindow::titled | NSWindow::closable | NSWindow::miniaturizable;
    if (scene.hiddenTitleBar)
        style |= NSWindow::fullSizeContentView;
    // Only automatic resizability makes the window resizable. contentSize and contentMinSize both
    // leave it at the content's size.
    if (scene.resizability == WindowResizability::automatic)
        style |= NSWindow::resizable;
    auto window = make<NSWindow>(CGRect{{0, 0}, size}, style);
    window->title = scene.title;
    window->identifier = scene.id;
    host->setFrame({{0, 0}, size});
    window->setContentView(host);
    // The view tree must be built before its root can say which colour scheme it prefers. With no
    // preference the window keeps its default appearance.
    host->graph().update();
    if (auto scheme = detail::preferredColorScheme(host->graph().root()))
        window->appearance = NSAppearance::named(
            *scheme == ColorScheme::dark ? NSAppearanceName::darkAqua : NSAppearanceName::aqua);
    window->layoutIfNeeded();
    return window;
}

std::shared_ptr<NSMenu> makeMainMenu(const std::string& applicationName,
                                     const std::vector<CommandGroup>& groups) {
    Runtime::assertMainThread("SwiftUI.makeMainMenu");
    auto appMenu = NSMenu::make(applicationName);
    // Every group with the placement adds its items, in the groups' order. The standard items are
    // used only when no group matches, so a matching group with no items removes them.
    auto place = [&](CommandGroupPlacement placement,
                     std::vector<std::shared_ptr<NSMenuItem>> standard) {
        bool replaced = false;
        for (const CommandGroup& group : groups)
            if (group.placement == placement) {
                replaced = true;
                for (const CommandItem& command : group.items)
                    appMenu->addItem(itemFor(command));
            }
        if (!replaced)
            for (auto& item : standard)
                appMenu->addItem(item);
    };
    // The standard About item is made even when a group replaces it, and is then unused.
    place(CommandGroupPlacement::appInfo,
          {itemFor(CommandItem::button("About " + applicationName, [] {
              NSApplication::shared().orderFrontStandardAboutPanel(nullptr);
          }))});
    // No standard settings items: only groups for this placement add any.
    place(CommandGroupPlacement::appSettings, {});
    // This separator is always added, even with nothing before it in the settings place.
    appMenu->addItem(NSMenuItem::separatorItem());
    auto quit = itemFor(CommandItem::button("Quit " + applicationName,
                                            [] { NSApplication::shared().terminate(nullptr); }));
    quit->keyEquivalent = "q"; // Command-Q
    // A group for appTermination replaces Quit along with its Command-Q shortcut.
    place(CommandGroupPlacement::appTermination, {quit});
    // The main menu's only item carries the application submenu.
    auto main = NSMenu::make();
    auto appItem = NSMenuItem::make(applicationName);
    appItem->setSubmenu(appMenu);
    main->addItem(appItem);
    return main;
}

} // namespace SwiftUI
