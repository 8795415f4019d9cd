#include "host/common/script_keys.hpp"
#include "host/sound/speaker_synth.hpp"
#include "host/desktop/window.hpp"
#include <game/game.hpp>
