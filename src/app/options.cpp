// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/options.hpp"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/key_help.hpp"
#include "app/settings_file.hpp"
#include "host/common/files/decimal_number.hpp"
#include "host/common/files/quoted_text.hpp"
#include "host/common/pictures/shots.hpp"
#include "host/common/run/program_version.hpp"
#include "host/desktop/own_console.hpp"

namespace tumblex::app {
namespace {

// "WxH", each from 16 to 7680.
bool parse_size(const std::string& text, int& w, int& h) {
  const auto number = [](std::string_view digits, int& v) {
    return host::read_decimal_as(digits, 7680, v) && v >= 16;
  };
  // "1440x1080" is cut at its first x into 1440 and 1080; a second x stays in the height's text. w
  // can already hold the new width when the height is refused, so a caller must not go on after
  // false.
  const auto x = text.find('x');
  return x != std::string::npos && number(std::string_view(text).substr(0, x), w) &&
         number(std::string_view(text).substr(x + 1), h);
}

// Help that names each option's value and what it needs, without the list of
// everything it excludes. A command (verify, diff, link) begins with its own
// usage lines and what it does, written as its description.
class HelpFormatter final : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    // The program's own help, and a command listed inside its parent's help, keep CLI11's layout.
    // Only a command asked for its own help starts with its description instead of a generated
    // usage line.
    if (app->get_parent() == nullptr || mode == CLI::AppFormatMode::Sub)
      return CLI::Formatter::make_help(app, std::move(name), mode);
    return make_description(app) + make_positionals(app) + make_groups(app, mode) + "\n" +
           make_footer(app);
  }

  std::string make_option_opts(const CLI::Option* opt) const override {
    std::string out;
    // A flag has type size 0 and prints no value name.
    if (opt->get_type_size() != 0 && !opt->get_type_name().empty()) {
      const std::string type = opt->get_type_name();
      out += " " + type.substr(0, type.find(':'));  // not the range a check adds
    }
    if (!opt->get_needs().empty()) {
      out += " (needs";
      for (const CLI::Option* need : opt->get_needs()) out += " " + need->get_name();
      out += ")";
    }
    return out;
  }
};

// Where default_settings_path() looks, as --help names it.
#ifdef _WIN32
constexpr const char* kDefaultSettingsFile = "%APPDATA%\\tumblex\\tumblex.ini";
#else
constexpr const char* kDefaultSettingsFile =
    "$XDG_CONFIG_HOME/tumblex/tumblex.ini (~/.config/tumblex/tumblex.ini)";
#endif

// The window's options, which the settings file may hold too (by their long names).
std::vector<CLI::Option*> add_window_options(CLI::App& cli, Options& options) {
  // The one list of window options, shared by the command line and the check of a settings line.
  // cli owns the returned options, so the pointers last no longer than it does, and `options` must
  // stay alive until the parse has written to it.
  return {
      cli.add_option("--scale", options.scale, "Window size as a multiple of 320 x 240")
          ->type_name("N")
          ->check(CLI::Range(1, 16)),
      cli.add_flag("--integer-scale", options.integer_scale,
                   "Scale the picture by whole steps only (no final smoothing step)"),
      cli.add_flag("--square-pixels", options.square_pixels,
                   "Show pixels square (320 x 200) instead of at the 4:3 shape of a VGA monitor"),
      cli.add_flag("--fullscreen", options.fullscreen, "Start in desktop fullscreen"),
      cli.add_option("--volume", options.volume, "Speaker volume, 0 to 100 (default 50)")
          ->type_name("0-100")
          ->check(CLI::Range(0, 100)),
      cli.add_flag("--mute", options.mute, "No sound"),
      cli.add_flag("--pause-on-focus-loss", options.pause_on_focus_loss,
                   "Pause when the window loses the keyboard or is minimised (the default; "
                   "=false: play on)"),
  };
}

// Why a file cannot be read.
std::string unreadable_reason(const std::string& path) {
  // The error code keeps a missing path from throwing: it counts as no folder, and the fopen()
  // below then gives the reason through errno.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return "it is a folder";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::strerror(errno);
  std::fclose(file);
  return "it is not a regular file";
}

// The settings file the command line names, else the default one.
std::string config_file(const CLI::App& cli) {
  const CLI::Option* config = cli.get_config_ptr();
  if (config != nullptr && config->count() > 0) return config->as<std::string>();
  return default_settings_path();
}

}  // namespace

