// Enters the filters' own dialogs into the dialog registry (RegisterDialog).
#include "shell/dialog/run_filter_dialog.h"
#include "ui/dialog_registry.h"

namespace tessera {

void RegisterFilterDialogs() {}

}  // namespace tessera
