// The library's colour context, opened from its file at start-up, and the view through
// which the previews are shown. The host's display settings are copied into both when a
// dialog starts (QueryHostViewBlock).
#pragma once

#include <cstdint>

namespace tessera {

struct ColorTable;

// Display settings of a view.
struct DisplaySettings {
    ColorTable* displayTable;  // owned; null for direct colour
    int32_t tableWord;
    int32_t colorMapping;
    int32_t option1;
    int32_t option2;
    uint32_t background;  // 0x00BBGGRR
};

struct ColorSetup {
    int32_t value;
    int32_t gamma100;  // display gamma x 100
    int32_t renderingIntent;
};

struct ColorContext {
    int32_t kind;
    int32_t value;
    ColorSetup setup;
    DisplaySettings view;
};

// Opens the context from the file at path (kind 5); null when the file is missing or not a
// colour context file.
ColorContext* OpenColorContext(const char* path, int32_t reserved, int32_t kind);
void CloseColorContext(ColorContext* context);

int32_t ColorContextGetValue(const ColorContext* context);
void ColorContextSetValue(ColorContext* context, int32_t value);
int32_t ColorSetupGetValue(const ColorSetup* setup);
void ColorSetupSetValue(ColorSetup* setup, int32_t value);
void CopyColorSetup(ColorSetup* to, const ColorSetup* from);
// Replaces the view's display settings by a copy of another view's.
void CopyViewSettings(DisplaySettings* to, const DisplaySettings* from);

// The file name of the colour context next to the library.
inline constexpr const char* kColourContextFile = "tessera-colour.ctx";

}  // namespace tessera
