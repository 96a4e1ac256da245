#include "shell/dialog/run_filter_dialog.h"

#include "shell/params/params_access.h"
#include "shell/params/step_lists.h"

namespace tessera {

// Without a window system the dialog accepts the block as it stands, as if OK were pressed
// at once. The step-sequence filters still pass through their editing form and back, so
// that a fresh block becomes the flattened block their runs read.
int32_t RunFilterDialog(HostFilterRecord* record, FilterInstance* instance) {
    static const bool registered = (RegisterFilterDialogs(), true);
    (void)registered;
    const FilterParams* block = LockParams(record);
    if (block == nullptr) return 1;
    const int32_t filterId = block->filterId;
    if (filterId >= 216 && filterId <= 218) {
        if (RestoreStepLists(record, instance, filterId) == 0) return 1;
        if (FlattenStepLists(record, instance, filterId) == 0) return 1;
    }
    UnlockParams(record);
    return 0;
}

}  // namespace tessera
