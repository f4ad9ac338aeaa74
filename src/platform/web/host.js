// The browser side of the platform layer, run before the game's module starts (emcc --pre-js).
// - The data folder (SDL's preference path, under /libsdl) lives in IndexedDB: it is copied in
//   before main() reads the preferences, and copied out after each save (fbPersist).
// - Browsers keep audio suspended until a gesture: the first touch, click or key resumes it.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  FS.mkdir("/libsdl");
  FS.mount(IDBFS, {}, "/libsdl");
  addRunDependency("fb-saved-data");
  FS.syncfs(true, function (err) {
    if (err) console.warn("football: the saved data could not be read (" + err + "); starting fresh");
    removeRunDependency("fb-saved-data");
  });
});

(function () {
  var busy = false, again = false;
  Module["fbPersist"] = function persist() {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn("football: could not keep the saved data (" + err + ")");
      if (again) {
        again = false;
        persist();
      }
    });
  };
})();

(function () {
  function resumeAudio() {
    var sdl = Module["SDL2"];
    var ctx = sdl && sdl.audioContext;
    if (!ctx) return;
    if (ctx.state === "suspended") ctx.resume().catch(function () {});
    if (ctx.state !== "suspended") {
      ["touchend", "mousedown", "keydown"].forEach(function (type) {
        window.removeEventListener(type, resumeAudio, true);
      });
    }
  }
  // touchend rather than touchstart: some mobile browsers count only the end of a tap as a gesture.
  ["touchend", "mousedown", "keydown"].forEach(function (type) {
    window.addEventListener(type, resumeAudio, true);
  });
})();

// SDL cancels every touch it reads, as it must for a game; the browser sometimes hands over one
// it cannot cancel (a touch that lands while it is still busy with the last one) and then logs
// an error for the attempt. Cancelling such a touch would change nothing, so it is not tried.
(function () {
  if (typeof TouchEvent === "undefined") return;
  var cancel = TouchEvent.prototype.preventDefault;
  TouchEvent.prototype.preventDefault = function () {
    if (this.cancelable) cancel.call(this);
  };
})();
