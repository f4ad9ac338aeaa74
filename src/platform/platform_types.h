#pragma once

namespace fb {
// Registers the engine's own component types (audio, physics, animation, UI).
void registerPlatformTypes();
}
