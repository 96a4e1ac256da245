// Enters the filters' own dialogs into the dialog registry (RegisterDialog).
#include "shell/dialog/run_filter_dialog.h"
#include "shell/dialogs/slider_dialog.h"
#include "shell/dialogs/slider_dialog_procedures.h"
#include "shell/dialogs/slider_dialog_templates.h"
#include "ui/dialog_registry.h"

namespace tessera {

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
        if (FindFilterDialog(spec.filterId) != nullptr) continue;
        RegisterDialog(spec.filterId, spec.templateId, SliderDialogProcedure(spec.filterId),
                       MakeSliderDialogTemplate(spec));
    }
}

}  // namespace tessera
