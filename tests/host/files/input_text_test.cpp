// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/input_text.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "host/common/files/text_lines.hpp"

namespace tumblex::host {
namespace {

// Feeds files, a folder, a device and a pipe to the two ways of reading input text, line by line
// and as a whole, and checks the lines, their raw bytes and the reason for each refusal. Each test
// writes its inputs into a folder of its own, which is removed afterwards.
class InputText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("tumblex-input-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    // Binary, so that the CR and LF bytes under test reach the file unchanged.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
};

struct Lines {
  std::vector<std::string> lines;
  std::vector<std::string> raw;
  std::string error;
};

// Reads a file to its end or to its first error. When opening fails, only the error is filled in;
// when reading fails later, the lines before the failure are kept beside it.
Lines lines_of(const std::string& path, std::uint64_t largest = kLargestInputText) {
  Lines out;
  InputLines input;
  if (!input.open(path, out.error, largest)) return out;
  for (std::string_view line; input.next(line);) {
    // Checked before the line is added, so line numbers must start at 1 and go up by one.
    EXPECT_EQ(input.number(), out.lines.size() + 1);
    out.lines.emplace_back(line);
    out.raw.emplace_back(input.raw());
  }
  out.error = input.error();
  return out;
}

TEST_F(InputText, LinesAreCutAsInMemory) {
  // A CR before an LF is dropped, a CR alone kept; the last line needs no break.
  const std::string text = "one\r\ntwo\n\nthree\rfour\nlast";
  const Lines read = lines_of(write("t", text));
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.lines, (std::vector<std::string>{"one", "two", "", "three\rfour", "last"}));
  EXPECT_EQ(read.raw,
            (std::vector<std::string>{"one\r\n", "two\n", "\n", "three\rfour\n", "last"}));
  // The reader of text in memory must cut the same text into the same lines.
  std::vector<std::string> in_memory;
  TextLines lines(text);
  for (std::string_view line; lines.next(line);) in_memory.emplace_back(line);
  EXPECT_EQ(in_memory, read.lines);
  // Read as a whole, the text keeps its CRs and line breaks.
  std::string whole, error;
  ASSERT_TRUE(read_input_text(write("u", text), whole, error)) << error;
  EXPECT_EQ(whole, text);
}

TEST_F(InputText, LinesAcrossBlocksAndTheLongestLine) {
  // Lines that straddle the reader's blocks, then one just at the limit.
  std::string text;
  // About 229,000 bytes of lines of differing length, so that block ends fall at many places
  // within a line.
  for (int i = 0; i < 20000; ++i) text += std::to_string(i) + " space\n";
  // The line break is not counted in the limit: this line has exactly the allowed number of
  // characters before it.
  text += std::string(kLongestInputLine, 'x') + "\n";
  std::string whole, error;
  ASSERT_TRUE(read_input_text(write("t", text), whole, error)) << error;
  EXPECT_EQ(whole, text);
}

TEST_F(InputText, WhatIsRefusedAndWhy) {
  std::filesystem::create_directory(dir_ / "folder");
  // One byte over the limit, on the second line and with no break after it, so the error must give
  // the right number without seeing the line's end.
  const std::string too_long = "a\n" + std::string(kLongestInputLine + 1, '\0');
  const struct {
    std::string path;
    std::uint64_t largest;
    const char* error;
  } cases[] = {
      {(dir_ / "folder").string(), kLargestInputText, "it is a folder"},
      {(dir_ / "none").string(), kLargestInputText, "No such file or directory"},
      {"/dev/null", kLargestInputText, "it is not a file or a pipe"},
      {write("long", too_long), kLargestInputText, "line 2 is longer than 1 MiB"},
      {write("large", "0123456789a"), 10, "it is larger than 10 bytes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lines_of(c.path, c.largest).error, c.error) << c.path;
    // The whole-text call here takes no limit, so the case with a limit of 10 bytes does not apply
    // to it.
    if (c.largest != kLargestInputText) continue;
    std::string text, error;
    EXPECT_FALSE(read_input_text(c.path, text, error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

#ifndef _WIN32
TEST_F(InputText, APipeIsCutOffAtItsLimit) {
  // A pipe's length is not known before it is read: it is counted as it comes.
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Without this, writing to a pipe whose reader has gone would end the whole test program instead
  // of making write fail.
  std::signal(SIGPIPE, SIG_IGN);  // the reader stops first
  // Needs its own thread, because opening a fifo for writing blocks until someone opens it for
  // reading.
  std::thread writer([&fifo] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    const std::string block(4096, '\n');
    // 64 blocks of 4096 are 262,144 bytes, well over the limit of 100,000.
    for (int i = 0; i < 64; ++i)
      if (::write(fd, block.data(), block.size()) < 0) break;  // the reader has gone
    ::close(fd);
  });
  const Lines read = lines_of(fifo, 100000);
  writer.join();
  EXPECT_EQ(read.error, "it is larger than 100000 bytes");
  // Every byte sent is an empty line, so the number of lines is also the number of bytes handed
  // out.
  EXPECT_LE(read.lines.size(), 100000u);
}
#endif

TEST(TextLines, AByteOrderMarkIsPassedOver) {
  EXPECT_EQ(without_byte_order_mark("\xEF\xBB\xBFstart 5"), "start 5");
  EXPECT_EQ(without_byte_order_mark("start 5"), "start 5");
  // Two of the mark's three bytes are not a mark and stay in the text.
  EXPECT_EQ(without_byte_order_mark("\xEF\xBB"), "\xEF\xBB");
}

}  // namespace
}  // namespace tumblex::host
