// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/recordings/key_recorder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/common/recordings/key_script.hpp"
#include "support/temp_path.hpp"

namespace tumblex::host {
namespace {

using K = device::KeyPress::Kind;
namespace fs = std::filesystem;

// A file that is missing or can't be opened gives an empty string, so a comparison with expected
// text fails instead of throwing. Binary mode keeps line endings as they are on disk.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(KeyRecorder, GrowsBesideTheFileHoldingEveryPressAndEndsInPlace) {
  const fs::path path = fs::path(tumblex::testing::temp_path("key_recorder_test.keys"));
  const fs::path part = path.string() + ".part";
  {
    // The inner scope closes this stream, so the old session is on disk before the recorder opens
    // the same path.
    std::ofstream old(path);
    old << "# an earlier session\nstart 3\n";
  }
  KeyRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.open(path.string(), 77, error)) << error;
  EXPECT_TRUE(recorder.add(4, {K::character, ' '}));
  EXPECT_TRUE(recorder.add(9, {K::extended, 72}));
  // What a crash now would leave: every press so far, and the old file untouched.
  EXPECT_EQ(read(part), "# tumblex key recording\nstart 77\n4 space\n9 up\n");
  EXPECT_EQ(read(path), "# an earlier session\nstart 3\n");
  EXPECT_TRUE(recorder.end(12));
  ASSERT_TRUE(recorder.close(error)) << error;
  EXPECT_FALSE(fs::exists(part));
  ScriptError script_error;
  // Parsing drops comment lines, which is why the text formatted from the script lacks the header
  // seen in the .part file.
  const auto script = parse_key_script(read(path), script_error);
  ASSERT_TRUE(script) << script_error.what;
  EXPECT_EQ(format_key_script(*script), "start 77\n4 space\n9 up\nend 12\n");
  fs::remove(path);
}

TEST(KeyRecorder, AFullDeviceIsKnownAtOpenWithItsReason) {
  // On Linux, /dev/full can be opened but fails each write with "No space left on device". The
  // recorder can report that from open only if it pushes bytes out before returning.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  KeyRecorder recorder;
  std::string error;
  EXPECT_FALSE(recorder.open("/dev/full", 0, error));
  EXPECT_EQ(error, "cannot write the recording /dev/full: No space left on device");
}

}  // namespace
}  // namespace tumblex::host
