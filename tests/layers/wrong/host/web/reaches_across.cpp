#include <game/game.hpp>
#include "host/common/keys/script_keys.hpp"
#include "host/desktop/window.hpp"
#include "host/sound/speaker_synth.hpp"
