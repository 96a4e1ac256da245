// The fields of every filter's block are part of the filter table at the bottom of the stack;
// this name stays for the shell's code that includes it from here.
#pragma once

#include "filters/filter_table.h"
