/*
 * A menu delegate that rebuilds its menu from the document controller's recent-document URLs each
 * time the menu needs updating. Files that no longer exist or have no readable icon values get no
 * item. Each remaining item carries its URL as the represented object and targets the delegate's
 * openRecentDocument, which opens that URL. A separator and a Clear Recent Documents item always
 * close the list, so the menu is never empty.
 */
#include "AppKitSupport/RecentDocumentsMenuDelegate.h"

#include "AppKit/NSDocumentController.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSImageRep.h"
#include "AppKit/NSWorkspace.h"
#include "Foundation/Bundle.h"

#include <filesystem>

namespace Tideglass {

namespace {

constexpr const char* where = "Tideglass/RecentDocumentsMenuDelegate";

// The item of one recent document; none when its file is gone or unreadable.
std::shared_ptr<NSMenuItem> itemFor(const URL& url, RecentDocumentsMenuDelegate& delegate) {
    std::error_code error;
    // The error_code overload does not throw; a file that cannot be checked is treated as gone.
    if (!std::filesystem::exists(url.path(), error))
        return nullptr;
    auto values = effectiveIconResourceValues(url);
    if (!values)
        return nullptr;
    auto item = NSMenuItem::make(url.lastPathComponent(), {}, "");
    item->representedObject = url;
    if (values->effectiveIcon) {
        // Only the small renditions: a menu shows the icon at 16 points.
        auto image = NSImage::empty();
        std::vector<std::shared_ptr<NSImageRep>> small;
        // A rendition is kept when either side is at most 16, so a 16×32 rep stays and a 32×32 rep
        // is dropped.
        for (const auto& rep : values->effectiveIcon->representations())
            if (rep->size.width <= 16 || rep->size.height <= 16)
                small.push_back(rep);
        image->addRepresentations(small);
        item->image = image;
    }
    // The delegate is set as the target through a weak reference, and openRecentDocument is the
    // action.
    item->target = delegate.weakAs<NSObject>();
    item->action = &RecentDocumentsMenuDelegate::openRecentDocument;
    return item;
}

} // namespace

void RecentDocumentsMenuDelegate::menuNeedsUpdate(NSMenu& menu) {
    Runtime::assertMainThread(where);
    std::vector<std::shared_ptr<NSMenuItem>> items;
    for (const URL& url : NSDocumentController::shared().recentDocumentURLs())
        if (auto item = itemFor(url, *this))
            items.push_back(std::move(item));
    items.push_back(NSMenuItem::separatorItem());
    // No target: the action travels the responder chain to the document controller.
    items.push_back(NSMenuItem::make(Bundle::main()->localizedString("Clear Recent Documents"),
                                     &NSDocumentController::clearRecentDocuments, ""));
    // Replacing the whole item array on each update drops the items of files removed since the
    // last update.
    menu.setItemArray(std::move(items));
}

void RecentDocumentsMenuDelegate::openRecentDocument(NSObject* sender) {
    Runtime::assertMainThread(where);
    auto* item = dynamic_cast<NSMenuItem*>(sender);
    if (!item)
        return;
    // Only a URL represented object opens a document; the completion ignores both the URL and the
    // message it receives.
    if (const URL* url = std::any_cast<URL>(&item->representedObject))
        NSDocumentController::shared().openDocument(*url, true,
                                                    [](const URL*, const std::string&) {});
}

void RecentDocumentsMenuDelegate::clearRecentDocuments(NSObject* sender) {
    Runtime::assertMainThread(where);
    // The sender is passed on unchanged to the shared document controller.
    NSDocumentController::shared().clearRecentDocuments(sender);
}

} // namespace Tideglass
