// Files put in place whole: a finished write replaces what was there with the
// permissions it had (or the umask's, for a new file) and keeps a link a link; a write
// given up or a process killed half-way leaves what was there and nothing beside it.
#include "Foundation/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestSupport/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// chmod after writing gives the exact mode asked for, whatever the umask did at creation.
void put(const fs::path& path, const std::string& text, mode_t mode) {
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

mode_t modeOf(const fs::path& path) {
    struct stat s {};
    ::stat(path.c_str(), &s);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits, so results compare directly with octal literals.
    return s.st_mode & 07777;
}

std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        found.push_back(entry.path().filename().string());
    // Sorted because directory_iterator's order is unspecified; comparing the full listing catches
    // any temporary file left beside the target.
    std::sort(found.begin(), found.end());
    return found;
}

// Sets the umask for the scope of one test.
class Umask {
  public:
    // umask returns the previous mask, which the destructor restores.
    explicit Umask(mode_t mask) : saved(::umask(mask)) {}
    ~Umask() { ::umask(saved); }

  private:
    mode_t saved;
};

TEST(AtomicFile, AFinishedWriteReplacesTheFileWithItsPermissionsAndKeepsALink) {
    // With umask 022 a new file gets 0644 (0666 minus 022). The shared case's 0664 would become
    // 0644 if the mode were recomputed, so it shows the old mode is copied.
    Umask mask(022);
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> before;
        const char* path;   // written
        const char* target; // where the text lands
        mode_t mode;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"a new file", [](const fs::path&) {}, "new.txt", "new.txt", 0644, {"new.txt"}},
        {"a private file",
         [](const fs::path& f) { put(f / "old.txt", "old", 0600); },
         "old.txt",
         "old.txt",
         0600,
         {"old.txt"}},
        {"a shared file",
         [](const fs::path& f) { put(f / "old.txt", "old", 0664); },
         "old.txt",
         "old.txt",
         0664,
         {"old.txt"}},
        {"a link to a file",
         [](const fs::path& f) {
             // The relative target makes link.txt point at real.txt in the same folder; the write
             // must go through the link, leaving real.txt with the new text and 0640 and link.txt
             // still a symlink.
             put(f / "real.txt", "old", 0640);
             fs::create_symlink("real.txt", f / "link.txt");
         },
         "link.txt",
         "real.txt",
         0640,
         {"link.txt", "real.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case, so the listing holds only that case's files.
        TemporaryDirectory folder;
        c.before(folder.path());
        std::string error;
        auto file = AtomicFile::create((folder / c.path).string(), error);
        ASSERT_TRUE(file) << error;
        ASSERT_TRUE(file->write("new text", 8, error)) << error;
        ASSERT_TRUE(file->commit(error)) << error;
        EXPECT_EQ(contents(folder / c.target), "new text");
        EXPECT_EQ(modeOf(folder / c.target), c.mode);
        EXPECT_EQ(names(folder.path()), c.after);
        if (std::string(c.path) != c.target) {
            EXPECT_TRUE(fs::is_symlink(folder / c.path));
        }
    }
}

TEST(AtomicFile, AWriteGivenUpOrKilledHalfWayLeavesWhatWasThere) {
    struct Case {
        const char* what;
        bool killed;
    };
    for (const Case c : {Case{"given up", false}, Case{"killed", true}}) {
        SCOPED_TRACE(c.what);
        TemporaryDirectory folder;
        put(folder / "state.plist", "old", 0644);
        const std::string path = (folder / "state.plist").string();
        if (c.killed) {
            // The child writes half the text and kills itself with SIGKILL, so no destructor or
            // commit runs there; the parent then expects the old text and no file besides
            // state.plist.
            pid_t child = ::fork();
            if (child == 0) {
                std::string error;
                auto file = AtomicFile::create(path, error);
                if (file)
                    file->write("half", 4, error);
                ::raise(SIGKILL);
            }
            ASSERT_GT(child, 0);
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status));
        } else {
            // `file` is destroyed at the end of this block without commit, before the checks below
            // run.
            std::string error;
            auto file = AtomicFile::create(path, error);
            ASSERT_TRUE(file) << error;
            ASSERT_TRUE(file->write("half", 4, error));
        }
        EXPECT_EQ(contents(path), "old");
        EXPECT_EQ(names(folder.path()), std::vector<std::string>{"state.plist"});
    }
}

TEST(AtomicFile, AFolderThatIsNotThereIsAReasonNotAFile) {
    TemporaryDirectory folder;
    const std::string path = (folder / "missing" / "out.wav").string();
    std::string error;
    EXPECT_FALSE(AtomicFile::create(path, error));
    // rfind at position 0 tests for a prefix: the reason must begin with the quoted path, and
    // writeFileAtomically must fail the same way.
    EXPECT_EQ(error.rfind("cannot write '" + path + "': ", 0), 0u) << error;
    EXPECT_FALSE(writeFileAtomically(path, "x", 1, error));
}

} // namespace