std::shared_ptr<CLI::Formatter> help_formatter() {
  return std::make_shared<HelpFormatter>();
}

std::string check_window_setting(const std::string& name, const std::optional<std::string>& value) {
  // The value is parsed into a scratch Options by a parser of its own. A settings line thus meets
  // the same ranges as the command line, and checking it changes no real option.
  Options scratch;
  CLI::App cli;
  std::string names;
  const CLI::Option* setting = nullptr;
  for (const CLI::Option* option : add_window_options(cli, scratch)) {
    // Drops the two dashes: "--volume" is the setting "volume". This relies on each window option
    // having a long name.
    const std::string long_name = option->get_name().substr(2);
    if (long_name == name) setting = option;
    names += (names.empty() ? "" : ", ") + long_name;
  }
  // The page address is no window option, so the loop above cannot find it; it is answered before
  // the test for unknown names.
  if (name == kPageAddressSetting)
    return value ? page_address_problem(*value) : name + " needs a value (" + name + " = URL)";
  names += std::string(", ") + kPageAddressSetting;
  if (setting == nullptr)
    return "unknown setting " + host::quoted_text(name) + " (the settings are " + names + ")";
  // A flag may stand alone, so "mute" is good without a value. "volume" alone is refused with
  // "volume needs a value (volume = 0-100)".
  const bool flag = setting->get_expected_max() == 0;
  if (!flag && (!value || value->empty())) {
    const std::string type = setting->get_type_name();
    return name + " needs a value (" + name + " = " + type.substr(0, type.find(':')) + ")";
  }
  try {
    // "volume = 70" is tried as --volume=70, and a bare "mute" as --mute.
    cli.parse(std::vector<std::string>{value ? "--" + name + "=" + *value : "--" + name});
  } catch (const CLI::ParseError& e) {
    // CLI11 repeats the value as it is: a value that needs it is quoted, escaped and cut.
    std::string reason = e.what();
    const std::string shown = value ? host::quoted_text(*value) : std::string();
    // An empty value would match at every position, and one that quoting leaves unchanged needs no
    // replacement. The search resumes behind the inserted text, because that text may contain the
    // value again and would otherwise be replaced without end.
    if (value && !value->empty() && shown != "\"" + *value + "\"")
      for (std::size_t at = 0; (at = reason.find(*value, at)) != std::string::npos;
           at += shown.size())
        reason.replace(at, value->size(), shown);
    return host::printable_text(reason, 200);
  }
  return "";
}

