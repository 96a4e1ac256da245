// The polygon kinds' classes: buffer views, the patch fields of each family, and the calls of
// the tile builders and seam cross-fades.
#include "patternfill/kinds/polygon_kind_classes.h"

#include <cstdlib>

#include "patternfill/kinds/kind_job.h"
#include "patternfill/kinds/resampled_kinds.h"

namespace tessera {

namespace {

// The tile builders read the cell: its first pixel is patch point (0, 0).
KindJob TileJob(const SymmetryEffect& e, const uint8_t* source, ptrdiff_t sourceRowBytes,
                int16_t mode, int32_t progressMode, uint8_t* destination,
                ptrdiff_t destinationRowBytes) {
    // Both views put (0, 0) at the first byte of their buffer and have no margins, so the source
    // must hold cellWidth x cellHeight pixels and the destination tileWidth x tileHeight. Those
    // four fields must be set before a job is made. The cast drops const because reading and
    // writing use the same kind of view.
    KindJob job;
    job.source = MakeKindView(const_cast<uint8_t*>(source), sourceRowBytes, mode, 0, 0, e.cellWidth,
                              e.cellHeight, false);
    job.dest = MakeKindView(destination, destinationRowBytes, mode, 0, 0, e.tileWidth, e.tileHeight,
                            false);
    job.progressMode = progressMode;
    job.targetHeight = e.targetHeight;
    return job;
}

// The cross-fades read the input area: the cell grown by the merged margins, with one spare
// column on the right and one spare row above. They write the stage, whose cell starts at the
// extra margins; the cell is first copied so that every stage pixel is written.
KindJob SeamJob(const SymmetryEffect& e, const uint8_t* source, ptrdiff_t sourceRowBytes,
                int16_t mode, uint8_t* destination, ptrdiff_t destinationRowBytes) {
    const SideMargins& m = e.mergedMargins;
    // Finds the pixel for point (0, 0): m.bottom rows and m.left pixels past the first byte of the
    // input. With left 3, bottom 2 and 4-byte pixels, that is two rows plus 12 bytes.
    const uint8_t* cell = source + static_cast<ptrdiff_t>(m.bottom) * sourceRowBytes +
                          static_cast<ptrdiff_t>(m.left) * KindBytesPerPixel(mode);
    KindJob job;
    job.source.origin = const_cast<uint8_t*>(cell);
    job.source.rowStep = sourceRowBytes;
    job.source.mode = mode;
    // The bounds are relative to the cell, so the margins have negative coordinates. With left 3,
    // cell width 10 and right 2, the width is 16 and the columns run from -3 to 12, where 12 is
    // the spare one.
    job.source.left = -m.left;
    job.source.bottom = -m.bottom;
    job.source.width = m.left + e.cellWidth + m.right + 1;
    job.source.height = m.bottom + e.cellHeight + m.top + 1;
    const SideMargins& x = e.extraMargins;
    uint8_t* stageCell = destination + static_cast<ptrdiff_t>(x.bottom) * destinationRowBytes +
                         static_cast<ptrdiff_t>(x.left) * KindBytesPerPixel(mode);
    // The stage origin is moved in the same way, so the same (x, y) names the same image point in
    // both views even when the two sets of margins differ.
    job.dest.origin = stageCell;
    job.dest.rowStep = destinationRowBytes;
    job.dest.mode = mode;
    job.dest.left = -x.left;
    job.dest.bottom = -x.bottom;
    job.dest.width = x.left + e.cellWidth + x.right;
    job.dest.height = x.bottom + e.cellHeight + x.top;
    // This has to run before the caller blends, because it would otherwise overwrite mixed pixels.
    // It walks the whole stage, margins included. The Holds test prevents reads outside the input;
    // stage pixels with no counterpart there keep what they held.
    for (int32_t y = job.dest.bottom; y < job.dest.bottom + job.dest.height; ++y)
        for (int32_t c = job.dest.left; c < job.dest.left + job.dest.width; ++c)
            if (job.source.Holds(c, y)) CopyKindPixel(job.dest.At(c, y), job.source.At(c, y), mode);
    return job;
}

}  // namespace

int32_t TileEffectP1::BuildTile(const uint8_t* source, ptrdiff_t sourceRowBytes, int16_t mode,
                                int32_t progressMode, uint8_t* destination,
                                ptrdiff_t destinationRowBytes, int16_t) {
    const KindJob job = TileJob(*this, source, sourceRowBytes, mode, progressMode, destination,
                                destinationRowBytes);
    return BuildParallelogramTile(job, patchWidth, patchHeight, shear);
}

int32_t TileEffectP1::BlendSeams(const uint8_t* source, ptrdiff_t sourceRowBytes, int16_t mode,
                                 int32_t, uint8_t* destination, ptrdiff_t destinationRowBytes,
                                 int16_t) {
    // There is no early return for a zero blend width here, so the stage gets its plain copy from
    // SeamJob in any case.
    const KindJob job =
        SeamJob(*this, source, sourceRowBytes, mode, destination, destinationRowBytes);
    return BlendParallelogramSeams(job, patchWidth, patchHeight, shear, blendWidth);
}

template <int32_t K>
void TriangleKind<K>::ComputeTileSize() {
    // Kind 2 has a square tile with the side of the patch, so a patchSize of 64 gives 64 x 64. The
    // other kinds keep the family's size. TileJob takes the bounds of the destination view from
    // these fields, so patchSize must be final before this runs.
    if (K == 2) {
        tileWidth = tileHeight = patchSize;
    } else {
        IsoscelesTriangleEffect::ComputeTileSize();
    }
}

template <int32_t K>
void TriangleKind<K>::SetBlendPercent(int32_t percent) {
    // Kind 10 has no cross-fade, so its width is 0 whatever percentage is asked for.
    if (K == 10) {
        blendWidth = 0;
    } else {
        IsoscelesTriangleEffect::SetBlendPercent(percent);
    }
}

template <int32_t K>
int16_t TriangleKind<K>::LimitBlendWidth() {
    // For kind 10 the limit is zero. The result is -1 only when a positive width had to be cut: a
    // width of 5 becomes 0 and gives -1, and a second call then gives 0.
    if (K != 10) return IsoscelesTriangleEffect::LimitBlendWidth();
    if (blendWidth <= 0) return 0;
    blendWidth = 0;
    return -1;
}

template <int32_t K>
int32_t TriangleKind<K>::BuildTile(const uint8_t* source, ptrdiff_t sourceRowBytes, int16_t mode,
                                   int32_t progressMode, uint8_t* destination,
                                   ptrdiff_t destinationRowBytes, int16_t) {
    const KindJob job = TileJob(*this, source, sourceRowBytes, mode, progressMode, destination,
                                destinationRowBytes);
    // K is fixed for each instantiation, so one case is ever taken. Kind 11 is the default, which
    // means that a newly added K without its own case would be built as kind 11.
    switch (K) {
        case 2:
            return BuildTriangleTileCm(job, patchSize);
        case 9:
            return BuildTriangleTileP4g(job, patchSize);
        case 10:
            return BuildTriangleTileP4m(job, patchSize);
        default:
            return BuildTriangleTileCmm(job, patchSize);
    }
}

template <int32_t K>
int32_t TriangleKind<K>::BlendSeams(const uint8_t* source, ptrdiff_t sourceRowBytes, int16_t mode,
                                    int32_t, uint8_t* destination, ptrdiff_t destinationRowBytes,
                                    int16_t) {
    // Returns before SeamJob, so the destination is not written at all, not even with the plain
    // copy. A caller that needs the unblended cell there must provide it itself.
    if (K == 10 || blendWidth <= 0) return 0;
    const KindJob job =
        SeamJob(*this, source, sourceRowBytes, mode, destination, destinationRowBytes);
    switch (K) {
        case 2:
            return BlendTriangleSeamsCm(job, patchSize, blendWidth);
        case 9:
            return BlendTriangleSeamsP4g(job, patchSize, blendWidth);
        default:
            return BlendTriangleSeamsCmm(job, patchSize, blendWidth);
    }
}

template <int32_t K, typename Family>
int32_t ResampledKind<K, Family>::BuildTile(const uint8_t* source, ptrdiff_t sourceRowBytes,
                                            int16_t mode, int32_t progressMode,
                                            uint8_t* destination, ptrdiff_t destinationRowBytes,
                                            int16_t) {
    const KindJob job = TileJob(*this, source, sourceRowBytes, mode, progressMode, destination,
                                destinationRowBytes);
    // K is passed on as an ordinary argument, since one builder serves all the resampled kinds.
    // The fields need "this->" because Family is a template parameter, and its members are not
    // found by plain name lookup.
    return BuildResampledTile(job, K, this->patchSize, this->cellWidth, this->cellHeight);
}

template <int32_t K, typename Family>
int32_t ResampledKind<K, Family>::BlendSeams(const uint8_t* source, ptrdiff_t sourceRowBytes,
                                             int16_t mode, int32_t, uint8_t* destination,
                                             ptrdiff_t destinationRowBytes, int16_t) {
    // Kinds 14 and 17 never cross-fade, whatever their blend width. As in TriangleKind, the
    // destination is left untouched on this path.
    if (K == 14 || K == 17 || this->blendWidth <= 0) return 0;
    const KindJob job =
        SeamJob(*this, source, sourceRowBytes, mode, destination, destinationRowBytes);
    return BlendResampledSeams(job, K, this->patchSize, this->tileWidth, this->tileHeight,
                               this->cellWidth, this->cellHeight, this->blendWidth);
}

// The member templates are defined in this source file only, so each combination that the factory
// creates must be instantiated here or it will not link. The number and family of each line must
// match the aliases in the header.
template class TriangleKind<2>;
template class TriangleKind<9>;
template class TriangleKind<10>;
template class TriangleKind<11>;
template class ResampledKind<13, RhombusCellEffect>;
template class ResampledKind<14, EquilateralTriangleEffect>;
template class ResampledKind<15, KiteCellEffect>;
template class ResampledKind<16, KiteCellEffect>;
template class ResampledKind<17, HalfEquilateralTriangleEffect>;

}  // namespace tessera
