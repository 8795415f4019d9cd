#include "app/subcommands.hpp"

#include <string_view>

#include "app/link_command.hpp"
#include "app/trace_diff.hpp"
#include "app/verify.hpp"

namespace tumblex::app {

std::optional<int> run_subcommand(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view name = argv[1];
  if (name == "verify") return run_verify(argc - 2, argv + 2);
  if (name == "diff") return run_trace_diff(argc - 2, argv + 2);
  if (name == "link") return run_link(argc - 2, argv + 2);
  return std::nullopt;
}

}  // namespace tumblex::app
