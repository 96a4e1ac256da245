// The filter catalogue: for every filter id its name, dialog template (also its help
// context), command kind, block size and engine. The rest of the library reads it from here.
#pragma once

#include <cstdint>
#include <span>

namespace tessera {

// How the slider filters' rows are cut for their engine.
enum class Stepping : uint8_t {
    kRowWindow,    // one result row from a window of 3 (5) source rows
    kRow,          // one row at a time
    kBand,         // bands of at most 64000 bytes
    kOneBand,      // the whole target as one band
    kWholeTarget,  // the whole target in one call
    kOther,        // the filter's command kind steps it
};

struct FilterEntryInfo {
    int32_t id;
    const char* name;
    int32_t templateId;  // 0: no dialog
    int32_t commandKind;
    Stepping stepping;
    const char* engine;
    const char* summary;
};

std::span<const FilterEntryInfo> FilterCatalogue();
// The catalogue entry of a filter id, or null. Ids 263, 264 and 268 have entries (they exist
// as steps) but no entry point.
const FilterEntryInfo* FindFilter(int32_t filterId);
bool HasEntryPoint(int32_t filterId);

// Bytes of a new block of a command kind, 0 for an unknown kind.
int32_t BlockSizeOfKind(int32_t commandKind);
// Whether a block of the given kind and data size can be run and edited as this filter's.
bool IsAcceptableBlock(int32_t filterId, int32_t commandKind, uint32_t size);

}  // namespace tessera
