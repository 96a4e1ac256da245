// Every test program keeps the library's per-user state in the build tree: a user's remembered
// pictures or settings must not change what a test sees, nor may a test write over them.
//
// Each test program gets a state folder of its own (test programs run side by side under
// ctest), and every test starts with it empty, so that a picture one test remembers never
// reaches another. A state folder named by the caller is kept as it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string& ProcessStateFolder() {
    static std::string folder;
    return folder;
}

void EmptyProcessStateFolder() {
    const std::string& folder = ProcessStateFolder();
    if (folder.empty()) return;
    const char* current = std::getenv("TESSERA_STATE_DIR");
    // A test that named a folder of its own keeps it; only the program's own is emptied.
    if (current == nullptr || folder != current) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

class EmptyStateBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { EmptyProcessStateFolder(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { EmptyProcessStateFolder(); }
};

struct TestStateFolder {
    TestStateFolder() {
        if (std::getenv("TESSERA_STATE_DIR") != nullptr) return;
        ProcessStateFolder() = std::string(TESSERA_TEST_STATE_DIR) + "/process-" +
                               std::to_string(static_cast<long long>(::getpid()));
        setenv("TESSERA_STATE_DIR", ProcessStateFolder().c_str(), 1);
        ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyStateBeforeEachTest);
    }
};

const TestStateFolder kTestStateFolder;

}  // namespace
