// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/subcommands.hpp"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/link_command.hpp"
#include "app/options.hpp"
#include "app/play_game.hpp"
#include "app/trace_diff.hpp"
#include "app/verify.hpp"

namespace tumblex::app {
namespace {

// Each command's help begins with its usage lines (the manual page takes them
// from there), then what it does.
constexpr const char* kVerifyHelp =
    "Usage: tumblex verify [--jobs N] FILE...   (a FILE may be a recording's link)\n"
    "Replays each recording and checks the claims at its end: prints one line a\n"
    "file (ok, no claims, or the first difference); exit status 0 only if every\n"
    "file with claims holds. Replays N files at once (default: one per core).";
constexpr const char* kDiffHelp =
    "Usage: tumblex diff A.jsonl B.jsonl\n"
    "Prints the first record and field where two traces differ; exit status 0 when\n"
    "they are the same, 1 when they differ.";
constexpr const char* kLinkHelp =
    "Usage: tumblex link [--page URL] FILE.keys  print the address that replays the recording\n"
    "                                            in the browser version: the page's address\n"
    "                                            (URL, else page-address in the settings\n"
    "                                            file, else the home page), then #k=...\n"
    "       tumblex link --read LINK             print the recording a link (or its fragment)\n"
    "                                            holds\n"
    "A link also works wherever a key script is read: --keys LINK, --replay LINK.";

// The exit status keeps three endings apart: 0 for equal traces, 1 for a difference and 2 when the
// comparison could not be made.
int diff_traces(const std::vector<std::string>& traces) {
  if (traces.size() != 2) return fail("diff: expected two traces, A.jsonl B.jsonl", 2);
  std::string difference;
  std::string error;
  // False means a trace could not be read, which is not the same as a difference: that comes back
  // as true with `difference` filled.
  if (!first_trace_file_difference(traces[0], traces[1], difference, error)) return fail(error, 2);
  if (difference.empty()) return 0;
  std::printf("%s\n", difference.c_str());
  return 1;
}

}  // namespace

std::optional<int> run_subcommand(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view name = argv[1];
  // Only the first argument is looked at, so a command name that follows an option is left to the
  // caller, as is any other word.
  if (name != "verify" && name != "diff" && name != "link") return std::nullopt;
  CLI::App cli{"", "tumblex"};
  // On Windows CLI11 would take a file named /like/this for an option of that name.
  cli.allow_windows_style_options(false);
  cli.formatter(help_formatter());
  cli.require_subcommand(1, 1);

  // CLI11 writes into these variables while it parses, so they are declared here and must live
  // until the commands below have used them.
  VerifyOptions verify_options;
  CLI::App* verify = cli.add_subcommand("verify", kVerifyHelp);
  verify->add_option("FILE", verify_options.files, "A recording, or a recording's link")
      ->type_name("");
  // The range applies only to a number that is given. Since it starts at 1, nobody can ask for 0,
  // which run_verify takes as one job per core.
  verify->add_option("-j,--jobs", verify_options.jobs, "How many files to replay at once")
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u));

  // Both traces land in one list, which may come out with any number of names; diff_traces checks
  // that there are two.
  std::vector<std::string> traces;
  CLI::App* diff = cli.add_subcommand("diff", kDiffHelp);
  diff->add_option("TRACE", traces, "The two traces (- for standard input)")->type_name("");

  LinkOptions link_options;
  CLI::App* link = cli.add_subcommand("link", kLinkHelp);
  // Kept so that --read can exclude it: a command line with both a FILE and --read LINK is refused
  // while parsing.
  CLI::Option* file =
      link->add_option("FILE", link_options.file, "The recording whose link to print")
          ->type_name("");
  link->add_option("--read", link_options.read, "The link whose recording to print")
      ->type_name("LINK")
      ->excludes(file);
  link->add_option("--page", link_options.page, "The page's address the link goes to")
      ->type_name("URL");

  // CallForHelp is itself a ParseError, so its handler has to stand first; otherwise --help would
  // end as an error with status 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // CLI11 prints the help itself and gives the status for it.
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    return fail(e.what(), 2);
  }
  // A subcommand converts to true when the command line named it. Exactly one is required, so what
  // is neither verify nor diff is link.
  if (*verify) return run_verify(verify_options);
  if (*diff) return diff_traces(traces);
  // The exclusion above rules out both sources at once; this rules out neither.
  if (link_options.file.empty() && link_options.read.empty())
    return fail("link: expected FILE.keys or --read LINK", 2);
  return run_link(link_options);
}

}  // namespace tumblex::app
