// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/verify.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/play_game.hpp"
#include "device/machine.hpp"
#include "host/common/files/quoted_text.hpp"
#include "host/common/recordings/share_link.hpp"
#include "host/common/run/program_version.hpp"
#include "host/headless/headless_host.hpp"

namespace tumblex::app {

host::Claims replay_claims(const host::KeyScript& script) {
  // Declared before the machine, which is given its address, and so destroyed after it.
  host::ClaimsRecorder claims;
  host::HeadlessHost host(script);
  device::Machine machine(host, script.start);
  // Attached before play starts, so that the claims cover the trace from its first record.
  machine.trace().attach(&claims);
  play_game(machine);
  return claims.finish(host::program_version());
}

Verdict verify_recording(const std::string& path) {
  std::string text;
  std::optional<host::KeyScript> script;
  host::ScriptError error;
  if (host::is_share_link(path)) {
    std::string link_error;
    auto recording = host::recording_of_link(path, link_error);
    if (!recording) return {link_error, false};
    text = std::move(*recording);
    script = host::parse_key_script(text, error);
  } else {
    script = host::read_key_script(path, error, &text);
    if (!script && error.line == 0) return {"cannot read the recording: " + error.what, false};
  }
  if (!script) return {"line " + std::to_string(error.line) + ": " + error.what, false};
  const host::ReadClaims read = host::read_claims(text);
  if (read.state == host::ReadClaims::State::damaged)
    return {"the claims are damaged: " + read.problem, false};
  // Nothing to check counts as holding, so such a file does not turn the exit status to 1.
  if (read.state == host::ReadClaims::State::none) return {"no claims", true};
  const host::Claims replayed = replay_claims(*script);
  std::string difference = host::first_difference(read.claims, replayed);
  if (difference.empty()) return {"ok", true};
  // The version is mentioned only beside a difference; the test here does not fail a replay whose
  // claims agree.
  if (read.claims.version != replayed.version)
    difference += " (recorded by version " + host::printable_text(read.claims.version, 40) + ")";
  return {difference, false};
}

int run_verify(const VerifyOptions& options) {
  const std::vector<std::string>& paths = options.files;
  if (paths.empty()) return fail("verify: name at least one recording", 2);
  // hardware_concurrency() may return 0 when the number is not known; one worker is used then.
  const unsigned jobs =
      options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());

  // Each worker replays the next file not yet taken, a game of its own on a
  // machine of its own; the lines come out in the files' order as they are ready.
  std::vector<std::optional<Verdict>> verdicts(paths.size());
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable ready;
  auto work = [&] {
    // The atomic step gives no index to two workers. Each worker takes one index past the end
    // before it stops: 3 files and 2 workers leave `next` at 5.
    for (std::size_t i; (i = next++) < paths.size();) {
      Verdict v = verify_recording(paths[i]);
      // Locked only after the replay, so workers hold each other up just while storing a verdict.
      const std::lock_guard lock(mutex);
      verdicts[i] = std::move(v);
      ready.notify_one();
    }
  };
  std::vector<std::thread> workers;
  // No more workers than files: 8 jobs for 3 files start 3 threads.
  for (unsigned k = 0; k < std::min<std::size_t>(jobs, paths.size()); ++k)
    workers.emplace_back(work);
  bool all = true;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::unique_lock lock(mutex);
    // The condition is tested before sleeping and after each wake, so a verdict stored early is
    // not missed, and one for a later file only sends this back to waiting.
    ready.wait(lock, [&] { return verdicts[i].has_value(); });
    std::printf("%s: %s\n", host::printable_text(paths[i]).c_str(), verdicts[i]->text.c_str());
    std::fflush(stdout);
    // A failed file changes the status but does not stop the loop, so every file gets its line.
    all = all && verdicts[i]->holds;
  }
  // The threads use this function's locals by reference, and destroying a thread that was not
  // joined ends the program.
  for (auto& w : workers) w.join();
  return all ? 0 : 1;
}

}  // namespace tumblex::app
