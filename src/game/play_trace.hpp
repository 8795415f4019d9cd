#pragma once
#include "game/play_state.hpp"

namespace tumblex::game {

// The trace records of play.
void trace_start();
void trace_frame(int frame, Outcome end);
void trace_pause(const char* wall);
void trace_screen(const char* name);

}  // namespace tumblex::game
