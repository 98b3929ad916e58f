// "?level=N" plays that level in a session that saves nothing: a link opened
// on a first visit leaves this browser's progress as it was, so the next
// visit without it starts at level 1 with no gems.
"use strict";
const assert = require("node:assert");
const {test} = require("node:test");
const {startBrowser, sleep, waitFor} = require("./chromium");

const PHONE = {width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
const stored = () => ({level: Module._hoopsort_stored_level(), gems: Module._hoopsort_stored_gems()});

async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout: 90000});
  return waitFor(page, stored, (s) => s.level > 0, 10000, "the game started");
}

test("a level asked for by the address keeps nothing", {timeout: 300000}, async (t) => {
  const {browser, server} = await startBrowser(t);
  const page = await browser.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  await page.setViewport(PHONE);

  const linked = await open(page, server.url + "?level=7");
  assert.strictEqual(linked.level, 7, "the session plays the level the address names");
  assert.ok(log.some((l) => l.includes("level 7 started")), "level 7 is not on the board; log:\n" + log.join("\n"));
  assert.match(await page.evaluate(() => document.getElementById("notice").textContent), /nothing of this game is kept/);

  // Time for anything written to reach IndexedDB.
  await sleep(3000);
  const plain = await open(page, server.url);
  assert.deepStrictEqual([plain.level, plain.gems], [1, 0], "the link moved this browser's progress");
  assert.ok(log.some((l) => l.includes("level 1 started")), "level 1 is not on the board");
});
