// The level editor page: the folder's levels, the board, the palette and the
// server's verdict on the level being built.
import * as api from "./api.js";
import { BoardView } from "./board_view.js";
import * as model from "./level_model.js";

const kColourNames = ["Red", "Orange", "Yellow", "Blue", "Cornflower", "DarkGreen", "Green", "Pink", "Magenta",
  "Purple", "LightGrey", "DarkGrey"];
const kColourKeys = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="];
const kEraser = "erase";
const kVerdictDelayMs = 120;

const $ = (id) => document.getElementById(id);

const state = {
  meta: null,
  view: null,
  history: new model.History([]),
  editing: null,     // "dataN" of the level being changed, or null for a new one
  tool: 0,           // a colour number or kEraser
  selected: 0,       // the post the post tools act on
  focus: { post: 0, place: 0 },
  verdict: null,
  verdictFor: null,  // the board the verdict is about
  asking: null,      // AbortController of the verdict request under way
  measures: null,    // [[name, value], ..] of the board the verdict is about
  measuring: null,   // AbortController of the measures request under way
  verdictTimer: 0,
  drag: null,
  preview: null,     // posts drawn while a post is dragged
};

function posts() {
  return state.preview || state.history.present;
}

function say(text, isError = false) {
  const m = $("message");
  m.textContent = text;
  m.classList.toggle("error", isError);
}

// ---- drawing ----

function draw() {
  const hint = state.verdict && state.verdictFor === state.history.present ? state.verdict.hint : null;
  state.view.draw(posts(), { selected: state.selected, focus: state.focus, hint });
  const p = state.history.present[state.selected];
  $("post-number").textContent = p ? state.selected + 1 : "–";
  if (p && document.activeElement !== $("capacity")) $("capacity").value = p.capacity;
  $("undo").disabled = !state.history.past.length;
  $("redo").disabled = !state.history.future.length;
  $("remove-post").disabled = state.history.present.length <= 1;
  $("editing").textContent = state.editing ? `editing ${state.editing}` : "new level";
  $("level-json").textContent = JSON.stringify(model.toLevel(state.history.present));
  drawSaveButton();
  // Whether the verdict shown is about the board shown (for whoever waits on it).
  document.body.dataset.settled = String(Boolean(state.verdict) && state.verdictFor === state.history.present &&
    !state.asking && !state.preview);
}

function drawSaveButton() {
  const current = state.verdict && state.verdictFor === state.history.present;
  $("save").disabled = !(current && state.verdict.saveable);
}

function drawPalette() {
  const palette = $("palette");
  palette.textContent = "";
  state.meta.colours.forEach((value, c) => {
    const b = document.createElement("button");
    b.style.background = value;
    b.dataset.colour = c;
    b.setAttribute("aria-label", `${kColourNames[c]} (key ${kColourKeys[c]})`);
    b.title = `${kColourNames[c]} (${kColourKeys[c]})`;
    b.innerHTML = `<span class="key" aria-hidden="true">${kColourKeys[c]}</span>`;
    b.addEventListener("click", () => pickTool(c));
    palette.appendChild(b);
  });
  const eraser = document.createElement("button");
  eraser.className = "eraser";
  eraser.dataset.colour = kEraser;
  eraser.setAttribute("aria-label", "Eraser: clear a place (key E)");
  eraser.title = "Clear a place (E)";
  eraser.innerHTML = `<span class="key" aria-hidden="true">E</span>`;
  eraser.addEventListener("click", () => pickTool(kEraser));
  palette.appendChild(eraser);
  drawTool();
}

function drawTool() {
  for (const b of $("palette").querySelectorAll("button")) {
    b.setAttribute("aria-pressed", String(b.dataset.colour === String(state.tool)));
  }
}

function pickTool(tool) {
  state.tool = tool;
  drawTool();
}

