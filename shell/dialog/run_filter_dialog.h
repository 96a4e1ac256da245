// The dialog runner of the parameters step: it picks the filter's dialog template and
// procedure, builds the dialog's context with the host's preview and menu, and runs the
// modal dialog over the parameter block.
#pragma once

#include <cstdint>

#include "tessera/host_api.h"

namespace tessera {

struct FilterInstance;

// Runs the filter's parameter dialog over the block; 0 after OK, 1 otherwise (also for a
// filter id without a dialog). A filter whose dialog is not registered shows the frame's
// own controls only.
int32_t RunFilterDialog(HostFilterRecord* record, FilterInstance* instance);

// Enters the filters' own dialogs (shell/dialogs/register_dialogs.cpp); run once, before
// the first dialog.
void RegisterFilterDialogs();

}  // namespace tessera
