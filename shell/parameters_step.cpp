#include "platform/memory.h"
#include "shell/dialog/run_filter_dialog.h"
#include "shell/params/defaults.h"
#include "shell/params/derived_values.h"
#include "shell/params/params_access.h"
#include "shell/params/validate.h"
#include "shell/protocol/protocol.h"
#include "shell/run/filter_instance.h"

namespace tessera {

int32_t HandleParametersSelector(HostFilterRecord* record, intptr_t* instanceWord,
                                 int32_t filterId) {
    // An instance left by an earlier parameters step that was never finished is released
    // rather than lost.
    ReleaseInstance(InstanceOf(instanceWord));
    auto* instance = AllocRecord<FilterInstance>();
    *instanceWord = reinterpret_cast<intptr_t>(instance);
    if (instance == nullptr) return kResultFailed;

    // A block of this filter is kept; a block of another filter, of a kind this filter does
    // not use or of the wrong size is replaced by a new block with defaults.
    if (!HasUsableBlock(record, filterId)) {
        if (CreateParams(record, instance, filterId) == 0) {
            ReleaseInstance(instance);
            *instanceWord = 0;
            return kResultFailed;
        }
    } else {
        ClampBlockValues(record);
    }
    DeriveBeforeDialog(record);
    PrepareInstance(record, instance, filterId);
    const int32_t result = RunFilterDialog(record, instance);
    // The start step tells from this copy whether the host changed a value after the dialog.
    if (result == kResultOk) KeepDialogBlock(record, instance);
    if (result != kResultOk) {
        // No finish step follows a failed parameters step.
        ReleaseInstance(instance);
        *instanceWord = 0;
    }
    return result;
}

}  // namespace tessera
