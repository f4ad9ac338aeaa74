#pragma once

namespace fb {
// Registers every component type of the game, the engine's included, and the run state.
// Idempotent: tests call it once per fixture.
void registerGameTypes();
}
