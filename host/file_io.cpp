/*
 * Reads whole regular files into memory and writes files so that the old content stays until the
 * new content is complete. A write follows symbolic links to the real target, checks its folder
 * and type, lets a callback fill a temporary file in the same folder, then renames that file over
 * the target. ReplacingWrite carries the descriptor, the first error and the stop flag between the
 * callback and the final steps. CheckWritable applies the same target checks early, before costly
 * work is done. Failures are reported as a false result with text in *error, built from errno
 * where a system call failed.
 */
#include "file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "progress.h"

namespace tessera::host {
namespace {

// Reads errno, so it must run right after the failed call, before a close or another call can
// overwrite it.
std::string SystemError(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// "out/a.bmp" gives "out", "a.bmp" gives "." and "/a.bmp" gives "/", so the result can always be
// opened as a folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a write to path replaces: path itself, or the end of the chain of symbolic links
// it starts (which need not exist yet).
std::string WriteTarget(const std::string& path) {
    std::string target = path;
    // The bound ends the walk when links form a cycle.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        // Some file systems report a link size of 0, so 255 is assumed then. readlink adds no
        // terminating zero, which is why the string is built from the returned length.
        std::vector<char> link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 2);
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size() - 1);
        if (length <= 0) break;
        const std::string to(link.data(), static_cast<size_t>(length));
        // A relative link counts from the folder that holds it: "out/a.bmp" pointing to "b.bmp"
        // becomes "out/b.bmp". An absolute link replaces the whole path.
        target = to[0] == '/' || target.find('/') == std::string::npos
                     ? to
                     : target.substr(0, target.rfind('/') + 1) + to;
    }
    return target;
}

// Temporary files of a write to NAME are ".NAME.tessera-PID.XXXXXX": hidden, named after the
// file they will replace and the process that writes them.
std::string TemporaryPrefix(const std::string& name) {
    return "." + name + ".tessera-";
}

// Removes temporary files of writes to target whose process no longer runs: what a run
// killed before it could finish left behind.
void RemoveStaleTemporaries(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string prefix = TemporaryPrefix(NameOf(target));
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const char* digits = name.c_str() + prefix.size();
        char* end = nullptr;
        const long long pid = std::strtoll(digits, &end, 10);
        // After the process number exactly seven characters must remain, the dot and the six that
        // mkstemp fills in. For ".a.bmp.tessera-1234.Ab3dE9" the parse stops at ".Ab3dE9" and
        // yields 1234; names of another shape are left alone.
        if (end == digits || *end != '.' || std::strlen(end) != 7 || pid <= 0) continue;
        // Signal 0 only probes the process. A failure other than ESRCH, such as EPERM, means it
        // may still be running, so its file stays. The range test comes first because a larger
        // number would not survive the cast to pid_t.
        const bool gone =
            pid > 0x7FFFFFFF || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (!gone) continue;
        const std::string stale = folder + "/" + name;
        struct stat info {};
        // lstat looks at the entry itself, so a symbolic link with a matching name is not removed.
        if (::lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(stale.c_str());
    }
    ::closedir(dir);
}

// The folder a file is written into: it must exist and be a folder.
bool CheckFolder(const std::string& target, const std::string& path, std::string* error) {
    // The folder checked is that of the resolved target, while messages name the path the caller
    // gave.
    const std::string folder = FolderOf(target);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        *error = SystemError("cannot write " + path + ": no folder", folder);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *error = "cannot write " + path + ": " + folder + " is not a folder";
        return false;
    }
    return true;
}

// An existing file at target must be a regular one; *mode receives its permission bits.
bool CheckExisting(const std::string& target, const std::string& path, bool* exists, mode_t* mode,
                   std::string* error) {
    struct stat info {};
    *exists = ::stat(target.c_str(), &info) == 0;
    // *mode is left untouched here; the caller has to pick a mode for a new file.
    if (!*exists) return true;
    if (!S_ISREG(info.st_mode)) {
        *error = "cannot write " + path + ": it is not a regular file";
        return false;
    }
    *mode = info.st_mode & 07777;
    return true;
}

}  // namespace

// The size is checked against maxBytes before memory is reserved; a file of exactly maxBytes is
// accepted. On false, *bytes may hold partial data and must not be used.
bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes,
                   std::string* error) {
    // Opened without waiting, so that a FIFO or a device cannot hold the open; anything but
    // a regular file is refused once it is open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *error = SystemError("cannot open", path);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *error = SystemError("cannot read", path);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = path + (S_ISDIR(info.st_mode)
                             ? " is a folder"
                             : " is not a regular file (a FIFO, a device or a socket)");
        ::close(fd);
        return false;
    }
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxBytes) {
        *error = path + " is too large";
        ::close(fd);
        return false;
    }
    bytes->clear();
    bytes->resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
        // A read may return less than asked, so the loop continues from done until the buffer is
        // full or the file ends.
        const ssize_t n = ::read(fd, bytes->data() + done, bytes->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = SystemError("cannot read", path);
            ::close(fd);
            return false;
        }
        if (n == 0) break;  // The file shrank while being read: keep what is there.
        done += static_cast<size_t>(n);
    }
    bytes->resize(done);
    ::close(fd);
    return true;
}

