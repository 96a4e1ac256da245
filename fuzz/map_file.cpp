// Fuzz target of the map file reader of both curve editors: any bytes give a status; an
// accepted file gives a current record with terminated texts that writes back byte for byte
// and reads again unchanged, and a mode value in its editor's range.
#include "editors/curves/map_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessera;
    for (MapEditor editor : {MapEditor::kCurves, MapEditor::kDisplacement}) {
        MapFile record;
        std::memset(&record, 0x5A, sizeof record);
        const MapFileStatus status = ParseMapFile(editor, data, size, &record);
        if (status != MapFileStatus::kOk) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
            for (size_t i = 0; i < sizeof record; ++i) {
                if (bytes[i] != 0) __builtin_trap();
            }
            continue;
        }
        if (size != kMapFileSize && size != kOldMapFileSize) __builtin_trap();
        if (record.magic != MapMagicOf(editor) || record.version != kMapVersion) __builtin_trap();
        if (strnlen(record.name, sizeof record.name) >= sizeof record.name) __builtin_trap();
        if (strnlen(record.fileName, sizeof record.fileName) >= sizeof record.fileName) {
            __builtin_trap();
        }
        const int16_t mode = MapModeValue(editor, record.controlValues[0]);
        if (editor == MapEditor::kCurves && (mode < kGammaMinimum || mode > kGammaMaximum)) {
            __builtin_trap();
        }
        if (editor == MapEditor::kDisplacement && mode != 0 && mode != 1) __builtin_trap();
        MapFile again;
        if (ParseMapFile(editor, reinterpret_cast<const uint8_t*>(&record), sizeof record,
                         &again) != MapFileStatus::kOk ||
            std::memcmp(&again, &record, sizeof again) != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