function drawVerdict() {
  const v = state.verdict;
  const status = $("verdict-status"), figures = $("verdict-figures"), problems = $("verdict-problems");
  figures.textContent = "";
  problems.textContent = "";
  if (!v) {
    status.className = "pending";
    status.textContent = "Deciding…";
    return;
  }
  if (v.error && !v.problems) {
    status.className = "refused";
    status.textContent = v.error;
    return;
  }
  const solvable = v.solvable === true;
  status.className = v.saveable ? "solvable" : solvable ? "refused" : v.solvable === false ? "unsolvable" : "refused";
  status.textContent = solvable ? (v.saveable ? "Solvable" : "Solvable, but not saveable")
    : v.solvable === false ? "Unsolvable" : "Not decided";
  const figure = (name, value) => {
    const dt = document.createElement("dt");
    dt.textContent = name;
    const dd = document.createElement("dd");
    dd.textContent = value;
    dd.dataset.figure = name;
    figures.append(dt, dd);
  };
  if (v.par !== null) figure("par", `${v.par} moves`);
  if (v.hint) figure("first move", `post ${v.hint.from + 1} → post ${v.hint.to + 1}`);
  if (state.measures) {
    for (const [name, value] of state.measures) figure(name, String(value));
  } else if (solvable) {
    figure("measures", "measuring…");
  }
  figure("solver", `${v.solveMs} ms`);
  // A proven level travels as its code: hoopsort --play CODE, or the game's
  // page with #play=CODE.
  if (v.code) {
    figure("code", v.code);
    figure("link", `#play=${v.code}`);
  }
  for (const p of v.problems) {
    const li = document.createElement("li");
    li.dataset.kind = p.kind;
    li.textContent = p.text;
    problems.appendChild(li);
  }
}

// ---- the verdict, asked for after every change ----

// The measures take longer than the verdict: asked for once it is in.
async function askMeasures(board) {
  const controller = new AbortController();
  state.measuring = controller;
  try {
    const { ok, reply } = await api.measures(model.toLevel(board), controller.signal);
    if (state.measuring !== controller) return;
    state.measuring = null;
    state.measures = ok ? reply.measures : [["measures", reply.error]];
    drawVerdict();
  } catch (e) {
    if (e.name !== "AbortError") say(`No measures: ${e.message}`, true);
  }
}

function askVerdict() {
  clearTimeout(state.verdictTimer);
  if (state.asking) state.asking.abort();
  if (state.measuring) state.measuring.abort();
  state.asking = null;
  state.measuring = null;
  state.measures = null;
  state.verdict = null;
  document.body.dataset.settled = "false";
  drawVerdict();
  drawSaveButton();
  state.verdictTimer = setTimeout(async () => {
    const board = state.history.present;
    const controller = new AbortController();
    state.asking = controller;
    try {
      const { reply } = await api.verdict(model.toLevel(board), state.editing, controller.signal);
      if (state.asking !== controller) return;
      state.verdict = reply;
      state.verdictFor = board;
      state.asking = null;
      document.body.dataset.verdicts = Number(document.body.dataset.verdicts || 0) + 1;
      drawVerdict();
      draw();
      if (reply.solvable) askMeasures(board);
    } catch (e) {
      if (e.name !== "AbortError") say(`No verdict: ${e.message}`, true);
    }
  }, kVerdictDelayMs);
}

// ---- edits ----

function edit(next, what) {
  if (!state.history.push(next)) return false;
  clampSelection();
  draw();
  askVerdict();
  if (what) say(what);
  return true;
}

function clampSelection() {
  const ps = state.history.present;
  state.selected = Math.min(state.selected, ps.length - 1);
  const f = state.focus;
  f.post = Math.min(Math.max(f.post, 0), ps.length - 1);
  f.place = Math.min(Math.max(f.place, 0), ps[f.post].capacity - 1);
}

