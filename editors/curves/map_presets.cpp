/*
 * Builds the preset list behind a curve editor's dialog, resolves its folders and save paths, and
 * keeps the remembered preset text in a profile. MapPresetFolders comes first: its two paths feed
 * ListMapPresets and MapSavePath, and an empty path means that folder is not used. The list owns
 * its records until FreeMapPresets. Entries below count are non-null and without gaps, which the
 * searches rely on when they dereference them; the working slot lies beyond count, so searches and
 * appends pass it by.
 */
#include "editors/curves/map_presets.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "editors/curves/curve_texts.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "ui/dialog_services.h"

namespace tessera {
namespace {

int32_t PatternText(MapEditor editor) {
    return editor == MapEditor::kCurves ? kTextMapPatternA : kTextMapPatternB;
}

int32_t FolderText(MapEditor editor) {
    return editor == MapEditor::kCurves ? kTextMapFolderA : kTextMapFolderB;
}

// A null path, or one of kMaxFilePath characters or more, gives an empty string instead of a cut
// path that could name something else. The destination must hold kMaxFilePath bytes.
void CopyPath(char* to, const char* from) {
    to[0] = '\0';
    if (from != nullptr && strnlen(from, plat::kMaxFilePath) < plat::kMaxFilePath) {
        std::strcpy(to, from);
    }
}

// The names the folder's pattern finds, in search order.
std::vector<std::string> FolderFiles(const char* folder, const char* pattern) {
    std::vector<std::string> names;
    if (folder[0] == '\0' || pattern[0] == '\0') return names;
    char search[plat::kMaxFilePath];
    CopyPath(search, folder);
    if (AppendPath(search, plat::kMaxFilePath, pattern) == 0) return names;
    plat::FindData found{};
    plat::FindHandle handle = plat::FindFirstFile(search, &found);
    if (handle == nullptr) return names;
    // The first match is already in found when the loop starts, so it is taken before FindNextFile
    // overwrites it.
    do {
        if ((found.attributes & plat::kFileAttributeDirectory) == 0)
            names.emplace_back(found.fileName);
    } while (plat::FindNextFile(handle, &found));
    plat::FindClose(handle);
    return names;
}

// Leaves a valid empty list: cleared pointers and a zero count keep a later FreeMapPresets from
// freeing a record twice. The working slot is not touched.
void FreeListed(MapPresetList* list) {
    for (int32_t i = 0; i < list->count; ++i) {
        FreeMemory(list->entries[i]);
        list->entries[i] = nullptr;
    }
    list->count = 0;
}

}  // namespace

void MapPresetFolders(MapEditor editor, const char* shippedFolder, MapFolders* folders) {
    AddCurveTexts();
    CopyPath(folders->shipped, shippedFolder);
    folders->user[0] = '\0';
    if (GetStateDirectory(folders->user, plat::kMaxFilePath) == 0 ||
        AppendPath(folders->user, plat::kMaxFilePath, LoadText(FolderText(editor))) == 0) {
        // The state directory may already be in the buffer when the append fails; clearing it
        // keeps saves and listing out of that parent folder.
        folders->user[0] = '\0';
    }
}

MapPresetList* ListMapPresets(MapEditor editor, const MapFolders& folders) {
    AddCurveTexts();
    auto* list = AllocRecord<MapPresetList>();
    if (list == nullptr) return nullptr;
    char pattern[16] = {};
    std::strncpy(pattern, LoadText(PatternText(editor)), sizeof pattern - 1);
    // The on-disk names of the listed presets, for a user file to take a shipped one's place.
    std::vector<std::string> listedNames;
    // The same folder named twice is listed once.
    const bool one = std::strcmp(folders.user, folders.shipped) == 0;
    // An empty second folder makes FolderFiles return no names, so a shared folder is read in the
    // first pass alone.
    for (const char* folder : {folders.shipped, one ? "" : folders.user}) {
        for (const std::string& name : FolderFiles(folder, pattern)) {
            char path[plat::kMaxFilePath];
            CopyPath(path, folder);
            if (AppendPath(path, plat::kMaxFilePath, name.c_str()) == 0) continue;
            auto* record = AllocRecord<MapFile>();
            if (record == nullptr) {
                FreeListed(list);
                return list;
            }
            if (ReadMapFile(editor, record, path) == 0) {
                FreeMemory(record);
                // For kCurves one unreadable file discards the presets gathered so far, from both
                // folders; the other editor goes on with the next file.
                if (editor == MapEditor::kCurves) {
                    FreeListed(list);
                    return list;
                }
                continue;
            }
            // listedNames[i] belongs to entries[i]. With "a" and "b" listed, a user file "B"
            // replaces entry 1, and count stays 2.
            int32_t replaced = -1;
            for (size_t i = 0; i < listedNames.size(); ++i) {
                if (strcasecmp(listedNames[i].c_str(), name.c_str()) == 0) {
                    replaced = static_cast<int32_t>(i);
                }
            }
            if (replaced >= 0) {
                FreeMemory(list->entries[replaced]);
                list->entries[replaced] = record;
                continue;
            }
            // Tested after the replacement, so a full list can still swap an entry. The first new
            // name beyond 100 ends the listing.
            if (list->count == kMaxMapPresets) {
                FreeMemory(record);
                return list;
            }
            list->entries[list->count++] = record;
            listedNames.push_back(name);
        }
    }
    return list;
}

bool NewWorkingSlot(MapPresetList* list, MapEditor editor) {
    if (list == nullptr) return false;
    FreeMemory(list->entries[kWorkingSlot]);
    auto* slot = AllocRecord<MapFile>();
    // Stored before the null test, so a failed allocation leaves null here and not the pointer
    // just freed.
    list->entries[kWorkingSlot] = slot;
    if (slot == nullptr) return false;
    slot->magic = MapMagicOf(editor);
    slot->version = kMapVersion;
    slot->headerValue1 = 1;
    slot->allChannels = 1;
    return true;
}

int32_t AppendMapPreset(MapPresetList* list, MapFile* record) {
    if (list == nullptr || record == nullptr || list->count >= kMaxMapPresets) return -1;
    list->entries[list->count] = record;
    // Returns the count before the increment: with 3 presets the record goes to entry 3 and count
    // becomes 4.
    return list->count++;
}

// Compare the result with count before using it as an index: in a full list, "none" is 100, the
// working slot's index.
int32_t FindMapPreset(const MapPresetList* list, const char* text) {
    if (list == nullptr) return 0;
    if (text == nullptr) return list->count;
    for (int32_t i = 0; i < list->count; ++i) {
        if (strcasecmp(MapDisplayText(*list->entries[i]), text) == 0) return i;
    }
    return list->count;
}

int32_t IsNewMapFileName(const MapPresetList* list, const char* fileName) {
    if (list == nullptr || fileName == nullptr) return 1;
    for (int32_t i = 0; i < list->count; ++i) {
        if (strcasecmp(list->entries[i]->fileName, fileName) == 0) return 0;
    }
    return 1;
}

void FreeMapPresets(MapPresetList* list) {
    if (list == nullptr) return;
    FreeListed(list);
    FreeMemory(list->entries[kWorkingSlot]);
    FreeMemory(list);
}

// When reading, the state folder's profile counts only if the file exists; otherwise the program
// directory's path is returned without that test. Writing never falls back to the program
// directory.
bool RememberedPresetProfile(bool forWriting, char* path, int32_t capacity) {
    AddCurveTexts();
    path[0] = '\0';
    const char* profile = LoadText(kTextRememberedProfile);
    if (GetStateDirectory(path, capacity) != 0 && AppendPath(path, capacity, profile) != 0 &&
        (forWriting || plat::FileExists(path))) {
        return true;
    }
    if (forWriting) {
        path[0] = '\0';
        return false;
    }
    if (GetProgramDirectory(path, capacity) != 0 && AppendPath(path, capacity, profile) != 0) {
        return true;
    }
    path[0] = '\0';
    return false;
}

void ReadRememberedPreset(char* text, int32_t capacity) {
    text[0] = '\0';
    char profile[plat::kMaxFilePath];
    if (!RememberedPresetProfile(false, profile, plat::kMaxFilePath)) return;
    char section[64] = {};
    std::strncpy(section, LoadText(kTextRememberedSection), sizeof section - 1);
    // 81 is 80 characters and the terminator; a smaller buffer lowers it, so a capacity of 32
    // passes 32.
    const uint32_t size = static_cast<uint32_t>(capacity < 81 ? capacity : 81);
    plat::GetPrivateProfileString(section, LoadText(kTextRememberedCurveKey), "", text, size,
                                  profile);
}

int32_t WriteRememberedPreset(const char* text) {
    char profile[plat::kMaxFilePath];
    if (!RememberedPresetProfile(true, profile, plat::kMaxFilePath)) return 0;
    if (MakeFolders(profile) == 0) return 0;
    char section[64] = {};
    std::strncpy(section, LoadText(kTextRememberedSection), sizeof section - 1);
    // A remembered text is a single line of at most 80 characters.
    char value[81] = {};
    // At most 80 bytes are copied into the zeroed buffer, so the last one stays the terminator.
    // Null text writes an empty value.
    if (text != nullptr) std::strncpy(value, text, sizeof value - 1);
    for (char& c : value) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return plat::WritePrivateProfileString(section, LoadText(kTextRememberedCurveKey), value,
                                           profile);
}

bool MapSavePath(const MapFolders& folders, const char* typedName, char* path, char* fileName) {
    path[0] = '\0';
    fileName[0] = '\0';
    if (typedName == nullptr || folders.user[0] == '\0') return false;
    const size_t length = strnlen(typedName, 513);
    if (length == 0 || length > 250 || typedName[0] == '.') return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = typedName[i];
        // Without the unsigned cast, bytes from 128 up would be negative where char is signed and
        // be refused as control characters.
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
    }
    std::string name(typedName, length);
    const size_t dot = name.rfind('.');
    // No extension, or a lone dot: the default extension takes its place.
    if (dot == std::string::npos || dot + 1 >= name.size()) {
        // For "curve." the dot is at 5 and the size is 6, so the name shrinks to "curve" before
        // the dot and default extension are added.
        if (dot != std::string::npos) name.resize(dot);
        name += '.';
        name += LoadText(kTextMapExtension);
    }
    // Checked once the extension is on; a name of exactly kMapFileNameSize leaves no room for the
    // terminator copied below.
    if (name.size() >= static_cast<size_t>(kMapFileNameSize)) return false;
    CopyPath(path, folders.user);
    if (AppendPath(path, plat::kMaxFilePath, name.c_str()) == 0) {
        path[0] = '\0';
        return false;
    }
    std::memcpy(fileName, name.c_str(), name.size() + 1);
    return true;
}

}  // namespace tessera
