#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace tumblex::host {

// A 48 kHz mono 16-bit PCM WAV file, written as the samples come; the sizes in
// its header are filled in on close. A failed write is reported once, on close.
class WavFile {
 public:
  static constexpr int kSampleRate = 48000;

  WavFile() = default;
  WavFile(const WavFile&) = delete;
  WavFile& operator=(const WavFile&) = delete;
  ~WavFile();

  // Creates (or replaces) the file.
  bool open(const std::string& path, std::string& error);
  void write(std::span<const std::int16_t> samples);
  // Completes the header and closes; false (with `error`) if anything was lost.
  bool close(std::string& error);

 private:
  bool write_header(std::uint32_t data_bytes);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::uint64_t data_bytes_ = 0;
  int error_number_ = 0;  // the first failure's errno, or -1 for a file too long
};

}  // namespace tumblex::host
