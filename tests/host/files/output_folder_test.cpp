// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/output_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/temp_path.hpp"

namespace tumblex::host {
namespace {

namespace fs = std::filesystem;

// Checks that a set of files goes into a folder that is already in use either complete or not at
// all. Files are added to an open folder, written and finished one by one, and gather in
// pictures.part until the folder itself is finished; dropping it earlier removes them. The tests
// compare the sorted names in the folder before and after, with a file of the player's that must
// survive.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // A directory is listed in no fixed order, so the names are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class OutputFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = tumblex::testing::temp_path("output_folder");
    // Clears what an earlier run that broke off may have left under this path.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    std::ofstream(dir_ / "notes.txt") << "the player's own\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Adds a file of that name holding its name.
  void add(OutputFolder& folder, const std::string& name) {
    // The text given here is what error messages call the file.
    OutputFile file("the picture");
    std::string error;
    ASSERT_TRUE(folder.add(name, file, error)) << error;
    file.write(name);
    ASSERT_TRUE(file.finish(error)) << error;
  }

  fs::path dir_;
};

TEST_F(OutputFolderTest, FilesReachTheFolderOnlyAllTogether) {
  OutputFolder folder;
  std::string error;
  ASSERT_TRUE(folder.open(dir_.string(), error)) << error;
  add(folder, "0001-title.png");
  add(folder, "0002-credits.png");
  // Both files are finished by now, yet only the temporary folder shows beside the player's file.
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"notes.txt", "pictures.part"}));
  ASSERT_TRUE(folder.finish(error)) << error;
  EXPECT_EQ(names_in(dir_),
            (std::vector<std::string>{"0001-title.png", "0002-credits.png", "notes.txt"}));
  EXPECT_EQ(read(dir_ / "0002-credits.png"), "0002-credits.png");
  folder.discard();  // finished: nothing more to drop
  EXPECT_EQ(names_in(dir_).size(), 3u);
}

TEST_F(OutputFolderTest, ADroppedFolderTakesAllItsFilesWithIt) {
  {
    // The inner block ends the lives of the cut file and then of the folder before the check, so
    // dropping them is what must clean up, for the finished file as well as the cut one.
    OutputFolder folder;
    std::string error;
    ASSERT_TRUE(folder.open(dir_.string(), error)) << error;
    add(folder, "0001-title.png");
    OutputFile cut("the picture");
    ASSERT_TRUE(folder.add("0002-instructions.png", cut, error)) << error;
    cut.write("half a pic");
  }  // neither finished
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(OutputFolderTest, ATemporaryFolderLeftBehindIsInTheWay) {
  // Opening must refuse, and neither reuse nor delete a folder it did not make.
  fs::create_directory(dir_ / "pictures.part");
  OutputFolder folder;
  std::string error;
  EXPECT_FALSE(folder.open(dir_.string(), error));
  EXPECT_EQ(error, (dir_ / "pictures.part").string() +
                       " is in the way (left by a run that was stopped?); move it away");
  EXPECT_TRUE(fs::exists(dir_ / "pictures.part"));
}

TEST_F(OutputFolderTest, AFailedFileIsReportedUnderItsName) {
  OutputFolder folder;
  std::string error;
  ASSERT_TRUE(folder.open(dir_.string(), error)) << error;
  OutputFile file("the picture");
  ASSERT_TRUE(folder.add("0001-title.png", file, error)) << error;
  // Stands in for a full disk: the failure is noted here and reported by finish.
  file.fail(ENOSPC);
  EXPECT_FALSE(file.finish(error));
  // The message names the place the player asked for, not the one in pictures.part.
  EXPECT_EQ(error, "cannot write the picture " + (dir_ / "0001-title.png").string() +
                       ": No space left on device");
}

}  // namespace
}  // namespace tumblex::host
