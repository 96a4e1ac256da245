// Private profile files: "[section]" heads and "key=value" lines, read whole, changed in
// memory and written back whole through a temporary file, under a lock that keeps two
// writers from losing each other's change.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace tessera::plat {
namespace {

enum class LineKind { kOther, kSection, kKey };

// One line in two forms: text is what gets saved, while name and value are derived from it by
// ParseLine for lookups. A change replaces the whole line, never a single field, so the two forms
// stay in step.
struct ProfileLine {
    LineKind kind;
    std::string text;   // the line as it stands in the file, without its line break
    std::string name;   // section or key name, blanks removed
    std::string value;  // key value, blanks and one pair of quotes removed
};

struct ProfileText {
    std::vector<ProfileLine> lines;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// An exclusive lock on the profile's folder, held from the read to the rename of a change.
// The profile itself cannot carry the lock, since the rename replaces it with a new file,
// and a lock file beside it would stay behind.
struct ProfileLock {
    int descriptor = -1;

    // Waits until the lock is free. On failure descriptor stays or returns to -1, which the caller
    // must check before it changes anything.
    explicit ProfileLock(const char* file) {
        const std::string path = file;
        const size_t slash = path.rfind('/');
        const std::string folder =
            slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
        // The close-on-exec flag matters because a program started meanwhile would inherit the
        // descriptor and keep the lock alive after it is closed here.
        descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) return;
        // A signal can interrupt the wait, which is no reason to give up; other errors are.
        while (flock(descriptor, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            close(descriptor);
            descriptor = -1;
            return;
        }
    }
    ~ProfileLock() {
        if (descriptor >= 0) close(descriptor);  // closing releases the lock
    }
    // A copy would close the same descriptor a second time and drop the lock while the other
    // object still counts on it.
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
};

// Returns a view into the caller's characters, which must outlive it. Only spaces and tabs count
// as blanks.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds the letters A to Z only; other bytes have to be equal.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

// Classifies one line and extracts its name and value. The views used below point into line.text,
// so that string must not change until name and value have been copied out.
ProfileLine ParseLine(std::string text) {
    ProfileLine line{LineKind::kOther, std::move(text), {}, {}};
    const std::string_view body = Trim(line.text);
    if (!body.empty() && body.front() == '[') {
        // The first ']' ends the name and the rest of the line is ignored: "[ Main ] x" gives the
        // section "Main". A line that starts with '[' but has no ']' stays kOther, even if it
        // contains '='.
        const size_t close = body.find(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::kSection;
            line.name = std::string(Trim(body.substr(1, close - 1)));
        }
        return line;
    }
    if (body.empty() || body.front() == ';') return line;
    // The first '=' splits the line, so "a=b=c" is key "a" with value "b=c". A key name therefore
    // cannot contain '=' itself.
    const size_t equals = body.find('=');
    if (equals == std::string_view::npos) return line;
    line.kind = LineKind::kKey;
    line.name = std::string(Trim(body.substr(0, equals)));
    std::string_view value = Trim(body.substr(equals + 1));
    // The length check keeps a single quote character from being taken as both ends of a pair.
    // Blanks inside the quotes are kept.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    line.value = std::string(value);
    return line;
}

// Reads the file; a missing file is an empty profile. False when it exists but cannot be
// read or is too large.
bool LoadProfile(const char* file, ProfileText* profile) {
    profile->lines.clear();
    if (!FileExists(file)) {
        // Nothing at the path is an empty profile; a folder or a path too long is not.
        struct stat info {};
        if (strnlen(file, kMaxFilePath) >= kMaxFilePath || file[0] == '\0') return false;
        // Only a path that does not exist counts as an empty profile. After another error, such as
        // a refused permission, a write must not go on and replace contents it could not read.
        return stat(file, &info) != 0 && errno == ENOENT;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(file, kMaxProfileFileBytes, &bytes)) return false;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        size_t stop = end;
        // Trim does not remove a carriage return, so it would otherwise end up in the value.
        // SaveProfile ends each line with a bare line feed.
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        std::string text(reinterpret_cast<const char*>(bytes.data()) + start, stop - start);
        profile->lines.push_back(ParseLine(std::move(text)));
        // Steps over the line feed. "a\nb\n" gives two lines and no empty third one, so repeated
        // saves do not make the file grow; a last line without a line feed is still read.
        start = end + 1;
    }
    return true;
}

// Builds the file from the text fields alone; name and value play no part here.
bool SaveProfile(const char* file, const ProfileText& profile) {
    std::string text;
    for (const ProfileLine& line : profile.lines) {
        text += line.text;
        text += '\n';
    }
    return WriteWholeFile(file, text.data(), text.size());
}

// Index of the section head, or -1.
int64_t FindSection(const ProfileText& profile, std::string_view section) {
    for (size_t i = 0; i < profile.lines.size(); ++i) {
        const ProfileLine& line = profile.lines[i];
        // When a section occurs twice the first one wins, for reads and writes alike.
        if (line.kind == LineKind::kSection && SameName(line.name, section)) {
            return static_cast<int64_t>(i);
        }
    }
    return -1;
}

// One past the last line of the section whose head is at index head.
size_t SectionEnd(const ProfileText& profile, int64_t head) {
    // Stops at the next head or at the end of the file, so comments and blank lines in between
    // belong to this section.
    size_t i = static_cast<size_t>(head) + 1;
    while (i < profile.lines.size() && profile.lines[i].kind != LineKind::kSection) ++i;
    return i;
}

// Requires head to be a valid index from FindSection, not -1. The first of several equal keys is
// the one found.
int64_t FindKey(const ProfileText& profile, int64_t head, std::string_view key) {
    const size_t end = SectionEnd(profile, head);
    for (size_t i = static_cast<size_t>(head) + 1; i < end; ++i) {
        const ProfileLine& line = profile.lines[i];
        if (line.kind == LineKind::kKey && SameName(line.name, key)) {
            return static_cast<int64_t>(i);
        }
    }
    return -1;
}

// Size must be at least 1, since size - 1 would wrap around at 0. The value "abcdef" with size 4
// gives "abc" and returns 3.
uint32_t CopyValue(std::string_view value, char* buffer, uint32_t size) {
    const size_t count = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), count);
    buffer[count] = '\0';
    return static_cast<uint32_t>(count);
}

