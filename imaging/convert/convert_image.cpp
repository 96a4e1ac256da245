// ConvertImage: the choice of conversion for each pair of modes, the reductions into 1-bit
// and indexed images, the two-step conversions and the plain copy.
#include "imaging/convert/convert_image.h"

#include <cstring>

#include "imaging/color_sample_source.h"
#include "imaging/convert/color_map.h"
#include "imaging/convert/index_rows.h"
#include "imaging/convert/pixel_rows.h"
#include "imaging/convert/reduce_rows.h"
#include "imaging/convert/row_progress.h"
#include "platform/memory.h"

namespace tessera {
namespace {

// With no paint state the reductions ask for the 4 x 4 ordered dither, not for the nearest colour.
constexpr int32_t kDefaultMethod = 3;

int32_t MethodOf(const PaintState* paintState) {
    return paintState != nullptr ? paintState->reductionMethod : kDefaultMethod;
}

// Bit offset of pixel x inside its byte, passed to the row converters beside the byte address. At
// 1 bit per pixel x = 13 gives 5, at 4 bits x = 3 gives 12 % 8 = 4, and depths of 8, 24 or 32 give
// 0. The product is taken in 64 bits so that a large x cannot overflow; x must not be negative, or
// the remainder would be too.
int32_t BitPhase(const RasterImage* image, int32_t x) {
    return static_cast<int32_t>((static_cast<int64_t>(x) * image->bitsPerPixel) % 8);
}

// The direct converters: exact colour rules through blue, green, red.
int32_t ConvertRgbTo32(PaintState* ps, RasterImage* d, int32_t dx, int32_t dy, const RasterImage* s,
                       int32_t sx, int32_t sy, int32_t w, int32_t h) {
    return ConvertThroughBgr(ps, d, dx, dy, s, sx, sy, w, h);
}
// These names are all the same function. It receives both images, so the name chosen at a call
// only tells the reader which pair is meant, and a change to ConvertRgbTo32 changes every one of
// them.
constexpr auto Convert32ToRgb = ConvertRgbTo32;
constexpr auto Convert32ToGray = ConvertRgbTo32;
constexpr auto ConvertGrayTo32 = ConvertRgbTo32;
constexpr auto ConvertBitsTo32 = ConvertRgbTo32;
constexpr auto ConvertIndexedToRgb = ConvertRgbTo32;
constexpr auto ConvertIndexedTo32 = ConvertRgbTo32;
constexpr auto ConvertIndexedToGray = ConvertRgbTo32;
// The nearest-colour reductions are aliases as well, which is why method 1 into an indexed image
// needs neither a ColorMap nor an error row.
constexpr auto ReduceRgbToIndexedNearest = ConvertRgbTo32;
constexpr auto ReduceGrayToIndexedNearest = ConvertRgbTo32;

// Same mode and depth: the pixels are copied as they are (indexed images over one table
// object, or identical entries, keep their indices).
bool SameIndices(const RasterImage* dst, const RasterImage* src) {
    if (dst->mode != src->mode || dst->bitsPerPixel != src->bitsPerPixel) return false;
    // Outside indexed mode equal mode and depth are enough; the colour tables are not looked at.
    if (dst->mode != kModeIndexed) return true;
    const ColorTable* a = dst->colorTable;
    const ColorTable* b = src->colorTable;
    // One shared table object, or no table on either side, settles it without comparing entries.
    if (a == b) return true;
    // Both null tests must come before the counts are read. The counts must agree before memcmp,
    // which then reads 3 bytes for each entry of both tables, 768 bytes for 256 entries. The kind
    // of the tables plays no part.
    return a != nullptr && b != nullptr && a->count == b->count &&
           std::memcmp(a->entries, b->entries, 3 * static_cast<size_t>(a->count)) == 0;
}

int32_t CopySameMode(PaintState* ps, RasterImage* dst, int32_t dstX, int32_t dstY,
                     const RasterImage* src, int32_t srcX, int32_t srcY, int32_t width,
                     int32_t height) {
    // The source depth serves for both images, because SameIndices has already found the two
    // depths equal.
    const int32_t bits = src->bitsPerPixel;
    RowProgress progress{};
    RowProgressBegin(&progress, ps, height);
    for (int32_t row = 0; row < height; ++row) {
        // The row number is widened before the multiplication, so the offset into a large image is
        // not computed in 32 bits.
        uint8_t* d = dst->pixels + static_cast<ptrdiff_t>(dstY + row) * dst->rowBytes;
        const uint8_t* s = src->pixels + static_cast<ptrdiff_t>(srcY + row) * src->rowBytes;
        if (bits >= 8) {
            // Whole-byte pixels move as one block for each row. At 24 bits bytes is 3, so dstX =
            // 10 starts at byte 30 and a width of 4 moves 12 bytes. memmove allows the two spans
            // of a row to overlap when source and destination are the same image.
            const ptrdiff_t bytes = bits / 8;
            std::memmove(d + bytes * dstX, s + bytes * srcX, static_cast<size_t>(bytes * width));
        } else {
            // Below 8 bits a row may start in the middle of a byte, at a different position in
            // each image, and its end bytes may hold pixels outside the rectangle. The pixels are
            // therefore moved one at a time; any depth here other than 1 is treated as 4-bit.
            for (int32_t x = 0; x < width; ++x) {
                if (bits == 1) {
                    SetPackedBit(d, dstX + x, GetPackedBit(s, srcX + x));
                } else {
                    SetNibble(d, dstX + x, GetNibble(s, srcX + x));
                }
            }
        }
        // A zero from the progress step ends the copy as a failure; the rows already written stay
        // in the destination.
        if (RowProgressStep(&progress) == 0) return 0;
    }
    return 1;
}

// The plain copy: the pixels as they are for the same mode, otherwise every pair through
// blue, green, red (grey by the grey rule, 1-bit by the 128 threshold, indexed by the nearest
// entry).
int32_t PlainCopy(PaintState* ps, RasterImage* dst, int32_t dstX, int32_t dstY,
                  const RasterImage* src, int32_t srcX, int32_t srcY, int32_t width,
                  int32_t height) {
    // The test has to come first: going through colours could change the indices of an indexed
    // image, for instance where two table entries hold the same colour.
    if (SameIndices(dst, src))
        return CopySameMode(ps, dst, dstX, dstY, src, srcX, srcY, width, height);
    return ConvertThroughBgr(ps, dst, dstX, dstY, src, srcX, srcY, width, height);
}

// Runs one reducing converter over the rectangle with a map (and an error row for method 2);
// false in *handled when the map or the row cannot be made.
int32_t RunReduction(ReduceRowsFn converter, PaintState* ps, int32_t mapMethod,
                     ColorTable* mapTable, int32_t depthClass, int32_t bitsForMap,
                     bool needsErrorRow, RasterImage* dst, int32_t dstX, int32_t dstY,
                     const RasterImage* src, int32_t srcX, int32_t srcY, int32_t width,
                     int32_t height, int32_t anchorX, int32_t anchorY, int32_t* handled) {
    ColorMap* map = CreateColorMap(mapMethod, mapTable, depthClass);
    // *handled is left as it was, so callers must set it to 0 beforehand. They then see that
    // nothing was written and can still fall back to the plain copy.
    if (map == nullptr) return 0;
    ColorMapSetDepth(map, bitsForMap);
    int32_t* errorRow = nullptr;
    // The row is sized by the rectangle's width, not the image's. Without diffusion the converter
    // receives a null error row.
    if (needsErrorRow) {
        errorRow = AllocErrorRow(width);
        if (errorRow == nullptr) {
            DestroyColorMap(map);
            return 0;
        }
    }
    *handled = 1;
    // From here on *handled is 1, so a zero from the converter is final: the caller returns it and
    // does not start again with the plain copy. The destination table is passed only for depth
    // class 1, as 1-bit rows have none.
    const int32_t result =
        converter(ps, map, errorRow, width, height, PixelAddress(dst, dstX, dstY), dst->rowBytes,
                  depthClass == 1 ? dst->colorTable : nullptr, BitPhase(dst, dstX),
                  PixelAddress(src, srcX, srcY), src->rowBytes, src->colorTable, anchorX, anchorY);
    MemFree(errorRow);
    // The map only borrows its table, so the destination image keeps its table after this.
    DestroyColorMap(map);
    return result;
}

// 24-bit or grey into a 1-bit image, by method.
int32_t ReduceToBits(PaintState* ps, bool grey, RasterImage* dst, int32_t dstX, int32_t dstY,
                     const RasterImage* src, int32_t srcX, int32_t srcY, int32_t width,
                     int32_t height) {
    const int32_t method = MethodOf(ps);
    // Must start at 0, since RunReduction only ever sets it to 1.
    int32_t handled = 0;
    int32_t result = 0;
    if (method == 2) {
        result =
            RunReduction(grey ? GrayToBitsDiffuseRows : RgbToBitsDiffuseRows, ps, 2, nullptr, 0, 1,
                         true, dst, dstX, dstY, src, srcX, srcY, width, height, 0, 0, &handled);
    } else if (method >= 3 && method <= 6) {
        // Method 3 is handed on as 6; both stand for the 4 x 4 matrix. Methods 4 to 6 pass
        // unchanged, so the plain threshold of method 4 also runs through a ColorMap. Class 0
        // takes no table, hence the null.
        result = RunReduction(grey ? GrayToBitsRows : RgbToBitsRows, ps, method == 3 ? 6 : method,
                              nullptr, 0, 1, false, dst, dstX, dstY, src, srcX, srcY, width, height,
                              0, 0, &handled);
    }
    // Still 0 for method 1, for a method outside 1..6, and when the map or error row could not be
    // made. All of these end in the plain copy with its fixed threshold at 128.
    if (handled != 0) return result;
    return PlainCopy(ps, dst, dstX, dstY, src, srcX, srcY, width, height);
}

// Through a temporary image of tempMode: the first part / whole of the progress for the
// first step, the rest for the second.
int32_t ConvertInTwoSteps(PaintState* ps, int32_t tempMode, int32_t part, int32_t whole,
                          RasterImage* dst, int32_t dstX, int32_t dstY, const RasterImage* src,
                          int32_t srcX, int32_t srcY, int32_t width, int32_t height) {
    // The temporary image is only as large as the rectangle, so the second step reads it from (0,
    // 0) with the same width and height.
    RasterImage* temp =
        CreateRasterImage(tempMode, width, height, src->xResolution, src->yResolution);
    if (temp == nullptr) return 0;
    ProgressStage stage{};
    // With 3 and 5 the first step takes three fifths of the progress and the second the remaining
    // two; with 1 and 2 each takes half.
    ProgressStagePush(&stage, ps, part, whole);
    int32_t result = ConvertThroughBgr(ps, temp, 0, 0, src, srcX, srcY, width, height);
    ProgressStageRest(&stage);
    // The second step goes back through ConvertImage so that the reduction method is applied
    // there. This nests only once: the temporary image is grey or 24-bit, and neither of those
    // source modes comes back to this function.
    if (result != 0) result = ConvertImage(ps, dst, dstX, dstY, temp, 0, 0, width, height);
    // Reached on failure too, so each pushed stage is popped and the temporary image freed before
    // returning.
    ProgressStagePop(&stage);
    DestroyRasterImage(temp);
    return result;
}

// Entry i of a table as (blue, green, red), black beyond the entries.
const uint8_t* EntryOrBlack(const ColorTable* table, int32_t i) {
    // Static, so the returned pointer stays valid after the call.
    static const uint8_t kBlack[3] = {0, 0, 0};
    if (table == nullptr || i < 0 || i >= table->count) return kBlack;
    return table->entries + 3 * i;
}

bool EntryIsWhite(const ColorTable* table, int32_t i) {
    const uint8_t* e = EntryOrBlack(table, i);
    // The same as asking whether the grey (B + 6 G + 3 R) / 10 is at least 128, without the
    // division: 1279 / 10 is 127 and 1280 / 10 is 128. Full green gives 6 * 255 = 1530 and is
    // white; full red gives 765 and is black.
    return e[0] + 6 * e[1] + 3 * e[2] >= 1280;
}

}  // namespace

int32_t ValidateConversionRects(const RasterImage* dst, int32_t dstX, int32_t dstY,
                                const RasterImage* src, int32_t srcX, int32_t srcY, int32_t width,
                                int32_t height) {
    if (dst == nullptr || src == nullptr) return 0;
    if (dstX < 0 || dstY < 0 || srcX < 0 || srcY < 0 || width < 0 || height < 0) return 0;
    // The widened sizes make the sums below 64-bit. With dstX = 2147483647 and a width of 1 the
    // sum is 2147483648 and is properly compared, where 32 bits would overflow. An empty rectangle
    // may lie exactly on the right or bottom edge.
    const int64_t w = width;
    const int64_t h = height;
    return dstX + w <= dst->width && dstY + h <= dst->height && srcX + w <= src->width &&
                   srcY + h <= src->height
               ? 1
               : 0;
}

// Expects images and a rectangle that ConvertImage has already checked. Method 1 decides black or
// white once for each table entry; the other methods need a dithering or diffusing converter,
// which exists here only for 8-bit sources. Where none fits, *handled stays 0 and the caller makes
// the plain copy.
int32_t ReduceIndexedToBits(PaintState* paintState, int32_t width, int32_t height, RasterImage* dst,
                            int32_t dstX, int32_t dstY, const RasterImage* src, int32_t srcX,
                            int32_t srcY, int32_t* handled) {
    *handled = 0;
    const int32_t method = MethodOf(paintState);
    const ColorTable* table = src->colorTable;
    uint8_t* d = PixelAddress(dst, dstX, dstY);
    const uint8_t* s = PixelAddress(src, srcX, srcY);
    const int32_t dstPhase = BitPhase(dst, dstX);
    const int32_t srcPhase = BitPhase(src, srcX);
    if (method == 1) {
        uint8_t bitTable[256];
        // All 256 slots are filled, so an index beyond the table's entries finds black and gives
        // bit 0.
        for (int32_t i = 0; i < 256; ++i) bitTable[i] = EntryIsWhite(table, i) ? 1 : 0;
        switch (src->bitsPerPixel) {
            case 1:
                *handled = 1;
                // A 1-bit source can only hold the indices 0 and 1, so two values replace the
                // table.
                return ConvertBitsToBitsRows(paintState, d, dstPhase, dst->rowBytes, s, srcPhase,
                                             src->rowBytes, width, height, bitTable[0],
                                             bitTable[1]);
            case 4:
                *handled = 1;
                return ReduceNibblesToBitsRows(paintState, d, dstPhase, dst->rowBytes, s, srcPhase,
                                               src->rowBytes, width, height, bitTable);
            case 8:
                *handled = 1;
                // No source phase is passed, because 8-bit pixels start on a byte.
                return ReduceBytesToBitsRows(paintState, d, dstPhase, dst->rowBytes, s,
                                             src->rowBytes, width, height, bitTable);
            default:
                return 0;
        }
    }
    // Sources of 1 and 4 bits leave here for methods 2 to 6 and end in the plain threshold,
    // undithered.
    if (src->bitsPerPixel != 8) return 0;
    if (method == 2) {
        return RunReduction(IndexedToBitsDiffuseRows, paintState, 2, nullptr, 0, 1, true, dst, dstX,
                            dstY, src, srcX, srcY, width, height, 0, 0, handled);
    }
    if (method >= 3 && method <= 6) {
        return RunReduction(IndexedToBitsRows, paintState, method == 3 ? 6 : method, nullptr, 0, 1,
                            false, dst, dstX, dstY, src, srcX, srcY, width, height, 0, 0, handled);
    }
    return 0;
}

// Translates indices from one table to another. Method 1, or one table on both sides, uses a
// lookup built once for the whole rectangle; otherwise an 8-bit source is dithered or diffused by
// a converter picked from the destination's depth and table kind. As in ReduceIndexedToBits, the
// caller must have checked the rectangles.
int32_t RemapIndexed(PaintState* paintState, int32_t width, int32_t height, RasterImage* dst,
                     int32_t dstX, int32_t dstY, const RasterImage* src, int32_t srcX, int32_t srcY,
                     int32_t* handled) {
    *handled = 0;
    const int32_t method = MethodOf(paintState);
    ColorTable* dstTable = dst->colorTable;
    const ColorTable* srcTable = src->colorTable;
    const int32_t srcBits = src->bitsPerPixel;
    const int32_t dstBits = dst->bitsPerPixel;
    uint8_t* d = PixelAddress(dst, dstX, dstY);
    const uint8_t* s = PixelAddress(src, srcX, srcY);
    const int32_t dstPhase = BitPhase(dst, dstX);
    const int32_t srcPhase = BitPhase(src, srcX);
    const ptrdiff_t drb = dst->rowBytes;
    const ptrdiff_t srb = src->rowBytes;

    // With a shared table each source colour is already among the destination's entries, so there
    // is nothing to dither whatever the method. This path mainly serves images of different depth
    // over one table.
    if (method == 1 || srcTable == dstTable) {
        if (srcBits != 1 && srcBits != 4 && srcBits != 8) return 0;
        // Entries the source table does not have map to index 0.
        uint8_t remap[256] = {};
        const int32_t count = srcTable != nullptr ? srcTable->count : 0;
        for (int32_t i = 0; i < count && i < 256; ++i) {
            const uint8_t* e = srcTable->entries + 3 * i;
            // Entries are stored blue, green, red, so the bytes are passed in reverse. At most 256
            // searches are made here, however many pixels follow.
            remap[i] = static_cast<uint8_t>(NearestColorIndex(dstTable, e[2], e[1], e[0]));
        }
        const int32_t v0 = remap[0];
        // With a single source entry, set bits take the same index as clear ones. If entry 0 maps
        // to 7, both values are 7, while remap[1] would still hold 0.
        const int32_t v1 = count >= 2 ? remap[1] : v0;
        *handled = 1;
        if (srcBits == 1) {
            switch (dstBits) {
                case 1:
                    return ConvertBitsToBitsRows(paintState, d, dstPhase, drb, s, srcPhase, srb,
                                                 width, height, v0, v1);
                case 4:
                    return ExpandBitsToNibblesRows(paintState, d, dstPhase, drb, s, srcPhase, srb,
                                                   width, height, v0, v1);
                case 8:
                    return ExpandBitsToBytesRows(paintState, d, drb, s, srcPhase, srb, width,
                                                 height, v0, v1);
                default:
                    // *handled is already 1, so another destination depth fails the conversion
                    // instead of passing it to the plain copy.
                    return 0;
            }
        }
        if (srcBits == 4) {
            switch (dstBits) {
                case 1:
                    return ReduceNibblesToBitsRows(paintState, d, dstPhase, drb, s, srcPhase, srb,
                                                   width, height, remap);
                case 4:
                    // Unlike its neighbours, this converter is given the two tables and not the
                    // remap array.
                    return RemapNibblesRows(paintState, d, dstPhase, dstTable, drb, s, srcPhase,
                                            srcTable, srb, width, height);
                case 8:
                    return ExpandNibblesToBytesRows(paintState, d, drb, s, srcPhase, srb, width,
                                                    height, remap);
                default:
                    return 0;
            }
        }
        switch (dstBits) {
            case 1:
                return ReduceBytesToBitsRows(paintState, d, dstPhase, drb, s, srb, width, height,
                                             remap);
            case 4:
                return ReduceBytesToNibblesRows(paintState, d, dstPhase, drb, s, srb, width, height,
                                                remap);
            case 8:
                return RemapBytesRows(paintState, d, drb, s, srb, width, height, remap);
            default:
                return 0;
        }
    }

    // Dithering and diffusion need an 8-bit source and a table to search; everything else returns
    // with *handled at 0.
    if (srcBits != 8 || dstTable == nullptr) return 0;
    const int32_t kind = dstTable->kind;
    ReduceRowsFn converter = nullptr;
    bool diffuse = false;
    // Method 6 goes by depth alone and ignores the table's kind. Methods 2 and 3 prefer a
    // converter made for a fixed table and otherwise use the general one, which is chosen only for
    // 8-bit destinations.
    if (method == 6) {
        converter = dstBits == 4 ? IndexedTo4BitRows : dstBits == 8 ? IndexedTo8BitRows : nullptr;
    } else if (method == 2 || method == 3) {
        diffuse = method == 2;
        if (dstBits == 8 && kind == kTableFixed236) {
            converter = diffuse ? IndexedToCubeDiffuseRows : IndexedToCubeRows;
        } else if (dstBits == 4 && kind == kTableFixed16) {
            converter = diffuse ? IndexedTo16ColorDiffuseRows : IndexedTo4BitRows;
        } else if (dstBits == 8) {
            converter = diffuse ? IndexedToTableDiffuseRows : IndexedToTableRows;
        }
    }
    // Methods 4 and 5, 1-bit destinations, and methods 2 and 3 into a 4-bit table of another kind
    // end here and get the plain copy's nearest entry.
    if (converter == nullptr) return 0;
    // The anchor is the rectangle's position in the destination, where the 1-bit reductions pass
    // 0, 0.
    return RunReduction(converter, paintState, method, dstTable, 1, dstBits, diffuse, dst, dstX,
                        dstY, src, srcX, srcY, width, height, dstX, dstY, handled);
}

namespace {

// The shared choice for 24-bit and grey sources, with grey picking the converter of each pair.
// Leaving converter null is the ordinary way to decline: *handled stays 0 and ConvertImage falls
// back to the nearest entry.
int32_t ReduceDirectToIndexed(bool grey, PaintState* paintState, int32_t width, int32_t height,
                              RasterImage* dst, int32_t dstX, int32_t dstY, const RasterImage* src,
                              int32_t srcX, int32_t srcY, int32_t* handled) {
    *handled = 0;
    const int32_t method = MethodOf(paintState);
    if (method == 1) {
        *handled = 1;
        // Taken before the table is looked at, and final: with *handled at 1 a zero result is not
        // tried again.
        return (grey ? ReduceGrayToIndexedNearest : ReduceRgbToIndexedNearest)(
            paintState, dst, dstX, dstY, src, srcX, srcY, width, height);
    }
    ColorTable* table = dst->colorTable;
    if (table == nullptr) return 0;
    const int32_t bits = dst->bitsPerPixel;
    const int32_t kind = table->kind;
    ReduceRowsFn converter = nullptr;
    bool diffuse = false;
    if (method == 6) {
        if (bits == 4) converter = grey ? GrayTo4BitRows : RgbTo4BitRows;
        if (bits == 8) converter = grey ? GrayTo8BitRows : RgbTo8BitRows;
    } else if (method == 2 || method == 3) {
        diffuse = method == 2;
        if (bits == 8 && kind == kTableFixed236) {
            converter = diffuse ? (grey ? GrayToCubeDiffuseRows : RgbToCubeDiffuseRows)
                                : (grey ? GrayToCubeRows : RgbToCubeRows);
        } else if (bits == 4 && kind == kTableFixed16) {
            converter = diffuse ? (grey ? GrayTo16ColorDiffuseRows : RgbTo16ColorDiffuseRows)
                                : (grey ? GrayTo4BitRows : RgbTo4BitRows);
        } else if (diffuse) {
            // Diffusion into a table of no fixed kind is offered only for 8-bit destinations.
            if (bits == 8) converter = grey ? GrayToTableDiffuseRows : RgbToTableDiffuseRows;
        } else if (!grey) {
            // The one general converter chosen whatever the destination depth, which is passed to
            // the map as bits. With method 3 and a 4-bit table of its own colours, a 24-bit source
            // is thus dithered, while a grey one finds no converter and gets the nearest entry.
            converter = RgbToTableRows;
        } else if (bits == 8) {
            converter = GrayToTableRows;
        }
    }
    if (converter == nullptr) return 0;
    return RunReduction(converter, paintState, method, table, 1, bits, diffuse, dst, dstX, dstY,
                        src, srcX, srcY, width, height, dstX, dstY, handled);
}

}  // namespace

// Fixes the source kind and keeps the argument list ConvertImage's reduction helper expects; the
// four reductions must share that signature.
int32_t ReduceRgbToIndexed(PaintState* paintState, int32_t width, int32_t height, RasterImage* dst,
                           int32_t dstX, int32_t dstY, const RasterImage* src, int32_t srcX,
                           int32_t srcY, int32_t* handled) {
    return ReduceDirectToIndexed(false, paintState, width, height, dst, dstX, dstY, src, srcX, srcY,
                                 handled);
}

int32_t ReduceGrayToIndexed(PaintState* paintState, int32_t width, int32_t height, RasterImage* dst,
                            int32_t dstX, int32_t dstY, const RasterImage* src, int32_t srcX,
                            int32_t srcY, int32_t* handled) {
    return ReduceDirectToIndexed(true, paintState, width, height, dst, dstX, dstY, src, srcX, srcY,
                                 handled);
}

int32_t ConvertImage(PaintState* paintState, RasterImage* dst, int32_t dstX, int32_t dstY,
                     const RasterImage* src, int32_t srcX, int32_t srcY, int32_t width,
                     int32_t height) {
    // These checks come first because the functions below use both images and their pixels without
    // testing them again.
    if (dst == nullptr || src == nullptr || dst->pixels == nullptr || src->pixels == nullptr) {
        return 0;
    }
    if (ValidateConversionRects(dst, dstX, dstY, src, srcX, srcY, width, height) == 0) return 0;
    // An empty rectangle counts as success, but only after its position has been checked. It also
    // means that no temporary image or error row of zero width is ever asked for.
    if (width == 0 || height == 0) return 1;
    const int32_t sm = src->mode;
    const int32_t dm = dst->mode;
    int32_t handled = 0;
    int32_t result = 0;
    // Runs one reduction and makes the plain copy only if it declined. handled decides, not
    // result, because a zero result may also mean a cancelled or failed conversion that must be
    // reported.
    auto reduction = [&](auto reduce) {
        result = reduce(paintState, width, height, dst, dstX, dstY, src, srcX, srcY, &handled);
        return handled != 0
                   ? result
                   : PlainCopy(paintState, dst, dstX, dstY, src, srcX, srcY, width, height);
    };
    // Only pairs with a path of their own are listed. A break leads to the plain copy at the end,
    // which serves equal modes and pairs such as 24-bit to grey or 1-bit to indexed.
    switch (sm) {
        case kModeRgb:
            if (dm == kModeQuad)
                return ConvertRgbTo32(paintState, dst, dstX, dstY, src, srcX, srcY, width, height);
            if (dm == kModeBit)
                return ReduceToBits(paintState, false, dst, dstX, dstY, src, srcX, srcY, width,
                                    height);
            if (dm == kModeIndexed) return reduction(ReduceRgbToIndexed);
            break;
        case kModeQuad:
            if (dm == kModeRgb)
                return Convert32ToRgb(paintState, dst, dstX, dstY, src, srcX, srcY, width, height);
            if (dm == kModeGray)
                return Convert32ToGray(paintState, dst, dstX, dstY, src, srcX, srcY, width, height);
            // The reducers read 24-bit, grey or indexed rows, so 32-bit pixels first become grey
            // for a 1-bit destination and 24-bit for an indexed one. The chosen method then
            // applies in the second step.
            if (dm == kModeBit)
                return ConvertInTwoSteps(paintState, kModeGray, 3, 5, dst, dstX, dstY, src, srcX,
                                         srcY, width, height);
            if (dm == kModeIndexed)
                return ConvertInTwoSteps(paintState, kModeRgb, 1, 2, dst, dstX, dstY, src, srcX,
                                         srcY, width, height);
            break;
        case kModeGray:
            if (dm == kModeQuad)
                return ConvertGrayTo32(paintState, dst, dstX, dstY, src, srcX, srcY, width, height);
            if (dm == kModeBit)
                return ReduceToBits(paintState, true, dst, dstX, dstY, src, srcX, srcY, width,
                                    height);
            if (dm == kModeIndexed) return reduction(ReduceGrayToIndexed);
            break;
        case kModeBit:
            if (dm == kModeQuad)
                return ConvertBitsTo32(paintState, dst, dstX, dstY, src, srcX, srcY, width, height);
            break;
        case kModeIndexed:
            if (dm == kModeRgb)
                return ConvertIndexedToRgb(paintState, dst, dstX, dstY, src, srcX, srcY, width,
                                           height);
            if (dm == kModeQuad)
                return ConvertIndexedTo32(paintState, dst, dstX, dstY, src, srcX, srcY, width,
                                          height);
            if (dm == kModeGray)
                return ConvertIndexedToGray(paintState, dst, dstX, dstY, src, srcX, srcY, width,
                                            height);
            if (dm == kModeBit) return reduction(ReduceIndexedToBits);
            if (dm == kModeIndexed) return reduction(RemapIndexed);
            break;
        default:
            // An unknown source mode fails here, before any pixel is written.
            return 0;
    }
    return PlainCopy(paintState, dst, dstX, dstY, src, srcX, srcY, width, height);
}

ColorTable* QuantizeImageColors(const RasterImage* image, int32_t method, int32_t maxColors) {
    if (image == nullptr) return nullptr;
    switch (image->mode) {
        case kModeGray:
        case kModeBit:
            // Neither method nor maxColors matters for grey and 1-bit images, nor for indexed ones
            // below.
            return CreateColorTable(kTableGrayRamp, 0);
        case kModeIndexed:
            // A copy, so that the caller can free the result without touching the image's own
            // table.
            return CopyColorTable(image->colorTable);
        case kModeRgb: {
            ColorSampleSource source{};
            if (InitImageSampleSource(&source, image) == 0) return nullptr;
            return QuantizedColorTable(&source, method, maxColors);
        }
        case kModeQuad: {
            // Colours are sampled from a 24-bit copy of the whole image, so this case needs memory
            // for a second image while it runs.
            RasterImage* copy = CreateRasterImage(kModeRgb, image->width, image->height,
                                                  image->xResolution, image->yResolution);
            // Made only when the copy exists, so the single test of ps below covers both failures.
            // No colours are reduced on the way to 24 bits, so the state's reduction method has no
            // effect.
            PaintState* ps = copy != nullptr ? CreatePaintState() : nullptr;
            ColorTable* table = nullptr;
            if (ps != nullptr &&
                Convert32ToRgb(ps, copy, 0, 0, image, 0, 0, image->width, image->height) != 0) {
                ColorSampleSource source{};
                if (InitImageSampleSource(&source, copy) != 0) {
                    table = QuantizedColorTable(&source, method, maxColors);
                }
            }
            // The copy must outlive the quantising above, because the sample source was set up
            // over it. Success and failure both pass through here, and table is still null unless
            // every step worked.
            DestroyPaintState(ps);
            DestroyRasterImage(copy);
            return table;
        }
        default:
            return nullptr;
    }
}

}  // namespace tessera
