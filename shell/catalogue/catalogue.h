// The filter catalogue is the filter table at the bottom of the stack; this name stays for the
// shell's code that includes it from here.
#pragma once

#include "filters/filter_table.h"
