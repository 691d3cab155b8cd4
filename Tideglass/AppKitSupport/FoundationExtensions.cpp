/*
 * Reads named strings from a bundle's info dictionary and works on file URLs: relating two paths
 * by comparing normalised component lists, stripping a name's extension, dropping a leading slash
 * and reading a file's modification time with stat. Each function returns none, rather than
 * failing, when a key is missing, a value is not a string, a URL is not a file URL or the file
 * cannot be read.
 */
#include "AppKitSupport/FoundationExtensions.h"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>

namespace Tideglass {

namespace {

// A missing key and a value of another type both give none.
std::optional<std::string> infoString(const Bundle& bundle, const std::string& key) {
    const PropertyListValue* value = bundle.object(key);
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

// The components of a standardised path: "." dropped, ".." taking one back.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    // Because the root "/" and empty components (from a trailing slash) are skipped, an absolute
    // and a relative path with the same names give the same list; a ".." with nothing left to undo
    // is kept.
    for (const auto& part : std::filesystem::path(path).lexically_normal()) {
        std::string p = part.string();
        if (p.empty() || p == "/" || p == ".")
            continue;
        if (p == ".." && !parts.empty())
            parts.pop_back();
        else
            parts.push_back(p);
    }
    return parts;
}

} // namespace

std::optional<std::string> shortVersion(const Bundle& b) {
    return infoString(b, "CFBundleShortVersionString");
}
std::optional<std::string> version(const Bundle& b) {
    return infoString(b, "CFBundleVersion");
}
std::optional<std::string> name(const Bundle& b) {
    return infoString(b, "CFBundleName");
}
std::optional<std::string> displayName(const Bundle& b) {
    return infoString(b, "CFBundleDisplayName");
}
std::optional<std::string> teamIdentifierPrefix(const Bundle& b) {
    return infoString(b, "TeamIdentifierPrefix");
}

std::optional<std::string> relativePath(const URL& url, const URL& from) {
    if (!url.isFileURL() || !from.isFileURL())
        return std::nullopt;
    auto target = components(url.path()), base = components(from.path());
    size_t common = 0;
    // Example: url /a/b/c.txt and base /a/d give [a, b, c.txt] and [a, d] with 1 in common, so one
    // ".." and then "b/c.txt", giving "../b/c.txt". The base counts as a directory, and equal
    // paths give an empty string.
    while (common < target.size() && common < base.size() && target[common] == base[common])
        ++common;
    std::string path;
    auto add = [&](const std::string& part) { path += (path.empty() ? "" : "/") + part; };
    for (size_t i = common; i < base.size(); ++i)
        add("..");
    for (size_t i = common; i < target.size(); ++i)
        add(target[i]);
    return path;
}

std::optional<URL> relativeURL(const URL& url, const URL& from) {
    auto path = relativePath(url, from);
    if (!path)
        return std::nullopt;
    // The base path is joined with the relative path and normalised again, so the ".." steps are
    // resolved lexically, without touching the disk.
    return URL::fileURL((std::filesystem::path(from.path()) / *path).lexically_normal().string());
}

std::string fileName(const URL& url) {
    std::string last = url.lastPathComponent(), extension = url.pathExtension();
    if (extension.empty())
        return last;
    std::string suffix = "." + extension, out;
    // Scans left to right and removes each match wherever it stands, not only at the end:
    // "a.gz.b.gz" with extension "gz" becomes "a.b".
    for (size_t i = 0; i < last.size();) {
        if (last.compare(i, suffix.size(), suffix) == 0) {
            i += suffix.size();
        } else {
            out += last[i];
            ++i;
        }
    }
    return out;
}

std::string displayablePath(const URL& url) {
    const std::string& path = url.path();
    // Only one slash is removed: "//x" gives "/x", and an empty path stays empty.
    return !path.empty() && path.front() == '/' ? path.substr(1) : path;
}

std::optional<std::chrono::system_clock::time_point> lastModifiedFileDate(const URL& url) {
    struct stat info {};
    // stat follows symbolic links, so a link gives its target's time.
    if (!url.isFileURL() || ::stat(url.path().c_str(), &info) != 0)
        return std::nullopt;
    using namespace std::chrono;
    // Seconds and nanoseconds are added, then converted to the clock's own tick, truncating any
    // finer part.
    return system_clock::time_point(duration_cast<system_clock::duration>(
        seconds(info.st_mtim.tv_sec) + nanoseconds(info.st_mtim.tv_nsec)));
}

} // namespace Tideglass
