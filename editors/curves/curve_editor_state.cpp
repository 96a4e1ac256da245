/*
 * Fills and stores the 256-level tables behind two curve editors. Creating a state, loading a
 * preset and the gamma tool write the base tables first, then call SelectCurrentTable and
 * CopyBaseTables, which carry them over to the curve tables. Storing goes the other way: the curve
 * tables are narrowed to bytes in the working slot, or in a local stand-by, and copied from there
 * into the filter block's maps. The channel choice decides which slot tables take part: 1 for a
 * single channel, 2 to 4 for three channels, 5 to 8 for four.
 */
#include "editors/curves/curve_editor_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/memory.h"

namespace tessera {
namespace {

// The gamma tool: slider value v gives the gamma v / 100; the level of index i is
// 255 x (i / 255) ^ (1 / gamma), or ^ gamma for four inverted channels.
constexpr double kGammaScale = 0.01;  // slider value to gamma
constexpr double kExponentTop = 1.0;  // the exponent is kExponentTop / gamma
constexpr double kIndexScale = 1.0 / 255.0;
constexpr double kLevelScale = 255.0;

void Identity(int32_t* table) {
    for (int32_t i = 0; i < 256; ++i) table[i] = i;
}

void Identity(uint8_t* table) {
    for (int32_t i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
}

void FromBytes(int32_t* table, const uint8_t* bytes) {
    for (int32_t i = 0; i < 256; ++i) table[i] = bytes[i];
}

// Keeps the low eight bits and does not limit: 256 would become 0. Levels must already lie in
// 0..255 when they get here.
void ToBytes(uint8_t* bytes, const int32_t* table) {
    for (int32_t i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(table[i] & 0xFF);
}

// Leaves the channel count, the channel choice and the curve tables to the caller, which must set
// the first two before BaseFromBlock and finish with SelectCurrentTable and CopyBaseTables. An
// empty list gives preset index -1, the same as no list.
MapEditorState* NewState(const MapPresetList* list) {
    auto* state = AllocRecord<MapEditorState>();
    if (state == nullptr) return nullptr;
    state->entryCount = 256;
    state->modeValue = kGammaDefault;
    state->lastPointIndex = 4;
    state->selectedPoint = -1;
    // No earlier mouse position, so the first freehand move sets a single entry instead of joining
    // it to an old one.
    state->lastX = kNoPosition;
    state->lastY = kNoPosition;
    state->presetIndex = list != nullptr ? list->count - 1 : -1;
    for (auto& table : state->baseTables) Identity(table);
    return state;
}

// The base tables from the block's maps: the channel maps of the set in order.
void BaseFromBlock(MapEditorState* state, const CurveMapParams* from) {
    if (from == nullptr) return;
    // Reads channelCount, so it must be set by now. Tables beyond the count keep the identity from
    // NewState.
    const int32_t count = state->channelCount <= 1 ? 1 : state->channelCount;
    for (int32_t t = 0; t < count && t < 4; ++t) FromBytes(state->baseTables[t], from->maps[t]);
}

}  // namespace

MapEditorState* CreateMapEditorStateA(const MapPresetList* list, int16_t hostImageMode,
                                      const CurveMapParams* from) {
    MapEditorState* state = NewState(list);
    if (state == nullptr) return nullptr;
    switch (hostImageMode) {
        case 1:
            state->channelCount = 1;
            state->channelChoice = 9;
            break;
        case 4:
            state->channelCount = 4;
            state->channelChoice = 8;
            break;
        default:
            state->channelCount = 3;
            state->channelChoice = 3;
            break;
    }
    BaseFromBlock(state, from);
    SelectCurrentTable(state);
    CopyBaseTables(state);
    return state;
}

MapEditorState* CreateMapEditorStateB(const MapPresetList* list, const CurveMapParams* from) {
    MapEditorState* state = NewState(list);
    if (state == nullptr) return nullptr;
    state->channelCount = 3;
    state->channelChoice = 3;
    // IsTransposed asks for mode value 0, so this state starts untransposed.
    state->modeValue = 1;
    BaseFromBlock(state, from);
    SelectCurrentTable(state);
    CopyBaseTables(state);
    return state;
}

bool LoadPresetIntoEditor(MapEditorState* state, MapPresetList* list, int32_t index,
                          MapEditor editor) {
    if (state == nullptr || list == nullptr || index < 0 || index >= list->count ||
        list->entries[index] == nullptr || list->entries[kWorkingSlot] == nullptr) {
        return false;
    }
    MapFile* slot = list->entries[kWorkingSlot];
    // Works on a copy, so that later edits stored into the working slot leave the chosen preset as
    // it was.
    std::memcpy(slot, list->entries[index], sizeof *slot);
    state->presetIndex = index;
    // The state's present channel choice, not the preset, decides which tables are taken; the rest
    // stay in the slot without reaching the state.
    switch (ChannelSetOf(state->channelChoice)) {
        case 1:
            for (int32_t t = 0; t < 3; ++t) FromBytes(state->baseTables[t], slot->tables[2 + t]);
            break;
        case 2:
            for (int32_t t = 0; t < 4; ++t) FromBytes(state->baseTables[t], slot->tables[5 + t]);
            break;
        default:
            FromBytes(state->baseTables[0], slot->tables[1]);
            break;
    }
    state->modeValue = MapModeValue(editor, slot->controlValues[0]);
    SelectCurrentTable(state);
    CopyBaseTables(state);
    return true;
}

// Index 0 serves the all-channel choices, 1 the single channel, 2 to 4 choices 0 to 2, and 5 to 8
// choices 4 to 7; choice 5 gives 6. An unknown choice shares index 0.
int32_t GammaValueIndex(int32_t choice) {
    if (choice == 3 || choice == 8) return 0;
    if (choice == 9) return 1;
    if (choice >= 0 && choice <= 2) return 2 + choice;
    if (choice >= 4 && choice <= 7) return 5 + (choice - 4);
    return 0;
}

void ChannelChoiceFlags(int32_t choice, int16_t* channelSet, int16_t* allChannels) {
    const int32_t set = ChannelSetOf(choice);
    *channelSet = static_cast<int16_t>(set);
    *allChannels = static_cast<int16_t>(choice == 3 || choice == 8 || choice == 9 ? 1 : 0);
}

int32_t GammaLevel(int16_t hostImageMode, int32_t v, int32_t i) {
    const double g = std::clamp(v, 10, 1000) * kGammaScale;
    // For v = 200 and i = 64, host mode 4 uses exponent 2 and gives level 16; other modes use
    // exponent 0.5 and give 127, the fraction being cut off.
    const double e = hostImageMode == 4 ? g : kExponentTop / g;
    // A hair above the exact value: gamma 1 must give every level back.
    const double p = std::pow(i * kIndexScale, e) * kLevelScale + 1e-9;
    return std::clamp(static_cast<int32_t>(p), 0, 255);
}

void ApplyGammaCurve(int16_t hostImageMode, MapEditorState* state, CurveMapParams* block,
                     int32_t v) {
    const int32_t choice = state->channelChoice;
    const bool fourSet = ChannelSetOf(choice) == 2;
    for (int32_t i = 0; i < 256; ++i) {
        int32_t level[4] = {i, i, i, i};
        const int32_t p = GammaLevel(hostImageMode, v, i);
        bool replaced[4] = {false, false, false, false};
        switch (choice) {
            case 0:
            case 4:
            case 9:
                replaced[0] = true;
                break;
            case 1:
            case 5:
                replaced[1] = true;
                break;
            case 2:
            case 6:
                replaced[2] = true;
                break;
            case 7:
                replaced[3] = true;
                break;
            case 3:
            case 8:
                // Index 3 is not marked, so under choice 8 the fourth table takes the identity
                // here.
                replaced[0] = replaced[1] = replaced[2] = true;
                break;
            default:
                break;
        }
        for (int32_t k = 0; k < 4; ++k) {
            if (!replaced[k]) continue;
            // The four-channel set mirrors the level about the diagonal: i = 64 with p = 16 gives
            // 112. The result can leave the byte range, as i = 200 with p = 22 gives 378, hence
            // the clamp below.
            level[k] = fourSet ? 2 * i - p : p;
        }
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t value = std::clamp(level[k], 0, 255);
            state->baseTables[k][i] = value;
            if (block != nullptr) block->maps[k][i] = static_cast<uint8_t>(value);
        }
    }
    SelectCurrentTable(state);
    CopyBaseTables(state);
}

// Works on the curve tables alone; the base tables keep their levels, so a later CopyBaseTables
// undoes the edit.
void CopyAfterEdit(MapEditorState* state) {
    if (state->channelChoice == 3 || state->channelChoice == 8)
        CopyAllChannelEntries(state, 0, 255);
}

void StoreMapsA(MapEditorState* state, MapPresetList* list, CurveMapParams* block) {
    if (state == nullptr || block == nullptr) return;
    // Maps that no case below fills stay the identity, so they change nothing.
    for (auto& map : block->maps) Identity(map);
    MapFile scratch{};
    MapFile* slot = list != nullptr && list->entries[kWorkingSlot] != nullptr
                        ? list->entries[kWorkingSlot]
                        : &scratch;
    uint8_t(&t)[kMapTableCount][256] = slot->tables;
    // Refreshes just the current set's tables in the slot; those of the other sets keep what they
    // held.
    switch (ChannelSetOf(state->channelChoice)) {
        case 1:
            for (int32_t k = 0; k < 3; ++k) ToBytes(t[2 + k], state->curveTables[k]);
            break;
        case 2:
            for (int32_t k = 0; k < 4; ++k) ToBytes(t[5 + k], state->curveTables[k]);
            break;
        default:
            ToBytes(t[1], state->curveTables[0]);
            break;
    }
    // A nonzero option stores just the chosen channel's map and leaves the others as the identity.
    // With choice 1 that is map 1 from table 3; with option 0, maps 0 and 2 follow from tables 2
    // and 4.
    const bool alone = block->option != 0;
    auto put = [&](int32_t map, int32_t table) { std::memcpy(block->maps[map], t[table], 256); };
    const int32_t choice = state->channelChoice;
    switch (choice) {
        case 0:
        case 1:
        case 2: {
            const int32_t own = choice;
            put(own, 2 + own);
            if (!alone) {
                for (int32_t k = 0; k < 3; ++k) {
                    if (k != own) put(k, 2 + k);
                }
                // Table 1 is not written above for this set, so map 3 takes what the slot already
                // holds there.
                put(3, 1);
            }
            break;
        }
        case 3:
            for (int32_t k = 0; k < 3; ++k) put(k, 2 + k);
            break;
        case 4:
        case 5:
        case 6:
        case 7: {
            const int32_t own = choice - 4;
            put(own, 5 + own);
            if (!alone) {
                for (int32_t k = 0; k < 4; ++k) {
                    if (k != own) put(k, 5 + k);
                }
            }
            break;
        }
        case 8:
            for (int32_t k = 0; k < 4; ++k) put(k, 5 + k);
            break;
        case 9:
            put(0, 1);
            break;
        default:
            break;
    }
}

void StoreMapsB(MapEditorState* state, MapPresetList* list, CurveMapParams* block) {
    if (state == nullptr || block == nullptr) return;
    for (auto& map : block->maps) Identity(map);
    MapFile scratch{};
    MapFile* slot = list != nullptr && list->entries[kWorkingSlot] != nullptr
                        ? list->entries[kWorkingSlot]
                        : &scratch;
    // Three channels whatever the channel choice; map 3 stays the identity.
    for (int32_t k = 0; k < 3; ++k) {
        ToBytes(slot->tables[2 + k], state->curveTables[k]);
        std::memcpy(block->maps[k], slot->tables[2 + k], 256);
    }
}

}  // namespace tessera
