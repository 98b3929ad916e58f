// The web build as a player meets it, in headless Chromium on a phone-sized
// touch screen: level 1 is solved by two taps on the posts found on screen,
// the ending shows, and a reload on it comes back to level 2 with the gems
// kept in IndexedDB; then, with the server gone and the browser offline, the
// game still starts from the service worker's copy.
//
//   node --test tests/browser/     (the site must be built: scripts/web build)
"use strict";
const assert = require("node:assert");
const path = require("node:path");
const fs = require("node:fs");
const {test} = require("node:test");
const {launch, makeProfile, openGame: openPage, PHONE, removeFolder, serve, SITE, sleep, waitFor} = require("./chromium");
const {grab, columnsOf} = require("./screen");

async function openGame(browser, url, {offline = false} = {}) {
  const page = await openPage(browser, url, {prepare: (p) => offline && p.setOfflineMode(true)});
  return {page, log: page.log};
}

const stored = () => ({level: Module._hoopsort_stored_level(), gems: Module._hoopsort_stored_gems(),
                       kept: Module._hoopsort_storage_kept(), flushes: Module._hoopsort_flushes_done()});

test("the web build plays, keeps progress and starts offline", {timeout: 600000}, async (t) => {
  assert.ok(fs.existsSync(path.join(SITE, "hoopsort.wasm")), `no site in ${SITE}: run scripts/web build`);
  const profile = makeProfile();
  let server = await serve(SITE);
  let browser = await launch({profile});
  t.after(async () => {
    await browser.close().catch(() => {});
    await server.close().catch(() => {});
    removeFolder(profile);
  });

  let {page, log} = await openGame(browser, server.url);

  await t.test("the canvas fills the phone's screen at its pixel ratio", async () => {
    const size = await page.evaluate(() => [canvas.width, canvas.height]);
    assert.deepStrictEqual(size, [PHONE.width * 2, PHONE.height * 2]);
    // The renderer smooths edges below three device pixels to a page pixel
    // (multisampling costs software WebGL too much).
    const drawn = await page.evaluate(() => [canvas.dataset.edges, canvas.getContext("webgl2").getContextAttributes().antialias]);
    assert.deepStrictEqual(drawn, ["smoothed", false], "a pixel ratio of 2 should have smoothed edges");
    const progress = await page.evaluate(stored);
    assert.strictEqual(progress.kept, 1, "IndexedDB should be available in a normal profile");
    assert.deepStrictEqual([progress.level, progress.gems], [1, 0]);
  });

  await t.test("the canvas follows a resize to another phone and back, and the board stays on screen", async () => {
    for (const phone of [{width: 360, height: 800, deviceScaleFactor: 3}, PHONE]) {
      await page.setViewport({...phone, isMobile: true, hasTouch: true});
      const want = [phone.width * phone.deviceScaleFactor, phone.height * phone.deviceScaleFactor];
      await waitFor(page, () => [canvas.width, canvas.height], (s) => s[0] === want[0] && s[1] === want[1], 10000,
                    `the canvas at ${want.join("x")}`);
      await sleep(800);
      const shot = await grab(page);
      assert.strictEqual(columnsOf(shot, "blue").length + columnsOf(shot, "red").length, 3,
                         `the three posts at ${want.join("x")}`);
      assert.strictEqual(await page.evaluate(() => canvas.dataset.edges),
                         phone.deviceScaleFactor >= 3 ? "sharp" : "smoothed", `the edges at ${want.join("x")}`);
    }
  });

  await t.test("two taps on the posts on screen solve level 1 and the ending shows", async () => {
    await sleep(1000);  // the hoops settle
    const shot = await grab(page);
    const blues = columnsOf(shot, "blue");
    const reds = columnsOf(shot, "red");
    assert.strictEqual(blues.length, 2, "two posts with blue hoops: " + JSON.stringify(blues));
    assert.strictEqual(reds.length, 1, "one post of red hoops: " + JSON.stringify(reds));
    // The post with the lone blue hoop shows less blue; its hoop goes on the other.
    const [lone, pair] = [...blues].sort((a, b) => a.pixels - b.pixels);
    assert.ok(pair.pixels > lone.pixels * 1.5, "the blue stacks should differ in height");
    const before = (await page.evaluate(stored)).flushes;
    await page.touchscreen.tap(lone.x, lone.y);
    await sleep(600);
    await page.touchscreen.tap(pair.x, pair.y);

    // The ending: no hoops left on the board, "well done!" in orange at the top.
    // Game time runs slower than the clock when frames are slow (software
    // WebGL on two cores): the waits are long.
    const end = Date.now() + 120000;
    let ending = false;
    while (!ending && Date.now() < end) {
      await sleep(500);
      const now = await grab(page);
      ending = columnsOf(now, "orange", 0.15, 0.27).length > 0 && columnsOf(now, "blue").length === 0;
    }
    assert.ok(ending, "the ending page did not show; log:\n" + log.slice(-20).join("\n"));
    assert.ok(log.some((l) => l.includes("Level_1_Completed")), "no attribution event in the console");
    // The solve passed the level: six gems for six hoops and level 2, in
    // IndexedDB before the next-level button is pressed.
    await waitFor(page, stored, (s) => s.gems === 6 && s.level === 2 && s.flushes > before, 60000,
                  "six gems and level 2 stored and flushed at the solve");
  });

  await t.test("a reload on the ending comes back at the next level with the gems", async () => {
    await page.reload();
    await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout: 90000});
    const progress = await waitFor(page, stored, (s) => s.level > 0, 10000, "the game started again");
    assert.deepStrictEqual([progress.level, progress.gems], [2, 6]);
    await sleep(1000);
    const shot = await grab(page);
    // Level 2: three posts, yellow hoops on two of them and no blue of level 1.
    assert.strictEqual(columnsOf(shot, "yellow").length, 2, "level 2's yellow hoops are not on screen");
    assert.strictEqual(columnsOf(shot, "blue").length, 0, "level 1's blue hoops are still on screen");
  });

  await t.test("with the server gone and the network off, the game starts from the offline copy", async () => {
    // The service worker has every file before the network goes.
    await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      if (!registration.active) throw new Error("no active service worker");
    });
    await waitFor(page, async () => {
      const names = await caches.keys();
      let count = 0;
      for (const n of names) count += (await (await caches.open(n)).keys()).length;
      return count;
    }, (n) => n >= 8, 15000, "the offline copy holds the page and the game's files");
    await browser.close();
    const port = server.port;
    await server.close();

    browser = await launch({profile});
    ({page, log} = await openGame(browser, `http://127.0.0.1:${port}/`, {offline: true}));
    const progress = await waitFor(page, stored, (s) => s.level > 0, 10000, "the game started offline");
    assert.deepStrictEqual([progress.level, progress.gems], [2, 6]);
    server = {close: async () => {}};
  });
});
