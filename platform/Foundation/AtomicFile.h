#pragma once
// A file written beside its final path and put in place only once it is complete, as
// the platform's atomic writes do: a write that fails, or a process stopped half-way
// (an interrupt, a kill), leaves whatever was at the path before and nothing else.
// Where the file system allows it the new file has no name until it is put in place,
// so even a killed process leaves nothing behind; elsewhere it is written under a
// name of this process's own beside the path and removed when the write fails.
// - The new file takes the permissions of the one it replaces; a new file gets those
//   the process's umask leaves of rw-rw-rw-.
// - A symbolic link at the path is followed: the file it names is replaced and the
//   link stays.
// - A path that names something other than a regular file (a device, a pipe) is
//   written directly.
// Thread: any that owns the object.

#include <cstddef>
#include <memory>
#include <string>

class AtomicFile {
  public:
    // None, with a readable reason in `error` ("cannot write 'PATH': ..."), when the
    // file cannot be made.
    static std::unique_ptr<AtomicFile> create(const std::string& path, std::string& error);
    // Discards the file unless commit() succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The open descriptor, for writers that seek or rewrite a header.
    int descriptor() const { return fd; }
    // Appends all of `size` bytes; false, with the reason, when it cannot (a full disk).
    bool write(const void* bytes, std::size_t size, std::string& error);
    // Closes the file and puts it in place; false, with the reason, when it cannot.
    bool commit(std::string& error);
    // The path the file is put at, as given.
    const std::string& path() const { return given; }

  private:
    AtomicFile(int fd, std::string given, std::string target, std::string named, bool unnamed);
    bool fail(std::string& error);
    int fd;
    std::string given;  // the path asked for
    std::string target; // where the file goes (a symbolic link's destination)
    std::string named;  // the name written under, empty when unnamed or direct
    bool unnamed;       // no name until commit()
    bool committed = false;
};

// Writes all of `bytes` to `path` through an AtomicFile; false, with the reason, when
// it cannot.
bool writeFileAtomically(const std::string& path, const void* bytes, std::size_t size,
                         std::string& error);
