// The game for screen readers and the keyboard: a layer of labelled buttons
// over the canvas, each where its post or interface button is drawn, the
// level's figures and the menu's note as text, and a polite live region
// that says each move, each refusal and the ending. The buttons let touches through to the
// canvas, so the game plays by touch as before; a screen reader (or Tab and
// the arrow keys, then Enter or Space) uses them instead.
(function () {
  "use strict";
  var POLL_MS = 200;

  var style = document.createElement("style");
  style.textContent =
    "#reader { position: fixed; inset: 0; pointer-events: none; z-index: 1; }" +
    "#reader button { position: absolute; margin: 0; padding: 0; border: 0; border-radius: 12px;" +
    "  background: transparent; color: transparent; font-size: 1px; pointer-events: none; }" +
    "#reader button:focus-visible { outline: 3px solid #ffb238; outline-offset: 2px; }" +
    ".reader-only { position: absolute; width: 1px; height: 1px; overflow: hidden;" +
    "  clip: rect(0 0 0 0); clip-path: inset(50%); white-space: nowrap; }";
  document.head.appendChild(style);

  var layer = document.createElement("div");
  layer.id = "reader";
  var heading = document.createElement("h1");
  heading.className = "reader-only";
  heading.textContent = "hoopsort";
  var status = document.createElement("p");
  status.id = "reader-status";
  status.className = "reader-only";
  var controls = document.createElement("div");
  controls.id = "reader-controls";
  // The menu's note (a backup's outcome, how to install), said when it changes.
  var note = document.createElement("p");
  note.id = "reader-note";
  note.className = "reader-only";
  note.setAttribute("aria-live", "polite");
  var said = document.createElement("div");
  said.id = "reader-said";
  said.className = "reader-only";
  said.setAttribute("aria-live", "polite");
  said.setAttribute("role", "log");
  layer.appendChild(heading);
  layer.appendChild(status);
  layer.appendChild(controls);
  layer.appendChild(note);
  layer.appendChild(said);
  document.body.appendChild(layer);

  var shown = {};   // id -> button
  var lastJson = "";

  function say(lines) {
    lines = lines.filter(function (l) { return l; });
    if (!lines.length) return;
    // Each line is its own entry, so a reader says every one of them.
    lines.forEach(function (line) {
      var entry = document.createElement("p");
      entry.textContent = line;
      said.appendChild(entry);
    });
    while (said.childNodes.length > 8) said.removeChild(said.firstChild);
  }

  function act(id) {
    if (!window.Module || !Module._hoopsort_reader_tap) return;
    var post = /^post (\d+)$/.exec(id);
    if (post) {
      say([Module.UTF8ToString(Module._hoopsort_reader_tap(Number(post[1]) - 1))]);
    } else {
      // Empty when pressed, else why not, in the game's language.
      say([Module.ccall("hoopsort_reader_press", "string", ["string"], [id])]);
    }
    refresh();
  }

  function place(button, c, scale) {
    button.style.left = (c.x * scale) + "px";
    button.style.top = (c.y * scale) + "px";
    button.style.width = Math.max(c.w * scale, 1) + "px";
    button.style.height = Math.max(c.h * scale, 1) + "px";
  }

  function sync(state) {
    var canvas = Module.canvas;
    var scale = canvas.width ? canvas.getBoundingClientRect().width / canvas.width : 1;
    var wanted = (state.posts || []).concat(state.buttons || []);
    var focusedId = document.activeElement && document.activeElement.dataset
                    ? document.activeElement.dataset.readerId : undefined;
    var keep = {};
    wanted.forEach(function (c, i) {
      var button = shown[c.id];
      if (!button) {
        button = document.createElement("button");
        button.type = "button";
        button.dataset.readerId = c.id;
        button.addEventListener("click", function () { act(c.id); });
        shown[c.id] = button;
      }
      button.setAttribute("aria-label", c.label);
      place(button, c, scale);
      if (controls.childNodes[i] !== button) controls.insertBefore(button, controls.childNodes[i] || null);
      keep[c.id] = true;
    });
    Object.keys(shown).forEach(function (id) {
      if (keep[id]) return;
      shown[id].remove();
      delete shown[id];
    });
    if (status.textContent !== state.status) status.textContent = state.status || "";
    if (note.textContent !== (state.note || "")) note.textContent = state.note || "";
    // Focus that was on a control now gone moves to the first one there is.
    if (focusedId && !keep[focusedId] && controls.firstChild) controls.firstChild.focus();
  }

  function refresh() {
    if (!window.Module || !Module._hoopsort_reader_state || !window.hoopsortFirstFrameMs) return;
    var json = Module.UTF8ToString(Module._hoopsort_reader_state());
    var state;
    try { state = JSON.parse(json); } catch (e) { return; }
    say(state.said || []);
    delete state.said;
    var again = JSON.stringify(state) + ":" + (Module.canvas ? Module.canvas.width + "x" + Module.canvas.clientWidth : "");
    if (again === lastJson) return;
    lastJson = again;
    sync(state);
  }

  // On the layer's buttons, the arrow keys walk the controls in order, Tab
  // does as everywhere, and Enter and Space press the button: those keys
  // stay with the layer, so the game (which listens on the window, before
  // anything else) does not act on them too. Other keys (undo, hint) still
  // reach it. Listening on the window in the capture phase, first, is what
  // keeps them from it.
  var OWN_KEYS = {Enter: 1, " ": 1, Spacebar: 1, Tab: 1, ArrowRight: 1, ArrowDown: 1, ArrowLeft: 1, ArrowUp: 1};
  ["keydown", "keyup", "keypress"].forEach(function (type) {
    window.addEventListener(type, function (e) {
      if (!layer.contains(e.target) || !OWN_KEYS[e.key]) return;
      e.stopImmediatePropagation();
      if (type !== "keydown") return;
      var buttons = Array.prototype.slice.call(controls.childNodes);
      var at = buttons.indexOf(document.activeElement);
      var step = {ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1}[e.key];
      if (step && at >= 0 && buttons.length) {
        buttons[(at + step + buttons.length) % buttons.length].focus();
        e.preventDefault();
      }
    }, true);
  });

  setInterval(refresh, POLL_MS);
  window.addEventListener("resize", function () { lastJson = ""; refresh(); });
  window.hoopsortReader = {refresh: refresh};
})();
