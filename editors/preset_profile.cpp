/*
 * Keeps preset values as text in a pair of profile files and converts them to and from integers,
 * doubles and name lists. The typed functions reach the files through ReadProfileValue and
 * WriteProfileValue, which alone decide which file is used. Writes go to the user's file only, so
 * a saved value hides the shipped one, and deleting it lets the shipped one show again. Nothing is
 * cached between calls: paths are built and the profile is consulted each time.
 */
#include "editors/preset_profile.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/files.h"
#include "platform/paths.h"

namespace tessera {
namespace {

// What a read of the user's profile gives for a key it does not hold: no profile line can
// hold a line break.
constexpr char kMissing[] = "\n";
// Room for a value or a built key, terminator included.
constexpr uint32_t kValueSize = 256;

}  // namespace

int32_t UserProfilePath(const PresetProfile& profile, char* buffer, int32_t capacity) {
    if (profile.fileName == nullptr || GetStateDirectory(buffer, capacity) == 0) return 0;
    return AppendPath(buffer, capacity, profile.fileName);
}

int32_t ShippedProfilePath(const PresetProfile& profile, char* buffer, int32_t capacity) {
    if (profile.fileName == nullptr || GetProgramDirectory(buffer, capacity) == 0) return 0;
    return AppendPath(buffer, capacity, profile.fileName);
}

uint32_t ReadProfileValue(const PresetProfile& profile, const char* section, const char* key,
                          const char* defaultValue, char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) return 0;
    buffer[0] = '\0';
    char path[kPathCapacity];
    if (UserProfilePath(profile, path, kPathCapacity) != 0) {
        // The marker as default tells a missing key from an empty one: an empty value in the
        // user's file is returned as it is and hides the shipped value. The buffer needs room for
        // the marker and its terminator, so at least 2 characters.
        const uint32_t n =
            plat::GetPrivateProfileString(section, key, kMissing, buffer, size, path);
        if (std::strcmp(buffer, kMissing) != 0) return n;
    }
    if (ShippedProfilePath(profile, path, kPathCapacity) != 0) {
        return plat::GetPrivateProfileString(section, key, defaultValue, buffer, size, path);
    }
    return plat::GetPrivateProfileString(section, key, defaultValue, buffer, size, "");
}

bool ProfileHasKey(const PresetProfile& profile, const char* section, const char* key) {
    // Four characters are enough, since a longer value that gets cut still differs from the
    // marker.
    char value[4];
    ReadProfileValue(profile, section, key, kMissing, value, sizeof value);
    return std::strcmp(value, kMissing) != 0;
}

int32_t WriteProfileValue(const PresetProfile& profile, const char* section, const char* key,
                          const char* value) {
    char path[kPathCapacity];
    char folder[kPathCapacity];
    // The path comes first, so a profile without a file name fails before any folder is made.
    // folder itself is not used afterwards; the call is there so that the folder exists when the
    // file is written.
    if (UserProfilePath(profile, path, kPathCapacity) == 0 ||
        MakeStateDirectory(folder, kPathCapacity) == 0)
        return 0;
    return plat::WritePrivateProfileString(section, key, value, path);
}

// strtoll skips leading blanks and stops at the first character that is no digit, so with count 4
// the text "3 -7 x" gives 3 and -7, returns 2 and sets *onlyBlanksLeft to false. A number too
// large is held to the limit: 5000000000 becomes 2147483647.
int32_t ParseIntegerList(const char* text, int32_t* values, int32_t count, bool* onlyBlanksLeft) {
    int32_t read = 0;
    const char* p = text != nullptr ? text : "";
    while (read < count) {
        char* end = nullptr;
        const long long v = std::strtoll(p, &end, 10);
        // No digits were found, so p stays just behind the last integer for the check of what is
        // left.
        if (end == p) break;
        values[read++] = static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
        p = end;
    }
    if (onlyBlanksLeft != nullptr) {
        while (*p == ' ' || *p == '\t') ++p;
        *onlyBlanksLeft = *p == '\0';
    }
    return read;
}

