#include "Foundation/AtomicFile.h"

#include "Foundation/FileReading.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name of this process's own beside `target` (the same file system, so a rename
// puts it in place); the attempt number makes it unique within the process.
std::string besideName(const std::string& target, int attempt) {
    return target + ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
}

} // namespace

AtomicFile::AtomicFile(int fd, std::string given, std::string target, std::string named,
                       bool unnamed)
    : fd(fd), given(std::move(given)), target(std::move(target)), named(std::move(named)),
      unnamed(unnamed) {}

AtomicFile::~AtomicFile() {
    if (fd >= 0)
        ::close(fd);
    if (!committed && !named.empty())
        ::unlink(named.c_str());
}

std::unique_ptr<AtomicFile> AtomicFile::create(const std::string& path, std::string& error) {
    auto failure = [&](int code) {
        error = "cannot write '" + path + "': " + fileErrorText(code);
        return nullptr;
    };
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0; // through any link
    if (exists && !S_ISREG(existing.st_mode)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return failure(errno);
        return std::unique_ptr<AtomicFile>(new AtomicFile(fd, path, path, "", false));
    }
    std::string target = path;
    struct stat link {};
    if (exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved))
            return failure(errno);
        target = resolved;
    }
    const mode_t mode = exists ? existing.st_mode & 07777 : 0666;
    // Unnamed until committed; linking it in place later goes through /proc.
    int fd = ::access("/proc/self/fd", X_OK) == 0
                 ? ::open(directoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)
                 : -1;
    const bool unnamed = fd >= 0;
    std::string named;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        named = besideName(target, attempt);
        fd = ::open(named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int code = errno;
        // The file is made beside its path and then put in place: a folder that exists
        // but takes no new file (/proc, say) is what stops it, not the path itself.
        struct stat folder {};
        const std::string directory = directoryOf(target);
        if (code == ENOENT && ::stat(directory.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode)) {
            error = "cannot write '" + path + "': its folder " + directory + " takes no new files";
            return nullptr;
        }
        if (code == ENOENT) {
            error = "cannot write '" + path + "': no such folder " + directory;
            return nullptr;
        }
        return failure(code);
    }
    // A new file keeps what the umask left of 0666; a replacement, the old file's mode.
    if (exists)
        ::fchmod(fd, mode);
    return std::unique_ptr<AtomicFile>(new AtomicFile(fd, path, target, named, unnamed));
}

bool AtomicFile::fail(std::string& error) {
    error = "cannot write '" + given + "': " + fileErrorText(errno);
    return false;
}

bool AtomicFile::write(const void* bytes, std::size_t size, std::string& error) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(error);
        if (n == 0) {
            errno = ENOSPC;
            return fail(error);
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit(std::string& error) {
    if (fd < 0) {
        errno = EBADF;
        return fail(error);
    }
    if (unnamed) {
        // Give the file a name of its own beside the target, then rename it over.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; named.empty() && attempt < 100; ++attempt) {
            const std::string name = besideName(target, attempt);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                named = name;
            else if (errno != EEXIST)
                break;
        }
        if (named.empty())
            return fail(error);
    }
    const int closing = ::close(fd);
    fd = -1;
    if (closing != 0)
        return fail(error);
    if (!named.empty() && ::rename(named.c_str(), target.c_str()) != 0)
        return fail(error);
    committed = true;
    return true;
}

bool writeFileAtomically(const std::string& path, const void* bytes, std::size_t size,
                         std::string& error) {
    std::unique_ptr<AtomicFile> file = AtomicFile::create(path, error);
    return file && file->write(bytes, size, error) && file->commit(error);
}
