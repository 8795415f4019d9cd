// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/run/program_version.hpp"

namespace tumblex::host {

const char* program_version() {
  return TUMBLEX_VERSION;
}

}  // namespace tumblex::host
