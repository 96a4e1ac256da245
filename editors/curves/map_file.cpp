// Reading, converting and writing the curve editors' map files.
#include "editors/curves/map_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/files/files.h"

namespace tessera {
namespace {

// Layout of the older body, offsets in the file.
constexpr size_t kOldHeaderValues = 4;
// The parts of the old body follow each other without gaps: 4 + 3 * 2 = 10, 10 + 10 * 2 = 30, 30 +
// 260 = 290, 290 + 256 = 546, and five tables end at 546 + 1280 = 1826, which is kOldMapFileSize.
constexpr size_t kOldControlValues = 10;
constexpr size_t kOldFileName = 30;
constexpr size_t kOldName = 290;
constexpr size_t kOldTables = 546;
constexpr int32_t kOldControlValueCount = 10;

// Which old control value each of the 18 current ones takes.
constexpr int32_t kOldValueOf[kMapControlValueCount] = {0, 1, 2, 3, 4, 2, 3, 4, 1,
                                                        5, 6, 7, 8, 9, 7, 8, 9, 6};

// Joins the bytes low one first, so the position needs no alignment. The cast keeps the sign: FF
// FF gives -1.
int16_t GetInt16(const uint8_t* at) {
    return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8)));
}

uint16_t GetUint16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// A text field of the file copied into a field of the record, cut to end with a zero.
void CopyBoundedText(char* field, int32_t size, const uint8_t* from, size_t fromSize) {
    std::memset(field, 0, static_cast<size_t>(size));
    // One byte is kept back for the closing zero that the memset has put there. A 260-byte text
    // without a zero is cut to 259 characters.
    const size_t limit = std::min(fromSize, static_cast<size_t>(size - 1));
    const auto* text = reinterpret_cast<const char*>(from);
    std::memcpy(field, text, strnlen(text, limit));
}

// Checks no lengths itself: ParseMapFile must have made sure of all 1826 bytes first. It leaves
// magic and version at zero for ParseMapFile to fill in.
void ConvertOldBody(MapEditor editor, const uint8_t* bytes, MapFile* record) {
    record->headerValue1 = GetInt16(bytes + kOldHeaderValues);
    record->channelSet = GetInt16(bytes + kOldHeaderValues + 2);
    record->allChannels = GetInt16(bytes + kOldHeaderValues + 4);
    int16_t old[kOldControlValueCount];
    for (int32_t k = 0; k < kOldControlValueCount; ++k) {
        old[k] = GetInt16(bytes + kOldControlValues + 2 * static_cast<size_t>(k));
    }
    // Some old values are used more than once: old value 2, for example, goes to both 2 and 5, and
    // old value 6 to both 10 and 17.
    for (int32_t i = 0; i < kMapControlValueCount; ++i)
        record->controlValues[i] = old[kOldValueOf[i]];
    CopyBoundedText(record->fileName, kMapFileNameSize, bytes + kOldFileName, 260);
    CopyBoundedText(record->name, kMapNameSize, bytes + kOldName, 256);

    const uint8_t* o[5];
    for (int32_t k = 0; k < 5; ++k) o[k] = bytes + kOldTables + 256 * static_cast<size_t>(k);
    auto table = [record](int32_t t) { return record->tables[t]; };
    std::memcpy(table(0), o[0], 256);
    std::memcpy(table(1), o[2], 256);
    std::memcpy(table(2), o[2], 256);
    std::memcpy(table(3), o[3], 256);
    std::memcpy(table(4), o[4], 256);
    // For the curves editor, tables 5 to 7 are the old tables 2 to 4 reflected about the identity;
    // the displacement editor takes the same tables unchanged.
    if (editor == MapEditor::kCurves) {
        ReflectTable(o[2], table(5));
        ReflectTable(o[3], table(6));
        ReflectTable(o[4], table(7));
        IdentityTable(table(8));
    } else {
        std::memcpy(table(5), o[2], 256);
        std::memcpy(table(6), o[3], 256);
        std::memcpy(table(7), o[4], 256);
        std::memcpy(table(8), o[1], 256);
    }
}

}  // namespace

