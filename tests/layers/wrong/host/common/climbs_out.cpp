#include "host/common/live_keys.hpp"
#include "../game/game.hpp"
