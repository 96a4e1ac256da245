// String tables and bitmap resources.
#include "platform/ui/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gfx/gdi_internal.h"
#include "platform/gfx/surface.h"

namespace tessera::plat {
namespace {

// Keeps two registries, string tables in order of registration and bitmaps by id, and answers text
// and picture lookups from them. Both store the caller's pointers, not copies of the data. Each
// registry is a static inside a function, created on first use, so code that registers during
// static initialisation does not depend on the order of source files.
std::vector<std::pair<const StringResource*, int>>& Tables() {
    static std::vector<std::pair<const StringResource*, int>> tables;
    return tables;
}

std::map<int, const BitmapResource*>& Bitmaps() {
    static std::map<int, const BitmapResource*> bitmaps;
    return bitmaps;
}

}  // namespace

bool RegisterStringTable(const StringResource* entries, int count) {
    if (entries == nullptr || count < 0) return false;
    Tables().emplace_back(entries, count);
    return true;
}

// Drops each registration of this pointer, so a table registered twice is gone after one call.
void UnregisterStringTable(const StringResource* entries) {
    auto& t = Tables();
    t.erase(
        std::remove_if(t.begin(), t.end(), [entries](const auto& e) { return e.first == entries; }),
        t.end());
}

int LoadString(HINSTANCE, UINT id, char* buffer, int size) {
    const auto& tables = Tables();
    for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
        for (int i = 0; i < table->second; ++i) {
            const StringResource& entry = table->first[i];
            // An entry with null text is passed over, so an earlier table can still supply the id.
            if (entry.id != id || entry.text == nullptr) continue;
            const int length = static_cast<int>(std::strlen(entry.text));
            if (size <= 0 || buffer == nullptr) return length;
            // Leaves room for the terminator: "Hello" with size 4 copies "Hel" and returns 3.
            const int n = std::min(length, size - 1);
            std::memcpy(buffer, entry.text, static_cast<size_t>(n));
            buffer[n] = '\0';
            return n;
        }
    }
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
}

bool RegisterBitmapResource(const BitmapResource* bitmap) {
    if (bitmap == nullptr || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->pixels == nullptr || bitmap->width > kMaxSurfaceSide ||
        bitmap->height > kMaxSurfaceSide) {
        return false;
    }
    // A second bitmap with the same id replaces the first.
    Bitmaps()[bitmap->id] = bitmap;
    return true;
}

void UnregisterBitmapResource(int id) {
    Bitmaps().erase(id);
}

HBITMAP LoadBitmap(HINSTANCE, int id) {
    auto it = Bitmaps().find(id);
    if (it == Bitmaps().end()) return nullptr;
    const BitmapResource& r = *it->second;
    HBITMAP bitmap =
        CreateBitmap(r.width, r.height, 1, static_cast<UINT>(GetDisplayDepth()), nullptr);
    GdiObject* object = LookupObject(bitmap, GdiKind::Bitmap);
    if (object == nullptr) return nullptr;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            // Source rows are packed without padding, so pixel (x, y) is at y * width + x.
            StoreSurfacePixel(&object->surface, x, y,
                              r.pixels[static_cast<size_t>(y) * static_cast<size_t>(r.width) +
                                       static_cast<size_t>(x)]);
        }
    }
    return bitmap;
}

}  // namespace tessera::plat
