/*
 * Exercises the recent-documents delegate through an "Open Recent" submenu built from a
 * TGMenuItem. Each menu update rebuilds the document items from the shared document controller's
 * recent URLs and leaves out files no longer on disk. Each document item carries its URL and a
 * trimmed icon. The menu always ends with a separator and a Clear entry. The fixture clears the
 * process-wide recent list and closes all documents before and after every test, so no test sees
 * another's state.
 */
#include "AppKitSupport/MenuDescriptions.h"
#include "AppKitSupport/RecentDocumentsMenuDelegate.h"

#include "AppKit/NSDocumentController.h"
#include "AppKit/NSImage.h"
#include "AppKit/NSImageRep.h"
#include "AppKit/NSWorkspace.h"

#include "TestSupport/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace Tideglass;

namespace fs = std::filesystem;

namespace {

// Recent documents in a folder of each test's own; the shared list is cleared around it.
struct RecentFiles : ::testing::Test {
    TemporaryDirectory folder{"tideglass-recent-documents"};
    // This is a reference to the shared controller, so any state a test leaves in it outlives that
    // test unless it is cleared.
    NSDocumentController& documents = NSDocumentController::shared();
    std::shared_ptr<RecentDocumentsMenuDelegate> delegate = make<RecentDocumentsMenuDelegate>();
    std::shared_ptr<NSMenu> menu;

