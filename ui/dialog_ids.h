// Control ids, messages, timer and texts shared by every filter dialog.
#pragma once

#include <cstdint>

namespace tessera {

// Controls of the frame present in every filter dialog template.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdHelp = 9;
inline constexpr int kIdAutoPreview = 190;
inline constexpr int kIdModeActual = 191;  // preview mode 1: actual pixels
inline constexpr int kIdModeFit = 192;     // preview mode 2: the whole image fitted
inline constexpr int kIdSourcePreview = 193;
inline constexpr int kIdResultPreview = 194;
inline constexpr int kIdRefresh = 195;
inline constexpr int kIdReset = 196;
inline constexpr int kIdHostMenu = 197;
inline constexpr int kIdAbout = 198;
inline constexpr int kIdModeHalf = 199;  // preview mode 3: half size

// The private message a value control posts to schedule a refresh, and the refresh timer.
inline constexpr uint32_t kScheduleRefreshMessage = 1924;
inline constexpr uintptr_t kRefreshTimerId = 2900;
inline constexpr uint32_t kRefreshDelayMs = 1000;

// Notification of source preview 193 when its shown part changes; of a number field when
// it has a new value.
inline constexpr int kPreviewAreaChanged = 1;
inline constexpr int kNumberFieldChanged = 15;

// Button bitmaps.
inline constexpr int kBitmapModeActual = 21;
inline constexpr int kBitmapModeFit = 22;
inline constexpr int kBitmapAutoPreview = 23;
inline constexpr int kBitmapModeHalf = 24;
inline constexpr int kBitmapAbout = 25;
// The host menu's picture has a number of its own: 50 to 57 are the eight directions.
inline constexpr int kBitmapHostMenu = 59;

// Texts of the string table used by the frame.
inline constexpr int kTextCaption = 1003;  // caption of the frame's messages
inline constexpr int kTextPreviewFailed = 1004;
inline constexpr int kTextNoPreview = 1005;
inline constexpr int kTextDataFolder = 1009;    // filter 237's data folder
inline constexpr int kTextCurveFolder = 1040;   // filter 256's data folder
inline constexpr int kTextKernelFolder = 1105;  // filter 224's data folder
inline constexpr int kTextHelpFile = 1120;
inline constexpr int kTextColourContext = 1300;
inline constexpr int kStartupErrorBase = 5000;
inline constexpr int kTextNoColourContext = 175;

}  // namespace tessera
