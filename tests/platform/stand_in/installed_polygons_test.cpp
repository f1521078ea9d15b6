// The hint a refusal gets where the program was started on no polygon
// files at all.

#include "platform/stand_in/installed_polygons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A working folder and an installed one, entered for the test.
class InstalledHint : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(work_.path() / "work");
        fs::create_directory(work_.path() / "share");
        previous_ = fs::current_path();
        fs::current_path(work_.path() / "work");
    }
    void TearDown() override { fs::current_path(previous_); }

    std::string Installed() const { return (work_.path() / "share").string(); }
    void Put(const std::string& folder, const std::string& name) const {
        work_.Write(folder + "/" + name, "3 0 0 1 0 0 1");
    }

    ScratchDir work_;
    fs::path previous_;
};

TEST_F(InstalledHint, OnlyWithoutDirWhereNoPolygonFileIsAndTheDefaultsAreInstalled) {
    EXPECT_EQ(platform::InstalledPolygonsHint("", Installed()), "") << "nothing installed";
    Put("share", "poly1.txt");
    EXPECT_EQ(
        platform::InstalledPolygonsHint("", Installed()),
        "; the installed default polygons are in " + Installed() + ": add --dir " + Installed());
    EXPECT_EQ(platform::InstalledPolygonsHint("elsewhere", Installed()), "") << "--dir given";
    EXPECT_EQ(platform::InstalledPolygonsHint("", ""), "") << "no installed folder known";
    Put("work", "poly8.txt");
    EXPECT_EQ(platform::InstalledPolygonsHint("", Installed()), "") << "a polygon file is here";
}

// Run from its build folder (this test's executable lies under "/", not
// under the scratch folder), a program names the source tree's defaults,
// relative to the working folder when that is shorter.
TEST_F(InstalledHint, FromTheBuildFolderNamesTheSourceTreesDefaults) {
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), "/"), "") << "no defaults there";
    Put("share", "poly1.txt");
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), "/"),
              "; the default polygons are in ../share: add --dir ../share");
    fs::current_path("/");
    std::string absolute = fs::canonical(Installed()).string();
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), "/"),
              "; the default polygons are in " + absolute.substr(1) + ": add --dir " +
                  absolute.substr(1));
    fs::current_path(work_.path() / "work");
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), work_.str()), "")
        << "not run from the build folder";
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), ""), "") << "no build folder known";
    EXPECT_EQ(platform::BuiltPolygonsHint("data", Installed(), "/"), "") << "--dir given";
    Put("work", "poly8.txt");
    EXPECT_EQ(platform::BuiltPolygonsHint("", Installed(), "/"), "") << "a polygon file is here";
}

}  // namespace
