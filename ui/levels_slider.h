// The levels slider (window class "TesseraLevels"): a strip with three handles for the
// black, mid and white levels (0..255) of the levels block of the dialog it sits in. It keeps
// no levels of its own: it reads and writes the block through the DialogContext the dialog
// stores in its window data (SetLevelsSliderContext), writes each changed level into number
// fields 105 (black), 106 (mid) and 107 (white), and posts message 1924 to the dialog.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera {

struct DialogContext;

inline constexpr const char* kLevelsSliderClass = "TesseraLevels";
inline constexpr int kIdBlackField = 105;
inline constexpr int kIdMidField = 106;
inline constexpr int kIdWhiteField = 107;

// 1 on success (also when the class is there already), 0 on failure.
int32_t RegisterLevelsSlider(plat::HINSTANCE module);
void UnregisterLevelsSlider(plat::HINSTANCE module);
void SetLevelsSliderContext(plat::HWND slider, DialogContext* context);

// Geometry of a client width w: the track length, the x of a level and the level of an x.
int32_t LevelsTrackLength(int32_t width);
int32_t LevelsHandleX(int32_t width, int32_t level);
int32_t LevelsAtX(int32_t width, int32_t x);

// The handle (0 black, 1 mid, 2 white) that a press at level e takes.
int32_t ChooseLevelsHandle(int32_t black, int32_t mid, int32_t white, int32_t e);
// Moves handle to level e, pushing the others as the slider does.
void MoveLevelsHandle(int32_t handle, int32_t e, int32_t* black, int32_t* mid, int32_t* white);

// Draws one handle with its hot spot at x (transparently, through its masks).
void DrawLevelsHandle(plat::HDC dc, int32_t x, int32_t y);
void FreeLevelsHandleBitmap();

}  // namespace tessera
