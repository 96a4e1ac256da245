// The map file of the two curve editors and the preset record it also is in memory.
//
// The current form is 2866 bytes, little-endian, no padding:
//   +0    uint16  magic: 0x4D43 for the curves editor (237), 0x5348 for curve displacement (256)
//   +2    uint16  version 0x0200
//   +4    int16   headerValue1, channelSet, allChannels
//   +10   char    name[256]: the description shown in the preset list; may be empty
//   +266  int16   controlValues[18]: value 0 is the editor's mode value (gamma 10..1000 for
//                 237, orientation 0 or 1 for 256)
//   +302  uint8   tables T0..T8, 256 bytes each
//   +2606 char    fileName[260]: the file's own name, no folder
// An older body (any other version) is 1826 bytes: the same 4-byte head, three header
// values, ten control values, the file name, the description and five tables; it is
// converted to the current form when read.
//
// Readers never trust a file: its size must be exactly that of its version and both texts
// end inside their fields after reading; the mode value is brought into its range where an
// editor takes it (MapModeValue), the record itself keeps the file's bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace tessera {

static_assert(std::endian::native == std::endian::little, "map files are read in place");

inline constexpr uint16_t kMapMagicCurves = 0x4D43;        // editor of filter 237
inline constexpr uint16_t kMapMagicDisplacement = 0x5348;  // editor of filter 256
inline constexpr uint16_t kMapVersion = 0x0200;
inline constexpr size_t kMapFileSize = 2866;
inline constexpr size_t kOldMapFileSize = 1826;
inline constexpr int32_t kMapNameSize = 256;
inline constexpr int32_t kMapFileNameSize = 260;
inline constexpr int32_t kMapTableCount = 9;
inline constexpr int32_t kMapControlValueCount = 18;

struct MapFile {
    uint16_t magic;
    uint16_t version;
    int16_t headerValue1;
    int16_t channelSet;   // 1 three-channel set, 2 four-channel set, 3 grey
    int16_t allChannels;  // 1 when the channel choice covers every channel of its set
    char name[kMapNameSize];
    int16_t controlValues[kMapControlValueCount];
    uint8_t tables[kMapTableCount][256];
    char fileName[kMapFileNameSize];
};
static_assert(sizeof(MapFile) == kMapFileSize);
static_assert(offsetof(MapFile, headerValue1) == 4);
static_assert(offsetof(MapFile, channelSet) == 6);
static_assert(offsetof(MapFile, allChannels) == 8);
static_assert(offsetof(MapFile, name) == 10);
static_assert(offsetof(MapFile, controlValues) == 266);
static_assert(offsetof(MapFile, tables) == 302);
static_assert(offsetof(MapFile, tables) + 2 * 256 == 814);
static_assert(offsetof(MapFile, tables) + 8 * 256 == 2350);
static_assert(offsetof(MapFile, fileName) == 2606);

// Which editor a file belongs to: its magic and how an older body is converted.
enum class MapEditor { kCurves, kDisplacement };

uint16_t MapMagicOf(MapEditor editor);

// Range of the mode value each editor takes from value 0 of controlValues.
inline constexpr int16_t kGammaMinimum = 10;
inline constexpr int16_t kGammaMaximum = 1000;
inline constexpr int16_t kGammaDefault = 100;

// Brings a read record's mode value into its editor's range: gamma into 10..1000 (values
// 0 and below give the default 100), orientation to 0 or 1.
int16_t MapModeValue(MapEditor editor, int16_t stored);

enum class MapFileStatus {
    kOk,
    kCannotOpen,  // missing, unreadable, not a regular file
    kWrongMagic,  // shorter than its head, or another editor's file
    kWrongSize,   // not the size of its version
};

// Parses file bytes into a cleared record in the current form: a current body is taken as
// it stands, an older one converted; both texts end inside their fields. On any status but
// kOk the record is left cleared.
MapFileStatus ParseMapFile(MapEditor editor, const uint8_t* bytes, size_t size, MapFile* record);

// Reads a map file into the record (ReadMapFile): 1 and the record in the current form,
// or 0 with the record cleared.
int32_t ReadMapFile(MapEditor editor, MapFile* record, const char* path);
MapFileStatus LoadMapFile(MapEditor editor, MapFile* record, const char* path);

// Writes the record's 2866 bytes as the whole file, through a temporary file renamed over
// the target; true when written. An old file stays as it was when the write fails.
bool StoreMapFile(const MapFile& record, const char* path);

// The display text of a preset: its name when that is not empty, else its file name.
const char* MapDisplayText(const MapFile& record);

// Copies text into a field of size bytes, cut so that it ends with a zero; rest cleared.
void PutMapText(char* field, int32_t size, const char* text);

// The identity table, and D(t)[i] = 2i - t[i] limited to 0..255 (the four-channel curves
// are kept reflected about the identity).
void IdentityTable(uint8_t* table);
void ReflectTable(const uint8_t* in, uint8_t* out);

}  // namespace tessera
