#include "game/screens.hpp"
#include "device/display.hpp"
#include "host/common/key_script.hpp"
#include "neighbour.hpp"
