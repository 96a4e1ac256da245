// The per-run record lives below the engines that share it; this name stays for the shell's
// code that includes it from here.
#pragma once

#include "filters/filter_instance_record.h"
