// The registration root: the one place that names every folder of the game. It sits above all
// of them, beside the programs and the tests that call it; each folder registers only its own.
#pragma once

namespace fb {
// Registers every component type of the game, the engine's included, and the run state.
// Idempotent: tests call it once per fixture. The type registry and the run-state names are
// process-wide and only read afterwards, so call it before starting threads that run engines.
void registerGameTypes();
}  // namespace fb
