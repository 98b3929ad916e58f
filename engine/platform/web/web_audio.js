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

  // Plays SDL's output through an AudioWorkletNode where the browser has
  // one. SDL's backend asks the context for a script processor and fills its
  // buffers from onaudioprocess; the context here hands it a stand-in node
  // instead. A timer on the page's thread calls SDL's handler whenever what
  // is queued reaches less than kAhead seconds past the audio clock, and
  // posts each filled buffer to the worklet, which plays its queue and
  // outputs silence when it runs dry. While the context is suspended (before
  // the first touch, while hidden) the clock stands and nothing is asked
  // for. A worklet that fails to load falls back to a real script processor.
  // Returns 1 when the stand-in is in place, 0 when SDL keeps its own node.
  hoopsort_page_audio_worklet: function() {
    var context = Module["SDL2"] && Module["SDL2"].audioContext;
    if (!context || !context.audioWorklet || typeof AudioWorkletNode === "undefined" ||
        typeof Blob === "undefined" || typeof URL === "undefined" || !URL.createObjectURL) return 0;
    var kAhead = 0.1;     // seconds queued ahead of the audio clock
    var kPumpMs = 10;
    var nativeCreate = context.createScriptProcessor;
    var processor = [
      "class HoopsortFeed extends AudioWorkletProcessor {",
      "  constructor() {",
      "    super();",
      "    this.queue = []; this.at = 0;",
      "    this.port.onmessage = (e) => { this.queue.push(e.data); };",
      "  }",
      "  process(inputs, outputs) {",
      "    const out = outputs[0];",
      "    const frames = out[0].length;",
      "    let done = 0;",
      "    while (done < frames && this.queue.length) {",
      "      const chunk = this.queue[0];",
      "      const n = Math.min(frames - done, chunk[0].length - this.at);",
      "      for (let c = 0; c < out.length; c++) {",
      "        const from = chunk[Math.min(c, chunk.length - 1)];",
      "        out[c].set(from.subarray(this.at, this.at + n), done);",
      "      }",
      "      done += n; this.at += n;",
      "      if (this.at >= chunk[0].length) { this.queue.shift(); this.at = 0; }",
      "    }",
      "    for (let c = 0; c < out.length; c++) out[c].fill(0, done);",
      "    return true;",
      "  }",
      "}",
      "registerProcessor('hoopsort-feed', HoopsortFeed);",
    ].join("\n");

    context.createScriptProcessor = function(bufferSize, inputs, channels) {
      var stand = {onaudioprocess: null};
      var node = null, pump = null, queuedUntil = 0, closed = false, fallback = null;
      var feed = function() {
        if (!node || closed || context.state !== "running" || typeof stand.onaudioprocess !== "function") return;
        var now = context.currentTime;
        if (queuedUntil < now) queuedUntil = now;  // ran dry: start again from the clock
        while (queuedUntil < now + kAhead) {
          var data = [];
          for (var c = 0; c < channels; c++) data.push(new Float32Array(bufferSize));
          var buffer = {
            numberOfChannels: channels, length: bufferSize, sampleRate: context.sampleRate,
            duration: bufferSize / context.sampleRate,
            getChannelData: function(c) { return data[c]; },
          };
          stand.onaudioprocess({outputBuffer: buffer, playbackTime: queuedUntil});
          node.port.postMessage(data, data.map(function(d) { return d.buffer; }));
          queuedUntil += bufferSize / context.sampleRate;
        }
      };
      var useScriptProcessor = function() {
        if (closed || fallback) return;
        fallback = nativeCreate.call(context, bufferSize, inputs, channels);
        fallback.onaudioprocess = function(e) {
          if (typeof stand.onaudioprocess === "function") stand.onaudioprocess(e);
        };
        fallback.connect(context.destination);
      };
      stand.connect = function() {
        if (pump !== null || closed) return;
        pump = setInterval(feed, kPumpMs);
        var url = URL.createObjectURL(new Blob([processor], {type: "text/javascript"}));
        context.audioWorklet.addModule(url).then(function() {
          URL.revokeObjectURL(url);
          if (closed) return;
          node = new AudioWorkletNode(context, "hoopsort-feed", {
            numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [channels],
          });
          node.connect(context.destination);
          feed();
        }).catch(function() {
          URL.revokeObjectURL(url);
          clearInterval(pump);
          useScriptProcessor();
        });
      };
      stand.disconnect = function() {
        closed = true;
        if (pump !== null) clearInterval(pump);
        if (node) node.disconnect();
        if (fallback) { fallback.onaudioprocess = null; fallback.disconnect(); }
      };
      return stand;
    };
    return 1;
  },
});
