#include "../game/game.hpp"
#include "host/common/keys/live_keys.hpp"
