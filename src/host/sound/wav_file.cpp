// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/sound/wav_file.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace tumblex::host {
namespace {

// Writes 16-bit mono samples behind a header that is complete before the first of them. Opening
// stores the promised sample count and sends the header, writing turns samples into bytes and adds
// to a running count, and settling compares the two counts before the file can be put in place.
// The order is therefore open, any number of writes, then settle.
constexpr std::size_t kHeaderBytes = 44;

// Stores the low byte first whatever the machine's own byte order, as WAV requires: 0x1234 becomes
// 34 12.
void put16(unsigned char* at, std::uint32_t v) {
  at[0] = static_cast<unsigned char>(v & 0xFF);
  at[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

void put32(unsigned char* at, std::uint32_t v) {
  put16(at, v & 0xFFFF);
  put16(at + 2, v >> 16);
}

std::string_view bytes_of(const unsigned char* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace

bool WavFile::open(const std::string& path, std::uint64_t samples, std::string& error) {
  if (samples > kMaxSamples) {
    error = "cannot write the sound " + path + ": too long for a WAV file";
    return false;
  }
  if (!file_.open(path, error)) return false;
  promised_ = samples;
  written_ = 0;
  // Cannot wrap, thanks to the check above: kMaxSamples is 2147483629, giving 4294967258 data
  // bytes, and the 36 added for the RIFF size still fits 32 bits.
  const auto data_bytes = static_cast<std::uint32_t>(2 * samples);
  std::array<unsigned char, kHeaderBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  // The RIFF size counts everything after its own 8 bytes.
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
  // Handed over at once: a file that cannot take it is reported before any rendering.
  if (!file_.write(bytes_of(h.data(), h.size())) || !file_.flush()) {
    error = file_.error();
    file_.discard();
    return false;
  }
  return true;
}

bool WavFile::write(std::span<const std::int16_t> samples) {
  std::array<unsigned char, 4096> bytes;
  std::size_t done = 0;
  while (done < samples.size()) {
    // At most 2048 samples go out per pass, so a block of 4096 takes two writes.
    const std::size_t n = std::min(bytes.size() / 2, samples.size() - done);
    for (std::size_t i = 0; i < n; ++i)
      put16(&bytes[2 * i], static_cast<std::uint16_t>(samples[done + i]));
    if (!file_.write(bytes_of(bytes.data(), 2 * n))) return false;
    done += n;
  }
  written_ += samples.size();
  return true;
}

bool WavFile::settle(std::string& error) {
  // A failed write also leaves the count short, so the mismatch is reported only when no write
  // failed.
  if (file_.on() && !file_.failed() && written_ != promised_) {
    error = "cannot write the sound: " + std::to_string(written_) + " samples made, " +
            std::to_string(promised_) + " promised in its header";
    file_.discard();
    return false;
  }
  return file_.settle(error);
}

}  // namespace tumblex::host
