// The dialog templates of the slider filters, laid out from their rows.
#pragma once

#include "platform/ui/dialog.h"
#include "shell/dialogs/slider_dialog.h"

namespace tessera {

// The complete template of a row's dialog: its own controls with the frame's around them.
// Valid until the frame's templates are dropped (UnregisterAllDialogs).
const plat::DialogTemplate* MakeSliderDialogTemplate(const SliderDialogRow& sheet);

}  // namespace tessera
