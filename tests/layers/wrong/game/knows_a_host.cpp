#include "device/display.hpp"
#include "game/screens.hpp"
#include "host/common/recordings/key_script.hpp"
#include "neighbour.hpp"
