// Files of the platform stand-in: private profile files with the semantics the library was
// written against, plain file reads and writes, and directory search.
//
// Paths use '/' as the separator and are at most kMaxFilePath - 1 characters; a longer path
// or a null one is refused. Every write goes to a temporary file in the same folder that is
// renamed over the target only when all bytes were written, so a failed write leaves the old
// file as it was and is reported as a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessera::plat {

inline constexpr int32_t kMaxFilePath = 260;

// ---------------------------------------------------------------------------------------
// Private profile files. Section and key names compare without regard to letter case and
// with the blanks around them removed; values lose the blanks around them and one pair of
// matching quotes. Lines that are neither a section head nor a key line are kept as they
// stand when the file is rewritten.

// Longest section or key name, and longest value, that a write accepts.
inline constexpr int32_t kMaxProfileName = 255;
inline constexpr int32_t kMaxProfileValue = 32767;
// Larger profile files are not read (every read gives the default, every write fails).
inline constexpr int64_t kMaxProfileFileBytes = 1 << 20;

// Copies the value of key in section into buffer (size characters with the terminating
// zero) and returns the number of characters copied without it. A missing file, section
// or key gives the default (null reads as empty, its trailing blanks removed). A value too
// long for the buffer is cut to size - 1 characters, and size - 1 is returned.
// A null section lists the section names, a null key the key names of the section: each
// name ends with a zero and the list with a second one; when the list does not fit it is
// cut at size - 2 characters, ends with two zeros, and size - 2 is returned.
// A null buffer or a size of 0 gives 0.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, uint32_t size, const char* file);

// The value of key read as a decimal integer with an optional sign (the leading digits
// count; a value without any gives 0); a missing file, section or key gives the default.
int32_t GetPrivateProfileInt(const char* section, const char* key, int32_t defaultValue,
                             const char* file);

// Sets key in section to value, creating the file, the section and the key as needed.
// A null value deletes the key, a null key deletes the whole section. Nonzero on success;
// 0 for a null section or file, a name or value over its limit, a name holding a line
// break, '=' in a key or ']' in a section name, or a failure to write the file.
int32_t WritePrivateProfileString(const char* section, const char* key, const char* value,
                                  const char* file);

// The same under the names with the character-set suffix.
inline uint32_t GetPrivateProfileStringA(const char* section, const char* key,
                                         const char* defaultValue, char* buffer, uint32_t size,
                                         const char* file) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, file);
}
inline int32_t GetPrivateProfileIntA(const char* section, const char* key, int32_t defaultValue,
                                     const char* file) {
    return GetPrivateProfileInt(section, key, defaultValue, file);
}
inline int32_t WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                          const char* file) {
    return WritePrivateProfileString(section, key, value, file);
}

// ---------------------------------------------------------------------------------------
// Plain files through small integer handles.

using FileHandle = int32_t;
inline constexpr FileHandle kFileError = -1;

// Open modes; kOpenCreate may be combined with kOpenWrite or kOpenReadWrite.
inline constexpr uint32_t kOpenRead = 0x0000;
inline constexpr uint32_t kOpenWrite = 0x0001;
inline constexpr uint32_t kOpenReadWrite = 0x0002;
inline constexpr uint32_t kOpenCreate = 0x1000;
inline constexpr uint32_t kOpenExist = 0x4000;  // only test that the file exists

// Opens a file; kFileError when it cannot be opened. With kOpenCreate the file is written
// under a temporary name and takes the path's place when _lclose finds every write done;
// with kOpenExist nothing stays open and the result is 0 when the file exists.
FileHandle OpenFile(const char* path, uint32_t mode);
// Bytes read or written, or -1 on a failure (a failed write spoils a created file).
int32_t _lread(FileHandle file, void* buffer, uint32_t count);
int32_t _lwrite(FileHandle file, const void* buffer, uint32_t count);
// New position, or -1; origin 0 start, 1 current, 2 end.
int32_t _llseek(FileHandle file, int32_t offset, int32_t origin);
// 0 when closed (and a created file renamed into place), -1 otherwise.
int32_t _lclose(FileHandle file);
// Closes a file; a created one is thrown away and the path keeps what it had.
void AbandonFile(FileHandle file);

// True when path names an existing regular file.
bool FileExists(const char* path);
// Reads a whole regular file of at most maxBytes bytes; false when it cannot be opened,
// read or is larger.
bool ReadWholeFile(const char* path, int64_t maxBytes, std::vector<uint8_t>* bytes);
// Writes size bytes as the file's whole content through a temporary file; true on success.
bool WriteWholeFile(const char* path, const void* data, size_t size);

// ---------------------------------------------------------------------------------------
// Directory search. A pattern is a folder followed by a name with '*' and '?'; names match
// without regard to letter case and come in case-insensitive sorted order (ties in byte
// order). "." and ".." are never found; names too long for fileName are skipped.

inline constexpr uint32_t kFileAttributeDirectory = 0x10;
inline constexpr uint32_t kFileAttributeNormal = 0x80;

struct FindData {
    uint32_t attributes;
    int64_t size;
    char fileName[kMaxFilePath];
};

struct FindSearch;
using FindHandle = FindSearch*;

// The first match, or null when the folder cannot be read or nothing matches.
FindHandle FindFirstFile(const char* pattern, FindData* data);
// The next match; false when there is none left.
bool FindNextFile(FindHandle search, FindData* data);
void FindClose(FindHandle search);

// True when name matches the pattern with '*' and '?', letter case ignored.
bool MatchFileName(const char* pattern, const char* name);

// Copies the part of path after its last '/' into buffer; 0 on success, the size needed
// when the buffer is too small, -1 for a null path.
int32_t GetFileTitleA(const char* path, char* buffer, uint32_t size);

}  // namespace tessera::plat