int32_t WriteIntegerList(const PresetProfile& profile, const char* section, const char* key,
                         const int32_t* values, int32_t count) {
    char text[kValueSize] = {};
    size_t used = 0;
    // snprintf returns the length it needed, not what it wrote, so used can pass the end of text.
    // The loop test then stops before the remaining size would wrap around.
    for (int32_t i = 0; i < count && used < sizeof text; ++i) {
        used += static_cast<size_t>(
            std::snprintf(text + used, sizeof text - used, i == 0 ? "%d" : " %d", values[i]));
    }
    // A list that does not fit is refused whole; a cut one would read back with fewer or wrong
    // numbers.
    if (used >= sizeof text) return 0;
    return WriteProfileValue(profile, section, key, text);
}

double ReadProfileDouble(const PresetProfile& profile, const char* section, const char* key,
                         double defaultValue) {
    char value[kValueSize];
    if (ReadProfileValue(profile, section, key, "", value, sizeof value) == 0) return defaultValue;
    char* end = nullptr;
    const double v = std::strtod(value, &end);
    // strtod also accepts "inf" and "nan", hence the finite test. Text after the number is
    // ignored.
    if (end == value || !std::isfinite(v) || v == 0.0) return defaultValue;
    return v;
}

int32_t WriteProfileDouble(const PresetProfile& profile, const char* section, const char* key,
                           double value) {
    char text[64];
    // 17 significant digits bring a finite double back exactly. A stored 0 reads back as the
    // caller's default.
    std::snprintf(text, sizeof text, "%.17g", value);
    return WriteProfileValue(profile, section, key, text);
}

std::vector<std::string> ReadPresetList(const PresetProfile& profile, const PresetIndex& index) {
    std::vector<std::string> names;
    char value[kValueSize];
    ReadProfileValue(profile, index.section, index.countKey, "", value, sizeof value);
    // A missing or non-numeric count becomes 0 and gives an empty list.
    const long count = std::clamp(std::strtol(value, nullptr, 10), 0L, long{kPresetListMax});
    for (long i = 1; i <= count; ++i) {
        char key[kValueSize];
        std::snprintf(key, sizeof key, "%s%ld", index.nameKey, i);
        char name[kListedNameMax + 1];
        // Each key falls back on its own, so a list can mix names from the user's and the shipped
        // file.
        if (ReadProfileValue(profile, index.section, key, "", name, sizeof name) > 0)
            names.emplace_back(name);
    }
    return names;
}

int32_t WritePresetList(const PresetProfile& profile, const PresetIndex& index,
                        const std::vector<std::string>& names) {
    // Comparing first keeps an unchanged shipped list from being copied into the user's file,
    // where it would hide the shipped one. After a shorter list is written, name keys past the new
    // count may remain, but the count keeps them from being read.
    if (ReadPresetList(profile, index) == names) return 1;
    if (names.size() > static_cast<size_t>(kPresetListMax)) return 0;
    char text[32];
    std::snprintf(text, sizeof text, "%zu", names.size());
    if (WriteProfileValue(profile, index.section, index.countKey, text) == 0) return 0;
    for (size_t i = 0; i < names.size(); ++i) {
        char key[kValueSize];
        std::snprintf(key, sizeof key, "%s%zu", index.nameKey, i + 1);
        if (WriteProfileValue(profile, index.section, key, names[i].c_str()) == 0) return 0;
    }
    return 1;
}

bool IsPlainPresetName(const char* name, int32_t maxLength) {
    if (name == nullptr || maxLength <= 0) return false;
    // Looks at one character more than allowed, so with maxLength 79 a longer name counts as 80
    // and is refused without being scanned to its end.
    const size_t length = strnlen(name, static_cast<size_t>(maxLength) + 1);
    if (length == 0 || length > static_cast<size_t>(maxLength)) return false;
    if (name[0] == ' ' || name[length - 1] == ' ') return false;
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not turn negative and pass
        // for control characters.
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '[' || c == ']' || c == '=') return false;
    }
    return true;
}

}  // namespace tessera
