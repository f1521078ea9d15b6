// The default polygons a program or tool reads where it was started on no
// polygon files at all, and the refusal of a --dir folder that is missing.

#include "platform/stand_in/installed_polygons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A working folder, an installed one and a source tree's, the working one
// entered for the test.
class DefaultPolygons : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"work", "share", "source"}) {
            fs::create_directory(work_.path() / folder);
        }
        previous_ = fs::current_path();
        fs::current_path(work_.path() / "work");
    }
    void TearDown() override { fs::current_path(previous_); }

    std::string Folder(const std::string& name) const { return (work_.path() / name).string(); }
    void Put(const std::string& folder, const std::string& name) const {
        work_.Write(folder + "/" + name, "3 0 0 1 0 0 1");
    }

    ScratchDir work_;
    fs::path previous_;
};

TEST_F(DefaultPolygons, ReadOnlyWithoutDirWhereNoPolygonFileIs) {
    // This test's executable lies under "/", not under the scratch folder:
    // "/" stands for its build folder, the scratch folder for another's.
    struct Case {
        const char* name;
        bool installed;       // the installed folder holds poly1.txt
        bool source;          // the source tree's holds poly1.txt
        bool here;            // the working folder holds poly8.txt
        const char* given;    // --dir
        const char* build;    // the build folder: "/", "" none, "scratch"
        bool installedKnown;  // an install prefix's folder is known
        const char* folder;   // the folder read: "share", "../source" or ""
    };
    const Case cases[] = {
        {"installed", true, false, false, "", "", true, "share"},
        {"installed, run from elsewhere", true, true, false, "", "scratch", true, "share"},
        {"run from the build folder", true, true, false, "", "/", true, "../source"},
        {"no source tree's", true, false, false, "", "/", true, "share"},
        {"nothing installed", false, true, false, "", "", true, ""},
        {"no installed folder known", true, false, false, "", "", false, ""},
        {"--dir given", true, true, false, "elsewhere", "/", true, ""},
        {"a polygon file is here", true, true, true, "", "/", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"work", "share", "source"}) {
            fs::remove_all(work_.path() / folder);
            fs::create_directory(work_.path() / folder);
        }
        fs::current_path(work_.path() / "work");  // the one made anew
        if (c.installed) {
            Put("share", "poly1.txt");
        }
        if (c.source) {
            Put("source", "poly1.txt");
        }
        if (c.here) {
            Put("work", "poly8.txt");
        }
        std::string build = std::string(c.build) == "scratch" ? work_.str() : c.build;
        std::string note = "left over";
        std::string folder = platform::DefaultPolygonFolder(
            c.given, Folder("source"), build, c.installedKnown ? Folder("share") : "", note);
        std::string expected = std::string(c.folder) == "share" ? Folder("share") : c.folder;
        EXPECT_EQ(folder, expected);
        if (expected.empty()) {
            EXPECT_EQ(note, "");
        } else if (std::string(c.folder) == "share") {
            EXPECT_EQ(note, "no polygon files here: running the installed default polygons in " +
                                expected);
        } else {
            EXPECT_EQ(note, "no polygon files here: running the default polygons in " + expected);
        }
    }
}

// The source tree's folder is written relative to the working folder only
// where that is shorter.
TEST_F(DefaultPolygons, TheSourceTreesFolderIsWrittenTheShorterWay) {
    Put("source", "poly1.txt");
    std::string note;
    fs::current_path("/");
    std::string absolute = fs::canonical(Folder("source")).string();
    EXPECT_EQ(platform::DefaultPolygonFolder("", Folder("source"), "/", "", note),
              absolute.substr(1));
    fs::current_path(work_.path() / "work");
    EXPECT_EQ(platform::DefaultPolygonFolder("", Folder("source"), "/", "", note), "../source");
}

TEST_F(DefaultPolygons, OnlyAMissingDirFolderIsRefusedAsSuch) {
    Put("work", "file");
    struct Case {
        const char* given;
        const char* refusal;
    };
    const Case cases[] = {
        {"missing", "missing: no such folder"},
        {"missing/", "missing/: no such folder"},
        {"../share", ""},
        {"", ""},
        {"file", ""},  // the polygon file's own refusal says it is no folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(platform::MissingPolygonFolder(c.given), c.refusal);
    }
}

}  // namespace
