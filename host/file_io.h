// Whole-file reads with a size limit, and writes that replace a file only once the new
// content is complete on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessera::host {

// Reads the whole file. Fails (false, *error set) when it cannot be opened or read, is not
// a regular file (a FIFO or a device is refused without waiting on it), or is larger than
// maxBytes.
bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes,
                   std::string* error);

// Why a file cannot be read: the system's reason ("No such file or directory", ...), "it is a
// folder" or "it is not a regular file (a FIFO, a device or a socket)"; empty when it is a
// regular file that can be opened. Nothing waits on a FIFO.
std::string WhyUnreadable(const std::string& path);

// A file being written under a hidden temporary name beside the file it will replace.
class ReplacingWrite {
  public:
    // Appends bytes; false (and the system's reason in error()) when they cannot be written
    // or the user asked the run to stop.
    bool Write(const void* bytes, size_t count);
    const std::string& error() const { return error_; }

  private:
    friend bool WriteFileReplacing(const std::string&, const std::function<bool(ReplacingWrite*)>&,
                                   std::string*, bool*, bool);
    int fd_ = -1;
    std::string path_;
    std::string error_;
    bool stopped_ = false;
    bool stoppable_ = true;
};

// Writes the content that `produce` hands to its ReplacingWrite into a hidden temporary
// file in the folder of the file `path` names (the target of a symbolic link, so the link
// keeps pointing at the new content), with the permission bits of the file it replaces,
// and renames it over that file only when every byte is on disk. Temporary files that
// earlier runs killed before they could finish left beside the same file are removed
// first. A Ctrl-C (StopRequested) at any moment of the write stops it. On failure the old
// file, if any, is untouched, no temporary file is left, *error says why with the system's
// reason, and *stopped (when not null) says whether the user stopped it. A write that is
// not `stoppable` goes on through a Ctrl-C.
bool WriteFileReplacing(const std::string& path,
                        const std::function<bool(ReplacingWrite*)>& produce, std::string* error,
                        bool* stopped = nullptr, bool stoppable = true);
// Writes the bytes so, through a Ctrl-C (the settings kept after an output is written).
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes,
                        std::string* error);

// Checks, before any work is done, that a file can be written at `path`: its folder exists
// and is a folder the program may write into, and an existing file there (or a link's
// target) is a regular file. False with the reason in *error otherwise.
bool CheckWritable(const std::string& path, std::string* error);

// Creates a folder and its missing parents (mode 0700 for new ones).
bool MakeFolders(const std::string& path, std::string* error);

bool FileExists(const std::string& path);

}  // namespace tessera::host
