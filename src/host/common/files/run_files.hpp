// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <string>
#include <vector>

namespace tumblex::host {

// The files a run reads and writes, checked against each other before any output
// is opened: an output may not be an input or another output (the same device and
// inode, however it is spelled), may not be a folder, and its folder must exist.
class RunFiles {
 public:
  // `what` names the file in messages ("the key script"); "-" is standard input.
  void input(const std::string& path, std::string what);
  // "-" is standard output. `may_be_an_input`: an output that replaces an input
  // only after it has read it again.
  void output(const std::string& path, std::string what, bool may_be_an_input = false);
  // False with a one-line error on the first problem found.
  bool check(std::string& error) const;

 private:
  struct File {
    std::string path;
    std::string what;
    bool may_be_an_input = false;
  };
  std::vector<File> inputs_;
  std::vector<File> outputs_;
};

}  // namespace tumblex::host
