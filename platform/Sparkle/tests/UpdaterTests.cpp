/*
 * Tests for the updater, the feed reading and the standard user driver. Feed files are written
 * once per suite into a temporary directory and served by a local HTTPS server. Each updater test
 * builds a controller for a throwaway host bundle of version 1.1 and records what its user driver
 * is told. It then runs the main run loop until a check has both started and ended. The driver
 * tests work on the standard dialog directly: its window, its text and the keys and clicks that
 * close it.
 */
#include "Sparkle/SPUStandardUserDriver.h"
#include "Sparkle/SPUUpdater.h"
#include "Sparkle/SUAppcast.h"

#include <gtest/gtest.h>

#include <fstream>

#include "AppKit/NSButton.h"
#include "AppKit/NSWindow.h"
#include "Foundation/RunLoop.h"
#include "TestSupport/TestHTTPSServer.h"

namespace {

// What the user driver was told, in order.
struct Recorder : SPUUserDriver {
    // Each call adds one fixed phrase. The tests compare the whole list, so an extra or missing
    // report fails them.
    std::vector<std::string> said;
    void showUserInitiatedUpdateCheck() override { said.push_back("checking"); }
    void showUpdateFound(const std::string& v) override {
        said.push_back("version " + v + " available");
    }
    void showUpdateNotFound() override { said.push_back("up to date"); }
    void showUpdaterError(const std::string& message) override {
        said.push_back("could not check");
        why = message;
    }
    void showUpdateInFocus() override { ++focused; }
    std::string why;
    int focused = 0;
};

// Returns the URL set by the test for every check, even an empty or non-HTTPS one, so bad
// addresses reach the updater as they are.
struct Feed : NSObject, SPUUpdaterDelegate {
    std::string url;
    std::optional<std::string> feedURLString(SPUUpdater&) override { return url; }
};

// Spaces around each version inside its element check that the reader trims them.
std::string appcast(std::vector<std::string> versions) {
    std::string items;
    for (const auto& v : versions)
        items += "<item><title>Emberfall " + v + "</title><sparkle:shortVersionString> " + v +
                 " </sparkle:shortVersionString></item>";
    return "<?xml version=\"1.0\"?><rss "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\" "
           "version=\"2.0\"><channel>" +
           items + "</channel></rss>";
}

class UpdaterTest : public ::testing::Test {
  protected:
    // These last for the whole suite. The server is deleted before the directory it serves from.
    static inline TemporaryDirectory* files = nullptr;
    static inline TestHTTPSServer* server = nullptr;
    static void SetUpTestSuite() {
        files = new TemporaryDirectory("updater-feeds");
        // Against the host's 1.1 the newest here is 1.2.0, so "newer" expects "version 1.2.0
        // available".
        std::ofstream(*files / "newer.xml") << appcast({"1.0.1", "1.2.0", "1.1"});
        // 1.1.0 equals 1.1 part by part, so this feed reports up to date.
        std::ofstream(*files / "equal.xml") << appcast({"1.1.0", "0.9"});
        std::ofstream(*files / "older.xml") << appcast({"0.9.5"});
        std::ofstream(*files / "malformed.xml") << "<rss><channel><item><sparkle:shortVersion";
        std::ofstream(*files / "empty.xml") << appcast({});
        // 1,200,000 trailing spaces push the file past the 1 MiB limit.
        std::ofstream(*files / "huge.xml") << appcast({"9.0"}) << std::string(1200000, ' ');
        server = new TestHTTPSServer(files->path());
    }
    static void TearDownTestSuite() {
        delete server;
        delete files;
    }

