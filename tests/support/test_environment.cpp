// Every test program keeps the library's per-user state in the build tree: a user's remembered
// pictures or settings must not change what a test sees, nor may a test write over them. A
// state folder named by the caller is kept.
#include <cstdlib>

namespace {

struct TestStateFolder {
    TestStateFolder() { setenv("TESSERA_STATE_DIR", TESSERA_TEST_STATE_DIR, 0); }
};

const TestStateFolder kTestStateFolder;

}  // namespace
