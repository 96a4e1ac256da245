// The parameter blocks of the 3-D rotation (command kind 13) and corner distortion (command
// kind 14) filters, and the corner conversions between percent, editor pixels and image pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/editor_blocks.h"

namespace tessera {

constexpr int32_t kKindRotateBlock = 13;
constexpr int32_t kKindCornerBlock = 14;

// The image rectangle inside the corner editor: its size sx x sy and offset (ox, oy).
struct EditorFrame {
    float sx;
    float sy;
    float ox;
    float oy;
};

// The frame for an editor of `editorSize` pixels showing a width x height image. An editor
// size of 0 or less stands for an editor as large as the image's longer side. False for an
// empty image.
bool CornerEditorFrame(int32_t editorSize, int32_t width, int32_t height, EditorFrame* frame);

// The corners in percent to a row-ordered quadrilateral in pixels of a width x height image,
// rounded to the nearest pixel (halves upward), then moved and scaled to fill the frame when fit
// is 1. Reads a copy: the block is never changed. False for an empty image or corners that are no
// numbers.
bool CornerQuadInPixels(const float percentX[4], const float percentY[4], int32_t width,
                        int32_t height, int32_t fit, float quadX[4], float quadY[4]);

// Cyclic corner order (around the quadrilateral) to row order, then the fit. 0, or -1 when
// the quadrilateral has no extent to fit (it is then only reordered).
int32_t ReorderAndFitQuad(float* quadX, float* quadY, int32_t width, int32_t height, int32_t fit);

}  // namespace tessera
