#include "engine/platform/web/web_audio.h"

#include <emscripten.h>

#include "engine/audio/device_audio.h"
#include "engine/log/log.h"

extern "C" int hoopsort_page_audio_state();    // web_audio.js
extern "C" int hoopsort_page_audio_worklet();  // web_audio.js

namespace engine::web {
namespace {

// The mixer callback runs on the page's thread, between frames. A frame of
// software rendering can take 50 ms, so the buffer holds a little more than
// that (43 ms at 48 kHz) where a native device takes 12 ms.
constexpr int kBufferFrames = 2048;

// Makes the page's audio context where SDL's backend looks for it, so that
// a browser that refuses one (or has no script processor for SDL to play
// through) leaves the game silent instead of failing inside SDL's open.
EM_JS(int, MakeContext, (), {
  try {
    var sdl = Module["SDL2"] = Module["SDL2"] || {};
    if (!sdl.audioContext) {
      var Context = typeof AudioContext !== "undefined" ? AudioContext
                  : typeof webkitAudioContext !== "undefined" ? webkitAudioContext : null;
      if (!Context) return 0;
      sdl.audioContext = new Context();
    }
    return typeof sdl.audioContext.createScriptProcessor === "function" ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

// Capture-phase listeners on the document: they hear a tap before the
// canvas's own handlers take it, and resuming costs nothing once running.
EM_JS(void, ResumeOnGestures, (), {
  var state = Module.hoopsortAudio = Module.hoopsortAudio || {hidden: false, resumeOnShow: false};
  var resume = function() {
    var sdl = Module["SDL2"];
    var context = sdl && sdl.audioContext;
    if (!context || state.hidden || context.state === "running" || context.state === "closed") return;
    try {
      var started = context.resume();
      if (started && started.catch) started.catch(function() {});
    } catch (e) {}
  };
  ["touchend", "pointerup", "mousedown", "keydown", "click"].forEach(function(type) {
    document.addEventListener(type, resume, {capture: true, passive: true});
  });
});

EM_JS(void, SuspendContext, (int hidden), {
  var state = Module.hoopsortAudio = Module.hoopsortAudio || {hidden: false, resumeOnShow: false};
  var sdl = Module["SDL2"];
  var context = sdl && sdl.audioContext;
  state.hidden = !!hidden;
  if (!context || context.state === "closed") return;
  try {
    var done;
    if (hidden) {
      state.resumeOnShow = context.state === "running";
      if (state.resumeOnShow) done = context.suspend();
    } else if (state.resumeOnShow) {
      state.resumeOnShow = false;
      done = context.resume();
    }
    if (done && done.catch) done.catch(function() {});
  } catch (e) {}
});

}  // namespace

std::unique_ptr<Audio> OpenPageAudio(std::string& error) {
  if (!MakeContext()) {
    error = "this browser gives the page no Web Audio";
    return nullptr;
  }
  // Before SDL opens its device, so that it plays through the worklet.
  const bool worklet = hoopsort_page_audio_worklet() != 0;
  DeviceAudioDef def;
  def.bufferFrames = kBufferFrames;
  std::unique_ptr<Audio> audio = OpenDeviceAudio(def, error);
  if (!audio) return nullptr;
  ResumeOnGestures();
  if (!worklet) Log("audio: this browser has no audio worklet; the sound plays through a script processor");
  if (PageAudioState() != "running") Log("audio: the browser starts the sound at the first touch or key");
  return audio;
}

void SuspendPageAudio(bool hidden) { SuspendContext(hidden ? 1 : 0); }

std::string PageAudioState() {
  switch (hoopsort_page_audio_state()) {
    case 1: return "running";
    case 2: return "suspended";
    case 3: return "closed";
    default: return "none";
  }
}

}  // namespace engine::web
