// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sound/wav_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_path.hpp"

namespace tumblex {
namespace {

std::vector<unsigned char> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian, with no bounds check: the caller makes sure that four bytes exist from `at`. The
// top byte is widened first so that it is not shifted into the sign bit of an int.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t u16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::string tag(const std::vector<unsigned char>& b, std::size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

TEST(WavFile, WritesA48kHzMono16BitHeaderAndLittleEndianSamples) {
  const auto path = std::filesystem::path(tumblex::testing::temp_path("wav_file_test.wav"));
  host::WavFile wav;
  std::string error;
  // The sample count is given before any sample is written, because the header that states it goes
  // out first.
  ASSERT_TRUE(wav.open(path.string(), 6, error)) << error;
  const std::vector<std::int16_t> first = {0, 1, -1, 32767};
  const std::vector<std::int16_t> second = {-32768, 0x1234};
  EXPECT_TRUE(wav.write(first));
  // Two writes share one data chunk: 4 + 2 samples make up the 6 promised to open.
  EXPECT_TRUE(wav.write(second));
  ASSERT_TRUE(wav.close(error)) << error;

  const auto b = read_file(path);
  ASSERT_EQ(b.size(), 44u + 12u);
  EXPECT_EQ(tag(b, 0), "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes: 44 - 8 = 36, plus 12 bytes of
  // samples.
  EXPECT_EQ(u32(b, 4), 36u + 12u);
  EXPECT_EQ(tag(b, 8), "WAVE");
  EXPECT_EQ(tag(b, 12), "fmt ");
  EXPECT_EQ(u32(b, 16), 16u);
  EXPECT_EQ(u16(b, 20), 1);  // PCM
  EXPECT_EQ(u16(b, 22), 1);  // mono
  EXPECT_EQ(u32(b, 24), 48000u);
  // Bytes per second: 48000 samples of 2 bytes.
  EXPECT_EQ(u32(b, 28), 96000u);
  EXPECT_EQ(u16(b, 32), 2);
  EXPECT_EQ(u16(b, 34), 16);
  EXPECT_EQ(tag(b, 36), "data");
  EXPECT_EQ(u32(b, 40), 12u);
  // The samples as two's complement bit patterns: -1 reads back as 0xFFFF and -32768 as 0x8000.
  // 0x1234 has two different bytes, so swapped ones would show.
  const std::vector<std::uint16_t> expected = {0, 1, 0xFFFF, 0x7FFF, 0x8000, 0x1234};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(u16(b, 44 + 2 * i), expected[i]);
  std::filesystem::remove(path);
}

TEST(WavFile, EmptyFileIsAValidHeader) {
  const auto path = std::filesystem::path(tumblex::testing::temp_path("wav_file_empty.wav"));
  host::WavFile wav;
  std::string error;
  ASSERT_TRUE(wav.open(path.string(), 0, error)) << error;
  ASSERT_TRUE(wav.close(error)) << error;
  const auto b = read_file(path);
  ASSERT_EQ(b.size(), 44u);
  EXPECT_EQ(u32(b, 4), 36u);
  EXPECT_EQ(u32(b, 40), 0u);
  std::filesystem::remove(path);
}

TEST(WavFile, UnwritablePathIsOneLineNamingTheFileAndWhy) {
  const std::string path = "/nonexistent-dir/out.wav";
  host::WavFile wav;
  std::string error;
  EXPECT_FALSE(wav.open(path, 10, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  // The system's own text for the error, so the test expects a platform that words it this way.
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_TRUE(wav.close(error));  // nothing open: nothing lost
}

TEST(WavFile, FailedWriteIsReportedAtOnceWithItsReason) {
  // On Linux this device fails writes with "no space left", which stands in for a full disk.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  host::WavFile wav;
  std::string error;
  // The header goes out at once: a full device is known before any sample is made.
  EXPECT_FALSE(wav.open("/dev/full", 100000, error));
  EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
}

TEST(WavFile, ASoundPastWhatTheHeaderCanCountIsRefused) {
  const auto path = std::filesystem::path(tumblex::testing::temp_path("wav_file_long.wav"));
  host::WavFile wav;
  std::string error;
  EXPECT_FALSE(wav.open(path.string(), host::WavFile::kMaxSamples + 1, error));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
  // The refusal comes before anything appears under the final name.
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(wav.open(path.string(), host::WavFile::kMaxSamples, error)) << error;
  // While the file is open its bytes are under the name with ".part" added, and the header can
  // already be read there.
  const auto b = read_file(path.string() + ".part");
  // 4294967294 - 36 leaves 4294967258 data bytes, or 2147483629 samples. One more sample would
  // bring the size to 2^32, which no longer fits in 32 bits.
  EXPECT_EQ(u32(b, 4), 0xFFFFFFFFu - 1);  // RIFF size: 36 + an even data size
  wav.close(error);                       // fewer samples than promised: not put in place
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tumblex
