// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/trace.hpp"
#include "host/common/recordings/sha256.hpp"

namespace tumblex::host {

// What a recording says about its own run, written as comment lines at its end
// so that every reader of key scripts still reads it.
struct Claims {
  std::string version;  // of the program that played it
  std::string end;      // win, lose, quit or stopped
  long long score = 0;
  long long frames = 0;  // frames of play
  // The tick of the start of play; none when play never began.
  std::optional<long long> start;
  // The frames of play that read a key or whose clock moved other than one tick,
  // in a compact form (see docs/recordings.md): the only frames at which a run
  // can first go its own way, so a changed press is named to the frame.
  std::string play;
  std::string sha256;  // of the trace's text
  friend bool operator==(const Claims&, const Claims&) = default;
};

// Watches a run's trace records (and passes their lines on to `next`) to make
// its claims from the values as they are written.
class ClaimsRecorder final : public device::TraceRecordSink {
 public:
  explicit ClaimsRecorder(device::TraceSink* next = nullptr);
  void write_record(const device::TraceRecord& record) override;
  // Behind a sink that hands on lines only: the same claims, from the lines' text.
  void write_line(std::string_view line) override;
  // The claims of the run so far; call once, when it has ended.
  Claims finish(std::string_view version);

 private:
  void frame(const device::TraceRecord& record);
  void frame_line(std::string_view line);
  void hash(std::string_view line);
  void add_frame(long long n, long long tick, std::string_view key);

  device::TraceSink* next_;
  Sha256 sha_;
  std::array<char, 16384> pending_;  // lines not hashed yet, each with its line end
  std::size_t pending_size_ = 0;
  Claims claims_;
  bool exited_ = false;
  long long last_tick_ = 0;
  long long last_event_ = 0;
};

// The claims as comment lines, each ending in a line break.
std::string format_claims(const Claims& claims);

struct ReadClaims {
  enum class State { none, whole, damaged } state = State::none;
  Claims claims;
  // What is wrong with damaged claims, for a message to put after "the claims are
  // damaged: ": "cut short before the sha256 line"; values in it are quoted.
  std::string problem;
};
// Finds the claims among a key script's comment lines.
ReadClaims read_claims(std::string_view text);

// The script's text with its claim lines taken out.
std::string without_claims(std::string_view text);

// Empty when the replayed run holds to the claims; otherwise the first
// difference: the first frame and field, or the claimed value and the replayed one.
std::string first_difference(const Claims& claimed, const Claims& replayed);

}  // namespace tumblex::host
