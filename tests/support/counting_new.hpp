// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tumblex::testing {

// The allocations this process has made so far: counting_new.cpp replaces the
// global operator new of any test executable it is compiled into.
long allocation_count();

}  // namespace tumblex::testing
