// The level map on a phone, by touch: level 1 is solved and left for level
// 2, a tap on the level's title opens the map, a finger's swipe scrolls it
// and others bring it back (so do the wheel and the keys), and a tap on
// level 1's cell replays level 1:
// the frontier stays at level 2, the replay pays no gems, and its next
// button goes back to level 2. Taps go where the game draws the buttons,
// read from the page's layer for screen readers (which lets touches through
// to the canvas).
//
//   node --test tests/browser/     (the site must be built: scripts/web build)
"use strict";
const assert = require("node:assert");
const {test} = require("node:test");
const {openGame, PHONE, sleep, startBrowser, waitFor} = require("./chromium");
const {grab, columnsOf} = require("./screen");


// The middle of the control the game labels `label`, in page pixels; null
// while none shows.
function where(label) {
  for (const b of document.querySelectorAll("#reader-controls button"))
    if (b.getAttribute("aria-label") === label) {
      const r = b.getBoundingClientRect();
      return {x: r.x + r.width / 2, y: r.y + r.height / 2};
    }
  return null;
}

// Where the control labelled `label` is, once `ok` holds of it (null: none shows).
async function waitAt(page, label, ok, ms, what) {
  const end = Date.now() + ms;
  let at;
  while (Date.now() < end) {
    at = await page.evaluate(where, label);
    if (ok(at)) return at;
    await sleep(200);
  }
  throw new Error(`${what} (last: ${JSON.stringify(at)})`);
}

// The highest level whose cell shows.
function lastLevelShown() {
  let last = 0;
  for (const b of document.querySelectorAll("#reader-controls button")) {
    const m = /^level (\d+)$/.exec(b.getAttribute("aria-label") || "");
    if (m) last = Math.max(last, Number(m[1]));
  }
  return last;
}

async function tapWhenShown(page, label, timeout = 60000) {
  const at = await waitAt(page, label, (p) => p !== null, timeout, `"${label}" on screen`);
  await page.touchscreen.tap(at.x, at.y);
  return at;
}

// A finger put down at `fromY`, moved in steps to `toY` and lifted.
async function swipe(page, x, fromY, toY, steps = 12) {
  await page.touchscreen.touchStart(x, fromY);
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(x, fromY + ((toY - fromY) * i) / steps);
    await sleep(16);
  }
  await page.touchscreen.touchEnd();
}

const stored = () => ({level: Module._hoopsort_stored_level(), gems: Module._hoopsort_stored_gems()});

// Level 1 by two taps: the lone blue hoop onto the other blue ones.
async function solveLevelOne(page) {
  await sleep(1000);  // the hoops settle
  const blues = columnsOf(await grab(page), "blue");
  assert.strictEqual(blues.length, 2, "two posts with blue hoops: " + JSON.stringify(blues));
  const [lone, pair] = [...blues].sort((a, b) => a.pixels - b.pixels);
  await page.touchscreen.tap(lone.x, lone.y);
  await sleep(600);
  await page.touchscreen.tap(pair.x, pair.y);
}

test("the map opens, scrolls and replays level 1 by touch", {timeout: 600000}, async (t) => {
  const {browser, server} = await startBrowser(t);
  const page = await openGame(browser, server.url);
  const log = page.log;

  await t.test("level 1 solved and left for level 2", async () => {
    await solveLevelOne(page);
    await waitFor(page, stored, (s) => s.level === 2, 120000, "level 2 stored at the solve");
    await tapWhenShown(page, "next level", 120000);
    await waitFor(page, () => document.querySelector("#reader-status").textContent, (s) => /^level 2\b/.test(s),
                  60000, "level 2 on the board");
  });

  let first;
  await t.test("a tap on the level's title opens the map at level 1's chapter", async () => {
    await sleep(600);  // taps right after a page change are dropped
    await tapWhenShown(page, "level map");
    await waitAt(page, "close the map", (p) => p !== null, 60000, "the map's close button");
    first = await waitAt(page, "level 1", (p) => p !== null, 10000, "level 1's cell");
    assert.ok(await page.evaluate(where, "level 2"), "the frontier's cell shows too");
  });

  await t.test("a swipe up scrolls the map on, swipes down bring level 1 back", async () => {
    const before = await page.evaluate(lastLevelShown);
    await sleep(600);
    await swipe(page, PHONE.width / 2, PHONE.height * 0.8, PHONE.height * 0.3);
    // Level 1 moves up the screen, or off it, and later levels come in.
    await waitAt(page, "level 1", (p) => p === null || p.y < first.y - 150, 30000, "level 1 scrolled up");
    await sleep(1500);  // the fling comes to rest
    const after = await page.evaluate(lastLevelShown);
    assert.ok(after > before, `the last level shown went from ${before} to ${after}`);
    // However far the fling went, swipes down come back to the top.
    let back = null;
    for (let i = 0; i < 8 && !back; i++) {
      await swipe(page, PHONE.width / 2, PHONE.height * 0.3, PHONE.height * 0.95);
      await sleep(1500);
      back = await page.evaluate(where, "level 1");
      if (back && Math.abs(back.y - first.y) >= 4) back = null;
    }
    assert.ok(back, "level 1 came back where it was");
    assert.ok(Math.abs(back.x - first.x) < 1);
  });

  await t.test("the mouse wheel and the End and Home keys scroll it too", async () => {
    await page.mouse.move(PHONE.width / 2, PHONE.height / 2);
    await page.mouse.wheel({deltaY: 400});  // four notches towards the player: on down the map
    await waitAt(page, "level 1", (p) => p === null || p.y < first.y - 150, 30000, "level 1 wheeled up");
    await page.keyboard.press("Home");
    await waitAt(page, "level 1", (p) => p !== null && Math.abs(p.y - first.y) < 4, 30000, "Home goes back to the top");
    await page.keyboard.press("End");
    await waitAt(page, "level 1000", (p) => p !== null, 30000, "End shows the last level");
    await page.keyboard.press("Home");
    await waitAt(page, "level 1", (p) => p !== null && Math.abs(p.y - first.y) < 4, 30000, "back at the top");
  });

  await t.test("a tap on level 1 replays it; the frontier stays and nothing is paid", async () => {
    const before = await page.evaluate(stored);
    await sleep(800);
    await tapWhenShown(page, "level 1");
    await waitFor(page, () => document.querySelector("#reader-status").textContent,
                  (s) => /^level 1 · replay/.test(s), 60000, "level 1 replayed");
    await solveLevelOne(page);
    await waitFor(page, () => document.querySelector("#reader-said").textContent, (s) => /solved in/.test(s),
                  120000, "the replay solved");
    await tapWhenShown(page, "next level", 120000);
    await waitFor(page, () => document.querySelector("#reader-status").textContent, (s) => /^level 2\b/.test(s),
                  60000, "back at level 2");
    const after = await page.evaluate(stored);
    assert.deepStrictEqual(after, before, "the replay moved the frontier or paid gems; log:\n" + log.slice(-20).join("\n"));
  });
});
