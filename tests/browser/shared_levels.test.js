// Levels off the level files in the web build, on a phone-sized touch
// screen: the daily puzzle the page makes for a set of dates is the very
// level the native tool makes; a #play=CODE link opens that level, which is
// solved by taps and pays nothing; today's daily is reached and solved by
// touch and its share line comes out.
//
//   node --test tests/browser/     (the site must be built: scripts/web build,
//   and the native level tool: build/bin/hoopsort-levels)
"use strict";
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {execFileSync, spawnSync} = require("node:child_process");
const {test} = require("node:test");
const {openGame: openPage, removeFolder, startBrowser, TOP, sleep, waitFor} = require("./chromium");
const TOOL = process.env.HOOPSORT_LEVELS_TOOL || path.join(TOP, "build", "bin", "hoopsort-levels");
const DATES = ["2027-01-04", "2027-01-05", "2027-01-06", "2027-01-07", "2027-01-08", "2027-01-09", "2027-01-10",
               "2026-12-31", "2028-02-29", "2030-06-16", "2033-09-18", "2041-03-03"];

function tool(...args) {
  return execFileSync(TOOL, args, {encoding: "utf8", stdio: ["ignore", "pipe", "pipe"]});
}

// What the native tool says of a date's daily: its code and par.
function nativeDaily(date) {
  const run = spawnSync(TOOL, ["daily", date], {encoding: "utf8"});
  assert.strictEqual(run.status, 0, run.stderr);
  const out = run.stderr;
  return {code: /code: (\S+)/.exec(out)[1], par: Number(/par: (\d+)/.exec(out)[1])};
}

// The optimal moves of a level given by its code, from the native solver.
function optimalMoves(code) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "hoopsort-shared-"));
  try {
    const json = path.join(dir, "level.json");
    const file = path.join(dir, "level.bytes");
    fs.writeFileSync(json, tool("decode-code", code));
    tool("encode", json, file);
    return tool("solve", file).trim().split("\n").slice(1).map((l) => l.split(" ").map(Number));
  } finally {
    removeFolder(dir);
  }
}

async function openGame(browser, url) {
  const page = await openPage(browser, url);
  return {page, log: page.log};
}

// A finger down for at least two of the game's frames, as a player taps:
// software WebGL draws few frames a second, and a touch that begins and
// ends within one frame is not seen as a press.
async function tap(page, point) {
  const frames = () => Module._hoopsort_game_time();
  const down = await page.evaluate(frames);
  await page.touchscreen.touchStart(point.x, point.y);
  await waitFor(page, frames, (t) => t > down + 0.02, 10000, "two frames with the finger down");
  await page.touchscreen.touchEnd();
}

// A canvas pixel of the game as a point on the page.
async function onPage(page, canvasPixel) {
  return page.evaluate(([x, y]) => {
    const box = canvas.getBoundingClientRect();
    return {x: box.left + x * box.width / canvas.width, y: box.top + y * box.height / canvas.height};
  }, canvasPixel);
}

const BUTTONS = {daily: 0, "play today": 1, share: 2, nextlevel: 3};

async function tapButton(page, name) {
  const at = await waitFor(page, `[Module._hoopsort_button_pixel(${BUTTONS[name]}, 0),
                                    Module._hoopsort_button_pixel(${BUTTONS[name]}, 1)]`,
                           (p) => p[0] >= 0, 120000, `the ${name} button on screen`);
  await sleep(600);  // a player sees the page before tapping on it
  await tap(page, await onPage(page, at));
  await sleep(400);  // as long as a player takes to the next tap
}

// Taps each move's two posts where the game draws them, each move landing
// before the next.
async function playMoves(page, moves) {
  for (const [from, to] of moves) {
    for (const post of [from, to]) {
      const at = await page.evaluate((p) => [Module._hoopsort_post_pixel(p, 0), Module._hoopsort_post_pixel(p, 1)], post);
      await tap(page, await onPage(page, at));
      if (post === from) await sleep(250);
    }
    await waitFor(page, () => Module._hoopsort_settled(), (v) => v === 1, 60000, "the hoop landed");
  }
}

const stored = () => ({level: Module._hoopsort_stored_level(), gems: Module._hoopsort_stored_gems(),
                       offered: Module._hoopsort_offered()});

test("dailies, shared links and the share line in the web build", {timeout: 900000}, async (t) => {
  assert.ok(fs.existsSync(TOOL), `no native level tool at ${TOOL}: build the native tree first`);
  const {browser, server} = await startBrowser(t);

  await t.test("the page makes each date's daily as the native tool does", async () => {
    const {page} = await openGame(browser, server.url);
    for (const date of DATES) {
      const [y, m, d] = date.split("-").map(Number);
      const par = await page.evaluate(([y, m, d]) => Module._hoopsort_make_daily(y, m, d), [y, m, d]);
      const code = await page.evaluate(() => window.hoopsortDaily);
      assert.deepStrictEqual({code, par}, nativeDaily(date), date);
    }
    await page.close();
  });

  await t.test("a #play= link opens its level, solved by touch for no gems", async () => {
    const code = tool("code", path.join(TOP, "assets", "levels", "data14.bytes")).trim();
    const {page, log} = await openGame(browser, `${server.url}#play=${code}`);
    await waitFor(page, stored, (s) => s.offered === 1, 10000, "the shared level playing");
    await sleep(800);  // the hoops settle
    await playMoves(page, optimalMoves(code));
    await tapButton(page, "nextlevel").catch((e) => assert.fail(e.message + "\n" + log.slice(-20).join("\n")));
    const after = await waitFor(page, stored, (s) => s.offered === 0, 10000, "back at the stored level");
    assert.deepStrictEqual([after.level, after.gems], [1, 0], "a shared level pays nothing and keeps the level");
    assert.ok(log.some((l) => l.includes("shared level started")), log.slice(-20).join("\n"));
    await page.close();
  });

  await t.test("today's daily is played by touch and its share line comes out", async () => {
    const {page, log} = await openGame(browser, server.url);
    await sleep(800);
    await tapButton(page, "daily");
    await tapButton(page, "play today");
    await waitFor(page, stored, (s) => s.offered === 2, 10000, "the daily playing")
      .catch((e) => assert.fail(e.message + "\n" + log.slice(-20).join("\n")));
    const today = new Date().toISOString().slice(0, 10);
    const native = nativeDaily(today);
    await sleep(800);
    await playMoves(page, optimalMoves(native.code));
    await tapButton(page, "share");
    const shared = await waitFor(page, () => window.hoopsortShared || "", (s) => s !== "", 10000, "a share line");
    assert.strictEqual(shared, `hoopsort daily ${today} · ${native.par} moves · par ${native.par} · ★★★`,
                       log.slice(-20).join("\n"));
    const after = await waitFor(page, stored, (s) => s.gems > 0, 60000, "today's daily pays its gems");
    assert.strictEqual(after.level, 1, "a daily keeps the stored level");
    await page.close();
  });
});
