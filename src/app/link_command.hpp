#pragma once

namespace tumblex::app {

// tumblex link FILE.keys | tumblex link --read LINK
int run_link(int argc, char** argv);

}  // namespace tumblex::app
