/*
 * Connects the application delegate to the updater and filters the URLs the application delivers.
 * SparkleHelper answers the updater's feed question with one fixed address built from the
 * compile-time host. AppDelegate remembers the most recently initialised instance through a weak
 * static, so shared() returns it only while something else still owns it. Delivered URLs pass one
 * at a time through handleURL, which reads their raw text with the RawURL helpers and asks the
 * helper's controller for a check only on an exact scheme and host match.
 */
#include "AppDelegate.h"

#include <cctype>

#include "AppKit/NSAppearance.h"

namespace Emberfall {

#ifndef EMBERFALL_UPDATE_HOST
#define EMBERFALL_UPDATE_HOST ""
#endif

std::string SparkleHelper::feedURL() {
    // Without a host the address has none, and the updater refuses it without a lookup.
    return std::string("https://") + EMBERFALL_UPDATE_HOST + "/emberfall/emberfall.xml";
}

std::optional<std::string> SparkleHelper::feedURLString(SPUUpdater&) {
    return feedURL();
}

namespace {
// A function-local static, made on first use; being weak, it never keeps a delegate alive.
std::weak_ptr<AppDelegate>& lastDelegate() {
    static std::weak_ptr<AppDelegate> last;
    return last;
}
} // namespace

void AppDelegate::didInit() {
    NSObject::didInit();
    // Runs after construction, when sharedAs can produce a shared_ptr to this object; a later
    // instance replaces the earlier one here.
    lastDelegate() = sharedAs<AppDelegate>();
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    // Empty when no delegate was made or when the last one has been destroyed.
    return lastDelegate().lock();
}

void AppDelegate::applicationDidFinishLaunching(const Notification& notification) {
    Runtime::assertMainThread("AppDelegate.applicationDidFinishLaunching");
    // A notification whose object is not an NSApplication, including a null one, leaves the
    // appearance unchanged.
    if (auto application = std::dynamic_pointer_cast<NSApplication>(notification.object))
        application->appearance = NSAppearance::named(NSAppearanceName::darkAqua);
}

void AppDelegate::applicationOpenURLs(NSApplication&, const std::vector<URL>& urls) {
    Runtime::assertMainThread("AppDelegate.application(_:open:)");
    for (const URL& url : urls)
        handleURL(url);
}

void AppDelegate::checkForUpdates() {
    // Either link may be missing; the request is then dropped without a message.
    if (sparkleHelper && sparkleHelper->updaterController)
        sparkleHelper->updaterController->checkForUpdates(nullptr);
}

void AppDelegate::handleURL(const URL& url) {
    // The text is compared as it arrived, so nothing is decoded or case-folded first.
    const std::string text = url.relativeString();
    auto scheme = RawURL::scheme(text);
    if (!scheme || *scheme != "emberfall")
        return;
    if (RawURL::host(text) == std::optional<std::string_view>("openAndUpdate"))
        checkForUpdates();
}

namespace RawURL {

std::optional<std::string_view> scheme(std::string_view text) {
    size_t colon = text.find(':');
    // The scheme must be non-empty and start with a letter; in "a1+b:x" the scheme is "a1+b".
    if (colon == 0 || colon == std::string_view::npos ||
        !std::isalpha(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    for (char c : text.substr(0, colon))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return std::nullopt;
    return text.substr(0, colon);
}

std::optional<std::string_view> host(std::string_view text) {
    auto s = scheme(text);
    if (!s)
        return std::nullopt;
    // Skips the scheme and its colon; "emberfall:openAndUpdate" has no "//" after it and so has no
    // host.
    std::string_view rest = text.substr(s->size() + 1);
    if (rest.substr(0, 2) != "//")
        return std::nullopt;
    rest.remove_prefix(2);
    // The authority runs to the first '/', '?' or '#', or to the end of the text.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Only what follows the last '@' is host and port.
    if (size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // A bracketed literal keeps its colons; otherwise the first ':' starts the port, which is cut
    // off.
    if (!authority.empty() && authority.front() != '[')
        authority = authority.substr(0, authority.find(':'));
    return authority;
}

} // namespace RawURL

} // namespace Emberfall
