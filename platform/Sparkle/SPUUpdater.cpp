/*
 * Runs one update check at a time. The feed comes from the delegate, else from SUFeedURL in the
 * host bundle, and must be HTTPS with a host. The data task's answer is moved onto the main run
 * loop and accepted only if it belongs to the task still current. finish() checks the status,
 * parses the appcast and compares its newest version with the bundle's CFBundleShortVersionString.
 * Every failure goes to the driver as an error message; with no driver, outcomes are silent.
 */
#include "Sparkle/SPUUpdater.h"

#include "Foundation/RunLoop.h"
#include "Sparkle/SPUStandardUserDriver.h"
#include "Sparkle/SUAppcast.h"

URLSessionConfiguration SPUUpdater::defaultConfiguration() {
    URLSessionConfiguration c;
    c.timeoutInterval = 30;
    // 1 << 20 caps the body at 1,048,576 bytes.
    c.maximumBodySize = std::size_t{1} << 20;
    c.allowsInsecureHTTP = false;
    return c;
}

namespace {
std::string applicationName(const Bundle& bundle) {
    const PropertyListValue* v = bundle.object("CFBundleName");
    return v && v->string() ? *v->string() : "The application";
}
} // namespace

SPUUpdater::~SPUUpdater() {
    cancel();
}

bool SPUUpdater::startUpdater() {
    Runtime::assertMainThread("SPUUpdater.startUpdater");
    // Starting succeeds only with a host bundle; checks made before a successful start fail.
    started = host != nullptr;
    return started;
}

void SPUUpdater::cancel() {
    // The task is cleared before it is cancelled, so a completion raised by the cancel finds no
    // current task and is dropped.
    if (auto t = std::move(task)) {
        task.reset();
        t->cancel();
    }
}

void SPUUpdater::fail(const std::string& message) {
    if (driver)
        driver->showUpdaterError(message);
}

void SPUUpdater::checkForUpdates() {
    Runtime::assertMainThread("SPUUpdater.checkForUpdates");
    // A second check while one runs only brings the dialog back; it starts no new request.
    if (task) { // joins the session in progress
        if (driver)
            driver->showUpdateInFocus();
        return;
    }
    // Counted before any failure, so a check that fails at once is still a session.
    ++sessions;
    if (driver)
        driver->showUserInitiatedUpdateCheck();
    if (!started) {
        fail("The updater has not been started.");
        return;
    }
    std::optional<std::string> feed;
    if (auto d = delegate.lock())
        feed = d->feedURLString(*this);
    if (!feed)
        if (const PropertyListValue* v = host->object("SUFeedURL"); v && v->string())
            feed = *v->string();
    auto url = feed ? URL::string(*feed) : std::nullopt;
    if (!feed || (url && url->scheme() == "https" && url->host().empty())) {
        // Nothing to ask: say so rather than blame the address's security.
        fail(applicationName(*host) +
             " names no update server in this build, so it cannot check for updates.");
        return;
    }
    if (!url || url->scheme() != "https") {
        fail("The update feed's address is not a secure (HTTPS) address.");
        return;
    }
    URLSessionConfiguration configuration = sessionConfiguration;
    // Forced off on a copy, whatever the stored configuration says.
    configuration.allowsInsecureHTTP = false;
    std::weak_ptr<SPUUpdater> weak = sharedAs<SPUUpdater>();
    auto session = URLSession::withConfiguration(configuration);
    // A holder the completion can compare with: a cancelled session's answer is dropped.
    auto holder = std::make_shared<std::shared_ptr<URLSessionDataTask>>();
    task = session->dataTask(*url, [weak, holder](URLSessionResult result) {
        // Moves the result onto the main run loop; finish() and the driver run only there.
        RunLoop::main().perform([weak, holder, result = std::move(result)] {
            auto self = weak.lock();
            // Dropped if the updater is gone, the check was cancelled, or a newer task has
            // replaced this one.
            if (self && self->task && self->task == *holder)
                self->finish(result);
        });
    });
    *holder = task;
    task->resume();
}

void SPUUpdater::finish(const URLSessionResult& result) {
    // Cleared first, so a check started from the driver's callbacks below is not taken for this
    // one.
    task.reset();
    if (!result.ok()) {
        fail("The update feed could not be read: " + result.error->message);
        return;
    }
    const int status = result.response ? result.response->statusCode : 0;
    // A missing response counts as status 0; for example, 200 goes on, while 404 and 0 fail.
    if (status >= 400 || status == 0) {
        fail("The update server answered with status " + std::to_string(status) + ".");
        return;
    }
    SUAppcast::Parsed feed = SUAppcast::parse(result.data);
    if (!feed.wellFormed) {
        fail("The update feed is not a valid appcast.");
        return;
    }
    auto best = SUAppcast::newest(feed.versions);
    if (!best) {
        fail("The update feed lists no versions.");
        return;
    }
    const PropertyListValue* own = host->object("CFBundleShortVersionString");
    const std::string running = own && own->string() ? *own->string() : "";
    if (running.empty()) {
        fail("The application has no version to compare with the feed's.");
        return;
    }
    // Nothing to report to without a driver; every failure above is also silent then.
    if (!driver)
        return;
    // Only a strictly newer feed version counts as an update; an equal or older one is reported as
    // up to date.
    if (SUAppcast::compareVersions(*best, running) > 0)
        driver->showUpdateFound(*best);
    else
        driver->showUpdateNotFound();
}

SPUStandardUpdaterController::SPUStandardUpdaterController(
    bool startingUpdater, std::weak_ptr<SPUUpdaterDelegate> updaterDelegate, std::nullptr_t,
    std::shared_ptr<SPUUserDriver> driver, std::shared_ptr<Bundle> hostBundle) {
    // With no driver given, the standard dialog is used.
    if (!driver)
        driver = std::make_shared<SPUStandardUserDriver>();
    // The host bundle defaults to the main bundle.
    updater_ = make<SPUUpdater>(hostBundle ? hostBundle : Bundle::main(), std::move(driver),
                                std::move(updaterDelegate));
    if (startingUpdater)
        updater_->startUpdater();
}

void SPUStandardUpdaterController::startUpdater() {
    updater_->startUpdater();
}

void SPUStandardUpdaterController::checkForUpdates(NSObject*) {
    updater_->checkForUpdates();
}
