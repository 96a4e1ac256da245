// The small dialog that asks for the name of a new preset: an edit field, OK, Cancel and
// Help. OK with an empty field keeps the dialog open; a name the caller's test refuses is
// told with the caller's message and the dialog stays open too.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

inline constexpr int32_t kPresetNameCapacity = 64;

struct PresetNameRequest {
    int32_t templateId;  // the dialog's template, also its help topic
    int editId;          // the edit field of the name
    int32_t maxLength;   // characters the field takes (below kPresetNameCapacity)
    bool (*isValid)(const char* name);
    int32_t badNameText;  // message and caption shown for a refused name
    int32_t captionText;
    char name[kPresetNameCapacity];  // the name typed, at OK
};

// The dialog procedure; lParam of WM_INITDIALOG is the request.
plat::INT_PTR PresetNameDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                               plat::LPARAM lParam);
// Runs the dialog over owner; true when a name was taken at OK.
bool AskPresetName(plat::HWND owner, PresetNameRequest* request);

}  // namespace tessera
