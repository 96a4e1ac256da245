// Creation of parameter blocks and the default values of every command kind.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;

// Makes a new block of the filter's command kind in the record's handle and fills its
// defaults; 1 on success, 0 when the handle cannot be allocated. The caller prepares the
// instance for the new block (PrepareInstance) once it is made.
int32_t CreateParams(HostFilterRecord* record, FilterInstance* instance, int32_t filterId);
// Makes a block of an explicit kind (the step-list filters switch between kinds 3 and 17).
int32_t CreateParamsOfKind(HostFilterRecord* record, FilterInstance* instance, int32_t filterId,
                           int32_t commandKind);
int32_t SetParamsFilterId(HostFilterRecord* record, FilterInstance* instance, int32_t filterId);

// The default routines, each over the record's block.
void SetDefaultParams(HostFilterRecord* record);
void SetVariationDefaults(HostFilterRecord* record);
void SetStepListDefaults(HostFilterRecord* record);
int32_t SetScatterParamsDefaults(HostFilterRecord* record);
void SetLevelsDefaults(HostFilterRecord* record);
void SetPictureDefaults(HostFilterRecord* record);
void SetHueSaturationDefaults(HostFilterRecord* record);
void SetMeshWarpDefaults(HostFilterRecord* record);
void SetLightingDefaults(HostFilterRecord* record);
void SetLensFlareDefaults(HostFilterRecord* record);
void SetKernelDefaults(HostFilterRecord* record);
void SetThreeDRotateDefaults(HostFilterRecord* record);
void SetCornerDistortDefaults(HostFilterRecord* record);
void SetBandFilterDefaults(HostFilterRecord* record);
void SetCurveMapDefaults(HostFilterRecord* record);

}  // namespace tessera
