// Enters the filters' own dialogs into the dialog registry (RegisterDialog).
#include "shell/dialog/run_filter_dialog.h"
#include "ui/dialog_registry.h"

namespace tessera {

// The slider dialogs are entered once the frame's services they run on are in place.
void RegisterFilterDialogs() {}

}  // namespace tessera