function applyTool(post, place) {
  const ps = state.history.present;
  state.selected = post;
  state.focus = { post, place };
  const next = state.tool === kEraser ? model.clearPlace(ps, post, place)
    : model.placeHoop(ps, post, place, state.tool);
  if (!edit(next)) draw();
}

function freeSpot(ps, capacity) {
  const b = state.meta.board;
  const fits = (x, y) => ps.every((p) => {
    const tall = Math.max(tubeCells(p.capacity), tubeCells(capacity)) + b.rowGap;
    return Math.abs(p.x - x) >= b.minSpacing - 1e-3 || Math.abs(p.y - y) >= tall - 1e-3;
  });
  // Nearest the middle of the board first.
  const spots = [];
  for (let y = b.minY; y <= b.maxY + 1e-6; y += b.grid * 5) {
    for (let x = b.minX; x <= b.maxX + 1e-6; x += b.grid * 2) spots.push(state.view.clampToBoard(x, y));
  }
  spots.sort((p, q) => Math.hypot(p.x, p.y - b.centerY) - Math.hypot(q.x, q.y - b.centerY));
  return spots.find((at) => fits(at.x, at.y)) || { x: 0, y: b.centerY };
}

function tubeCells(capacity) {
  return (Math.floor(capacity * 6.9) + 7) * 0.1;
}

// Posts standing where the game's rule puts them stay laid out by it when one
// is added; posts moved by hand keep their places and the new one takes a free
// spot.
async function addPost() {
  const ps = state.history.present;
  if (ps.length >= state.meta.board.maxPosts) return say(`A board holds at most ${state.meta.board.maxPosts} posts`, true);
  const capacity = ps.length ? ps[ps.length - 1].capacity : 4;
  const ruled = await api.layout(ps.map((p) => p.capacity));
  const byRule = ruled.ok && ruled.reply.positions.every(([x, y], i) =>
    Math.abs(x - ps[i].x) < 1e-3 && Math.abs(y - ps[i].y) < 1e-3);
  let next = model.addPost(ps, capacity, freeSpot(ps, capacity));
  if (byRule) {
    const wider = await api.layout(next.map((p) => p.capacity));
    if (wider.ok) next = model.withPositions(next, wider.reply.positions);
  }
  if (state.history.present !== ps) return;  // the board changed meanwhile
  if (edit(next, `Added post ${ps.length + 1}`)) {
    state.selected = ps.length;
    state.focus = { post: ps.length, place: 0 };
    draw();
  }
}

function removePost() {
  const n = state.selected;
  edit(model.removePost(state.history.present, n), `Removed post ${n + 1}`);
}

function setCapacity(capacity) {
  edit(model.setCapacity(state.history.present, state.selected, capacity, state.meta.board.maxCapacity));
}

async function layOut() {
  const ps = state.history.present;
  const { ok, reply } = await api.layout(ps.map((p) => p.capacity));
  if (!ok) return say(reply.error, true);
  edit(model.withPositions(ps, reply.positions), "Laid out by the game's rule");
}

function shuffle() {
  const seed = Number($("seed").value) || 0;
  edit(model.shuffleHoops(state.history.present, seed), `Shuffled with seed ${seed}`);
}

function undo() {
  if (state.history.undo()) {
    clampSelection();
    draw();
    askVerdict();
  }
}

function redo() {
  if (state.history.redo()) {
    clampSelection();
    draw();
    askVerdict();
  }
}

// ---- levels of the folder ----

async function loadFolder() {
  const { ok, reply } = await api.folder();
  if (!ok) throw new Error(reply.error);
  state.meta = reply;
  $("folder").textContent = reply.folder;
  drawList();
}