// Declares the options, parses, then makes the checks that need the parsed values. Errors caught
// here are told to the player and give status 2, while help and version leave with the status
// CLI11 returns. `options` may be partly filled when the outcome says stop.
ParseOutcome parse_options(int argc, char** argv, Options& options) {
  CLI::App cli{"Tumblex Orbix: shoot the asteroids before they reach your base.", "tumblex"};
  // A file named /like/this is a file on Windows too, not an option.
  cli.allow_windows_style_options(false);
  cli.footer(key_help_text() +
             "\nRecordings: tumblex verify FILE..., tumblex diff A.jsonl B.jsonl, tumblex link "
             "FILE.keys\n(each with --help).");
  cli.formatter(help_formatter());
  cli.set_version_flag("--version", std::string("tumblex ") + host::program_version());
  // Kept because later options refer to it: those for a run without a window need it, those of the
  // window exclude it.
  auto* headless =
      cli.add_flag("--headless", options.headless,
                   "Run with no window and no sound under virtual time, replaying --keys");
  cli.add_option("--keys", options.keys, "Key script to replay (- for standard input)")
      ->type_name("FILE")
      ->needs(headless);
  cli.add_option("--trace", options.trace, "Write the run's trace (JSON Lines) to FILE")
      ->type_name("FILE");
  auto* shots = cli.add_option("--shots", options.shots,
                               "Write PNG pictures of the run into DIR (none there yet)");
  shots->type_name("DIR");
  // Taken as text and turned into numbers only after the parse; video_size below works the same
  // way.
  std::string frames;
  auto* shot_frames = cli.add_option("--shot-frames", frames,
                                     "Also picture the end of these frames of play, e.g. 1,50,200");
  shot_frames->type_name("LIST")->needs(shots);
  cli.add_option("--wav", options.wav,
                 "Render the run's sound to a 48 kHz WAV file (- for standard output)")
      ->type_name("FILE")
      ->needs(headless);
  cli.add_option("--stamp", options.stamp,
                 "Write the key script to FILE with the run's claims at its end")
      ->type_name("FILE")
      ->needs(headless);
  auto* video = cli.add_option("--video", options.video,
                               "Film the run: .mp4 (H.264, AAC), .webm (VP9, Opus) or .mkv "
                               "(lossless FFV1, PCM)");
  video->type_name("FILE")->needs(headless);
  std::string video_size;
  auto* video_size_option =
      cli.add_option("--video-size", video_size, "The video's picture size (default 960x720)");
  video_size_option->type_name("WxH")->needs(video);
#ifndef TUMBLEX_VIDEO_EXPORT
  // Not in this build's help; asked for, it says there is none.
  video->group("");
  video_size_option->group("");
#endif
  // Working on the whole list gives a new window option its help group and its exclusion without a
  // further line here.
  for (CLI::Option* option : add_window_options(cli, options))
    option->group("Window")->excludes(headless);
  const std::string settings = default_settings_path();
  // The file is not marked as required: a default file that does not exist is passed over, while
  // one named by --config must be readable.
  cli.set_config(
         "--config", settings,
         std::string("Read the window's settings from FILE instead of ") + kDefaultSettingsFile)
      ->type_name("FILE")
      ->group("Window");
  // Must follow set_config(), which creates the option that get_config_ptr() returns.
  cli.config_formatter(
      std::make_shared<SettingsFile>(check_window_setting, headless, cli.get_config_ptr()));
  auto* record = cli.add_option("--record", options.record,
                                "Write the session as a key script to FILE as it is played");
  record->type_name("FILE")->group("Window")->excludes(headless);
  cli.add_option("--replay", options.replay,
                 "Show a recorded key script in the window in real time")
      ->type_name("FILE")
      ->group("Window")
      ->excludes(headless)
      ->excludes(record);
  try {
    cli.parse(argc, argv);
    // An empty name for a file or folder is refused rather than taken as none.
    for (const CLI::Option* option : cli.get_options()) {
      // The type name is compared whole. A check added to an option would lengthen that name, and
      // its empty value would no longer be caught here.
      const std::string type = option->get_type_name();
      if (option->count() > 0 && (type == "FILE" || type == "DIR") &&
          option->as<std::string>().empty())
        throw CLI::ValidationError(option->get_name(), "the name is empty");
    }
    options.settings_file = config_file(cli);
    // The declarations above make --keys need --headless; this is the other direction. An empty
    // name has already been refused, so empty keys mean that --keys was not given.
    if (options.headless && options.keys.empty())
      throw CLI::RequiredError("--headless needs --keys FILE", CLI::ExitCodes::RequiredError);
    // An option tests as true when it was given. Without --shot-frames the list stays empty, and
    // without --video-size the picture stays 960 by 720.
    if (*shot_frames && !host::parse_frame_list(frames, options.shot_frames))
      throw CLI::ValidationError("--shot-frames", "expected frame numbers like 1,50,200");
    if (*video_size_option && !parse_size(video_size, options.video_width, options.video_height))
      throw CLI::ValidationError("--video-size", "expected WxH, e.g. 1440x1080, each 16 to 7680");
  } catch (const CLI::CallForHelp& e) {
    // CLI11 derives its help, version and file errors from ParseError, so these handlers must
    // stand before the general one at the end.
    return {true, cli.exit(e)};
  } catch (const CLI::CallForVersion& e) {
    return {true, cli.exit(e)};
  } catch (const SettingsLineError& e) {
    const std::string file = host::printable_text(config_file(cli));
    const std::string line = e.line > 0 ? ":" + std::to_string(e.line) : "";
    host::tell_player("tumblex: " + file + line + ": " + e.reason);
    return {true, 2};
  } catch (const CLI::FileError&) {
    // The exception itself is not used: the path is worked out again and examined for a reason the
    // player can act on.
    const std::string file = config_file(cli);
    host::tell_player("tumblex: " + host::printable_text(file) +
                      ": cannot read the settings file: " + unreadable_reason(file));
    return {true, 2};
  } catch (const CLI::ParseError& e) {
    host::tell_player(std::string("tumblex: ") + e.what());
    return {true, 2};
  }
  // The default outcome has stop false, so the caller goes on to the run.
  return {};
}

}  // namespace tumblex::app
