// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/common/files/output_folder.hpp"

#include <filesystem>
#include <system_error>

#include "host/common/files/path_text.hpp"

namespace tumblex::host {

// Discards any folder still open, then makes DIR/pictures.part and registers it for removal by
// signals with no files yet. On an error the object stays off, since temp_ is set only once the
// folder is made.
bool OutputFolder::open(const std::string& dir, std::string& error) {
  discard();
  const std::string temp = dir + "/pictures.part";
  std::error_code ec;
  // create_directory returns false with ec clear when the folder is already there, so ec tells the
  // two messages apart.
  if (!std::filesystem::create_directory(path_of(temp), ec)) {
    error = ec ? "cannot write the pictures in " + dir + ": " + ec.message()
               : temp + " is in the way (left by a run that was stopped?); move it away";
    return false;
  }
  dir_ = dir;
  temp_ = temp;
  names_.clear();
  note_unfinished_folder(temp_, 0);
  return true;
}

bool OutputFolder::add(const std::string& name, OutputFile& file, std::string& error) {
  names_.push_back(name);
  // Counted before the file is there: a signal removes what there is.
  note_unfinished_folder(temp_, static_cast<int>(names_.size()));
  // The n-th name is written as temp_/n: the first file goes to DIR/pictures.part/1, while
  // messages give its final name.
  return file.open(temp_ + "/" + std::to_string(names_.size()), error, dir_ + "/" + name);
}

bool OutputFolder::finish(std::string& error) {
  if (!on()) return true;
  std::error_code ec;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const auto from = path_of(temp_ + "/" + std::to_string(i + 1));
    const auto to = path_of(dir_ + "/" + names_[i]);
    std::filesystem::rename(from, to, ec);
    if (!ec) continue;
    // Built before the moves back, which overwrite ec.
    error = "cannot write the picture " + dir_ + "/" + names_[i] + ": " + ec.message();
    // Those already moved go back: none of them stays.
    for (std::size_t j = 0; j < i; ++j)
      std::filesystem::rename(path_of(dir_ + "/" + names_[j]),
                              path_of(temp_ + "/" + std::to_string(j + 1)), ec);
    discard();
    return false;
  }
  forget_unfinished_folder(temp_);
  std::filesystem::remove(path_of(temp_), ec);
  temp_.clear();
  names_.clear();
  return true;
}

// Forgets the folder only after removing it, so a signal in between still clears what is left.
void OutputFolder::discard() {
  if (temp_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_of(temp_), ec);
  forget_unfinished_folder(temp_);
  temp_.clear();
  names_.clear();
}

}  // namespace tumblex::host
