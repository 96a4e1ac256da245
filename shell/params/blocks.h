// The kept parameter blocks live at the bottom of the stack, beside the filter table that
// describes their fields; this name stays for the code that includes it from here.
#pragma once

#include "filters/blocks.h"
