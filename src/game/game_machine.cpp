/*
 * Holds a pointer to the bound machine; bind_machine must run before machine() dereferences it.
 */
#include "game/game_machine.hpp"

namespace tumblex::game {
namespace {
device::Machine* bound = nullptr;
}

device::Machine& machine() {
  return *bound;
}
void bind_machine(device::Machine& m) {
  bound = &m;
}

}  // namespace tumblex::game
