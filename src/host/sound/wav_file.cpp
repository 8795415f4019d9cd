#include "host/sound/wav_file.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace tumblex::host {
namespace {

constexpr std::size_t kHeaderBytes = 44;
// The RIFF size field counts everything after its own 8 bytes.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFu - (kHeaderBytes - 8);

void put16(unsigned char* at, std::uint32_t v) {
  at[0] = static_cast<unsigned char>(v & 0xFF);
  at[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

void put32(unsigned char* at, std::uint32_t v) {
  put16(at, v & 0xFFFF);
  put16(at + 2, v >> 16);
}

}  // namespace

WavFile::~WavFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool WavFile::open(const std::string& path, std::string& error) {
  path_ = path;
  data_bytes_ = 0;
  error_number_ = 0;
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr || !write_header(0)) {
    error = "cannot write the sound " + path + ": " + std::strerror(errno);
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

bool WavFile::write_header(std::uint32_t data_bytes) {
  std::array<unsigned char, kHeaderBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  put32(&h[4], data_bytes + static_cast<std::uint32_t>(kHeaderBytes - 8));
  std::memcpy(&h[8], "WAVE", 4);
  std::memcpy(&h[12], "fmt ", 4);
  put32(&h[16], 16);  // the size of the format chunk
  put16(&h[20], 1);   // PCM
  put16(&h[22], 1);   // mono
  put32(&h[24], kSampleRate);
  put32(&h[28], kSampleRate * 2);  // bytes per second
  put16(&h[32], 2);                // bytes per frame
  put16(&h[34], 16);               // bits per sample
  std::memcpy(&h[36], "data", 4);
  put32(&h[40], data_bytes);
  return std::fwrite(h.data(), 1, h.size(), file_) == h.size();
}

void WavFile::write(std::span<const std::int16_t> samples) {
  if (file_ == nullptr || error_number_ != 0) return;
  if (data_bytes_ + 2 * samples.size() > kMaxDataBytes) {
    error_number_ = -1;
    return;
  }
  std::array<unsigned char, 4096> bytes;
  std::size_t done = 0;
  while (done < samples.size()) {
    const std::size_t n = std::min(bytes.size() / 2, samples.size() - done);
    for (std::size_t i = 0; i < n; ++i)
      put16(&bytes[2 * i], static_cast<std::uint16_t>(samples[done + i]));
    if (std::fwrite(bytes.data(), 1, 2 * n, file_) != 2 * n) {
      error_number_ = errno != 0 ? errno : EIO;
      return;
    }
    done += n;
  }
  data_bytes_ += 2 * samples.size();
}

bool WavFile::close(std::string& error) {
  if (file_ == nullptr) return true;
  if (error_number_ == 0) {
    if (std::fseek(file_, 0, SEEK_SET) != 0 ||
        !write_header(static_cast<std::uint32_t>(data_bytes_)) || std::fflush(file_) != 0)
      error_number_ = errno != 0 ? errno : EIO;
  }
  if (std::fclose(file_) != 0 && error_number_ == 0) error_number_ = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (error_number_ == 0) return true;
  error = "cannot write the sound " + path_ + ": " +
          (error_number_ < 0 ? std::string("too long for a WAV file")
                             : std::string(std::strerror(error_number_)));
  return false;
}

}  // namespace tumblex::host