    void SetUp() override {
        // Each test stops here if the server failed to start, printing why.
        ASSERT_TRUE(server->running()) << server->error;
        std::filesystem::create_directories(bundle / "Contents");
        // CFBundleShortVersionString 1.1 is the version every feed is compared with.
        std::ofstream(bundle / "Contents/Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>CFBundleShortVersionString</key><string>1.1</string>"
               "<key>CFBundleExecutable</key><string>App</string></dict></plist>";
        std::filesystem::create_directories(bundle / "Contents/MacOS");
    }

    // Generous limits: a loaded machine under a sanitizer can take seconds for a
    // handshake; only the case that is meant to time out sets a short one.
    std::shared_ptr<SPUStandardUpdaterController> controller(const std::string& feedURL,
                                                             double timeout = 30) {
        feed->url = feedURL;
        // Created unstarted, so the session settings can be changed before startUpdater.
        auto c = make<SPUStandardUpdaterController>(false, feed, nullptr, recorder,
                                                    Bundle::atPath(bundle.path().string()));
        // Makes the test server's own certificate authority trusted for the feed fetch.
        c->updater()->sessionConfiguration.additionalTrustedCertificatesFile =
            server->authorityFile();
        c->updater()->sessionConfiguration.timeoutInterval = timeout;
        c->startUpdater();
        return c;
    }
    bool settle() {
        // Two entries mean "checking" and one outcome. It returns false if that takes more than 90
        // seconds.
        return RunLoop::main().runUntil([&] { return recorder->said.size() >= 2; }, 90);
    }

    RunLoopTestScope loop;
    TemporaryDirectory bundle{"updater-host"};
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<Feed> feed = make<Feed>();
};

TEST_F(UpdaterTest, ACheckReportsWhatTheFeedSaysAndEveryFailureAsCouldNotCheck) {
    struct Case {
        const char* what;
        std::string url;
        std::string outcome;
        double timeout = 30;
        // What a failure says, in part.
        const char* why = "";
    };
    // Only "timeout" shortens the limit, to 1 second. Cases with no `why` pass an empty string,
    // which find locates at 0, so they check only the outcome.
    const Case cases[] = {
        {"newer", server->url("/files/newer.xml"), "version 1.2.0 available"},
        {"equal (1.1.0 is 1.1)", server->url("/files/equal.xml"), "up to date"},
        {"older", server->url("/files/older.xml"), "up to date"},
        {"malformed", server->url("/files/malformed.xml"), "could not check"},
        {"no items", server->url("/files/empty.xml"), "could not check"},
        {"404", server->url("/files/none.xml"), "could not check"},
        {"oversized", server->url("/files/huge.xml"), "could not check"},
        {"timeout", server->url("/slow"), "could not check", 1},
        {"plain-HTTP feed", server->url("/files/newer.xml", "http"), "could not check"},
        {"redirect to HTTP", server->url("/to-http"), "could not check"},
        {"not a feed address", "newer.xml", "could not check", 30, "not a secure (HTTPS)"},
        {"plain HTTP says it is not secure", server->url("/files/newer.xml", "http"),
         "could not check", 30, "not a secure (HTTPS)"},
        // No network: nothing answers at the feed's address.
        {"nobody listening", "https://127.0.0.1:1/emberfall/emberfall.xml", "could not check", 30,
         "The update feed could not be read: "},
        {"a host that no name server knows", "https://feed.invalid/emberfall/emberfall.xml",
         "could not check", 30, "The update feed could not be read: "},
        {"an address with no server", "https:///emberfall/emberfall.xml", "could not check", 30,
         "names no update server in this build, so it cannot check for updates"},
    };
    // Each case gets a fresh controller. The previous one is released at the end of its turn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder->said.clear();
        recorder->why.clear();
        auto updater = controller(c.url, c.timeout);
        updater->checkForUpdates(nullptr);
        ASSERT_TRUE(settle());
        EXPECT_EQ(recorder->said, (std::vector<std::string>{"checking", c.outcome}));
        EXPECT_NE(recorder->why.find(c.why), std::string::npos) << recorder->why;
    }
}

TEST_F(UpdaterTest, RequestsDuringACheckJoinItAndNothingStartsByItself) {
    auto updater = controller(server->url("/files/newer.xml"));
    // A started updater is given time to fetch. Nothing must be reported, since starting schedules
    // no check.
    RunLoop::main().run(0.2);
    EXPECT_TRUE(recorder->said.empty()); // started: automatic checks are off
    EXPECT_FALSE(updater->updater()->automaticallyChecksForUpdates());
    // Fifty requests in a row must make one session: one "checking", one outcome and 49 calls to
    // show the check again.
    for (int i = 0; i < 50; ++i)
        updater->checkForUpdates(nullptr);
    ASSERT_TRUE(settle());
    // A further short run catches any late second report.
    RunLoop::main().run(0.2);
    EXPECT_EQ(recorder->said, (std::vector<std::string>{"checking", "version 1.2.0 available"}));
    EXPECT_EQ(updater->updater()->sessionsStarted(), 1u);
    EXPECT_EQ(recorder->focused, 49); // every request that joined showed the check again

    // A session cancelled (the application quitting) reports nothing.
    recorder->said.clear();
    // Cancelling right after the request leaves only "checking". The start is reported within
    // checkForUpdates itself, and the outcome never comes.
    updater->checkForUpdates(nullptr);
    updater->updater()->cancel();
    // The predicate never holds, so this just runs the loop for 0.5 seconds.
    RunLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(recorder->said, (std::vector<std::string>{"checking"}));

    // An updater that was never started cannot check.
    recorder->said.clear();
    // Made without startUpdater. Its failure is expected at once, with no run loop turn.
    auto unstarted = make<SPUStandardUpdaterController>(false, feed, nullptr, recorder,
                                                        Bundle::atPath(bundle.path().string()));
    unstarted->checkForUpdates(nullptr);
    EXPECT_EQ(recorder->said, (std::vector<std::string>{"checking", "could not check"}));
}

TEST(Appcast, VersionsCompareByTheirParts) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Each pair is also checked in reverse with the sign flipped, so the order must be
    // antisymmetric.
    const Case cases[] = {{"1.0", "1.0.0", 0},  {"1.10", "1.9", 1},      {"2", "1.9.9", 1},
                          {"1.0b1", "1.0", -1}, {"1.0b2", "1.0b10", -1}, {"01.2", "1.2", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(SUAppcast::compareVersions(c.a, c.b), c.order);
        EXPECT_EQ(SUAppcast::compareVersions(c.b, c.a), -c.order);
    }
    // Three items with versions in no order. The newest must be found by comparison, not by
    // position.
    auto parsed = SUAppcast::parse(dataFromString(appcast({"1.0", "1.3", "1.2"})));
    EXPECT_TRUE(parsed.wellFormed);
    EXPECT_EQ(parsed.items, 3u);
    EXPECT_EQ(SUAppcast::newest(parsed.versions), "1.3");
    // Padded with a no-break space or a line separator, a version is still itself.
    auto padded = SUAppcast::parse(dataFromString(appcast({"1.4\xC2\xA0", "\xE2\x80\xA8"
                                                                          "1.5"})));
    EXPECT_EQ(padded.versions, (std::vector<std::string>{"1.4", "1.5"}));
}

TEST(StandardUserDriver, ShowsOneDialogThatSaysWhatHappened) {
    SPUStandardUserDriver driver;
    driver.showUserInitiatedUpdateCheck();
    // The same window must stay in use across the later calls.
    auto window = driver.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title, "Software Update");
    EXPECT_EQ(driver.headline(), "Checking for updates…");
    driver.showUpdateFound("2.0");
    EXPECT_EQ(driver.window(), window);
    EXPECT_NE(driver.detail().find("Version 2.0"), std::string::npos);
    // An error after "found" replaces the text in the same, still visible, window.
    driver.showUpdaterError("The update server answered with status 404.");
    EXPECT_EQ(driver.headline(), "Update check failed");
    EXPECT_TRUE(window->isVisible());
}

