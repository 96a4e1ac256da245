// The preset list of the scatter dialog (combo box 336) and its buttons: select, save as
// (with the name dialog) and delete.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "editors/editors_api.h"
#include "editors/scatter/scatter_presets.h"
#include "editors/scatter/scatter_texts.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialogs/presets/preset_name_dialog.h"
#include "shell/dialogs/scatter/scatter_dialog.h"
#include "ui/dialog_frame.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/entry_controls.h"
#include "ui/startup.h"

namespace tessera {

using namespace plat;

namespace {

// Keeps the preset combo box, the stored list of names and the parameter block in step when a
// preset is selected, saved under a new name or deleted. The combo box is the working copy of the
// names: FillPresetList loads it, and StorePresetList writes it back after an entry was added or
// removed. Saving and deleting handle the preset's own data first and store the list only when
// that has succeeded. Entries are read with their length checked first, because fetching the text
// takes no buffer size; an error or an overlong entry yields an empty string.
std::string EntryText(HWND dialog, LRESULT index) {
    const LRESULT length =
        SendDlgItemMessage(dialog, kIdPresetList, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0 || length > kPresetListNameMax) return {};
    char text[kPresetListNameMax + 1] = {};
    SendDlgItemMessage(dialog, kIdPresetList, CB_GETLBTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(text));
    return text;
}

// The start index -1 makes the search cover the whole list. A negative result means there is no
// such entry.
LRESULT FindExact(HWND dialog, const char* name) {
    return SendDlgItemMessage(dialog, kIdPresetList, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(name));
}

// The entry named exactly (letter case aside), else the first that begins with the name.
void SelectByName(HWND dialog, const char* name) {
    // If "Star" is missing but "Starfield" is listed, "Starfield" gets selected. With no match at
    // all the selection stays as it is. Only the list changes here; loading the preset is left to
    // SelectPreset.
    LRESULT index = FindExact(dialog, name);
    if (index < 0) {
        index = SendDlgItemMessage(dialog, kIdPresetList, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(name));
    }
    if (index >= 0)
        SendDlgItemMessage(dialog, kIdPresetList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

}  // namespace

// Names come in list order, and an entry that EntryText cannot read still takes its place as an
// empty string.
std::vector<std::string> PresetListNames(HWND dialog) {
    std::vector<std::string> names;
    const LRESULT count = SendDlgItemMessage(dialog, kIdPresetList, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) names.push_back(EntryText(dialog, i));
    return names;
}

// Save needs a user preset with changes: a changed preset that is not the user's own can only be
// stored through "Save as". Delete depends on userPreset alone, whether or not there are changes.
void UpdatePresetButtons(HWND dialog, const ScatterParams* params) {
    if (params == nullptr) return;
    EnableWindow(GetDlgItem(dialog, kIdPresetSave),
                 params->modified != 0 && params->userPreset != 0);
    EnableWindow(GetDlgItem(dialog, kIdPresetDelete), params->userPreset != 0);
}

// Rebuilds the list from the stored names and selects the last used preset. It does not load that
// preset into the block.
void FillPresetList(HWND dialog) {
    SendDlgItemMessage(dialog, kIdPresetList, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : ReadPresetNames()) {
        SendDlgItemMessage(dialog, kIdPresetList, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(name.c_str()));
    }
    const std::string last = ReadLastUsedPreset();
    if (!last.empty()) SelectByName(dialog, last.c_str());
}

int32_t StorePresetList(HWND dialog) {
    return WritePresetNames(PresetListNames(dialog));
}

void SelectPreset(HWND dialog, ScatterParams* params) {
    if (params == nullptr) return;
    const LRESULT index = SendDlgItemMessage(dialog, kIdPresetList, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    const std::string name = EntryText(dialog, index);
    // An empty or unusable entry stops here, before the last used preset is recorded or the block
    // is reset.
    if (!IsValidPresetName(name.c_str())) return;
    WriteLastUsedPreset(name.c_str());
    // The chosen preset is loaded by its name, whether or not the profile could record it.
    FillScatterDefaults(params);
    // The name is written after the defaults, so that whatever they put into it cannot win, and
    // before the load, which goes by this field. Clearing the whole field leaves no rest of a
    // longer name behind the new one.
    std::memset(params->presetName, 0, sizeof params->presetName);
    std::snprintf(params->presetName, sizeof params->presetName, "%s", name.c_str());
    LoadScatterPreset(params);
}

// Stores the current settings as a new user preset. Cancelling the name dialog or giving a name
// already listed changes nothing; a failed save is undone from a copy of the block.
void SavePresetAs(HWND dialog, ScatterParams* params) {
    if (params == nullptr) return;
    PresetNameRequest request{kPresetNameTemplateId,
                              kIdPresetName,
                              kPresetNameMax,
                              &IsValidPresetName,
                              kTextBadName,
                              kTextPresetCaption,
                              {}};
    if (!AskPresetName(dialog, &request)) return;
    // A name in the list already is refused: the preset of that name is not overwritten,
    // and the block keeps its own name.
    if (FindExact(dialog, request.name) >= 0) {
        ShowTextMessage(dialog, kTextNameTaken, kTextPresetCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Taken before the name and the userPreset mark change, since SaveScatterPreset works on the
    // changed block and a failure must bring both back.
    const ScatterParams before = *params;
    std::memset(params->presetName, 0, sizeof params->presetName);
    // The name field takes fewer characters than the block's name holds.
    std::snprintf(params->presetName, sizeof params->presetName, "%.*s",
                  static_cast<int>(sizeof params->presetName - 1), request.name);
    params->userPreset = 1;
    const LRESULT index = SendDlgItemMessage(dialog, kIdPresetList, CB_ADDSTRING, 0,
                                             reinterpret_cast<LPARAM>(request.name));
    if (SaveScatterPreset(params) == 0) {
        // Nothing was saved: the list and the block are as they were.
        if (index >= 0)
            SendDlgItemMessage(dialog, kIdPresetList, CB_DELETESTRING, static_cast<WPARAM>(index),
                               0);
        *params = before;
        ShowTextMessage(dialog, kTextNotSaved, kTextPresetCaption, MB_OK | MB_ICONWARNING);
        UpdatePresetButtons(dialog, params);
        return;
    }
    SendDlgItemMessage(dialog, kIdPresetList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The names are stored only after the preset itself, so a failed save does not leave a name on
    // record without its preset.
    StorePresetList(dialog);
    UpdatePresetButtons(dialog, params);
}

// Acts on the preset named in the block, not on the list's selection, and does nothing unless it
// is a user preset.
void DeletePreset(HWND dialog, ScatterParams* params) {
    if (params == nullptr || params->userPreset == 0) return;
    params->presetName[sizeof params->presetName - 1] = '\0';
    char question[256];
    // For a preset called Stars the box asks: Delete the preset "Stars"?
    std::snprintf(question, sizeof question, "%s \"%s\"?", LoadText(kTextDeleteQuestion),
                  params->presetName);
    char caption[64];
    std::snprintf(caption, sizeof caption, "%s", LoadText(kTextDeleteCaption));
    if (MessageBox(dialog, question, caption, MB_OKCANCEL | MB_TASKMODAL | MB_ICONQUESTION) != IDOK)
        return;
    // The stored section goes first. If that fails, the list entry remains and still matches what
    // is stored.
    if (DeleteScatterPresetSection(params->presetName) == 0) {
        ShowTextMessage(dialog, kTextNotDeleted, kTextPresetCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    const LRESULT index = FindExact(dialog, params->presetName);
    if (index >= 0)
        SendDlgItemMessage(dialog, kIdPresetList, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    StorePresetList(dialog);
    // The block still holds the deleted preset's settings, so the default preset is selected and
    // loaded in its place. SelectPreset reads the list's selection, hence this order; the buttons
    // and pages follow once the block has its new contents.
    SelectByName(dialog, kTextDefaultPreset);
    SelectPreset(dialog, params);
    UpdatePresetButtons(dialog, params);
    SendToPages(dialog, kPageUpdateMessage, 0, 0);
    PostScheduleRefresh(dialog);
}

}  // namespace tessera
