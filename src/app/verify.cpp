#include "app/verify.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "app/play_game.hpp"
#include "device/machine.hpp"
#include "host/common/files/input_text.hpp"
#include "host/common/recordings/share_link.hpp"
#include "host/common/run/program_version.hpp"
#include "host/headless/headless_host.hpp"

namespace tumblex::app {

host::Claims replay_claims(const host::KeyScript& script) {
  host::ClaimsRecorder claims;
  host::HeadlessHost host(script);
  device::Machine machine(host, script.start);
  machine.trace().attach(&claims);
  play_game(machine);
  return claims.finish(host::program_version());
}

namespace {

std::optional<std::string> recording_text(const std::string& path, std::string& error) {
  if (host::is_share_link(path)) return host::recording_of_link(path, error);
  std::string text;
  std::string why;
  if (!host::read_input_text(path, text, why)) {
    error = "cannot read the recording: " + why;
    return std::nullopt;
  }
  return text;
}

}  // namespace

Verdict verify_recording(const std::string& path) {
  std::string problem;
  const auto read_text = recording_text(path, problem);
  if (!read_text) return {problem, false};
  const std::string& text = *read_text;
  const host::ReadClaims read = host::read_claims(text);
  if (read.state == host::ReadClaims::State::damaged) return {read.problem, false};
  host::ScriptError error;
  const auto script = host::parse_key_script(text, error);
  if (!script) return {"line " + std::to_string(error.line) + ": " + error.what, false};
  if (read.state == host::ReadClaims::State::none) return {"no claims", true};
  const host::Claims replayed = replay_claims(*script);
  std::string difference = host::first_difference(read.claims, replayed);
  if (difference.empty()) return {"ok", true};
  if (read.claims.version != replayed.version)
    difference += " (recorded by version " + read.claims.version + ")";
  return {difference, false};
}

int run_verify(int argc, char** argv) {
  std::vector<std::string> paths;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::printf(
          "Usage: tumblex verify [--jobs N] FILE...   (a FILE may be a recording's link)\n"
          "Replays each recording and checks the claims at its end: prints one line a\n"
          "file (ok, no claims, or the first difference); exit status 0 only if every\n"
          "file with claims holds. Replays N files at once (default: one per core).\n");
      return 0;
    }
    if (arg == "--jobs" || arg == "-j") {
      const std::string_view n = i + 1 < argc ? argv[++i] : "";
      unsigned v = 0;
      const auto r = std::from_chars(n.data(), n.data() + n.size(), v);
      if (r.ec != std::errc() || r.ptr != n.data() + n.size() || v < 1 || v > 1024)
        return fail("verify: --jobs takes a number from 1 to 1024", 2);
      jobs = v;
      continue;
    }
    paths.emplace_back(arg);
  }
  if (paths.empty()) return fail("verify: name at least one recording", 2);

  // Each worker replays the next file not yet taken, a game of its own on a
  // machine of its own; the lines come out in the files' order as they are ready.
  std::vector<std::optional<Verdict>> verdicts(paths.size());
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable ready;
  auto work = [&] {
    for (std::size_t i; (i = next++) < paths.size();) {
      Verdict v = verify_recording(paths[i]);
      const std::lock_guard lock(mutex);
      verdicts[i] = std::move(v);
      ready.notify_one();
    }
  };
  std::vector<std::thread> workers;
  for (unsigned k = 0; k < std::min<std::size_t>(jobs, paths.size()); ++k)
    workers.emplace_back(work);
  bool all = true;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::unique_lock lock(mutex);
    ready.wait(lock, [&] { return verdicts[i].has_value(); });
    std::printf("%s: %s\n", paths[i].c_str(), verdicts[i]->text.c_str());
    std::fflush(stdout);
    all = all && verdicts[i]->holds;
  }
  for (auto& w : workers) w.join();
  return all ? 0 : 1;
}

}  // namespace tumblex::app
