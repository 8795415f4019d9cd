// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "host/common/files/output_file.hpp"

namespace tumblex::host {

// A 48 kHz mono 16-bit PCM WAV file of a length known before the first sample,
// so its header is right from the start and it can go to a pipe. Written whole
// or not at all (OutputFile); the first failed write is reported at once.
class WavFile {
 public:
  static constexpr int kSampleRate = 48000;
  // The most samples the sizes in a WAV header can count (just under 4 GiB).
  static constexpr std::uint64_t kMaxSamples = (0xFFFFFFFFull - 36) / 2;

  // Creates the file ("-": standard output) with the header for `samples`
  // samples (at most kMaxSamples).
  bool open(const std::string& path, std::uint64_t samples, std::string& error);
  // False once a write has failed (error() says why).
  bool write(std::span<const std::int16_t> samples);
  // A write has failed (the header's, at open: not a refusal but a failed run).
  bool failed() const { return file_.failed(); }
  std::string error() const { return file_.error(); }
  // Flushes and closes, still out of place (OutputFile::settle); false (with
  // `error`) if anything was lost or the samples are not the number promised.
  bool settle(std::string& error);
  // Settles and puts the file in place.
  bool close(std::string& error) { return settle(error) && file_.finish(error); }
  // Drops it; an old file of that name stays.
  void discard() { file_.discard(); }

 private:
  OutputFile file_{"the sound"};
  std::uint64_t promised_ = 0;
  std::uint64_t written_ = 0;
};

}  // namespace tumblex::host