TEST(StandardUserDriver, ACheckAskedForAgainBringsItsClosedDialogBack) {
    SPUStandardUserDriver driver;
    // With no dialog made yet, a focus request creates no window.
    driver.showUpdateInFocus(); // nothing shown yet: nothing to bring back
    EXPECT_FALSE(driver.window());
    driver.showUserInitiatedUpdateCheck();
    auto window = driver.window();
    ASSERT_TRUE(window);
    // Closing the dialog while the check runs, then asking again, must bring it back as key window
    // with its text kept.
    window->orderOut();
    ASSERT_FALSE(window->isVisible());
    driver.showUpdateInFocus();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(driver.headline(), "Checking for updates…");
    window->orderOut();
}

TEST(StandardUserDriver, OKReturnSpaceAndEscapeEachCloseTheDialog) {
    RunLoopTestScope loop;
    // Builds an action that sends one key-down with the given characters to the window.
    auto key = [](const char* characters) {
        return [characters](NSWindow& w, NSButton&) {
            w.sendEvent(NSEvent::key(NSEvent::Type::keyDown, characters, 0));
        };
    };
    struct Case {
        const char* what;
        std::function<void(NSWindow&, NSButton&)> act;
        bool closes;
    };
    const Case cases[] = {
        {"a click on OK",
         [](NSWindow& w, NSButton& ok) {
             // Takes the button's centre in window coordinates, then sends a press and a release
             // there.
             CGPoint at =
                 ok.convertToView(CGPoint{ok.bounds().midX(), ok.bounds().midY()}, nullptr);
             w.sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseDown, at));
             w.sendEvent(NSEvent::mouse(NSEvent::Type::leftMouseUp, at));
         },
         true},
        {"Return", key("\r"), true},
        {"Space", key(" "), true},
        {"Escape", key("\x1b"), true},
        {"another key", key("x"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SPUStandardUserDriver driver;
        driver.showUpdaterError("This build names no update server.");
        auto window = driver.window();
        ASSERT_TRUE(window && window->isVisible() && window->isKeyWindow());
        std::shared_ptr<NSButton> ok;
        // The last button among the content view's subviews is taken as the dialog's button.
        for (const auto& view : window->contentView()->subviews())
            if (auto button = std::dynamic_pointer_cast<NSButton>(view))
                ok = button;
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->title(), "OK");
        c.act(*window, *ok);
        // A closing action must hide the window and take key status from it. "another key" must
        // leave both.
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(window->isKeyWindow(), !c.closes);
        // Shown again by the next check.
        driver.showUserInitiatedUpdateCheck();
        EXPECT_TRUE(window->isVisible());
        // Hidden again so the next case starts with nothing shown.
        window->orderOut();
    }
}

} // namespace