function drawList() {
  const list = $("level-list");
  list.textContent = "";
  for (const item of state.meta.levels) {
    const li = document.createElement("li");
    li.dataset.name = item.name;
    if (item.name === state.editing) li.classList.add("current");
    const open = document.createElement("button");
    open.className = "open";
    const figures = [item.par !== null ? `par ${item.par}` : "", item.score !== null ? `score ${item.score}` : ""]
      .filter(Boolean).join(" · ");
    open.innerHTML = `<span class="name"></span> <span class="figures"></span>`;
    open.querySelector(".name").textContent = item.name;
    open.querySelector(".figures").textContent = figures;
    open.addEventListener("click", () => openLevel(item.name));
    li.appendChild(open);
    if (item.posted) {
      const badge = document.createElement("span");
      badge.className = "badge";
      badge.textContent = "posted";
      li.appendChild(badge);
    }
    const play = document.createElement("button");
    play.className = "play";
    play.textContent = "play";
    play.setAttribute("aria-label", `play ${item.name}`);
    play.addEventListener("click", () => showPlay(item.play));
    li.appendChild(play);
    list.appendChild(li);
  }
}

function showPlay(command) {
  $("play").hidden = false;
  $("play-command").textContent = command;
}

async function openLevel(name) {
  const { ok, reply } = await api.level(name);
  if (!ok) return say(reply.error, true);
  state.editing = name;
  startBoard(model.fromLevel(reply.level));
  say(`Opened ${name}`);
  drawList();
}

function startBoard(ps) {
  state.history = new model.History(ps);
  state.selected = 0;
  state.focus = { post: 0, place: 0 };
  draw();
  askVerdict();
}

async function newLevel() {
  state.editing = null;
  const capacities = [4, 4, 4, 4];
  const { ok, reply } = await api.layout(capacities);
  const at = ok ? reply.positions : capacities.map((_, i) => [i * 2 - 3, 0]);
  startBoard(capacities.map((capacity, i) => ({ capacity, hoops: [], x: at[i][0], y: at[i][1] })));
  say("A new level: four empty posts");
  drawList();
}

async function save() {
  const board = state.history.present;
  $("save").disabled = true;
  const { ok, reply } = await api.save(model.toLevel(board), state.editing);
  if (!ok) {
    if (reply.problems) {
      state.verdict = reply;
      state.verdictFor = board;
      drawVerdict();
    }
    say(reply.error || "Not saved", true);
    drawSaveButton();
    return;
  }
  state.editing = reply.name;
  await loadFolder();
  showPlay(reply.play);
  say(`Saved as ${reply.name}`);
  askVerdict();
  draw();
}

// ---- pointer: tap a place, drag a hoop, drag a post by its base ----

function targetOf(event) {
  const node = document.elementFromPoint(event.clientX, event.clientY);
  if (!node || node.dataset.post === undefined) return null;
  return { post: Number(node.dataset.post), place: node.dataset.place === undefined ? null : Number(node.dataset.place),
    handle: node.dataset.handle || null };
}

function onPointerDown(event) {
  const t = targetOf(event);
  if (!t) return;
  event.preventDefault();
  $("board").focus({ preventScroll: true });
  $("board").setPointerCapture(event.pointerId);
  state.drag = { ...t, pointerId: event.pointerId, start: state.view.worldPoint(event), moved: false };
  state.selected = t.post;
  if (t.place !== null) state.focus = { post: t.post, place: t.place };
}

function onPointerMove(event) {
  const d = state.drag;
  if (!d || d.pointerId !== event.pointerId) return;
  const at = state.view.worldPoint(event);
  if (Math.hypot(at.x - d.start.x, at.y - d.start.y) > 0.25) d.moved = true;
  if (d.handle === "move" && d.moved) {
    const ps = state.history.present;
    const p = state.view.clampToBoard(ps[d.post].x + at.x - d.start.x, ps[d.post].y + at.y - d.start.y);
    state.preview = model.movePost(ps, d.post, p.x, p.y) || ps;
    draw();
  }
}

