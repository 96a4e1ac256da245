// Folders of the preset tests: a program directory holding a copy of an editor's shipped data
// (editors/EDITOR/data: the scatter profile and shapes, the lighting profile) or nothing, and
// an empty per-user state folder, set through TESSERA_DATA_DIR and TESSERA_STATE_DIR for the
// life of the object and removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/temporary_folder.h"

namespace tessera::testing {

// Builds a throwaway directory tree for one test and points the library's data and state folders
// into it while the object lives. The constructor clears the root, fills the data folder and only
// then sets the folders; the destructor undoes this in reverse. The path helpers only join names
// under the root and check nothing on disk, while Read and Write work on whatever path they are
// given.
class ScatterFolders {
  public:
    explicit ScatterFolders(bool withShippedData = true, const char* editor = "scatter") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id keep parallel test processes apart. Two objects for the same
        // editor within one test would share this root, and the second would wipe the first's
        // files.
        root_ = std::filesystem::temp_directory_path() /
                ("tessera_" + std::string(editor) + "_" +
                 std::string(info != nullptr ? info->name() : "x") + "_" +
                 std::to_string(static_cast<long long>(::getpid())));
        // Clears what a killed run with the same process id may have left behind.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(data());
        if (withShippedData) {
            const std::filesystem::path shipped =
                std::filesystem::path(TESSERA_SAMPLES_DIR) / ".." / "editors" / editor / "data";
            std::filesystem::copy(shipped, data(), std::filesystem::copy_options::recursive);
        }
        folders_.emplace(data(), state());
    }
    ~ScatterFolders() {
        // The folder settings go first, so that they never name a removed directory. The error
        // code overload keeps a failed removal from throwing out of the destructor.
        folders_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScatterFolders(const ScatterFolders&) = delete;
    ScatterFolders& operator=(const ScatterFolders&) = delete;

    std::string data() const { return (root_ / "data").string(); }
    std::string state() const { return (root_ / "state").string(); }
    std::string shippedProfile(const char* name = "scatter.ini") const {
        return data() + "/" + name;
    }
    std::string userProfile(const char* name = "scatter.ini") const { return state() + "/" + name; }
    std::string shape(const char* name) const { return data() + "/scatter-shapes/" + name; }
    std::string file(const char* name) const { return (root_ / name).string(); }

    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Creates missing parent folders and replaces the file's old content. Binary mode keeps line
    // ends as given.
    static void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

  private:
    std::filesystem::path root_;
    std::optional<ScopedDataDir> folders_;
};

}  // namespace tessera::testing
