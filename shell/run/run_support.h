// The run's record helpers live below the engines that share them; this name stays for the
// shell's code that includes it from here.
#pragma once

#include "filters/run_support.h"
