// Small helpers shared by the pixel kernels: row addressing with signed strides, the host's
// abort test and the "percent when it grows" progress of the row-mapping kernels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effects_api.h"

namespace tessera {

inline const uint8_t* RowAt(const uint8_t* base, ptrdiff_t stride, int64_t row) {
    return base + static_cast<ptrdiff_t>(row) * stride;
}

inline uint8_t* RowAt(uint8_t* base, ptrdiff_t stride, int64_t row) {
    return base + static_cast<ptrdiff_t>(row) * stride;
}

// The low byte of the abort procedure's answer; 0 when there is no procedure.
inline int32_t AbortByte(AbortProc abort) {
    if (abort == nullptr) return 0;
    return abort() & 0xFF;
}

inline bool ValidPixelMode(int32_t pixelMode) {
    return pixelMode == 1 || pixelMode == 3 || pixelMode == 4;
}

// Reports (percent, 100) after a row when the percentage has grown, then asks the abort
// procedure; both only when a progress procedure is given. True means stop.
struct RowPercentProgress {
    ProgressProc progress;
    AbortProc abort;
    int32_t rows;
    int32_t lastPercent = 0;

    bool AfterRow(int32_t rowsDone) {
        if (progress == nullptr) return false;
        const auto percent = static_cast<int32_t>(static_cast<int64_t>(rowsDone) * 100 / rows);
        if (percent > lastPercent) {
            lastPercent = percent;
            progress(percent, 100);
        }
        return AbortByte(abort) != 0;
    }
};

}  // namespace tessera
