// Directory search: every match of a folder's listing, collected at the first call and
// handed out in case-insensitive sorted order, so searches are the same on every machine.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace tessera::plat {

// The result list of one search, filled in full by FindFirstFile, so files created or removed
// afterwards do not change what is handed out. The field next is the index of the entry to return
// next. The caller owns the object until it passes it to FindClose.
struct FindSearch {
    std::vector<FindData> found;
    size_t next;
};

namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares the folded names first and falls back to the raw bytes, so "A.txt" and "a.txt" in one
// folder still get a fixed order. The comparison is unsigned, which puts bytes above 0x7F after
// the ASCII ones.
bool CaseLess(const FindData& a, const FindData& b) {
    for (size_t i = 0;; ++i) {
        const char x = Lower(a.fileName[i]);
        const char y = Lower(b.fileName[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        if (x == '\0') break;
    }
    return std::strcmp(a.fileName, b.fileName) < 0;
}

}  // namespace

bool MatchFileName(const char* pattern, const char* name) {
    if (pattern == nullptr || name == nullptr) return false;
    // Iterative match with one backtrack point for the last '*'.
    const char* star = nullptr;
    // Where in name the text after the last '*' is currently being tried.
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern != '\0' && Lower(*pattern) == Lower(*name))) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            // On a mismatch the last '*' swallows one more character and matching restarts behind
            // it. With "*ab" against "aab", 'b' fails on the second 'a', so resume moves to index
            // 1 and "ab" then matches.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // At the end of the name only stars may be left over: "a*" matches "a", "a?" does not.
    return *pattern == '\0';
}

FindHandle FindFirstFile(const char* pattern, FindData* data) {
    if (pattern == nullptr || data == nullptr) return nullptr;
    const size_t length = strnlen(pattern, kMaxFilePath);
    if (length == 0 || length >= kMaxFilePath) return nullptr;
    const std::string text(pattern, length);
    const size_t slash = text.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : text.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? text : text.substr(slash + 1);
    // A pattern ending in '/' has no name part and finds nothing.
    if (namePattern.empty()) return nullptr;

    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return nullptr;
    auto* search = new FindSearch{{}, 0};
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const size_t nameLength = std::strlen(name);
        if (nameLength >= kMaxFilePath || !MatchFileName(namePattern.c_str(), name)) continue;
        struct stat info {};
        const std::string full = folder + name;
        // stat follows symbolic links, so a link is listed as what it points to, and one without a
        // target is skipped.
        if (stat(full.c_str(), &info) != 0) continue;
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) continue;
        FindData found{};
        found.attributes = S_ISDIR(info.st_mode) ? kFileAttributeDirectory : kFileAttributeNormal;
        found.size = S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : 0;
        std::memcpy(found.fileName, name, nameLength + 1);
        search->found.push_back(found);
    }
    closedir(dir);
    std::sort(search->found.begin(), search->found.end(), CaseLess);
    // Fetching the first entry also serves as the test for an empty result; the search is then
    // freed here, so a null return leaves the caller nothing to close.
    if (!FindNextFile(search, data)) {
        delete search;
        return nullptr;
    }
    return search;
}

bool FindNextFile(FindHandle search, FindData* data) {
    if (search == nullptr || data == nullptr || search->next >= search->found.size()) {
        return false;
    }
    *data = search->found[search->next++];
    return true;
}

void FindClose(FindHandle search) {
    delete search;
}

int32_t GetFileTitleA(const char* path, char* buffer, uint32_t size) {
    if (path == nullptr) return -1;
    const char* slash = std::strrchr(path, '/');
    const char* title = slash != nullptr ? slash + 1 : path;
    const size_t length = std::strlen(title);
    // The size returned counts the terminating zero: "a/b.txt" needs 6. A null buffer can be used
    // to ask for it.
    if (buffer == nullptr || size < length + 1) return static_cast<int32_t>(length + 1);
    std::memcpy(buffer, title, length + 1);
    return 0;
}

}  // namespace tessera::plat
