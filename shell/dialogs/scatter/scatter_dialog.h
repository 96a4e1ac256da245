// The shape scatter filter's dialog (filter 261, template and help topic 110): five pages on
// a tab control (placing and shape, colour, size, turn, opacity), the preset list with Save,
// Save as and Delete, the centre point dialog (112) and the preset name dialog (111).
//
// Every page edits the parameter block in place; a change marks the block modified and
// schedules the after-preview, which is the run itself over the preview image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editors/scatter/scatter_params.h"
#include "platform/ui/dialog.h"
#include "platform/ui/ui_types.h"
#include "ui/dialog_context.h"

namespace tessera {

inline constexpr int32_t kScatterTemplateId = 110;
inline constexpr int32_t kPresetNameTemplateId = 111;
inline constexpr int32_t kCentreTemplateId = 112;
inline constexpr int32_t kScatterPageTemplates[5] = {105, 106, 107, 108, 109};

// Main dialog.
inline constexpr int kIdScatterTabs = 330;
inline constexpr int kIdPresetList = 336;
inline constexpr int kIdPresetSave = 327;
inline constexpr int kIdPresetSaveAs = 328;
inline constexpr int kIdPresetDelete = 329;
// Page 1.
inline constexpr int kIdDensity = 341;
inline constexpr int kIdJitterX = 343;
inline constexpr int kIdJitterY = 352;
inline constexpr int kIdSeed = 355;
inline constexpr int kIdNewSeed = 351;
inline constexpr int kIdChooseShape = 356;
inline constexpr int kIdItemCount = 365;
inline constexpr int kIdShapeName = 368;
// Page 2.
inline constexpr int kIdImageColours = 353;
inline constexpr int kIdFixedColour = 354;
inline constexpr int kIdKeepBackground = 349;
inline constexpr int kIdFillBackground = 350;
inline constexpr int kIdHueVariation = 342;
inline constexpr int kIdSaturationVariation = 348;
inline constexpr int kIdValueVariation = 344;
inline constexpr int kIdBackgroundSwatch = 372;
inline constexpr int kIdItemSwatch = 373;
// Pages 3, 4, 5: the size page's ids; the turn page adds 10, the opacity page 20.
inline constexpr int kIdSourceList = 379;
inline constexpr int kIdFromSlider = 377;
inline constexpr int kIdToSlider = 376;
inline constexpr int kIdRandomSlider = 378;
inline constexpr int kIdCentreButton = 381;
inline constexpr int kIdLabelA = 382;
inline constexpr int kIdLabelB = 383;
inline constexpr int kIdLabelC = 385;
// The centre point dialog.
inline constexpr int kIdCentrePicture = 326;
inline constexpr int kIdCentreXText = 410;
inline constexpr int kIdCentreYText = 411;
// The name dialog.
inline constexpr int kIdPresetName = 408;

// Message of the centre picture: repaint it.
inline constexpr plat::UINT kCentreRepaintMessage = 1125;

// Texts of the dialog.
inline constexpr int32_t kTextPageTitles = 1183;   // 1183..1187
inline constexpr int32_t kTextFirstSource = 1142;  // 1142..1149
inline constexpr int32_t kTextDeleteCaption = 1177;
inline constexpr int32_t kTextDeleteQuestion = 1178;  // followed by the quoted name
inline constexpr int32_t kTextShapeTitle = 1179;
inline constexpr int32_t kTextShapeFilter = 1180;
inline constexpr int32_t kTextShapeLabel = 1181;
inline constexpr int32_t kTextCopies = 1182;
inline constexpr int32_t kTextBadName = 1188;
inline constexpr int32_t kTextNameTaken = 1189;
inline constexpr int32_t kTextNotAShape = 1190;
inline constexpr int32_t kTextNotSaved = 1191;
inline constexpr int32_t kTextPresetCaption = 1192;
inline constexpr int32_t kTextNotDeleted = 1193;
void AddScatterDialogTexts();

// What the dialog keeps while it runs (the context's filterState).
struct ScatterDialogState {
    plat::HWND dialog;
    plat::HPALETTE palette;
    plat::HBITMAP thumbnails[7];  // buttons 357..363
    ScatterParams kept;           // the block as the dialog found it, put back by Cancel
    bool keptValid;
};

plat::INT_PTR ScatterDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                            plat::LPARAM lParam);
plat::INT_PTR ScatterPage1(plat::HWND page, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam);
plat::INT_PTR ScatterPage2(plat::HWND page, plat::UINT message, plat::WPARAM wParam,
                           plat::LPARAM lParam);
plat::INT_PTR ScatterVariationPage(plat::HWND page, plat::UINT message, plat::WPARAM wParam,
                                   plat::LPARAM lParam);
plat::INT_PTR CenterPointDialog(plat::HWND dialog, plat::UINT message, plat::WPARAM wParam,
                                plat::LPARAM lParam);

// The templates (registered by EnterScatterDialog).
const plat::DialogTemplate* ScatterMainTemplate();
void RegisterScatterPageTemplates();
// Enters the dialog into the registry unless filter 261 has one already.
void EnterScatterDialog();

// Shared by the pages: the main dialog, its context, block and state, from a page or the
// main dialog itself.
plat::HWND ScatterMainDialog(plat::HWND window);
DialogContext* ScatterContextOf(plat::HWND window);
ScatterParams* ScatterBlockOf(plat::HWND window);
ScatterDialogState* ScatterStateOf(plat::HWND window);
// A page's value changed: the block is marked modified, the preview scheduled and the preset
// buttons updated.
void MarkScatterChanged(plat::HWND page);

// The sliders of the pages, bound through the filter table's rows: the range and the value
// shown come from the field of the control's id, and a change is written back clamped.
void ShowScatterSlider(plat::HWND page, int id, const ScatterParams& block);
void ReadScatterSlider(plat::HWND page, int id, ScatterParams& block);

// Preset list and buttons of the main dialog.
void UpdatePresetButtons(plat::HWND dialog, const ScatterParams* params);
void FillPresetList(plat::HWND dialog);
int32_t StorePresetList(plat::HWND dialog);
void SelectPreset(plat::HWND dialog, ScatterParams* params);
void SavePresetAs(plat::HWND dialog, ScatterParams* params);
void DeletePreset(plat::HWND dialog, ScatterParams* params);
std::vector<std::string> PresetListNames(plat::HWND dialog);

// Page 1's shape buttons.
void ShowShapeButtons(plat::HWND page, ScatterParams* params);
int32_t ChooseShapeFile(plat::HWND page, ScatterParams* params);
void ReleaseShapeThumbnails(ScatterDialogState* state);

// The centre point dialog on the source preview image; 1 after OK.
int32_t RunCentrePointDialog(plat::HWND owner, ScatterParams* params,
                             const struct RasterImage* image);

}  // namespace tessera
