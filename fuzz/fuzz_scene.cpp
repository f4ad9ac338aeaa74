// Scene and prefab JSON: any text either builds a scene or is refused with a reason, and a built
// scene starts (its components' creation steps run) and plays a few frames without a crash. A
// document that is one object entry, as a prefab file is, is tried as a scene of that one object.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "game_types.h"
#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/scene_loader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fb::fuzz::silenceLog();
  fb::registerGameTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  fb::Json doc = fb::parseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), why);
  if (doc.is_discarded()) return 0;
  if (doc.is_object() && !doc.contains("objects")) doc = fb::Json{{"objects", fb::Json::array({doc})}};
  fb::Engine engine;
  std::string error;
  std::unique_ptr<fb::Scene> scene = fb::buildScene(engine, "Fuzz", doc, error);
  if (!scene) return 0;
  engine.adoptScene(std::move(scene));
  for (int i = 0; i < 3; ++i) engine.frame(0.02f);
  return 0;
}
