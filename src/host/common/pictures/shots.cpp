// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/pictures/shots.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "device/halt.hpp"
#include "device/machine.hpp"
#include "device/palette.hpp"
#include "host/common/files/decimal_number.hpp"
#include "host/common/files/output_file.hpp"
#include "host/common/files/path_text.hpp"
#include "host/common/files/quoted_text.hpp"
#include "host/common/pictures/png_image.hpp"

namespace tumblex::host {

Shots::Shots(std::string dir, std::vector<int> frames)
    : dir_(std::move(dir)), frames_(std::move(frames)) {
  // frame_ends looks frames up by binary search, which needs this order; a frame listed twice
  // still gives one picture.
  std::sort(frames_.begin(), frames_.end());
}

bool Shots::check(std::string& error) const {
  std::error_code ec;
  const std::string shown = printable_text(dir_);
  if (!std::filesystem::is_directory(path_of(dir_), ec)) {
    error = "the shots directory " + shown + " does not exist";
    return false;
  }
  if (::access(dir_.c_str(), W_OK | X_OK) != 0) {
    error = "the shots directory " + shown + " is not writable";
    return false;
  }
  // One folder never mixes two runs' pictures, and none of the player's is replaced.
  for (const auto& entry : std::filesystem::directory_iterator(path_of(dir_), ec)) {
    const std::string name = text_of(entry.path().filename());
    if (!is_picture_name(name)) continue;
    error = "the shots directory " + shown + " already holds pictures of a run (" +
            printable_text(name) + "); empty it or choose another";
    return false;
  }
  // A folder that cannot be opened yields an iterator already at its end, so without this test it
  // would pass for an empty one.
  if (ec) {
    error = "cannot read the shots directory " + shown + ": " + ec.message();
    return false;
  }
  return true;
}

bool Shots::open(const RunBeginning&, std::string& error) {
  // Numbering and the kept error start afresh, so the first picture of each opened run is 0001.
  count_ = 0;
  error_.clear();
  return folder_.open(dir_, error);
}

void Shots::write(const device::Display& display, std::string_view what) {
  char name[64];
  // The view need not end in a zero byte, so its length is passed as the precision. The third
  // picture, of "menu", becomes 0003-menu.png.
  std::snprintf(name, sizeof name, "%04d-%.*s.png", ++count_, static_cast<int>(what.size()),
                what.data());
  OutputFile file("the picture");
  // error_ is filled before the throw, so the reason outlives the halted run and settle can hand
  // it on.
  if (!folder_.add(name, file, error_)) throw device::Halt{1, nullptr};
  write_indexed_png(file, display.pixels(), device::default_palette());
  if (!file.finish(error_)) throw device::Halt{1, nullptr};
}

void Shots::wait_begins(const device::Display& display, std::string_view what) {
  if (on()) write(display, what);
}

void Shots::frame_ends(const device::Display& display, int frame) {
  if (!on() || !std::binary_search(frames_.begin(), frames_.end(), frame)) return;
  char what[32];
  std::snprintf(what, sizeof what, "frame-%d", frame);
  write(display, what);
}

bool Shots::settle(const RunEnding&, std::string& error) {
  if (!failed()) return true;
  error = error_;
  return false;
}

void Shots::Camera::wait_begins(device::Machine& machine, std::string_view what) {
  // The picture is taken before the inner host hears of the wait, so nothing that host does then
  // can show in it.
  shots_.wait_begins(machine.display(), what);
  ForwardingHost::wait_begins(machine, what);
}

void Shots::Camera::frame_ends(device::Machine& machine, int frame) {
  shots_.frame_ends(machine.display(), frame);
  ForwardingHost::frame_ends(machine, frame);
}

bool is_picture_name(std::string_view name) {
  std::size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  // Four digits are the least, not the most: picture 10000 has five. The dash and ".png" take five
  // characters and at least one must stand between them, so "0001-a.png" (10 > 9) passes and
  // "0001-.png" (9 > 9) does not.
  return digits >= 4 && name.size() > digits + 5 && name[digits] == '-' && name.ends_with(".png");
}

bool parse_frame_list(std::string_view text, std::vector<int>& frames) {
  frames.clear();
  std::size_t pos = 0;
  // `<=` lets an empty last item be read too: in "1,50," pos becomes 5, the text's size, and the
  // reader gets an empty item. "1,50,200" ends with pos 9 past size 8.
  while (pos <= text.size()) {
    std::size_t comma = text.find(',', pos);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(pos, comma - pos);
    int v = 0;
    // On failure `frames` keeps the numbers read before the bad item.
    if (!read_decimal_as(item, 999'999'999, v) || v < 1) return false;
    frames.push_back(v);
    pos = comma + 1;
  }
  return !frames.empty();
}

}  // namespace tumblex::host
