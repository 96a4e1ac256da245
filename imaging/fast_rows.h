// The switch between the vector rows and the plain rows they stand beside. The plain rows are
// the reference: every vector row computes the same bytes. Tests and benchmarks turn the
// vector rows off to run the reference; the library keeps them on.
#pragma once

#include <cstdint>

namespace tessera {

// The start of the vector after the one at i, covering a row [.., end) with whole vectors of
// `lanes`: the next one while it fits, then one ending at end that overlaps the one before it,
// then end. Only for rows whose output does not alias their input, where a byte written twice
// is written the same; the row must hold at least one vector.
inline int64_t NextVectorStart(int64_t i, int64_t lanes, int64_t end) {
    if (i + lanes >= end) return end;
    return i + 2 * lanes <= end ? i + lanes : end - lanes;
}

bool FastRowsOn();
void UseFastRows(bool on);

}  // namespace tessera
