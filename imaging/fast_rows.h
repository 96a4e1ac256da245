// The switch between the vector rows and the plain rows they stand beside. The plain rows are
// the reference: every vector row computes the same bytes. Tests and benchmarks turn the
// vector rows off to run the reference; the library keeps them on.
#pragma once

namespace tessera {

bool FastRowsOn();
void UseFastRows(bool on);

}  // namespace tessera