// Opens with the same flags as ReadWholeFile and returns an empty string when path opens as a
// regular file. Size is not considered.
std::string WhyUnreadable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    struct stat info {};
    std::string why;
    if (::fstat(fd, &info) != 0) {
        why = std::strerror(errno);
    } else if (S_ISDIR(info.st_mode)) {
        why = "it is a folder";
    } else if (!S_ISREG(info.st_mode)) {
        why = "it is not a regular file (a FIFO, a device or a socket)";
    }
    ::close(fd);
    return why;
}

bool ReplacingWrite::Write(const void* bytes, size_t count) {
    // The first error sticks: later calls write nothing, so a callback may make several writes and
    // the failure still reaches WriteFileReplacing.
    if (!error_.empty()) return false;
    const auto* at = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        // Asked before each system call, so a large block can also be stopped between partial
        // writes.
        if (stoppable_ && StopRequested()) {
            stopped_ = true;
            error_ = "stopped by the user";
            return false;
        }
        const ssize_t n = ::write(fd_, at, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the message.
            if (n == 0) errno = ENOSPC;
            error_ = SystemError("cannot write", path_);
            return false;
        }
        at += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool CheckWritable(const std::string& path, std::string* error) {
    const std::string target = WriteTarget(path);
    bool exists = false;
    mode_t mode = 0;
    if (!CheckFolder(target, path, error) || !CheckExisting(target, path, &exists, &mode, error)) {
        return false;
    }
    // Creating the temporary file and renaming it need write and search permission on the folder,
    // not write permission on the existing file.
    if (::access(FolderOf(target).c_str(), W_OK | X_OK) != 0) {
        *error = SystemError("cannot write " + path + ": folder", FolderOf(target));
        return false;
    }
    return true;
}

bool WriteFileReplacing(const std::string& path,
                        const std::function<bool(ReplacingWrite*)>& produce, std::string* error,
                        bool* stopped, bool stoppable) {
    if (stopped != nullptr) *stopped = false;
    const std::string target = WriteTarget(path);
    bool exists = false;
    mode_t mode = 0;
    if (!CheckFolder(target, path, error) || !CheckExisting(target, path, &exists, &mode, error)) {
        return false;
    }
    RemoveStaleTemporaries(target);
    // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the new file gets 0644; an existing file passes its own mode on.
    if (!exists) {
        // A new file gets the mode any new file would have.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // The temporary file shares the target's folder because rename cannot cross file systems.
    std::string temp = FolderOf(target) + "/" + TemporaryPrefix(NameOf(target)) +
                       std::to_string(::getpid()) + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    ReplacingWrite out;
    out.path_ = path;
    out.stoppable_ = stoppable;
    // mkstemp fills in the X characters in place, hence the writable copy. It creates the file
    // with owner-only access, so the mode is set afterwards.
    out.fd_ = ::mkstemp(name.data());
    if (out.fd_ < 0) {
        *error = SystemError("cannot create a file in", FolderOf(target));
        return false;
    }
    temp = name.data();
    bool ok = ::fchmod(out.fd_, mode) == 0;
    if (!ok) out.error_ = SystemError("cannot write", path);
    // error_ is tested as well, in case the callback returns true despite a failed Write.
    ok = ok && produce(&out) && out.error_.empty();
    // The data is forced to disk before the rename, so a crash should not leave the target's name
    // on unfinished content.
    if (ok && ::fsync(out.fd_) != 0) {
        out.error_ = SystemError("cannot write", path);
        ok = false;
    }
    // The descriptor is closed on success and failure alike, but a close error counts only when
    // nothing failed earlier, which keeps the first message.
    if (::close(out.fd_) != 0 && ok) {
        out.error_ = SystemError("cannot write", path);
        ok = false;
    }
    // The last moment a Ctrl-C can still keep the old file.
    if (ok && stoppable && StopRequested()) {
        out.stopped_ = true;
        out.error_ = "stopped by the user";
        ok = false;
    }
    // Renaming onto target rather than path replaces the file a link points to and leaves the link
    // in place.
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        out.error_ = SystemError("cannot replace", path);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        *error = out.error_.empty() ? "cannot write " + path : out.error_;
        if (stopped != nullptr) *stopped = out.stopped_;
    }
    return ok;
}

// For content already in memory; a stop request does not interrupt this write.
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes,
                        std::string* error) {
    return WriteFileReplacing(
        path, [&](ReplacingWrite* out) { return out->Write(bytes.data(), bytes.size()); }, error,
        nullptr, false);
}

bool MakeFolders(const std::string& path, std::string* error) {
    if (path.empty()) {
        *error = "empty folder name";
        return false;
    }
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash: "/a/b" yields "/a", then "/a/b", parents
        // before children.
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (part.empty()) continue;
        // EEXIST is accepted even when the name belongs to a file; the check after the loop
        // catches that for the full path.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            *error = SystemError("cannot create folder", part);
            return false;
        }
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = path + " is not a folder";
        return false;
    }
    return true;
}

// True for folders and other kinds too. A dangling link or a path that cannot be examined gives
// false.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace tessera::host
