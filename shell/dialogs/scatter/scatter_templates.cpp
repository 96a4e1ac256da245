// Templates of the scatter dialog (110), its five pages (105..109), the preset name dialog
// (111) and the centre point dialog (112), in dialog units.
#include <iterator>

#include "platform/ui/controls.h"
#include "shell/dialogs/scatter/scatter_dialog.h"
#include "ui/dialog_ids.h"
#include "ui/dialog_registry.h"
#include "ui/dialog_services.h"

namespace tessera {
namespace {

using plat::DialogItemTemplate;

// Describes the scatter dialog's windows as constant tables of controls and turns them into dialog
// templates. The main window's template is handed out by ScatterMainTemplate, while
// RegisterScatterPageTemplates registers the pages and the two small dialogs under their numbers.
// The three variation pages come from one table that is instantiated with different control number
// offsets. Controls numbered -1 are fixed labels that no code addresses, and several empty texts
// are filled in while the dialog runs.
constexpr plat::DWORD kTab = plat::WS_TABSTOP;
// These radio buttons do not check themselves when clicked. The page has to move the mark, as
// PageCommand does with CheckRadioButton.
constexpr plat::DWORD kRadio = plat::BS_RADIOBUTTON | kTab;
constexpr plat::DWORD kPush = plat::BS_PUSHBUTTON | kTab;
// Owner-drawn buttons paint nothing of their own; they stay blank unless the page answers
// WM_DRAWITEM.
constexpr plat::DWORD kDraw = plat::BS_OWNERDRAW | kTab;
constexpr plat::DWORD kLabel = plat::SS_LEFT;
constexpr plat::DWORD kPageStyle = plat::WS_CHILD;
// A page has to fit inside the tab control of the main window: of its 236 by 160 units, 3 in width
// and 17 in height remain for the borders and the row of tabs.
constexpr int kPageWidth = 233;
constexpr int kPageHeight = 143;

// The combo box height of 90 includes its dropped-down list. The tab control ends at 18 + 160 =
// 178, the height given in ScatterMainTemplate, and the Delete button ends at 204 + 32 = 236, its
// width.
const DialogItemTemplate kMainItems[] = {
    {"STATIC", -1, "Preset", 0, 3, 24, 10, kLabel},
    {"COMBOBOX", kIdPresetList, "", 26, 0, 96, 90, plat::CBS_DROPDOWNLIST | kTab},
    {"BUTTON", kIdPresetSave, "Save", 126, 0, 34, 14, kPush},
    {"BUTTON", kIdPresetSaveAs, "Save as...", 162, 0, 40, 14, kPush},
    {"BUTTON", kIdPresetDelete, "Delete", 204, 0, 32, 14, kPush},
    {plat::WC_TABCONTROL, kIdScatterTabs, "", 0, 18, 236, 160, kTab},
};

// The owner-drawn buttons 357 to 363 must keep consecutive numbers in this order, because the page
// treats them as a range and uses the distance from the first as thumbnail index: 363 - 357 = 6 is
// the custom shape's slot. They also need one common size, since thumbnails are measured on the
// first. They stand 32 units apart, so the last ends at 196 + 28 = 224, within the page width of
// 233. Their texts are set to file names at run time.
const DialogItemTemplate kPlacingItems[] = {
    {"BUTTON", kScatterModeRandomOrder, "Random depth", 4, 4, 80, 10, kRadio},
    {"BUTTON", kScatterModeInOrder, "Later on top", 4, 16, 80, 10, kRadio},
    {"BUTTON", kScatterModeCoverage, "Brightest wins", 4, 28, 80, 10, kRadio},
    {"STATIC", -1, "Density", 88, 5, 54, 10, kLabel},
    {kSliderClass, kIdDensity, "", 142, 3, 88, 12, kTab},
    {"STATIC", -1, "Jitter across", 88, 19, 54, 10, kLabel},
    {kSliderClass, kIdJitterX, "", 142, 17, 88, 12, kTab},
    {"STATIC", -1, "Jitter down", 88, 33, 54, 10, kLabel},
    {kSliderClass, kIdJitterY, "", 142, 31, 88, 12, kTab},
    {"STATIC", -1, "Seed", 4, 48, 20, 10, kLabel},
    {"EDIT", kIdSeed, "", 26, 46, 28, 12, plat::ES_RIGHT | plat::ES_AUTOHSCROLL | kTab},
    {"BUTTON", kIdNewSeed, "New", 58, 45, 28, 14, kPush},
    {"STATIC", kIdItemCount, "", 142, 48, 88, 10, kLabel},
    {"STATIC", -1, "Shape", 4, 64, 40, 10, kLabel},
    {"BUTTON", 357, "", 4, 76, 28, 28, kDraw},
    {"BUTTON", 358, "", 36, 76, 28, 28, kDraw},
    {"BUTTON", 359, "", 68, 76, 28, 28, kDraw},
    {"BUTTON", 360, "", 100, 76, 28, 28, kDraw},
    {"BUTTON", 361, "", 132, 76, 28, 28, kDraw},
    {"BUTTON", 362, "", 164, 76, 28, 28, kDraw},
    {"BUTTON", 363, "", 196, 76, 28, 28, kDraw},
    {"BUTTON", kIdChooseShape, "Shape file...", 4, 110, 56, 14, kPush},
    {"STATIC", kIdShapeName, "", 64, 112, 165, 10, kLabel},
};

// Two independent choices share this page: the item colour on the left and the background on the
// right, each with a swatch button beside the option that uses a single colour.
const DialogItemTemplate kColourItems[] = {
    {"BUTTON", kIdImageColours, "Image colours", 4, 4, 80, 10, kRadio},
    {"BUTTON", kIdFixedColour, "Fixed colour", 4, 18, 64, 10, kRadio},
    {"BUTTON", kIdItemSwatch, "", 70, 16, 24, 13, kPush},
    {"BUTTON", kIdKeepBackground, "Keep the image", 120, 4, 80, 10, kRadio},
    {"BUTTON", kIdFillBackground, "Fill background", 120, 18, 70, 10, kRadio},
    {"BUTTON", kIdBackgroundSwatch, "", 192, 16, 24, 13, kPush},
    {"STATIC", -1, "Hue varies", 4, 40, 76, 10, kLabel},
    {kSliderClass, kIdHueVariation, "", 82, 38, 146, 12, kTab},
    {"STATIC", -1, "Saturation varies", 4, 56, 76, 10, kLabel},
    {kSliderClass, kIdSaturationVariation, "", 82, 54, 146, 12, kTab},
    {"STATIC", -1, "Brightness varies", 4, 72, 76, 10, kLabel},
    {kSliderClass, kIdValueVariation, "", 82, 70, 146, 12, kTab},
};

// One variation page; offset 0, 10 or 20 for size, turn and opacity.
template <int kOffset>
struct VariationItems {
    // Each offset gives a table of its own with the same layout. The first slider is kIdFromSlider
    // on the size page, kIdFromSlider + 10 on the turn page and kIdFromSlider + 20 on the opacity
    // page, so one handler can serve all three by adding the offset. A control added here needs a
    // number that stays free after adding 10 and 20.
    static constexpr DialogItemTemplate items[] = {
        {"STATIC", -1, "Follows", 4, 4, 60, 10, kLabel},
        {"LISTBOX", kIdSourceList + kOffset, "", 4, 14, 104, 70, plat::LBS_NOTIFY | kTab},
        {"STATIC", kIdLabelA + kOffset, "", 114, 14, 114, 10, kLabel},
        {kSliderClass, kIdFromSlider + kOffset, "", 114, 24, 114, 12, kTab},
        {"STATIC", kIdLabelB + kOffset, "", 114, 42, 114, 10, kLabel},
        {kSliderClass, kIdToSlider + kOffset, "", 114, 52, 114, 12, kTab},
        {"STATIC", kIdLabelC + kOffset, "", 114, 70, 114, 10, kLabel},
        {kSliderClass, kIdRandomSlider + kOffset, "", 114, 80, 114, 12, kTab},
        {"BUTTON", kIdCentreButton + kOffset, "Centre point...", 4, 90, 70, 14, kPush},
    };
};

// The edit and the row of buttons both end at 157, which leaves a margin of 7 in the width of 164
// given at registration.
const DialogItemTemplate kNameItems[] = {
    {"STATIC", -1, "Name of the new preset", 7, 7, 150, 10, kLabel},
    {"EDIT", kIdPresetName, "", 7, 19, 150, 12, plat::ES_AUTOHSCROLL | kTab},
    {"BUTTON", kIdOk, "OK", 7, 37, 48, 14, plat::BS_DEFPUSHBUTTON | kTab},
    {"BUTTON", kIdCancel, "Cancel", 58, 37, 48, 14, kPush},
    {"BUTTON", kIdHelp, "Help", 109, 37, 48, 14, kPush},
};

// SS_NOTIFY lets the picture report mouse clicks to the dialog; a plain static control would stay
// silent.
const DialogItemTemplate kCentreItems[] = {
    {"STATIC", kIdCentrePicture, "", 7, 7, 160, 120, plat::SS_NOTIFY},
    {"STATIC", -1, "Across", 7, 133, 28, 10, kLabel},
    {"STATIC", kIdCentreXText, "", 36, 133, 40, 10, kLabel},
    {"STATIC", -1, "Down", 88, 133, 24, 10, kLabel},
    {"STATIC", kIdCentreYText, "", 114, 133, 40, 10, kLabel},
    {"BUTTON", kIdOk, "OK", 7, 147, 50, 14, plat::BS_DEFPUSHBUTTON | kTab},
    {"BUTTON", kIdCancel, "Cancel", 62, 147, 50, 14, kPush},
    {"BUTTON", kIdHelp, "Help", 117, 147, 50, 14, kPush},
};

// Taking the array by reference lets the compiler supply the number of controls, so the count
// always fits the table.
template <size_t N>
plat::DialogTemplate PageTemplate(int id, const DialogItemTemplate (&items)[N]) {
    return plat::DialogTemplate{
        id, "", 0, 0, kPageWidth, kPageHeight, kPageStyle, items, static_cast<int>(N)};
}

// For the dialogs that open as windows of their own: unlike the pages they get a caption, a system
// menu and a modal frame, and their own size.
template <size_t N>
plat::DialogTemplate SmallTemplate(int id, const char* caption, int cx, int cy,
                                   const DialogItemTemplate (&items)[N]) {
    return plat::DialogTemplate{
        id,
        caption,
        0,
        0,
        cx,
        cy,
        plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU | plat::DS_MODALFRAME,
        items,
        static_cast<int>(N)};
}

}  // namespace

// The main window is returned to the caller instead of being registered with the others. Its size,
// 236 by 178, is exactly what the rows of kMainItems take up.
const plat::DialogTemplate* ScatterMainTemplate() {
    return MakeFilterTemplate(kScatterTemplateId, "Shape scatter", kMainItems,
                              static_cast<int32_t>(std::size(kMainItems)), 236, 178);
}

void RegisterScatterPageTemplates() {
    // Static, because registration receives the address of each element, which has to stay valid
    // after this function returns. The position in kScatterPageTemplates decides the page:
    // placing, colour, size, turn, opacity.
    static const plat::DialogTemplate templates[] = {
        PageTemplate(kScatterPageTemplates[0], kPlacingItems),
        PageTemplate(kScatterPageTemplates[1], kColourItems),
        PageTemplate(kScatterPageTemplates[2], VariationItems<0>::items),
        PageTemplate(kScatterPageTemplates[3], VariationItems<10>::items),
        PageTemplate(kScatterPageTemplates[4], VariationItems<20>::items),
        SmallTemplate(kPresetNameTemplateId, "Save preset as", 164, 58, kNameItems),
        SmallTemplate(kCentreTemplateId, "Centre point", 174, 168, kCentreItems),
    };
    for (const plat::DialogTemplate& t : templates) plat::RegisterDialogTemplate(&t);
}

}  // namespace tessera
