/*
 * Turns errno values into short lowercase phrases and reads a bounded regular file whole.
 * readRegularFile opens the file without blocking and checks the descriptor's type and reported
 * size before reading. It then reads in a loop whose buffer grows only to one byte past the bound,
 * so a file larger than its reported size is still refused. Every later failure closes the
 * descriptor through one lambda.
 */
#include "Foundation/FileReading.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string fileErrorText(int code) {
    switch (code) {
    case ENOENT:
        return "no such file or folder";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EISDIR:
        return "it is a folder";
    case ENOTDIR:
        return "a part of its path is not a folder";
    case EROFS:
        return "the file system is read-only";
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    case ENAMETOOLONG:
        return "the name is too long";
    case ELOOP:
        return "too many symbolic links";
    case EMFILE:
    case ENFILE:
        return "too many files are open";
    case EIO:
        return "a read or write error of the device";
    default: {
        // Codes without their own phrase fall back to the C library's message, with a capital
        // ASCII first letter lowered to match.
        std::string text = std::strerror(code);
        if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
            text[0] = char(text[0] - 'A' + 'a');
        return text;
    }
    }
}

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISFIFO(mode))
        return "it is a pipe, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is a device, not a file";
}

// Picks the largest unit dividing the bound exactly: 16777216 gives "16 MB", 2048 "2 KB", 1536
// "1536 bytes".
std::string sizeText(std::size_t bytes) {
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

bool readRegularFile(const std::string& path, std::size_t maximumBytes, std::string& contents,
                     std::string& error) {
    // Not blocking: opening a pipe that nobody writes to would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = fileErrorText(errno);
        return false;
    }
    auto fail = [&](std::string reason) {
        ::close(fd);
        error = std::move(reason);
        return false;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(fileErrorText(errno));
    if (!S_ISREG(info.st_mode))
        return fail(kindOf(info.st_mode));
    const std::string tooLarge = "it is larger than " + sizeText(maximumBytes);
    if (info.st_size < 0 || std::size_t(info.st_size) > maximumBytes)
        return fail(tooLarge);
    contents.assign(std::size_t(info.st_size), '\0');
    std::size_t held = 0;
    // With a bound of 10000 and a reported size of 0, the buffer grows 0, 4096, 8192, 10001; a
    // 10001st byte makes held exceed the bound.
    for (;;) {
        // One byte past the bound tells a file that grew beyond it.
        if (held == contents.size())
            contents.resize(std::min(maximumBytes + 1, std::max<std::size_t>(4096, held * 2)));
        if (held == contents.size())
            return fail(tooLarge);
        const ssize_t n = ::read(fd, contents.data() + held, contents.size() - held);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(fileErrorText(errno));
        if (n == 0)
            break;
        held += std::size_t(n);
        if (held > maximumBytes)
            return fail(tooLarge);
    }
    // Drops the unused tail of a grown buffer, or the part a file lost after fstat.
    contents.resize(held);
    ::close(fd);
    return true;
}
