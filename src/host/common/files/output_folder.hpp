// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

#include "host/common/files/output_file.hpp"

namespace tumblex::host {

// The files of one output that go into a folder of the player's together (a run's
// pictures), all or none: each is written into a temporary folder in it,
// DIR/pictures.part, and finish() moves them all to their names in DIR. Until
// then DIR has none of them; a failed or stopped run (a signal too) removes the
// temporary folder and all in it.
class OutputFolder {
 public:
  OutputFolder() = default;
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;
  // A folder not finished is discarded.
  ~OutputFolder() { discard(); }

  // Makes the temporary folder in `dir` (which is there); false with a one-line
  // error, as when it is there already (it may hold what a stopped run left).
  bool open(const std::string& dir, std::string& error);
  bool on() const { return !temp_.empty(); }
  // Opens `file` for the folder's next file, NAME in DIR once the folder is
  // finished; its owner writes and finishes it.
  bool add(const std::string& name, OutputFile& file, std::string& error);
  // Moves every file to its name in DIR, and removes the temporary folder; false
  // with a one-line error, and then none of them stays in DIR.
  bool finish(std::string& error);
  // Removes the temporary folder and all in it.
  void discard();

 private:
  std::string dir_;
  std::string temp_;
  std::vector<std::string> names_;  // the files' names in DIR, the n-th in temp_/n
};

}  // namespace tumblex::host