    void SetUp() override {
        documents.clearRecentDocuments(nullptr);
        documents.closeAllDocuments();
        TGMenuItem recent;
        recent.title = "Open Recent";
        recent.menuType = TGMenuType::recentDocuments(delegate);
        // The delegate fills this submenu on update; the tests inspect and drive it directly.
        menu = recent.asMenuItem()->submenu();
    }
    void TearDown() override {
        documents.clearRecentDocuments(nullptr);
        documents.closeAllDocuments();
    }
    // Writes the file's name into it so the file really exists on disk; recent URLs whose files
    // are missing are not shown.
    URL file(const std::string& name) {
        auto path = folder / name;
        std::ofstream(path) << name;
        return URL::fileURL(path.string());
    }
    std::vector<std::string> titles() {
        std::vector<std::string> t;
        for (auto& item : menu->itemArray())
            t.push_back(item->isSeparatorItem() ? "---" : item->title);
        return t;
    }
};

// With an empty list, the menu holds only the trailing separator and Clear. The test expects Clear
// to have no target and no key equivalent.
TEST_F(RecentFiles, WithNoDocumentsOnlyTheSeparatorAndClearRemain) {
    menu->update();
    EXPECT_EQ(titles(), (std::vector<std::string>{"---", "Clear Recent Documents"}));
    auto clear = menu->item(1);
    EXPECT_EQ(clear->target.lock(), nullptr);
    EXPECT_EQ(clear->keyEquivalent, "");
}

TEST_F(RecentFiles, DocumentsGoneFromDiskAreLeftOutAndTheRestKeepTheirOrder) {
    auto a = file("a.txt"), b = file("b.txt"), c = file("c.txt");
    for (auto& url : {c, b, a})
        documents.noteNewRecentDocumentURL(url); // newest first: a, b, c
    fs::remove(b.path());
    menu->update();
    EXPECT_EQ(titles(),
              (std::vector<std::string>{"a.txt", "c.txt", "---", "Clear Recent Documents"}));
    // Once b is gone, c moves up to item 1. Its represented object is its URL.
    EXPECT_EQ(std::any_cast<URL>(menu->item(1)->representedObject), c);
    EXPECT_EQ(menu->item(0)->target.lock(), delegate);
    EXPECT_EQ(menu->item(0)->keyEquivalent, "");

    // Opened again, the list is fresh: the folder's files were rebuilt each time.
    fs::remove(a.path());
    // Each update rechecks the disk, so a file deleted since the last update disappears.
    menu->update();
    EXPECT_EQ(titles(), (std::vector<std::string>{"c.txt", "---", "Clear Recent Documents"}));
}

TEST_F(RecentFiles, OnlyTheSmallRenditionsOfAnIconAreKept) {
    auto generic = file("generic.txt");
    auto large = file("large.txt");
    auto big = NSImage::empty();
    // The big icon gets 32x32 and 128x128 squares plus the thin 64x16 and 16x64 reps. Only the
    // thin ones survive the trim.
    for (CGFloat side : {32.0, 128.0})
        big->addRepresentation(
            make<NSBitmapImageRep>(CGImage::blank(size_t(side), size_t(side)), CGSize{side, side}));
    big->addRepresentation(make<NSBitmapImageRep>(CGImage::blank(64, 16), CGSize{64, 16}));
    big->addRepresentation(make<NSBitmapImageRep>(CGImage::blank(16, 64), CGSize{16, 64}));
    auto allLarge = NSImage::empty();
    allLarge->addRepresentation(make<NSBitmapImageRep>(CGImage::blank(32, 32), CGSize{32, 32}));
    // This icon has only a 32x32 rep, so its item keeps an image with no representations.
    NSWorkspace::shared()->setIcon(allLarge, large.path());
    documents.noteNewRecentDocumentURL(large);
    documents.noteNewRecentDocumentURL(generic);
    menu->update();
    // The two documents come first, with generic noted last and therefore at index 0, followed by
    // the separator and Clear.
    ASSERT_EQ(menu->numberOfItems(), 4);
    auto sizes = [](const std::shared_ptr<NSMenuItem>& item) {
        std::vector<CGFloat> widths;
        if (!item || !item->image) {
            ADD_FAILURE() << "a recent document's item has no image";
            return widths;
        }
        for (auto& rep : item->image->representations())
            widths.push_back(rep->size.width);
        return widths;
    };
    EXPECT_EQ(sizes(menu->item(0)), (std::vector<CGFloat>{16}));
    EXPECT_TRUE(sizes(menu->item(1)).empty()); // an empty image, not none
    NSWorkspace::shared()->setIcon(big, large.path());
    menu->update();
    EXPECT_EQ(sizes(menu->item(1)),
              (std::vector<CGFloat>{64, 16})); // 16 on one side is small enough
    // Resets the icon so later tests see the default for this path.
    NSWorkspace::shared()->setIcon(nullptr, large.path());
}

TEST_F(RecentFiles, ChoosingAnItemOpensAndShowsItsDocumentAndClearEmptiesTheList) {
    auto song = file("song.txt");
    documents.noteNewRecentDocumentURL(song);
    menu->update();
    EXPECT_TRUE(menu->performActionForItem(0));
    ASSERT_EQ(documents.documents().size(), 1u);
    EXPECT_EQ(documents.documents()[0].fileURL, song);
    EXPECT_TRUE(documents.documents()[0].isShown);

    auto stray = NSMenuItem::make("stray");
    // An item with no URL and a null sender both leave the open documents untouched.
    delegate->openRecentDocument(stray.get()); // no URL: nothing happens
    delegate->openRecentDocument(nullptr);
    EXPECT_EQ(documents.documents().size(), 1u);

    // The last item is Clear, and calling the delegate directly also empties the list.
    EXPECT_TRUE(menu->performActionForItem(menu->numberOfItems() - 1));
    EXPECT_TRUE(documents.recentDocumentURLs().empty());
    documents.noteNewRecentDocumentURL(song);
    delegate->clearRecentDocuments(nullptr);
    EXPECT_TRUE(documents.recentDocumentURLs().empty());
}

TEST_F(RecentFiles, EveryEntryPointRefusesToRunOffTheMainThread) {
    // Runs the work on a fresh thread and joins it. Each entry point is expected to abort the
    // process with the main-thread message.
    auto offMain = [](auto work) { std::thread(work).join(); };
    const char* message = "Tideglass/RecentDocumentsMenuDelegate must be used from the main thread";
    EXPECT_DEATH(offMain([&] { delegate->menuNeedsUpdate(*menu); }), message);
    EXPECT_DEATH(offMain([&] { delegate->openRecentDocument(nullptr); }), message);
    EXPECT_DEATH(offMain([&] { delegate->clearRecentDocuments(nullptr); }), message);
}

} // namespace
