/*
 * Runs each symmetry kind's own effect over a drawn motif, shrinks the repeated result to a small
 * picture and registers it as a bitmap resource. RegisterKindBitmaps drives this: for each kind it
 * fills the bitmap with the face colour, has DrawKindPattern write the picture square, then frames
 * it. The pixels and resource records share one static store, filled on the first call and reused
 * afterwards. KindBitmapId and KindName are plain lookups that need no earlier call.
 */
#include "shell/dialogs/pattern_fill/kind_pictures.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "patternfill/kinds/symmetry_effect.h"
#include "patternfill/pattern_setup.h"
#include "platform/ui/resources.h"

namespace tessera {
namespace {

constexpr int kFirstKindBitmap = 3101;
constexpr int kKindCount = 17;

// Entry 0 is a filler so that a kind indexes its own name directly.
constexpr const char* kKindNames[] = {"",       "1 p1",  "2 cm",    "3 pm",    "4 p2",   "5 pg",
                                      "6 pgg",  "7 pmm", "8 p4",    "9 p4g",   "10 p4m", "11 cmm",
                                      "12 pmg", "13 p3", "14 p3m1", "15 p31m", "16 p6",  "17 p6m"};

// The motif: a pale ground with a blue hook and a red dot on a patch of kPatch pixels, so
// that every mirror and turn of the kind shows. The pattern is made kScale times the
// picture's size and averaged down.
constexpr int kScale = 3;
constexpr int kCanvas = kKindPictureSide * kScale;
constexpr int kPatch = 18;
// (96 - 18) / 2 = 39, so the patch covers canvas pixels 39 to 56 in both directions.
constexpr int kPatchAt = (kCanvas - kPatch) / 2;
constexpr int kBytes = 3;  // blue, green, red

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kGround{236, 230, 204};
constexpr Rgb kHook{36, 64, 156};
constexpr Rgb kDot{204, 44, 40};
constexpr uint32_t kFace = 0xC0C0C0;
constexpr uint32_t kFrame = 0x606060;

// Takes canvas coordinates; anything outside the patch falls through to the ground colour. The
// hook and dot keep at least two pixels of ground inside the patch edge.
Rgb MotifAt(int x, int y) {
    const int u = x - kPatchAt;
    const int v = y - kPatchAt;
    if (u >= 2 && u <= 5 && v >= 2 && v <= 15) return kHook;
    if (u >= 6 && u <= 13 && v >= 12 && v <= 15) return kHook;
    if (u >= 8 && u <= 11 && v >= 6 && v <= 9) return kDot;
    return kGround;
}

// Remainder in 0 .. b - 1 for positive b, also for negative a: Mod(-1, 5) is 4, where % alone
// gives -1 and would index before the tile.
int Mod(int64_t a, int b) {
    const int64_t m = a % b;
    return static_cast<int>(m < 0 ? m + b : m);
}
// Rounds towards minus infinity for positive b, to match Mod: FloorDiv(-1, 5) is -1 and
// FloorDiv(-6, 5) is -2. Plain division would give the tile rows on both sides of the origin the
// same number 0.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

void Fill(uint32_t* pixels, uint32_t colour) {
    std::fill(pixels, pixels + kKindBitmapWidth * kKindBitmapHeight, colour);
}

// The kind's pattern over the canvas, averaged down into the picture square of pixels;
// false when the kind cannot build its tile.
bool DrawKindPattern(int32_t kind, uint32_t* pixels) {
    SymmetryEffect* effect = NewSymmetryEffect(kind);
    if (effect == nullptr) return false;
    std::vector<uint8_t> canvas(static_cast<size_t>(kCanvas) * kCanvas * kBytes);
    for (int y = 0; y < kCanvas; ++y) {
        for (int x = 0; x < kCanvas; ++x) {
            const Rgb c = MotifAt(x, y);
            uint8_t* p = &canvas[(static_cast<size_t>(y) * kCanvas + x) * kBytes];
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
    }
    effect->SetCanvasSize(kCanvas, kCanvas);
    PatchRect r{kPatchAt, kPatchAt, kPatchAt + kPatch, kPatchAt + kPatch, kind == 1 ? -0.3 : 0.0};
    effect->ClampSourceRect(&r);
    effect->SetPatchRect(r);
    ComputePatternGeometry(effect, 0);
    const int tw = effect->tileWidth;
    const int th = effect->tileHeight;
    ShortRect outer;
    effect->GetOuterRect(&outer);
    // Checked before the canvas is read or the tile allocated. Right and bottom must stay below
    // kCanvas because low is counted from outer.bottom itself, and the size limit bounds the
    // allocation.
    const bool inside = outer.left >= 0 && outer.top >= 0 && outer.right < kCanvas &&
                        outer.bottom < kCanvas && tw > 0 && th > 0 && tw <= 4096 && th <= 4096;
    std::vector<uint8_t> tile;
    if (inside) {
        tile.assign(static_cast<size_t>(tw) * th * kBytes, 0);
        // Tile space rows grow upward: the cell's first pixel is on the area's lowest row.
        const ptrdiff_t canvasRow = static_cast<ptrdiff_t>(kCanvas) * kBytes;
        const int left = outer.left + effect->mergedMargins.left;
        const int low = outer.bottom - effect->mergedMargins.bottom;
        // Both pointers start on a bottom row and both row steps are negative, so building upward
        // still leaves the tile with its top row first in memory.
        const uint8_t* cell = &canvas[static_cast<size_t>(low) * canvasRow + left * kBytes];
        const ptrdiff_t tileRow = static_cast<ptrdiff_t>(tw) * kBytes;
        uint8_t* lastRow = &tile[static_cast<size_t>(th - 1) * tileRow];
        effect->BuildTile(cell, -canvasRow, kBytes, kProgressNone, lastRow, -tileRow, kBytes);
    }
    // Copied out before the effect is deleted; the deletion comes ahead of the failure return so
    // that both paths release it.
    const int originX = effect->originX;
    // Canvas row of a tile's top: the tile's last row then falls on row effect->originY +
    // cellHeight - 1.
    const int originY = effect->originY + effect->cellHeight - th;
    const int shift = effect->rowShift;
    delete effect;
    if (!inside) return false;
    // The tile stored top row first; each row of tiles lies shift pixels right of the one
    // below it.
    std::vector<int> sum(static_cast<size_t>(kKindPictureSide) * kKindPictureSide * 3, 0);
    for (int y = 0; y < kCanvas; ++y) {
        const int d = y - originY;
        const int row = Mod(d, th);
        // Tile column under canvas x = 0. With tw = 10 and shift = 3, the pixel at originX shows
        // column 0 in tile row 0 and column 3 in the tile row below.
        const int column =
            Mod(-static_cast<int64_t>(originX) + int64_t{shift} * FloorDiv(d, th), tw);
        for (int x = 0; x < kCanvas; ++x) {
            const uint8_t* p =
                &tile[(static_cast<size_t>(row) * tw + Mod(column + x, tw)) * kBytes];
            int* s = &sum[(static_cast<size_t>(y / kScale) * kKindPictureSide + x / kScale) * 3];
            s[0] += p[2];
            s[1] += p[1];
            s[2] += p[0];
        }
    }
    constexpr int kCount = kScale * kScale;
    for (int y = 0; y < kKindPictureSide; ++y) {
        for (int x = 0; x < kKindPictureSide; ++x) {
            const int* s = &sum[(static_cast<size_t>(y) * kKindPictureSide + x) * 3];
            // Adding half the count rounds to nearest: a sum of 1004 over 9 samples gives 1008 / 9
            // = 112, not 111. The sums are held red first, although the canvas bytes are blue
            // first.
            const uint32_t rgb = static_cast<uint32_t>((s[0] + kCount / 2) / kCount) << 16 |
                                 static_cast<uint32_t>((s[1] + kCount / 2) / kCount) << 8 |
                                 static_cast<uint32_t>((s[2] + kCount / 2) / kCount);
            pixels[(kKindPictureTop + y) * kKindBitmapWidth + kKindPictureLeft + x] = rgb;
        }
    }
    return true;
}

// The frame lies one pixel outside the picture square, on columns 2 and 35 and rows 3 and 36, so
// it covers none of the pattern.
void DrawPictureFrame(uint32_t* pixels) {
    const int l = kKindPictureLeft - 1;
    const int t = kKindPictureTop - 1;
    const int r = kKindPictureLeft + kKindPictureSide;
    const int b = kKindPictureTop + kKindPictureSide;
    for (int x = l; x <= r; ++x) {
        pixels[t * kKindBitmapWidth + x] = kFrame;
        pixels[b * kKindBitmapWidth + x] = kFrame;
    }
    for (int y = t; y <= b; ++y) {
        pixels[y * kKindBitmapWidth + l] = kFrame;
        pixels[y * kKindBitmapWidth + r] = kFrame;
    }
}

// Each resource points into pixels, so the struct must stay where it was filled; a copy would
// still point at the first one's arrays.
struct KindBitmaps {
    std::array<std::array<uint32_t, kKindBitmapWidth * kKindBitmapHeight>, kKindCount> pixels{};
    std::array<plat::BitmapResource, kKindCount> resources{};
};

}  // namespace

int KindBitmapId(int32_t kind) {
    return kind >= 1 && kind <= kKindCount ? kFirstKindBitmap + kind - 1 : 0;
}

const char* KindName(int32_t kind) {
    return kind >= 1 && kind <= kKindCount ? kKindNames[kind] : "";
}

bool RegisterKindBitmaps() {
    static KindBitmaps bitmaps;
    static bool made = false;
    if (!made) {
        made = true;
        for (int32_t kind = 1; kind <= kKindCount; ++kind) {
            uint32_t* pixels = bitmaps.pixels[kind - 1].data();
            Fill(pixels, kFace);
            // A kind that cannot build its tile shows the plain ground.
            if (!DrawKindPattern(kind, pixels)) {
                for (int y = 0; y < kKindPictureSide; ++y) {
                    std::fill_n(
                        pixels + (kKindPictureTop + y) * kKindBitmapWidth + kKindPictureLeft,
                        kKindPictureSide,
                        uint32_t{kGround.r} << 16 | uint32_t{kGround.g} << 8 | kGround.b);
                }
            }
            // Drawn for fallback pictures too. DrawKindPattern writes no pixel before it fails, so
            // the surroundings keep the face colour.
            DrawPictureFrame(pixels);
            bitmaps.resources[kind - 1] = plat::BitmapResource{KindBitmapId(kind), kKindBitmapWidth,
                                                               kKindBitmapHeight, pixels};
        }
    }
    bool all = true;
    for (const plat::BitmapResource& resource : bitmaps.resources) {
        // The call stands before && so that one failed registration does not skip the rest. This
        // loop runs on every call, not just the first.
        all = plat::RegisterBitmapResource(&resource) && all;
    }
    return all;
}

}  // namespace tessera
