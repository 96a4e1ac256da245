// Plain files: small integer handles over POSIX descriptors, whole-file reads, and writes
// through a temporary file in the target's folder that is renamed into place on success.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/files.h"

namespace tessera::plat {
namespace {

constexpr int32_t kMaxOpenFiles = 32;

struct OpenFileSlot {
    bool used;
    bool created;  // written under tempPath, renamed over path on close
    bool failed;   // a write failed: the created file is thrown away
    int fd;
    std::string path;
    std::string tempPath;
};

// Built on first use: the library reads files while its own statics are being made.
OpenFileSlot* Slots() {
    static OpenFileSlot slots[kMaxOpenFiles];
    return slots;
}
uint32_t g_tempCounter = 0;

bool PathUsable(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    return std::memchr(path, '\0', kMaxFilePath) != nullptr;
}

OpenFileSlot* SlotOf(FileHandle file) {
    if (file < 0 || file >= kMaxOpenFiles || !Slots()[file].used) return nullptr;
    return &Slots()[file];
}

// The file a write to path replaces: path itself, or the end of the chain of symbolic
// links it starts, so that a link keeps pointing at the new content.
std::string WriteTarget(const std::string& path) {
    std::string target = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        char link[kMaxFilePath];
        const ssize_t length = readlink(target.c_str(), link, sizeof link - 1);
        if (length <= 0) break;
        link[length] = '\0';
        const size_t slash = target.rfind('/');
        target = link[0] == '/' || slash == std::string::npos ? std::string(link)
                                                              : target.substr(0, slash + 1) + link;
    }
    return target;
}

// Opens a new hidden file beside target (".NAME.tmp-PID-N") under a name no other file
// has, with the permission bits of the file it replaces, or those of a new file.
int OpenTemporary(const std::string& target, std::string* tempPath) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    struct stat old {};
    const bool replacing = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".tmp-%ld-%u", static_cast<long>(getpid()),
                      ++g_tempCounter);
        *tempPath = folder + "." + name + suffix;
        const int fd = open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 && replacing) fchmod(fd, old.st_mode & 07777);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

}  // namespace

FileHandle OpenFile(const char* path, uint32_t mode) {
    if (!PathUsable(path)) return kFileError;
    if ((mode & kOpenExist) != 0) return FileExists(path) ? 0 : kFileError;
    int32_t index = 0;
    while (index < kMaxOpenFiles && Slots()[index].used) ++index;
    if (index == kMaxOpenFiles) return kFileError;
    OpenFileSlot& slot = Slots()[index];
    slot = OpenFileSlot{};
    if ((mode & kOpenCreate) != 0) {
        const std::string target = WriteTarget(path);
        slot.fd = OpenTemporary(target, &slot.tempPath);
        slot.created = true;
        slot.path = target;
    } else {
        const int flags = (mode & 3) == kOpenWrite       ? O_WRONLY
                          : (mode & 3) == kOpenReadWrite ? O_RDWR
                                                         : O_RDONLY;
        // Opened without waiting, so a FIFO or a device cannot hold the open; anything but a
        // regular file is refused, and a regular one reads and writes as usual.
        slot.fd = open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat info {};
        if (slot.fd >= 0 && (fstat(slot.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
                             fcntl(slot.fd, F_SETFL, fcntl(slot.fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
            close(slot.fd);
            slot.fd = -1;
        }
    }
    if (slot.fd < 0) return kFileError;
    slot.used = true;
    if (!slot.created) slot.path = path;
    return index;
}

int32_t _lread(FileHandle file, void* buffer, uint32_t count) {
    OpenFileSlot* slot = SlotOf(file);
    if (slot == nullptr || (buffer == nullptr && count != 0) || count > 0x7FFFFFFF) return -1;
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t total = 0;
    while (total < count) {
        const ssize_t done = read(slot->fd, bytes + total, count - total);
        if (done < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (done == 0) break;
        total += static_cast<uint32_t>(done);
    }
    return static_cast<int32_t>(total);
}

int32_t _lwrite(FileHandle file, const void* buffer, uint32_t count) {
    OpenFileSlot* slot = SlotOf(file);
    if (slot == nullptr || (buffer == nullptr && count != 0) || count > 0x7FFFFFFF) return -1;
    if (!WriteAll(slot->fd, static_cast<const uint8_t*>(buffer), count)) {
        slot->failed = true;
        return -1;
    }
    return static_cast<int32_t>(count);
}

int32_t _llseek(FileHandle file, int32_t offset, int32_t origin) {
    OpenFileSlot* slot = SlotOf(file);
    if (slot == nullptr || origin < 0 || origin > 2) return -1;
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    const off_t position = lseek(slot->fd, offset, whence);
    if (position < 0 || position > 0x7FFFFFFF) return -1;
    return static_cast<int32_t>(position);
}

int32_t _lclose(FileHandle file) {
    OpenFileSlot* slot = SlotOf(file);
    if (slot == nullptr) return -1;
    bool ok = !slot->failed;
    if (slot->created && ok && fsync(slot->fd) != 0) ok = false;
    if (close(slot->fd) != 0) ok = false;
    if (slot->created) {
        if (ok && rename(slot->tempPath.c_str(), slot->path.c_str()) != 0) ok = false;
        if (!ok) unlink(slot->tempPath.c_str());
    }
    *slot = OpenFileSlot{};
    return ok ? 0 : -1;
}

void AbandonFile(FileHandle file) {
    OpenFileSlot* slot = SlotOf(file);
    if (slot == nullptr) return;
    slot->failed = true;
    _lclose(file);
}

bool FileExists(const char* path) {
    if (!PathUsable(path)) return false;
    struct stat info {};
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool ReadWholeFile(const char* path, int64_t maxBytes, std::vector<uint8_t>* bytes) {
    if (bytes == nullptr) return false;
    bytes->clear();
    const FileHandle file = OpenFile(path, kOpenRead);
    if (file == kFileError) return false;
    struct stat info {};
    bool ok = fstat(Slots()[file].fd, &info) == 0 && info.st_size >= 0 &&
              info.st_size <= maxBytes && info.st_size <= 0x7FFFFFFF;
    if (ok) {
        bytes->resize(static_cast<size_t>(info.st_size));
        const auto count = static_cast<uint32_t>(bytes->size());
        ok = _lread(file, bytes->data(), count) == static_cast<int32_t>(count);
    }
    _lclose(file);
    if (!ok) bytes->clear();
    return ok;
}

bool WriteWholeFile(const char* path, const void* data, size_t size) {
    if (data == nullptr && size != 0) return false;
    if (size > 0x7FFFFFFF) return false;
    const FileHandle file = OpenFile(path, kOpenWrite | kOpenCreate);
    if (file == kFileError) return false;
    const bool written =
        _lwrite(file, data, static_cast<uint32_t>(size)) == static_cast<int32_t>(size);
    if (!written) Slots()[file].failed = true;
    return _lclose(file) == 0 && written;
}

}  // namespace tessera::plat
