// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class Formatter;
}

namespace tumblex::app {

struct Options {
  bool headless = false;
  std::string keys;
  std::string trace;
  std::string shots;
  std::vector<int> shot_frames;
  std::string wav;
  std::string stamp;  // the script again, with the run's claims at its end
  std::string video;
  int video_width = 960;
  int video_height = 720;

  // The desktop window.
  int scale = 0;  // 0: the default window size
  bool integer_scale = false;
  bool square_pixels = false;
  bool fullscreen = false;
  int volume = 50;
  bool mute = false;
  bool pause_on_focus_loss = true;
  std::string record;
  std::string replay;

  // The settings file: the one --config names, else the default one (read by a
  // window run; an input of every run, so that no output replaces it).
  std::string settings_file;
};

// What reading the command line leaves to do: run with the options, or stop now
// (help, version, bad options).
struct ParseOutcome {
  bool stop = false;
  int exit_status = 0;  // when stopping
};

// Fills `options` from the command line.
ParseOutcome parse_options(int argc, char** argv, Options& options);

// The help of every command of ours: each option's value and what it needs.
std::shared_ptr<CLI::Formatter> help_formatter();

// Why a line `name = value` of the settings file is refused (`value` none: the
// name alone); empty when it is good.
std::string check_window_setting(const std::string& name, const std::optional<std::string>& value);

}  // namespace tumblex::app
