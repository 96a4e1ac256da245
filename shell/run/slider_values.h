// The values of a slider filter's run, read from a slider block or from a legacy block that
// keeps the same values at other places.
#pragma once

#include <cstdint>

#include "shell/params/blocks.h"

namespace tessera {

struct SliderValues {
    int32_t filterId;
    int32_t windowRows;
    int32_t mode;
    int32_t radius;
    int32_t amountA, amountB, amountC, amountD;
    int32_t option;
    int32_t flagA, flagB, flagC;
    int32_t direction;
    bool legacy;
    uint8_t* cellData;  // the cell effects' data area
    int32_t* mask;      // the 27-value neighbourhood mask, null: the instance's own
};

// Reads the values of a block of kind 1 or 200; false for any other block.
bool ReadSliderValues(FilterParams* block, SliderValues* out);

// Window height of a row-window filter: 5 for 214, 3 for the others.
int32_t RowWindowHeight(const SliderValues& v);

}  // namespace tessera