function onPointerUp(event) {
  const d = state.drag;
  if (!d || d.pointerId !== event.pointerId) return;
  state.drag = null;
  if (d.handle === "move") {
    const preview = state.preview;
    state.preview = null;
    if (!preview || !edit(preview === state.history.present ? null : preview, `Moved post ${d.post + 1}`)) draw();
    return;
  }
  if (d.place === null) return draw();
  if (!d.moved) return applyTool(d.post, d.place);
  const t = targetOf(event);
  if (t && t.place !== null) {
    state.focus = { post: t.post, place: t.place };
    if (!edit(model.moveHoop(state.history.present, { post: d.post, place: d.place }, t))) draw();
  } else {
    draw();
  }
}

// ---- keyboard ----

function onKey(event) {
  const inField = event.target instanceof HTMLInputElement;
  const ctrl = event.ctrlKey || event.metaKey;
  const key = event.key;
  if (ctrl && (key === "z" || key === "Z")) {
    event.preventDefault();
    return event.shiftKey ? redo() : undo();
  }
  if (ctrl && (key === "y" || key === "Y")) {
    event.preventDefault();
    return redo();
  }
  if (ctrl && (key === "s" || key === "S")) {
    event.preventDefault();
    if (!$("save").disabled) save();
    return;
  }
  if (inField || ctrl || event.altKey) return;
  const colour = kColourKeys.indexOf(key);
  const f = state.focus, ps = state.history.present;
  const handled = () => event.preventDefault();
  if (colour >= 0) return handled(), pickTool(colour);
  switch (key) {
    case "e": case "E": return handled(), pickTool(kEraser);
    case "ArrowLeft": case "ArrowRight": {
      handled();
      const post = (f.post + (key === "ArrowLeft" ? ps.length - 1 : 1)) % ps.length;
      state.focus = { post, place: Math.min(f.place, ps[post].capacity - 1) };
      state.selected = post;
      return draw();
    }
    case "ArrowUp": case "ArrowDown":
      handled();
      f.place = Math.min(Math.max(f.place + (key === "ArrowUp" ? 1 : -1), 0), ps[f.post].capacity - 1);
      return draw();
    case "Enter": case " ":
      if (event.target instanceof HTMLButtonElement || event.target.tagName === "SUMMARY") return;  // its own press
      return handled(), applyTool(f.post, f.place);
    case "Delete": case "Backspace":
      handled();
      if (event.shiftKey) return removePost();
      if (!edit(model.clearPlace(ps, f.post, f.place))) draw();
      return;
    case "[": case "]":
      handled();
      return setCapacity(ps[state.selected].capacity + (key === "]" ? 1 : -1));
    case "a": case "A": return handled(), addPost();
    case "l": case "L": return handled(), layOut();
    case "s": case "S": return handled(), shuffle();
    case "n": case "N": return handled(), newLevel();
  }
}

// ---- start ----

async function start() {
  try {
    await loadFolder();
  } catch (e) {
    say(`The editor cannot start: ${e.message}`, true);
    return;
  }
  state.view = new BoardView($("board"), state.meta.board, { values: state.meta.colours, names: kColourNames });
  $("capacity").max = state.meta.board.maxCapacity;
  drawPalette();
  const board = $("board");
  board.addEventListener("pointerdown", onPointerDown);
  board.addEventListener("pointermove", onPointerMove);
  board.addEventListener("pointerup", onPointerUp);
  board.addEventListener("pointercancel", () => { state.drag = null; state.preview = null; draw(); });
  document.addEventListener("keydown", onKey);
  $("new").addEventListener("click", newLevel);
  $("undo").addEventListener("click", undo);
  $("redo").addEventListener("click", redo);
  $("save").addEventListener("click", save);
  $("add-post").addEventListener("click", addPost);
  $("remove-post").addEventListener("click", removePost);
  $("layout").addEventListener("click", layOut);
  $("shuffle").addEventListener("click", shuffle);
  $("capacity").addEventListener("change", () => setCapacity(Number($("capacity").value)));
  await newLevel();
  document.body.dataset.ready = "true";
}

start();
