#include "game/game.hpp"
#include "host/desktop/window.hpp"
#include "host/web/page.hpp"
