#include "match/pause_script.h"

#include "platform/engine.h"

namespace fb {

namespace {

void show(const Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.get()) g->setActive(visible);
}

// The shared click player of the screens, when the scene has one; otherwise the click is silent.
void click(const Scene& scene) {
  for (const auto& o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components())
      if (c->isActiveAndEnabled() && c->type().name == "interactivesound" && c->type().op("Click")) {
        callOperation(*c, "Click", Json());
        return;
      }
  }
}

Time& time() { return Engine::current().time; }

}  // namespace

void PauseScript::onStart() {
  time().timeScale = 1;
  Engine::current().audio().setListenerVolume(1);
  paused = false;
}

void PauseScript::onFrame() {
  // Frame steps run while time is frozen, so the button can always resume.
  Input& in = Engine::current().input;
  if (!pauseButton_.valid()) pauseButton_ = in.button("Pause");
  if (in.getButtonDown(pauseButton_)) pause();
}

void PauseScript::pause() {
  click(scene());
  paused = !paused;
  if (paused) {
    invoke("Showpanels", 0.1f);
    return;
  }
  // A menu still on its way would freeze the game that was just resumed.
  cancelInvoke();
  time().timeScale = 1;
  showMatch(true);
  Engine::current().audio().setListenerVolume(1);
  show(pausemenu, false);
}

void PauseScript::Showpanels() {
  show(pausemenu, true);
  showMatch(false);
  time().timeScale = 0;
}

void PauseScript::showMatch(bool visible) {
  show(Player_Team_to_Off, visible);
  show(Opponent_Team_to_Off, visible);
  show(Score_Bar_Img, visible);
  show(Control_Input, visible);
}

void PauseScript::Increasetime() { time().timeScale *= 2; }

void PauseScript::Normalime() { time().timeScale = 1; }

void registerPauseScript() {
  registerType<PauseScript>("PauseScript")
      .field("pausemenu", &PauseScript::pausemenu)
      .field("Player_Team_to_Off", &PauseScript::Player_Team_to_Off)
      .field("Opponent_Team_to_Off", &PauseScript::Opponent_Team_to_Off)
      .field("Control_Input", &PauseScript::Control_Input)
      .field("Score_Bar_Img", &PauseScript::Score_Bar_Img)
      .field("paused", &PauseScript::paused)
      .op("pause", &PauseScript::pause)
      .op("Showpanels", &PauseScript::Showpanels)
      .op("Increasetime", &PauseScript::Increasetime)
      .op("Normalime", &PauseScript::Normalime);
}

}  // namespace fb
