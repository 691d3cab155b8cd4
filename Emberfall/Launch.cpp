#include "Launch.h"

#include <cmath>
#include <cstdio>

#include "AppKit/NSApplication.h"
#include "AppKit/NSWindow.h"
#include "AppKit/URLSchemeChannel.h"
#include "Display/DisplayApplication.h"
#include "Display/DisplayServer.h"
#include "Display/Headless.h"
#include "EmberfallApp.h"
#include "Foundation/RunLoop.h"

namespace Emberfall {

namespace EmberfallLaunch {

std::string usage() {
    return "usage: Emberfall [URL...]\n"
           "       Emberfall --png FILE [--scale FACTOR] [--time SECONDS]\n";
}

std::optional<Options> parse(const std::vector<std::string>& arguments, std::string& error) {
    Options o;
    bool drawingOption = false; // --scale or --time, which only go with --png
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return arguments[++i];
        };
        auto number = [&](double lo, double hi) -> std::optional<double> {
            auto v = value();
            if (!v)
                return std::nullopt;
            char* end = nullptr;
            double d = std::strtod(v->c_str(), &end);
            if (v->empty() || *end || !std::isfinite(d) || d < lo || d > hi) {
                auto shown = [](double bound) { // 0.5 as 0.5, 86400 as 86400
                    char text[32];
                    std::snprintf(text, sizeof text, "%.10g", bound);
                    return std::string(text);
                };
                error = a + " takes a number from " + shown(lo) + " to " + shown(hi);
                return std::nullopt;
            }
            return d;
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--png") {
            if (!(o.png = value()))
                return std::nullopt;
        } else if (a == "--scale") {
            drawingOption = true;
            auto s = number(0.5, 4);
            if (!s)
                return std::nullopt;
            o.scale = *s;
        } else if (a == "--time") {
            drawingOption = true;
            auto t = number(0, 86400 * 365);
            if (!t)
                return std::nullopt;
            o.time = *t;
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else if (!URLSchemeChannel::acceptableMessage(a)) {
            // No copy would take it: say so rather than drop it.
            error = "an argument that is empty, over " +
                    std::to_string(URLSchemeChannel::maximumMessageLength) +
                    " bytes long, not UTF-8 or holds a control character is not a URL";
            return std::nullopt;
        } else {
            o.urls.push_back(a);
        }
    }
    if (!o.png && drawingOption) {
        error = "--scale and --time go with --png";
        return std::nullopt;
    }
    if (o.png && !o.urls.empty()) { // a drawing opens no URL: say so rather than drop them
        error = "URLs do not go with --png";
        return std::nullopt;
    }
    return o;
}

bool drawPNG(const Options& options) {
    // The animation's clock stands still at the time asked for.
    auto clock = std::make_shared<TestClock>(0);
    RunLoop::main().setClock(clock);
    EmberfallApp app;
    auto window = SwiftUI::makeWindow(app.body());
    window->setBackingScaleFactor(options.scale);
    NSApplication::shared().finishLaunching();
    clock->set(options.time);
    return Headless::writeWindowPNG(*window, *options.png, options.scale);
}

} // namespace EmberfallLaunch

namespace {

std::vector<URL> parsedURLs(const std::vector<std::string>& texts) {
    std::vector<URL> urls;
    for (const auto& text : texts)
        if (auto accepted = URLSchemeChannel::acceptableMessage(text))
            if (auto url = URL::string(*accepted))
                urls.push_back(*url);
    return urls;
}

// What a copy started without URLs hands over: the scheme alone, a URL that asks for
// nothing but brings the running copy to the front, as starting an application that runs
// does on the platform.
constexpr const char* reopen = "emberfall:";

// Gives the URLs to the copy that runs; each one it did not take is named. A copy
// started without URLs asks it to come to the front, and says so when it did not.
int handOver(const std::vector<std::string>& urls) {
    if (urls.empty()) {
        std::string why;
        if (URLSchemeChannel::send("emberfall", reopen, &why))
            return 0;
        std::fprintf(stderr,
                     "Emberfall: another copy is running but did not come to the front: %s\n",
                     why.c_str());
        return EmberfallLaunch::notHandedOver;
    }
    int status = 0;
    for (const auto& url : urls) {
        std::string why;
        if (!URLSchemeChannel::send("emberfall", url, &why)) {
            std::fprintf(stderr, "Emberfall: the running copy did not take %s: %s\n", url.c_str(),
                         why.c_str());
            status = EmberfallLaunch::notHandedOver;
        }
    }
    return status;
}

} // namespace

int EmberfallApp::main(int argc, char** argv) {
    using namespace EmberfallLaunch;
    std::string error;
    auto options = parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "Emberfall: %s\n%s", error.c_str(), usage().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", usage().c_str());
        return 0;
    }
    if (options->png) {
        if (!drawPNG(*options)) {
            std::fprintf(stderr, "Emberfall: cannot write %s\n", options->png->c_str());
            return 3;
        }
        return 0;
    }

    // One copy at a time: the one running takes our URLs. Whatever reaches it brings its
    // window to the front first, as opening a URL activates an application.
    auto mainWindow = std::make_shared<std::weak_ptr<NSWindow>>();
    URLSchemeChannel::Listener::Refusal refusal;
    auto listener = URLSchemeChannel::Listener::start(
        "emberfall",
        [mainWindow](std::string text) {
            // (Not once it has closed: the application is ending.)
            if (auto window = mainWindow->lock(); window && window->isVisible())
                NSApplication::shared().presentWindow(window);
            for (const URL& url : parsedURLs({text}))
                NSApplication::shared().openURLs({url});
        },
        &refusal);
    if (!listener && refusal.anotherListens)
        return handOver(options->urls);
    if (!listener)
        std::fprintf(stderr,
                     "Emberfall: URLs cannot be handed over to this copy (%s); it runs on its "
                     "own\n",
                     refusal.reason.c_str());
    std::string why;
    auto server = DisplayServer::connect(&why);
    if (!server) {
        std::fprintf(stderr, "Emberfall: no display to show the window on (%s); try --png\n",
                     why.c_str());
        return noDisplay;
    }
    auto& application = NSApplication::shared();
    EmberfallApp app;
    auto scene = app.body();
    application.mainMenu = SwiftUI::makeMainMenu("Emberfall", scene.commandGroups);
    auto window = SwiftUI::makeWindow(scene);
    *mainWindow = window;
    DisplayApplication::install(application, *server);
    application.presentWindow(window);
    // The one window is the application: closed, it ends the application, as an
    // application whose only scene is a single window does. Otherwise the update or
    // About window could outlive it, with no way to get the main window back.
    for (const auto& shown : server->windows())
        if (shown->window() == window)
            shown->closed = [previous = shown->closed, &application] {
                if (previous)
                    previous();
                application.terminate(nullptr);
            };
    application.openURLs(parsedURLs(options->urls));
    application.run();
    // A check still running ends without a word.
    app.sparkleHelper->updaterController->updater()->cancel();
    return 0;
}

} // namespace Emberfall
