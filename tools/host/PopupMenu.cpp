/*
 * Turns a view graph's declarative menu items into display-server menu rows and shows them as
 * pop-up windows, one per menu level. install creates the presenter and registers a callback on
 * the host's view graph that holds the presenter only weakly, so requests after it is destroyed do
 * nothing. present maps the anchor to a screen point and opens the top level. open builds each
 * level's pop-up options: openSubmenu calls open again with the title path one longer and the
 * parent pop-up, and finished reports a dismissal or the chosen item's full title path back to the
 * graph. The static geometry helpers defer to MenuRows so their numbers match what the display
 * draws.
 */
#include "PopupMenu.h"

#include "Display/DisplayServer.h"
#include "SwiftUI/NSHostingView.h"

namespace EmberfallHost {

using SwiftUI::MenuItem;

namespace {

// The display's rows of the declarative menu items.
std::vector<MenuRow> rowsOf(const std::vector<MenuItem>& items) {
    std::vector<MenuRow> rows;
    for (const MenuItem& item : items) {
        // Divider and submenu map to their row kinds; every other item kind becomes a plain item
        // row.
        const auto kind = item.kind == MenuItem::Kind::divider   ? MenuRow::Kind::divider
                          : item.kind == MenuItem::Kind::submenu ? MenuRow::Kind::submenu
                                                                 : MenuRow::Kind::item;
        rows.push_back({kind, item.title, item.checked, true, {}}); // no key equivalents here
    }
    return rows;
}

} // namespace

// Every helper rebuilds the rows from the items on each call, one row per item including dividers,
// so an item index is also a row index here.
CGSize PopupMenuPresenter::size(const std::vector<MenuItem>& items, CGFloat minimumWidth) {
    return MenuRows::size(rowsOf(items), minimumWidth);
}

CGFloat PopupMenuPresenter::rowTop(const std::vector<MenuItem>& items, int index) {
    return MenuRows::rowTop(rowsOf(items), index);
}

int PopupMenuPresenter::itemAt(const std::vector<MenuItem>& items, CGFloat fromTop) {
    return MenuRows::itemAt(rowsOf(items), fromTop);
}

std::shared_ptr<PopupMenuPresenter>
PopupMenuPresenter::install(DisplayServer& server, std::shared_ptr<DisplayWindow> window,
                            std::shared_ptr<SwiftUI::NSHostingView> host) {
    // The constructor is private, so std::make_shared cannot reach it; ownership by a shared_ptr
    // is still required for weak_from_this in open to work.
    std::shared_ptr<PopupMenuPresenter> presenter(
        new PopupMenuPresenter(server, std::move(window), host));
    std::weak_ptr<PopupMenuPresenter> weak = presenter;
    // The graph keeps only a weak handle, so it never keeps the presenter alive.
    host->graph().setMenuPresenter([weak](const std::vector<MenuItem>& items, CGRect anchor) {
        if (auto self = weak.lock())
            self->present(items, anchor);
    });
    return presenter;
}

void PopupMenuPresenter::present(const std::vector<MenuItem>& items, CGRect anchor) {
    // The hosting view is held weakly; once it is gone no menu opens.
    auto view = host.lock();
    if (!view)
        return;
    // The anchor's bottom-left corner, in the window (y up), then on the screen.
    const CGPoint inWindow = view->convertToView(CGPoint{anchor.minX(), anchor.maxY()}, nullptr);
    // The items are copied into a shared vector because the pop-up's callbacks outlive the
    // caller's reference; the top level has an empty path and is at least as wide as its anchor.
    open(std::make_shared<const std::vector<MenuItem>>(items), {}, window->screenPoint(inWindow),
         anchor.width());
}

void PopupMenuPresenter::open(std::shared_ptr<const std::vector<MenuItem>> items,
                              std::vector<std::string> path, CGPoint screenTopLeft,
                              CGFloat minimumWidth, const PopupWindow* parent, int parentItem) {
    auto rows = std::make_shared<const std::vector<MenuRow>>(rowsOf(*items));
    PopupWindow::Options options = MenuRows::popupOptions(rows, screenTopLeft, minimumWidth);
    // Taken before the options are moved into the server, for the submenu callback.
    const CGSize popupSize = options.size;
    std::weak_ptr<PopupMenuPresenter> weak = weak_from_this();
    // The pop-up being made, for its submenus to name their parent.
    auto self = std::make_shared<std::weak_ptr<PopupWindow>>();
    // A submenu opens beside the row it comes from, its first row level with that row.
    options.openSubmenu = [weak, items, path, screenTopLeft, popupSize, self](int chosen) {
        auto presenter = weak.lock();
        auto popup = self->lock();
        if (!presenter || !popup)
            return;
        const MenuItem& item = (*items)[chosen];
        std::vector<std::string> titles = path;
        titles.push_back(item.title);
        // Two points to the left of the parent's right edge so the two pop-ups overlap; rowTop
        // minus the margin puts the submenu's first row, which sits a margin below its top, level
        // with the chosen row.
        const CGPoint beside{screenTopLeft.x + popupSize.width - 2,
                             screenTopLeft.y + rowTop(*items, chosen) - margin};
        // Submenus take no minimum width; the parent pop-up and row tie the new pop-up to the one
        // it came from.
        presenter->open(std::make_shared<const std::vector<MenuItem>>(item.items), titles, beside,
                        0, popup.get(), chosen);
    };
    options.finished = [weak, items, path](std::optional<int> chosen) {
        auto presenter = weak.lock();
        if (!presenter)
            return;
        auto view = presenter->host.lock();
        if (!view)
            return;
        if (!chosen) {
            view->graph().dismissMenu();
            return;
        }
        // The graph gets titles from the top level down, so with path {A} choosing item B sends
        // {A, B}.
        std::vector<std::string> titles = path;
        titles.push_back((*items)[*chosen].title);
        view->graph().chooseMenuItem(titles);
    };
    *self = parent ? server.showSubmenu(*parent, parentItem, std::move(options))
                   : server.showPopup(std::move(options));
}

} // namespace EmberfallHost
