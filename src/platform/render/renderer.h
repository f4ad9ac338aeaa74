// The window's renderer (OpenGL ES 3): draws the engine's current scene each frame in three
// layers: the 3D world, then the immediate-mode rectangles of Engine::gui, then the UI model
// in scene order.
//
// The world: every MeshRenderer's model with its materials by submesh slot (skinned models
// posed from their Animation's clip states and skinned on the GPU); objects that carry no
// MeshRenderer get a built-in look: the humanoid on an Animation, the ball model on the object
// tagged "Ball", the goal model on the parent of a Goal. A scene with a "Pitch" object gets
// the pitch, boards, stands and sky built at load (stadium.h), in the colours, light and parts
// of the StadiumLook on that object when it has one. Blob shadows lie under players
// and the ball, a ring under the object tagged "PlayerSelected", and ParticleSystems emit
// camera-facing dust. The camera is Camera::main() with the window's aspect.
//
// Materials: shader names map to our programs: "", "Kit", "Diffuse", "Lit", "Standard",
// "Mobile/Diffuse" and "Transparent/..." are the lit kit look ("_Color", "_MainTex" with its offset); "Specular" adds "_SpecColor" and
// "_Shininess"; "Unlit..." draws "_UnlitColor" (else "_Color") without light; "Decal" draws
// "_DetailMaskTex" alpha-tested. A slot without a material keeps the model's own look for that
// submesh name; the humanoid's "number" slot then shows the "_DetailMaskTex" of the first
// material that has one (where the rosters put the shirt number). A model with a
// "Transparent/..." material is drawn after everything opaque, blended by its colours' alpha
// (the menu's kit showcase fades one kit into the next).
//
// Frames allocate nothing: models, clips and the stadium load when a scene starts (or gains
// objects), a texture on its first use.
#pragma once

#include <memory>
#include <string>

namespace fb {

class Engine;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
};

class Renderer {
 public:
  Renderer();
  ~Renderer();  // releases its GL objects: the context must still be current
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current OpenGL ES 3 context. False when a core program failed (logged); drawing
  // then still works with whatever did build.
  bool init(const std::string& contentDir);
  // The engine's current scene into the default framebuffer of that size in pixels.
  void drawFrame(Engine& engine, int width, int height);
  // Clear only: the reference an empty frame costs.
  void drawEmpty(int width, int height);
  const RenderStats& stats() const;
  // The GL renderer's name ("llvmpipe ...").
  static std::string deviceName();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Reads the default framebuffer back and writes it as a PNG; false (and one log line) when the
// file cannot be written.
bool saveScreenshot(const std::string& path, int width, int height);

}  // namespace fb
