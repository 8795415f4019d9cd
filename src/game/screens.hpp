#pragma once

namespace tumblex::game {

// The screens around play; each ends with a wait for a key.
void title_screen();
void instruction_screen();
void win_screen();
void lose_screen();
void credits_screen();

}  // namespace tumblex::game
