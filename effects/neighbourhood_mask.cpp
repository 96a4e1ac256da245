/*
 * Writes ones over a clipped, centred window of the instance's 5 x 5 mask, row by row, then raises
 * the middle cell to 2.
 */
#include "effects/neighbourhood_mask.h"

#include <algorithm>
#include <cstring>

#include "filters/filter_instance_record.h"

namespace tessera {

void BuildNeighbourhoodMask(int32_t width, int32_t height, FilterInstance* instance) {
    if (instance == nullptr) return;
    NeighbourhoodMask& mask = instance->neighbourhoodMask;
    std::memset(&mask, 0, sizeof mask);
    width = std::min(width, 5);
    height = std::min(height, 5);
    const int32_t firstColumn = 2 - width / 2;
    const int32_t firstRow = 2 - height / 2;
    for (int32_t row = firstRow; row < firstRow + height; ++row) {
        for (int32_t column = firstColumn; column < firstColumn + width; ++column) {
            mask.cells[row * 5 + column] = 1;
            ++mask.count;
        }
    }
    // A 3 x 3 window has counted 9 cells by now, centre included; count ends at 10, the sum of the
    // cells.
    mask.cells[12] = 2;
    ++mask.count;
}

}  // namespace tessera
