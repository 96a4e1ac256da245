// Runs a check once for each instruction set this machine can execute, with the vector rows
// forced onto it, so that a campaign covers every fast row the build carries; the plain rows
// are the reference the check compares with.
#pragma once

#include <hwy/targets.h>

#include <cstdint>
#include <string>

#include "imaging/fast_rows.h"

namespace tessera::testing {

// The plain result first (fast rows off), then check(plain, target name) on each target.
template <typename Run, typename Check>
void ForEachFastTarget(const Run& run, const Check& check) {
    UseFastRows(false);
    const auto plain = run();
    UseFastRows(true);
    for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        check(plain, run(), std::string(hwy::TargetName(target)));
    }
    hwy::SetSupportedTargetsForTest(0);
}

}  // namespace tessera::testing
