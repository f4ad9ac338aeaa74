/*
 * Applies the current offset before moving it, so the first frame shows the starting value. A
 * positive speed lowers the offset, and the offset keeps moving even while there is no renderer.
 */
#include "frontend/scroll.h"

#include "platform/engine.h"
#include "platform/mesh_renderer.h"
#include "platform/registry.h"

namespace fb {

void Scroll::onFrame() {
  MeshRenderer* r = _mat.get();
  if (r && !r->materials.empty()) r->materials.front().setTextureOffset("_MainTex", Vec2(scroll, 0));
  scroll -= Engine::current().time.deltaTime * speed;
}

void registerScroll() {
  registerType<Scroll>("Scroll")
      .field("_mat", &Scroll::_mat)
      .field("scroll", &Scroll::scroll)
      .field("speed", &Scroll::speed);
}

}  // namespace fb
