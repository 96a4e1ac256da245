// What the two curve editors do with their state apart from the dialog: making the state,
// loading a preset into it, the gamma tool, and storing the curves into the working slot
// and the filter's maps.
#pragma once

#include <cstdint>

#include "editors/curves/curve_graph.h"
#include "editors/curves/map_presets.h"
#include "filters/blocks.h"

namespace tessera {

// The curves editor's state for the host's image mode: grey one channel (choice 9), four
// channels choice 8, else three channels choice 3; gamma 100, the last preset selected.
// The curves start from the block's maps when from is given, else as the identity.
// Null when memory fails.
MapEditorState* CreateMapEditorStateA(const MapPresetList* list, int16_t hostImageMode,
                                      const CurveMapParams* from);
// The displacement editor's state: three channels, choice 3, orientation 1.
MapEditorState* CreateMapEditorStateB(const MapPresetList* list, const CurveMapParams* from);

// Copies preset index into the working slot and its tables into the state (base and
// curve tables); the mode value comes from its value 0, brought into range. An index
// outside the list does nothing and gives false.
bool LoadPresetIntoEditor(MapEditorState* state, MapPresetList* list, int32_t index,
                          MapEditor editor);

// The index of controlValues that the gamma field of a channel choice writes.
int32_t GammaValueIndex(int32_t choice);
// The working slot's channelSet and allChannels for a channel choice.
void ChannelChoiceFlags(int32_t choice, int16_t* channelSet, int16_t* allChannels);

// The gamma tool at slider value v (10..1000): the chosen channels' curves become the power
// curve with gamma v / 100 (reflected for the four-channel set), the others the identity;
// base tables, curve tables and the block's maps all take them.
void ApplyGammaCurve(int16_t hostImageMode, MapEditorState* state, CurveMapParams* block,
                     int32_t v);
// The gamma curve's level of index i (0..255) at slider value v for the host mode.
int32_t GammaLevel(int16_t hostImageMode, int32_t v, int32_t i);

// After an edit of the all-channel choices: curve table 0 copied into the set's others.
void CopyAfterEdit(MapEditorState* state);

// The curves into the working slot and the block's four maps (OK and every preview).
void StoreMapsA(MapEditorState* state, MapPresetList* list, CurveMapParams* block);
void StoreMapsB(MapEditorState* state, MapPresetList* list, CurveMapParams* block);

}  // namespace tessera
