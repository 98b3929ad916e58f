// The page's audio context as SDL's Web Audio backend keeps it
// (Module.SDL2.audioContext), for engine/platform/web/web_audio.cpp.
mergeInto(LibraryManager.library, {
  // SDL's backend names autoResumeAudioContext and dynCall in its inline
  // scripts, which cannot say what they need; the sound device asks for the
  // context's state from its first moment, so this names them for it.
  hoopsort_page_audio_state__deps: ["$autoResumeAudioContext", "$dynCall"],
  // 0: no context yet, 1: running, 2: suspended (or interrupted), 3: closed.
  hoopsort_page_audio_state: function() {
    var sdl = Module["SDL2"];
    var context = sdl && sdl.audioContext;
    if (!context) return 0;
    if (context.state === "running") return 1;
    return context.state === "closed" ? 3 : 2;
  },
});