uint16_t MapMagicOf(MapEditor editor) {
    return editor == MapEditor::kCurves ? kMapMagicCurves : kMapMagicDisplacement;
}

int16_t MapModeValue(MapEditor editor, int16_t stored) {
    if (editor == MapEditor::kDisplacement) return stored == 0 ? 0 : 1;
    // Tested before the clamp, which would turn 0 into 10. So 0 gives 100, 5 gives 10 and 2000
    // gives 1000.
    if (stored <= 0) return kGammaDefault;
    return std::clamp(stored, kGammaMinimum, kGammaMaximum);
}

void IdentityTable(uint8_t* table) {
    for (int32_t i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
}

// With i = 100, an entry of 120 becomes 80; with i = 10, an entry of 40 gives -20 and is stored as
// 0. Reflecting twice restores the table except where an entry was limited. Each entry depends
// only on its own index, so in and out may be the same table.
void ReflectTable(const uint8_t* in, uint8_t* out) {
    for (int32_t i = 0; i < 256; ++i)
        out[i] = static_cast<uint8_t>(std::clamp(2 * i - in[i], 0, 255));
}

MapFileStatus ParseMapFile(MapEditor editor, const uint8_t* bytes, size_t size, MapFile* record) {
    if (record == nullptr) return MapFileStatus::kWrongMagic;
    // Cleared before any check, so that each refusal below leaves an empty record. The size test
    // then comes before the first read of the head.
    std::memset(record, 0, sizeof *record);
    if (bytes == nullptr || size < 4 || GetUint16(bytes) != MapMagicOf(editor)) {
        return MapFileStatus::kWrongMagic;
    }
    if (GetUint16(bytes + 2) == kMapVersion) {
        // A current body is read as a whole: a shorter file would give black curves.
        if (size != kMapFileSize) return MapFileStatus::kWrongSize;
        // A plain copy is enough because MapFile has the file's exact layout, which the header's
        // static assertions hold in place.
        std::memcpy(record, bytes, kMapFileSize);
        record->name[kMapNameSize - 1] = '\0';
        record->fileName[kMapFileNameSize - 1] = '\0';
    } else {
        if (size != kOldMapFileSize) return MapFileStatus::kWrongSize;
        ConvertOldBody(editor, bytes, record);
    }
    // Needed after a conversion, which leaves the head at zero; a current body already holds these
    // values.
    record->magic = MapMagicOf(editor);
    record->version = kMapVersion;
    return MapFileStatus::kOk;
}

MapFileStatus LoadMapFile(MapEditor editor, MapFile* record, const char* path) {
    if (record != nullptr) std::memset(record, 0, sizeof *record);
    if (record == nullptr || path == nullptr) return MapFileStatus::kCannotOpen;
    std::vector<uint8_t> bytes;
    // One byte more than the larger form tells an oversized file from a whole one.
    if (!plat::ReadWholeFile(path, static_cast<int64_t>(kMapFileSize) + 1, &bytes)) {
        return plat::FileExists(path) ? MapFileStatus::kWrongSize : MapFileStatus::kCannotOpen;
    }
    return ParseMapFile(editor, bytes.data(), bytes.size(), record);
}

int32_t ReadMapFile(MapEditor editor, MapFile* record, const char* path) {
    return LoadMapFile(editor, record, path) == MapFileStatus::kOk ? 1 : 0;
}

// Writes the record's memory as it stands. The caller must have set magic and version, or
// ParseMapFile will refuse the file later.
bool StoreMapFile(const MapFile& record, const char* path) {
    return plat::WriteWholeFile(path, &record, sizeof record);
}

// The result points into the record, so it is valid only as long as the record lives and stays
// unchanged.
const char* MapDisplayText(const MapFile& record) {
    return record.name[0] != '\0' ? record.name : record.fileName;
}

// Size must be at least 1, and text must not lie inside field, which is cleared first. The
// clearing supplies the closing zero and keeps remains of a longer old text out of the file.
void PutMapText(char* field, int32_t size, const char* text) {
    std::memset(field, 0, static_cast<size_t>(size));
    if (text == nullptr) return;
    std::memcpy(field, text, strnlen(text, static_cast<size_t>(size - 1)));
}

}  // namespace tessera
