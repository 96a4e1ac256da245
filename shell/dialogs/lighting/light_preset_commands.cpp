/*
 * Runs the lighting dialog's preset commands and keeps the combo box, the lights of the set and
 * the preset file in step. A light carries its preset's name, and loading and saving go by that
 * name, so a command names the light first and puts the whole record back when the file operation
 * fails. Save and Delete also change which preset is selected, then let the other lights of that
 * preset follow. RegisterLightPresetResources has to run first, since the commands look up their
 * texts and the name dialog's template.
 */
#include "shell/dialogs/lighting/light_preset_commands.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "editors/lighting/light_presets.h"
#include "editors/lighting/light_set.h"
#include "editors/lighting/light_texts.h"
#include "editors/preset_profile.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"
#include "shell/dialogs/lighting/lighting_dialog.h"
#include "shell/dialogs/presets/preset_name_dialog.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_services.h"
#include "ui/string_table.h"

namespace tessera {

using namespace plat;

namespace {

// ShowNameMessage fills in one "%s" per text, the first it finds, so a text here can name the
// preset once. The bad-name text has no mark because it goes to the name dialog through
// PresetNameRequest.
const TextEntry kPresetTexts[] = {
    {kTextDeletePresetCaption, "Delete preset"},
    {kTextDeletePresetQuestion, "Delete the preset \"%s\"?"},
    {kTextPresetNotDeletable, "The preset \"%s\" comes with the filter and cannot be deleted."},
    {kTextSavePresetCaption, "Save preset"},
    {kTextReplacePresetQuestion, "A preset named \"%s\" exists already. Replace it?"},
    {kTextPresetNotReplaceable,
     "The preset \"%s\" comes with the filter and cannot be replaced. Save it under another "
     "name."},
    {kTextPresetDamaged,
     "The preset \"%s\" is damaged: one of its values is missing a number, is not a number "
     "or lies outside its range. The light keeps its values and the preset file is left as "
     "it is."},
    {kTextPresetNotSaved,
     "The preset \"%s\" could not be saved. The preset file keeps what it had."},
    {kTextPresetNotDeleted,
     "The preset \"%s\" could not be deleted. The preset file keeps what it had."},
    {kTextPresetMissing,
     "There is no preset \"%s\" in the preset file. The light keeps its values."},
    {kTextLightPresetBadName,
     "A preset name has 1 to 39 characters, no blanks at either end and none of [ ] = or "
     "control characters, and is not \"Presets\"."},
};

const DialogItemTemplate kNameItems[] = {
    {"STATIC", -1, "Name of the new preset", 7, 7, 150, 10, SS_LEFT},
    {"EDIT", kIdLightPresetName, "", 7, 19, 150, 12, ES_AUTOHSCROLL | WS_TABSTOP},
    {"BUTTON", kIdOk, "OK", 7, 37, 48, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    {"BUTTON", kIdCancel, "Cancel", 58, 37, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {"BUTTON", kIdHelp, "Help", 109, 37, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
};

// The size leaves the items the same margin of 7 on the right and below: the Help button ends at
// 109 + 48 = 157 of 164 across and at 37 + 14 = 51 of 58 down.
const DialogTemplate kNameTemplate{kLightPresetNameTemplateId,
                                   "Save light preset",
                                   0,
                                   0,
                                   164,
                                   58,
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                   kNameItems,
                                   static_cast<int>(std::size(kNameItems))};

// A message of the preset commands with the preset's name in its place; the text is used
// as a pattern, never as a format.
int ShowNameMessage(HWND dialog, int32_t textId, int32_t captionId, const char* name, UINT style) {
    const std::string pattern = LoadText(textId);
    std::string text = pattern;
    const size_t at = pattern.find("%s");
    // The + 2 steps over the two characters of the mark. A percent sign in the name itself stays
    // as typed, and a text without the mark is shown unchanged.
    if (at != std::string::npos) text = pattern.substr(0, at) + name + pattern.substr(at + 2);
    const std::string caption = LoadText(captionId);
    return MessageBox(dialog, text.c_str(), caption.c_str(), style | MB_TASKMODAL);
}

// Starting at -1 searches the list from its first entry. The match is of the whole name with
// letter case ignored, and a negative result means not listed.
LRESULT FindListed(HWND dialog, const char* name) {
    return SendDlgItemMessage(dialog, kIdLightPresets, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(name));
}

// An empty string stands for "no entry": callers pass CB_GETCURSEL's result straight in, which is
// negative when nothing is selected.
std::string ListedText(HWND dialog, LRESULT index) {
    if (index < 0) return {};
    const LRESULT length =
        SendDlgItemMessage(dialog, kIdLightPresets, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // CB_GETLBTEXT is given no buffer size, so the length is checked before the copy. It does not
    // count the terminator, hence the extra byte in the array below.
    if (length < 0 || length > kListedNameMax) return {};
    char text[kListedNameMax + 1] = {};
    SendDlgItemMessage(dialog, kIdLightPresets, CB_GETLBTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(text));
    return text;
}

// The length is bounded by the array, so a name that fills it without a terminator is not read
// past its end.
std::string NameOf(const LightSource& light) {
    return std::string(light.name, strnlen(light.name, sizeof light.name - 1));
}

}  // namespace

void RegisterLightPresetResources() {
    // The static's initialiser runs on the first call alone, so later calls do not add the texts
    // again.
    static const bool added = [] {
        AddTexts(kPresetTexts, static_cast<int32_t>(std::size(kPresetTexts)));
        return true;
    }();
    (void)added;
    RegisterDialogTemplate(&kNameTemplate);
}

void FillLightPresetList(HWND dialog) {
    SendDlgItemMessage(dialog, kIdLightPresets, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : ReadLightPresetNames()) {
        SendDlgItemMessage(dialog, kIdLightPresets, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(name.c_str()));
    }
    // Resetting the content dropped the selection too, so it is set again from the profile.
    SelectListedPreset(dialog, ReadSelectedLightPreset().c_str());
}

void SelectListedPreset(HWND dialog, const char* name) {
    const LRESULT index = FindListed(dialog, name);
    // An index of -1 would clear the selection; a name that is not listed leaves it as it was.
    if (index >= 0)
        SendDlgItemMessage(dialog, kIdLightPresets, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool ApplyPresetToLight(HWND dialog, LightSet* set, int32_t index, const char* name) {
    if (set == nullptr || index < 0 || index >= kMaxLights) return false;
    std::string chosen;
    if (name != nullptr) {
        chosen = name;
    } else {
        chosen =
            ListedText(dialog, SendDlgItemMessage(dialog, kIdLightPresets, CB_GETCURSEL, 0, 0));
    }
    if (chosen.empty()) return false;
    const LightSource before = set->lights[index];
    // LoadLightPreset is given no name, just the set and the index, so the light must bear the new
    // name before the call.
    NameLight(&set->lights[index], chosen.c_str());
    const PresetLoad loaded = LoadLightPreset(set, index);
    if (loaded == PresetLoad::kLoaded) return true;
    set->lights[index] = before;
    ShowNameMessage(dialog,
                    loaded == PresetLoad::kDamaged ? kTextPresetDamaged : kTextPresetMissing,
                    kTextSavePresetCaption, chosen.c_str(), MB_OK | MB_ICONWARNING);
    return false;
}

int32_t SavePresetCommand(HWND dialog, LightSet* set) {
    if (set == nullptr) return 0;
    // A reference into the set, so assigning to it later restores the light in place. The caller
    // must have brought currentLight into range, as LightingCommand does through Current.
    LightSource& m = set->lights[set->currentLight];
    PresetNameRequest request{kLightPresetNameTemplateId,
                              kIdLightPresetName,
                              kLightPresetNameMax,
                              &IsValidLightPresetName,
                              kTextLightPresetBadName,
                              kTextSavePresetCaption,
                              {}};
    if (!AskPresetName(dialog, &request)) return 0;
    const LightSource before = m;
    const LRESULT listed = FindListed(dialog, request.name);
    if (listed < 0) {
        // The preset's own keys first, then the list: a failed save lists nothing new.
        NameLight(&m, request.name);
        if (SaveLightPreset(set) == 0 || InsertLightPresetName(request.name) == 0) {
            m = before;
            ShowNameMessage(dialog, kTextPresetNotSaved, kTextSavePresetCaption, request.name,
                            MB_OK | MB_ICONWARNING);
            return 0;
        }
        // Written before the refill, because FillLightPresetList selects whatever the profile
        // names as selected.
        WriteSelectedLightPreset(request.name);
        FillLightPresetList(dialog);
        SelectListedPreset(dialog, request.name);
        return 1;
    }
    // From here on the list's spelling replaces the typed one: typing "sunset" when "Sunset" is
    // listed replaces "Sunset" and adds no second entry.
    const std::string name = ListedText(dialog, listed);
    if (IsProtectedLightPreset(name.c_str())) {
        ShowNameMessage(dialog, kTextPresetNotReplaceable, kTextSavePresetCaption, name.c_str(),
                        MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (ShowNameMessage(dialog, kTextReplacePresetQuestion, kTextSavePresetCaption, name.c_str(),
                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        return 0;
    }
    NameLight(&m, name.c_str());
    if (SaveLightPreset(set) == 0) {
        m = before;
        ShowNameMessage(dialog, kTextPresetNotSaved, kTextSavePresetCaption, name.c_str(),
                        MB_OK | MB_ICONWARNING);
        return 0;
    }
    WriteSelectedLightPreset(name.c_str());
    SelectListedPreset(dialog, name.c_str());
    // The other lights of that preset take its new values.
    for (int32_t i = 0; i < set->lightCount; ++i) {
        // The current light is where the saved values came from, so it needs no reload.
        if (i == set->currentLight) continue;
        if (strcasecmp(NameOf(set->lights[i]).c_str(), name.c_str()) == 0) LoadLightPreset(set, i);
    }
    return 1;
}

int32_t DeletePresetCommand(HWND dialog, LightSet* set) {
    if (set == nullptr) return 0;
    // A copy of the name is needed because the list entry is gone by the time the lights are
    // compared with it.
    const std::string name =
        ListedText(dialog, SendDlgItemMessage(dialog, kIdLightPresets, CB_GETCURSEL, 0, 0));
    if (name.empty()) return 0;
    if (IsProtectedLightPreset(name.c_str())) {
        ShowNameMessage(dialog, kTextPresetNotDeletable, kTextDeletePresetCaption, name.c_str(),
                        MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (ShowNameMessage(dialog, kTextDeletePresetQuestion, kTextDeletePresetCaption, name.c_str(),
                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        return 0;
    }
    if (DeleteLightPreset(name.c_str()) == 0) {
        ShowNameMessage(dialog, kTextPresetNotDeleted, kTextDeletePresetCaption, name.c_str(),
                        MB_OK | MB_ICONWARNING);
        return 0;
    }
    // The default has to be stored before the refill, or the list would look for the preset just
    // deleted.
    WriteSelectedLightPreset(kTextDefaultLight);
    FillLightPresetList(dialog);
    SelectListedPreset(dialog, kTextDefaultLight);
    // The lights of the deleted preset become lights of the default one.
    for (int32_t i = 0; i < set->lightCount; ++i) {
        // Unlike after a save, the current light takes part here, since its preset no longer
        // exists either.
        if (strcasecmp(NameOf(set->lights[i]).c_str(), name.c_str()) != 0) continue;
        NameLight(&set->lights[i], kTextDefaultLight);
        LoadLightPreset(set, i);
    }
    return 1;
}

}  // namespace tessera
