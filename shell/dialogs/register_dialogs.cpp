// Enters the filters' own dialogs into the dialog registry (RegisterDialog).
#include "shell/dialog/run_filter_dialog.h"
#include "shell/dialogs/band/band_dialog.h"
#include "shell/dialogs/corners/corner_dialog.h"
#include "shell/dialogs/curves/curves_dialog.h"
#include "shell/dialogs/curves/displacement_dialog.h"
#include "shell/dialogs/flare/flare_dialog.h"
#include "shell/dialogs/kernel/kernel_dialog.h"
#include "shell/dialogs/levels/levels_dialog.h"
#include "shell/dialogs/lighting/lighting_dialog.h"
#include "shell/dialogs/mesh/mesh_dialog.h"
#include "shell/dialogs/pattern_fill/pattern_fill_dialog.h"
#include "shell/dialogs/pictures/picture_dialogs.h"
#include "shell/dialogs/rotate/rotate_dialog.h"
#include "shell/dialogs/scatter/scatter_dialog.h"
#include "shell/dialogs/selective_hue/selective_hue_dialog.h"
#include "shell/dialogs/slider_dialog.h"
#include "shell/dialogs/slider_dialog_procedures.h"
#include "shell/dialogs/slider_dialog_templates.h"
#include "shell/dialogs/steps/step_dialogs.h"
#include "ui/dialog_registry.h"

namespace tessera {

// Enters the slider sheets without looking for earlier entries, unlike RegisterFilterDialogs. When
// withClosingDialogs is false, the sheets marked NoPreviewBehaviour::kClose are left out.
void RegisterSliderDialogs(bool withClosingDialogs) {
    for (const SliderDialogRow& sheet : SliderDialogRows()) {
        if (!withClosingDialogs && sheet.withoutPreview == NoPreviewBehaviour::kClose) continue;
        RegisterDialog(sheet.filterId, sheet.templateId, SliderDialogProcedure(sheet.filterId),
                       MakeSliderDialogTemplate(sheet));
    }
}

// A filter whose dialog was entered before (by another module, or a test) keeps it.
void RegisterFilterDialogs() {
    for (const SliderDialogRow& sheet : SliderDialogRows()) {
        // Sheets already entered, for instance by RegisterSliderDialogs, are passed over here,
        // while the closing ones it left out are still added. This loop does not look at
        // withoutPreview.
        if (FindFilterDialog(sheet.filterId) != nullptr) continue;
        RegisterDialog(sheet.filterId, sheet.templateId, SliderDialogProcedure(sheet.filterId),
                       MakeSliderDialogTemplate(sheet));
    }
    // The dialogs with procedures of their own follow the slider sheets, and the order matters if
    // a filter ever has both. RegisterTextureDialog and RegisterRotateDialog, for example, return
    // as soon as their filter has an entry, so a slider sheet with the same filter id would win
    // over them.
    EnterKernelDialog();
    EnterBandDialog();
    RegisterTextureDialog();
    RegisterImageMapDialog();
    RegisterColourVariationsDialog();
    RegisterToneVariationsDialog();
    EnterScatterDialog();
    RegisterCurvesDialog();
    RegisterDisplacementDialog();
    RegisterSelectiveHueDialog();
    RegisterPatternFillDialog();
    RegisterLevelsDialogs();
    RegisterLensFlareDialog();
    RegisterLightingDialog();
    RegisterRotateDialog();
    RegisterCornerDistortDialog();
    RegisterMeshWarpDialog();
    RegisterStepDialogs();
}

}  // namespace tessera
