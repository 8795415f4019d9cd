#pragma once
#include <string>
#include <vector>

namespace tumblex::app {

struct Options {
  bool headless = false;
  std::string keys;
  std::string trace;
  std::string shots;
  std::vector<int> shot_frames;
  std::string wav;
};

// Fills `options` from the command line. Returns -1 to go on, or the exit
// status when the program should stop now (help, version, bad options).
int parse_options(int argc, char** argv, Options& options);

}  // namespace tumblex::app
