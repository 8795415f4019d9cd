#include "app/options.hpp"
#include "app/run_desktop.hpp"
#include "app/run_headless.hpp"
#include "app/subcommands.hpp"

int main(int argc, char** argv) {
  if (const auto status = tumblex::app::run_subcommand(argc, argv)) return *status;
  tumblex::app::Options options;
  if (const auto parsed = tumblex::app::parse_options(argc, argv, options); parsed.stop)
    return parsed.exit_status;
  if (options.headless) return tumblex::app::run_headless(options);
  return tumblex::app::run_desktop(options);
}