// Each name followed by a zero, then a second zero; cut to fit as the callers expect.
uint32_t CopyNameList(const std::vector<std::string>& names, char* buffer, uint32_t size) {
    // The caller guarantees at least one character; with exactly one there is room for a single
    // zero only.
    buffer[0] = '\0';
    if (size < 2) return 0;
    buffer[1] = '\0';
    size_t used = 0;
    for (const std::string& name : names) {
        // The name and its zero must leave one place for the closing zero. With size 8 and the
        // names "ab" and "cdef", used is 3 and 3 + 4 + 1 exceeds 7, so room is 3, "cde" is copied,
        // the last two places become zeros and 6 is returned. A name that fails this test is
        // longer than room, so the copy cannot read past its end.
        if (used + name.size() + 1 > size - 1) {
            const size_t room = used < size - 2 ? size - 2 - used : 0;
            if (room > 0) std::memcpy(buffer + used, name.data(), room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += name.size();
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    // The count includes the zero after each name but not the closing one: "ab" and "c" give 5.
    return static_cast<uint32_t>(used);
}

// Expects a non-null name. The limit applies to the name as passed, blanks included, and a name of
// blanks alone is refused. A line break or the forbidden character would make the written line
// read back as something else.
bool NameUsable(const char* name, char forbidden) {
    const size_t length = strnlen(name, kMaxProfileName + 1);
    if (length > kMaxProfileName) return false;
    const std::string_view view(name, length);
    if (Trim(view).empty()) return false;
    return view.find_first_of(std::string("\r\n") + forbidden) == std::string_view::npos;
}

}  // namespace

// Takes no lock: a writer renames a finished file over the old one, so a read gets either the old
// contents or the new ones.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, uint32_t size, const char* file) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = '\0';
    ProfileText profile;
    const bool loaded = file != nullptr && LoadProfile(file, &profile);
    if (loaded && section == nullptr) {
        std::vector<std::string> names;
        for (const ProfileLine& line : profile.lines) {
            if (line.kind == LineKind::kSection) names.push_back(line.name);
        }
        return CopyNameList(names, buffer, size);
    }
    // Every kind of miss, including an unreadable file, becomes -1 here and ends at the default
    // below.
    const int64_t head = loaded && section != nullptr ? FindSection(profile, Trim(section)) : -1;
    if (head >= 0 && key == nullptr) {
        std::vector<std::string> names;
        const size_t end = SectionEnd(profile, head);
        for (size_t i = static_cast<size_t>(head) + 1; i < end; ++i) {
            if (profile.lines[i].kind == LineKind::kKey) names.push_back(profile.lines[i].name);
        }
        return CopyNameList(names, buffer, size);
    }
    // A list request that found no file or section gives an empty list; the default applies only
    // to the value of a key.
    if (section == nullptr || key == nullptr) return CopyNameList({}, buffer, size);
    const int64_t at = head >= 0 ? FindKey(profile, head, Trim(key)) : -1;
    if (at >= 0) return CopyValue(profile.lines[static_cast<size_t>(at)].value, buffer, size);
    std::string_view fallback = defaultValue != nullptr ? defaultValue : "";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);
    return CopyValue(fallback, buffer, size);
}

