#pragma once
#include <vector>

#include "game/game.hpp"
#include "device/machine.hpp"
