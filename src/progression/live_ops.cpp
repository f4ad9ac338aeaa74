/*
 * Walks the current scene's active objects for the first component of the named type and calls the
 * named operation on it with one integer.
 */
#include "progression/live_ops.h"

#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/scene.h"

namespace fb {

bool callLive(const char* typeName, const char* op, int arg) {
  Scene* scene = Engine::current().scene();
  if (scene)
    for (const auto& o : scene->objects()) {
      if (!o->activeInHierarchy()) continue;
      for (const auto& c : o->components()) {
        if (c->type().name != typeName) continue;
        const OpInfo* info = c->type().op(op);
        if (!info) {
          logLine("rewards: %s has no operation %s; nothing granted", typeName, op);
          return false;
        }
        // True means the operation was called, not that it granted anything; its outcome is not
        // passed back.
        info->call(*c, Json(arg));
        return true;
      }
    }
  logLine("rewards: no %s on this screen; nothing granted", typeName);
  return false;
}

}  // namespace fb
