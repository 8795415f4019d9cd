// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <ctime>
#include <string>

#include "device/display.hpp"

namespace tumblex::host {

// The name of a screenshot taken at local time `when` in `dir`: tumblex-YYYYMMDD-HHMMSS.png,
// with -2, -3, ... before .png when that file exists already.
std::string screenshot_path(const std::string& dir, std::time_t when);

// Saves the 320 x 200 picture as an indexed PNG in the current directory and
// tells on standard error where (or why not).
void save_screenshot(const device::Pixels& pixels);

}  // namespace tumblex::host
