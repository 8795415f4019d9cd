#include "app/verify.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/run_program.hpp"
#include "device/machine.hpp"
#include "host/headless/headless_host.hpp"

#ifndef TUMBLEX_VERSION
#define TUMBLEX_VERSION "0.0.0"
#endif

namespace tumblex::app {

const char* program_version() {
  return TUMBLEX_VERSION;
}

host::Claims replay_claims(const host::KeyScript& script) {
  host::ClaimsRecorder claims;
  host::HeadlessHost host(script);
  device::Machine machine(host, script.start);
  machine.trace().attach(&claims);
  run_game(machine);
  return claims.finish(program_version());
}

Verdict verify_recording(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::string("cannot read the recording: ") + std::strerror(errno), false};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return {"cannot read the recording", false};
  const std::string text = buffer.str();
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
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::printf(
          "Usage: tumblex verify FILE...\n"
          "Replays each recording and checks the claims at its end: prints one line a\n"
          "file (ok, no claims, or the first difference); exit status 0 only if every\n"
          "file with claims holds.\n");
      return 0;
    }
    paths.emplace_back(arg);
  }
  if (paths.empty()) return fail("verify: name at least one recording", 2);
  bool all = true;
  for (const auto& path : paths) {
    const Verdict v = verify_recording(path);
    std::printf("%s: %s\n", path.c_str(), v.text.c_str());
    all = all && v.holds;
  }
  return all ? 0 : 1;
}

}  // namespace tumblex::app
