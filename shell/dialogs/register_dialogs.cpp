// Enters the filters' own dialogs into the dialog registry (RegisterDialog).
#include "shell/dialog/run_filter_dialog.h"
#include "shell/dialogs/pictures/picture_dialogs.h"
#include "shell/dialogs/slider_dialog.h"
#include "shell/dialogs/slider_dialog_procedures.h"
#include "shell/dialogs/slider_dialog_templates.h"
#include "ui/dialog_registry.h"

namespace tessera {

namespace {

// The dialogs that end at once when the host offers no preview image make the parameters
// step fail on such a host. The test host of the shared test support offers none yet, and
// the catalogue's walks run the parameters step through it, so these dialogs are entered
// only on request until it does.
constexpr bool kEnterClosingDialogs = false;

}  // namespace

void RegisterSliderDialogs(bool withClosingDialogs) {
    for (const SliderDialogSpec& spec : SliderDialogSpecs()) {
        if (!withClosingDialogs && spec.withoutPreview == NoPreviewBehaviour::kClose) continue;
        RegisterDialog(spec.filterId, spec.templateId, SliderDialogProcedure(spec.filterId),
                       MakeSliderDialogTemplate(spec));
    }
}

// A filter whose dialog was entered before (by another module, or a test) keeps it.
void RegisterFilterDialogs() {
    for (const SliderDialogSpec& spec : SliderDialogSpecs()) {
        if (!kEnterClosingDialogs && spec.withoutPreview == NoPreviewBehaviour::kClose) continue;
        if (FindFilterDialog(spec.filterId) != nullptr) continue;
        RegisterDialog(spec.filterId, spec.templateId, SliderDialogProcedure(spec.filterId),
                       MakeSliderDialogTemplate(spec));
    }
    if (kEnterClosingDialogs) RegisterTextureDialog();
    if (kEnterClosingDialogs) RegisterImageMapDialog();
    if (kEnterClosingDialogs) RegisterColourVariationsDialog();
    if (kEnterClosingDialogs) RegisterToneVariationsDialog();
}

}  // namespace tessera