int32_t GetPrivateProfileInt(const char* section, const char* key, int32_t defaultValue,
                             const char* file) {
    char text[64];
    if (section == nullptr || key == nullptr) return defaultValue;
    if (GetPrivateProfileString(section, key, "", text, sizeof text, file) == 0) {
        return defaultValue;
    }
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        // Capping after each digit keeps a long number from overflowing. The cap is one above the
        // largest positive result so that -2147483648 can still be reached; "9999999999" ends as
        // 2147483647 through the check below.
        if (value > 0x80000000LL) value = 0x80000000LL;
    }
    if (negative) value = -value;
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    return static_cast<int32_t>(value);
}

// Checks the arguments first, then locks, loads, changes the lines in memory and saves. The lock
// has to be taken before the load, or two writers could start from the same old contents and the
// later save would undo the earlier one. It is released on return.
int32_t WritePrivateProfileString(const char* section, const char* key, const char* value,
                                  const char* file) {
    if (section == nullptr || file == nullptr || !NameUsable(section, ']')) return 0;
    if (key != nullptr && !NameUsable(key, '=')) return 0;
    if (key != nullptr && value != nullptr) {
        const size_t length = strnlen(value, kMaxProfileValue + 1);
        // A line break inside a value would turn its remainder into a separate line on the next
        // read.
        if (length > kMaxProfileValue || std::strpbrk(value, "\r\n") != nullptr) return 0;
    }
    if (strnlen(file, kMaxFilePath) >= kMaxFilePath || file[0] == '\0') return 0;
    // Without its folder there is nothing to lock and nowhere to write.
    const ProfileLock lock(file);
    if (lock.descriptor < 0) return 0;
    ProfileText profile;
    if (!LoadProfile(file, &profile)) return 0;
    const std::string sectionName(Trim(section));
    const int64_t head = FindSection(profile, sectionName);
    if (key == nullptr) {
        // Deleting what is not there counts as success and writes nothing, so no empty file is
        // created.
        if (head < 0) return 1;
        auto first = profile.lines.begin() + head;
        // Removes the head and everything up to the next head, comments included.
        profile.lines.erase(
            first, profile.lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(profile, head)));
        return SaveProfile(file, profile) ? 1 : 0;
    }
    const std::string keyName(Trim(key));
    const int64_t at = head >= 0 ? FindKey(profile, head, keyName) : -1;
    if (value == nullptr) {
        if (at < 0) return 1;
        profile.lines.erase(profile.lines.begin() + at);
        return SaveProfile(file, profile) ? 1 : 0;
    }
    ProfileLine line = ParseLine(keyName + "=" + value);
    // A value that would lose its blanks or quotes when read back keeps them between quotes.
    if (line.value != value) line = ParseLine(keyName + "=\"" + value + "\"");
    if (at >= 0) {
        // The old line is replaced as a whole: the key takes the letter case given by the caller,
        // and blanks that stood around '=' are gone.
        profile.lines[static_cast<size_t>(at)] = std::move(line);
    } else if (head >= 0) {
        size_t insert = SectionEnd(profile, head);
        // Moves back over blank lines at the end of the section, so the gap before the next head
        // stays in place. With "[A]", "x=1", "" and "[B]" the end is 3 and the new key goes in at
        // index 2.
        while (insert > static_cast<size_t>(head) + 1 &&
               Trim(profile.lines[insert - 1].text).empty()) {
            --insert;
        }
        profile.lines.insert(profile.lines.begin() + static_cast<std::ptrdiff_t>(insert),
                             std::move(line));
    } else {
        // Puts one blank line before a new section, unless the file is empty or already ends with
        // one.
        if (!profile.lines.empty() && !Trim(profile.lines.back().text).empty()) {
            profile.lines.push_back(ParseLine(""));
        }
        profile.lines.push_back(ParseLine("[" + sectionName + "]"));
        profile.lines.push_back(std::move(line));
    }
    return SaveProfile(file, profile) ? 1 : 0;
}

}  // namespace tessera::plat
