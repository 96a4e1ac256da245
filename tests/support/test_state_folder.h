// Everything the library writes for a user during the tests (kept settings, remembered
// pictures) goes to a folder of the build, never to the home folder of whoever runs them. A
// state folder given in the environment is kept.
#pragma once

#include <cstdlib>

namespace tessera::testing {

inline const bool kTestStateFolderSet = [] {
    setenv("TESSERA_STATE_DIR", TESSERA_TEST_STATE_DIR, 0);
    return true;
}();

}  // namespace tessera::testing
