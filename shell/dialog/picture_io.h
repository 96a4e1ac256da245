// The picture file reads and writes belong to the pictures; this name stays for the dialogs'
// code that includes it from here.
#pragma once

#include "shell/pictures/picture_io.h"
