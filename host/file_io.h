// Whole-file reads with a size limit, and writes that replace a file only once the new
// content is complete on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessera::host {

// Reads the whole file. Fails (false, *error set) when it cannot be opened or read, is not
// a regular file, or is larger than maxBytes.
bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes,
                   std::string* error);

// Writes the bytes to a temporary file in the folder of `path` and renames it over `path`
// only when every byte is written. On failure the old file, if any, is untouched and the
// temporary file is removed.
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes,
                        std::string* error);

// Creates a folder and its missing parents (mode 0700 for new ones).
bool MakeFolders(const std::string& path, std::string* error);

bool FileExists(const std::string& path);

}  // namespace tessera::host
