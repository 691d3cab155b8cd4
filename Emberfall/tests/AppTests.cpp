/*
 * Tests drive the application objects directly rather than through a launch. Each test builds an
 * EmberfallApp with a recording user driver, then calls delegate methods, menu actions or URL
 * delivery, and counts the checks that driver was shown. Because NSApplication::shared is
 * process-wide, the fixture clears its delegate and appearance after each test so one test cannot
 * affect the next. The last test walks the command-line parser through bad arguments case by case
 * and compares each error message word for word.
 */
#include "EmberfallApp.h"
#include "Launch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "AppKit/NSMenu.h"
#include "AppKit/NSWindow.h"
#include "Foundation/RunLoop.h"
#include "Sparkle/SPUStandardUserDriver.h"
#include "TestSupport/TemporaryDirectory.h"

using namespace Emberfall;

namespace {

// Stands in for the update dialogs: said keeps every message in order, checks counts
// user-initiated checks only, and why holds the text of the last error.
struct Recorder : SPUUserDriver {
    int checks = 0;
    std::vector<std::string> said;
    void showUserInitiatedUpdateCheck() override {
        ++checks;
        said.push_back("checking");
    }
    void showUpdateFound(const std::string& v) override { said.push_back(v); }
    void showUpdateNotFound() override { said.push_back("up to date"); }
    void showUpdaterError(const std::string& message) override {
        said.push_back("could not check");
        why = message;
    }
    std::string why;
};

class AppTest : public ::testing::Test {
  protected:
    // Without this reset, the delegate and the dark appearance set by one test would carry into
    // the next.
    void TearDown() override {
        auto& app = NSApplication::shared();
        app.delegate.reset();
        app.appearance = nullptr;
    }
    RunLoopTestScope loop;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(AppTest, StartUpHandsOneStartedUpdaterToTheDelegate) {
    // Building the app alone must install the delegate and start the updater without opening a
    // session.
    EmberfallApp app(recorder);
    auto delegate = app.appDelegate.wrappedValue();
    EXPECT_EQ(NSApplication::shared().delegate.lock(), delegate);
    EXPECT_EQ(AppDelegate::shared(), delegate);
    EXPECT_EQ(delegate->sparkleHelper, app.sparkleHelper);
    ASSERT_TRUE(app.sparkleHelper->updaterController);
    auto updater = app.sparkleHelper->updaterController->updater();
    EXPECT_TRUE(updater->isStarted());
    EXPECT_FALSE(updater->sessionInProgress()); // nothing checks by itself
    EXPECT_EQ(recorder->checks, 0);
    // The feed address is the same every time, on its fixed path.
    const std::string feed = *app.sparkleHelper->feedURLString(*updater);
    // Asking a second time and comparing shows the address does not change between calls.
    EXPECT_EQ(*app.sparkleHelper->feedURLString(*updater), feed);
    auto url = URL::string(feed);
    ASSERT_TRUE(url) << feed;
    // Whatever host the build names, the scheme and the path around it are fixed.
    EXPECT_EQ(feed, "https://" + url->host() + "/emberfall/emberfall.xml");

    // Launching makes the application dark.
    NSApplication::shared().appearance = nullptr;
    Notification launched{NSApplication::didFinishLaunchingNotification, nullptr, {}};
    // A null object fails the cast to NSApplication, so the appearance must stay unset.
    delegate->applicationDidFinishLaunching(launched); // no application: nothing
    EXPECT_FALSE(NSApplication::shared().appearance);
    launched.object = NSApplication::shared().sharedAs<NSObject>();
    delegate->applicationDidFinishLaunching(launched);
    ASSERT_TRUE(NSApplication::shared().appearance);
    EXPECT_EQ(NSApplication::shared().appearance->name(), NSAppearanceName::darkAqua);
}

TEST_F(AppTest, TheMenusAboutGroupIsAboutADividerAndCheckForUpdates) {
    EmberfallApp app(recorder);
    auto scene = app.body();
    ASSERT_EQ(scene.commandGroups.size(), 1u);
    const auto& group = scene.commandGroups[0];
    EXPECT_EQ(group.placement, SwiftUI::CommandGroupPlacement::appInfo);
    ASSERT_EQ(group.items.size(), 3u);
    EXPECT_EQ(group.items[0].label, "About");
    EXPECT_EQ(group.items[1].kind, SwiftUI::CommandItem::Kind::divider);
    EXPECT_EQ(group.items[2].label, "Check for Updates\u2026");

    // The first item of the main menu is the application menu; its submenu holds the group
    // followed by the standard Quit item.
    auto menu = SwiftUI::makeMainMenu("Emberfall", scene.commandGroups)->item(0)->submenu();
    std::vector<std::string> titles;
    for (const auto& item : menu->itemArray())
        titles.push_back(item->isSeparatorItem() ? "-" : item->title);
    // The second separator and Quit come from makeMainMenu, not from the command group.
    EXPECT_EQ(titles, (std::vector<std::string>{"About", "-", "Check for Updates…", "-",
                                                "Quit Emberfall"}));
    // The group's items have no key equivalents; Quit keeps the standard Command-Q.
    for (const auto& item : menu->itemArray())
        EXPECT_TRUE(item->keyEquivalent.empty() || item->title.rfind("Quit", 0) == 0);
    EXPECT_EQ(menu->item(4)->keyEquivalent, "q");
    EXPECT_EQ(menu->item(4)->keyEquivalentModifierMask, NSEvent::command);

    // Index 2 is the item after About and the divider.
    EXPECT_TRUE(menu->performActionForItem(2)); // Check for Updates…
    EXPECT_EQ(recorder->checks, 1);
    // Without an updater controller the item does nothing.
    auto controller = std::exchange(app.sparkleHelper->updaterController, nullptr);
    // The action still reports true; only the unchanged count shows that no check started.
    EXPECT_TRUE(menu->performActionForItem(2));
    EXPECT_EQ(recorder->checks, 1);
    app.sparkleHelper->updaterController = controller;
    EXPECT_TRUE(menu->performActionForItem(0)); // About
    auto panel = NSApplication::shared().aboutPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    // The panel answers the keyboard: Escape closes it, and About brings it back.
    panel->sendEvent(NSEvent::key(NSEvent::Type::keyDown, "\x1b", 53));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(menu->performActionForItem(0));
    EXPECT_TRUE(panel->isVisible());
    panel->orderOut();
}

TEST_F(AppTest, OnlyTheExactUpdateURLStartsACheck) {
    EmberfallApp app(recorder);
    auto& application = NSApplication::shared();
    struct Case {
        const char* what;
        std::vector<std::string> urls;
        int checks;
    };
    // Each case lists URLs delivered together and the checks expected. The port in
    // "openAndUpdate:9" is removed before comparing, so it counts; "openAndUpdate@other" has host
    // "other", so it does not.
    const Case cases[] = {
        {"the update URL", {"emberfall://openAndUpdate"}, 1},
        {"with a path, query, fragment or port",
         {"emberfall://openAndUpdate/x?y=1", "emberfall://openAndUpdate?y",
          "emberfall://openAndUpdate#top", "emberfall://openAndUpdate:9"},
         4},
        {"a capital in the scheme", {"Emberfall://openAndUpdate", "EMBERFALL://openAndUpdate"}, 0},
        {"the host in another case", {"emberfall://openandupdate", "emberfall://OPENANDUPDATE"}, 0},
        {"a host that only begins or ends with it",
         {"emberfall://openAndUpdateNow", "emberfall://xopenAndUpdate", "emberfall://openAndUpdat"},
         0},
        {"the host in the user information or the path",
         {"emberfall://openAndUpdate@other", "emberfall://other/openAndUpdate"},
         0},
        {"a percent-encoded host",
         {"emberfall://%6FpenAndUpdate", "emberfall://openAndUpdat%65"},
         0},
        {"another scheme or none",
         {"https://openAndUpdate", "other://openAndUpdate", "emberfall:openAndUpdate"},
         0},
        {"a mixed list, in order",
         {"x://a", "emberfall://openAndUpdate", "emberfall://other", "emberfall://openAndUpdate"},
         2},
        {"an empty list", {}, 0},
    };
    // Launching finishes once for all cases; the check counter is reset per case instead.
    application.finishLaunching();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder->checks = 0;
        std::vector<URL> urls;
        for (const auto& text : c.urls)
            urls.push_back(*URL::string(text));
        // A case's URLs go in one call, so the mixed list shows that each URL is judged on its
        // own: two of its four start a check.
        application.openURLs(urls);
        // Each check fails at once here (no update host): no session stays open.
        EXPECT_EQ(recorder->checks, c.checks);
    }
}

TEST_F(AppTest, WithoutAnUpdateServerTheCheckSaysThisBuildCannotCheck) {
    // The helper names the feed, not a feed address the bundle may carry of its own.
    TemporaryDirectory folder("feed-bundle");
    std::filesystem::create_directories(folder / "Contents/MacOS");
    // This bundle names a feed address of its own; the failure expected below shows the helper's
    // address is used instead.
    std::ofstream(folder / "Contents/Info.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleName</key>"
           "<string>Emberfall</string><key>SUFeedURL</key>"
           "<string>http://elsewhere.invalid/feed.xml</string></dict></plist>";
    EmberfallApp app(recorder, Bundle::atPath(folder.path().string()));
    app.sparkleHelper->updaterController->checkForUpdates(nullptr);
    // The driver must see exactly two messages: the check starting and its failure.
    EXPECT_EQ(recorder->said, (std::vector<std::string>{"checking", "could not check"}));
    EXPECT_NE(recorder->why.find("names no update server in this build, so it cannot check"),
              std::string::npos)
        << recorder->why;
    // The failure must be about the missing server, never about the address being insecure.
    EXPECT_EQ(recorder->why.find("secure"), std::string::npos) << recorder->why;

    // The window a person sees says the same.
    auto standard = std::make_shared<SPUStandardUserDriver>();
    // A second app with the standard driver checks the dialog text a user would see, rather than
    // recorded messages.
    EmberfallApp shown(standard);
    shown.sparkleHelper->updaterController->checkForUpdates(nullptr);
    ASSERT_TRUE(standard->window());
    EXPECT_EQ(standard->window()->title, "Software Update");
    EXPECT_EQ(standard->headline(), "Update check failed");
    EXPECT_NE(standard->detail().find("names no update server"), std::string::npos);
    // Closed here so the dialog does not stay open into later tests.
    standard->window()->orderOut();
}

TEST_F(AppTest, TheDelegateChecksThroughItsHelperOnly) {
    EmberfallApp app(recorder);
    auto delegate = app.appDelegate.wrappedValue();
    // Calling handleURL directly skips the application's URL delivery.
    delegate->handleURL(*URL::string("emberfall://openAndUpdate"));
    EXPECT_EQ(recorder->checks, 1);
    // A helper without its controller, or no helper at all: nothing to ask.
    auto controller = std::exchange(app.sparkleHelper->updaterController, nullptr);
    // With the controller gone, neither a direct check nor the update URL may reach the driver.
    delegate->checkForUpdates();
    delegate->handleURL(*URL::string("emberfall://openAndUpdate"));
    EXPECT_EQ(recorder->checks, 1);
    app.sparkleHelper->updaterController = controller;
    // With no helper at all, handleURL must still return without doing anything.
    delegate->sparkleHelper = nullptr;
    delegate->handleURL(*URL::string("emberfall://openAndUpdate"));
    EXPECT_EQ(recorder->checks, 1);
}

// parse is a free function, so this test needs no fixture or application.
TEST(EmberfallLaunchLine, AMistakeNamesTheRangeItMissed) {
    const char* notAURL =
        "an argument that is empty, over 2048 bytes long, not UTF-8 or holds a control "
        "character is not a URL";
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // Each case must fail with exactly this text. The bound 86400 * 365 prints through %.10g as
    // 31536000, and 0.5 stays 0.5. The newline in the joined URL is a control character, and 3000
    // bytes is over the 2048-byte limit, so both are rejected as not URLs.
    const Case cases[] = {
        {{"--png", "a.png", "--scale", "0.2"}, "--scale takes a number from 0.5 to 4"},
        {{"--png", "a.png", "--scale", "x"}, "--scale takes a number from 0.5 to 4"},
        {{"--png", "a.png", "--time", "-1"}, "--time takes a number from 0 to 31536000"},
        {{"--png"}, "--png needs a value"},
        {{"--png", ""}, "--png needs a value"},
        {{"--png", "a.png", "emberfall://openAndUpdate"}, "URLs do not go with --png"},
        // Given at their defaults, they still draw nothing without --png.
        {{"--scale", "1"}, "--scale and --time go with --png"},
        {{"--time", "3"}, "--scale and --time go with --png"},
        // No running copy would take these; they are not dropped without a word.
        {{""}, notAURL},
        {{"emberfall://openAndUpdate\nemberfall://openAndUpdate"}, notAURL},
        {{std::string(3000, 'a')}, notAURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_FALSE(EmberfallLaunch::parse(c.arguments, error));
        // Besides the failure, the message must match exactly, so a change in wording breaks this
        // test.
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // 0.5 is the inclusive lower bound of --scale and must be accepted.
    auto fine = EmberfallLaunch::parse({"--png", "a.png", "--scale", "0.5"}, error);
    ASSERT_TRUE(fine) << error;
    EXPECT_EQ(fine->scale, 0.5);
}

} // namespace
