// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tumblex::host {

// The program's version ("1.0.0"), as the build names it: what --version prints
// and what a recording's claims say made them.
const char* program_version();

}  // namespace tumblex::host
