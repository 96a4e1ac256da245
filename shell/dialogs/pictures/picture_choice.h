// Choosing the picture of the texture overlay and image-map dialogs: the open dialog
// started from the remembered path, the default picture of a data folder, and the picture's
// file title in a control.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct PictureRequest;

// The open dialog over picture files, starting at the path remembered for filterId (267 or
// 270). 1 when a file was chosen: its path (at most 259 characters) is then in outPath
// (260 characters). 0 when the reader cannot be set up, the user cancelled or the chosen
// path does not fit; outPath is then unchanged.
int32_t ChooseFilterPicture(char* outPath, plat::HWND owner, int32_t filterId,
                            PictureRequest* request);

// The first file matching program directory + folder + pattern, as program directory +
// folder + its name, into outPath (260 characters). 1 when one was found and fits.
int32_t FindDefaultPicture(const char* folder, const char* pattern, char* outPath);

// Sets the file title of path (the part after its last '/') as the control's text.
void ShowFileTitle(const char* path, plat::HWND dialog, int controlId);

}  // namespace tessera
