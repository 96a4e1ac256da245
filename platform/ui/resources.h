// Resources compiled into the program: string tables and bitmaps, registered by the code
// that owns them (the library registers its texts and button pictures at start-up) and
// looked up by id with the calls the library uses. Dialog templates are registered the
// same way (dialog.h).
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

namespace tessera::plat {

struct StringResource {
    UINT id = 0;
    const char* text = "";
};

// The table must outlive its registration; a later table wins for an id both hold.
bool RegisterStringTable(const StringResource* entries, int count);
void UnregisterStringTable(const StringResource* entries);
// Copies the text (cut to size - 1 characters) and returns its length; 0 when there is no
// such text. With size 0 nothing is copied and the full length is returned.
int LoadString(HINSTANCE instance, UINT id, char* buffer, int size);

// A bitmap resource: top row first, 0x00RRGGBB pixels; the pixels must outlive it.
struct BitmapResource {
    int id = 0;
    int width = 0;
    int height = 0;
    const uint32_t* pixels = nullptr;
};
bool RegisterBitmapResource(const BitmapResource* bitmap);
void UnregisterBitmapResource(int id);
// A new bitmap object (display depth) holding the picture; null for an unknown id. The
// caller deletes it with DeleteObject.
HBITMAP LoadBitmap(HINSTANCE instance, int id);

}  // namespace tessera::plat
