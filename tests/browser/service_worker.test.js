// The offline copy follows the builds, and an update never interrupts a
// level: the first visit caches every file under a name made from their
// contents; a new build published while a level is played downloads in the
// background and waits, the page plays on in the version it started with
// (no reload, the level as it was), and the next start (the game closed and
// opened again) runs the new build, at the same position, with the old copy
// dropped.
"use strict";
const assert = require("node:assert");
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {test} = require("node:test");
const {openGame, removeFolder, SITE, startBrowser, TOP, waitFor} = require("./chromium");

// Every cache of the origin, by name, with the paths it holds (runs in the page).
async function cacheState() {
  await navigator.serviceWorker.ready;
  const out = {};
  for (const name of await caches.keys()) {
    const keys = await (await caches.open(name)).keys();
    out[name] = keys.map((r) => new URL(r.url).pathname).sort();
  }
  return out;
}

const position = () => ({level: Module._hoopsort_stored_level(), moves: Module._hoopsort_moves_made(),
                         hash: Module._hoopsort_position_hash(), flushes: Module._hoopsort_flushes_done()});

// One move of the board at rest that leaves the level unsolved, through the
// posts' own buttons (as a tap on each post makes it).
async function playAMove(page) {
  const before = (await page.evaluate(position)).moves;
  const move = await waitFor(page, () => Module._hoopsort_unsolving_move(), (m) => m >= 0, 30000, "a move to make");
  await page.evaluate((m) => {
    Module._hoopsort_reader_tap(Math.floor(m / 1000));
    Module._hoopsort_reader_tap(m % 1000);
  }, move);
  return waitFor(page, position, (p) => p.moves === before + 1, 30000, "the move counted");
}

test("a new build waits for the next start", {timeout: 400000}, async (t) => {
  // A copy of the site that this test can turn into a new build.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "hoopsort-site-"));
  fs.cpSync(SITE, copy, {recursive: true});
  const {browser, server} = await startBrowser(t, {root: copy, cleanup: () => removeFolder(copy)});

  // Build A: the first visit caches all of it, and a level is under way.
  let page = await openGame(browser, server.url);
  const first = await waitFor(page, cacheState, (s) => Object.keys(s).length === 1 && Object.values(s)[0].length >= 8,
                              30000, "the first visit caches the whole site");
  const [oldName] = Object.keys(first);
  for (const file of ["/", "/index.html", "/hoopsort.js", "/hoopsort.wasm", "/hoopsort.data", "/manifest.webmanifest",
                      "/comfortaa-bold.ttf", "/install.js"])
    assert.ok(first[oldName].includes(file), `${file} is not in the offline copy`);
  await waitFor(page, () => !!navigator.serviceWorker.controller, Boolean, 30000, "the offline copy serves the page");
  const played = await playAMove(page);
  await page.evaluate(() => { window.stillTheFirstPage = true; });

  // Build B: other game code, the site written around it again (a new
  // service worker), found by the browser's look for updates.
  fs.appendFileSync(path.join(copy, "hoopsort.js"), '\nwindow.hoopsortBuild = "B";\n');
  execFileSync("python3", [path.join(TOP, "app", "web", "make_site.py"), "--source", path.join(TOP, "app", "web"),
                           "--site", copy, "--pictures", path.join(TOP, "scripts", "make_pictures.py"),
                           "--font", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"]);
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  const both = await waitFor(page, async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return {waiting: !!(r && r.waiting), caches: await caches.keys()};
  }, (s) => s.waiting && s.caches.length === 2, 60000, "build B downloads and waits");
  const [newName] = both.caches.filter((n) => n !== oldName);

  await t.test("the page plays on in build A, its level intact", async () => {
    const now = await page.evaluate(() => ({same: window.stillTheFirstPage === true, build: window.hoopsortBuild || "A"}));
    assert.deepStrictEqual(now, {same: true, build: "A"}, "the page was reloaded or runs B");
    const here = await page.evaluate(position);
    assert.deepStrictEqual([here.level, here.moves, here.hash], [played.level, played.moves, played.hash]);
    const flushed = (await page.evaluate(position)).flushes;
    const next = await playAMove(page);
    assert.strictEqual(next.moves, played.moves + 1, "the level plays on");
    await waitFor(page, position, (p) => p.flushes > flushed, 20000, "the position reached IndexedDB");
    Object.assign(played, await page.evaluate(position));
  });

  await t.test("the next start runs build B at the same position, with A's copy dropped", async () => {
    await page.close();
    page = await openGame(browser, server.url);
    await page.waitForFunction(() => window.hoopsortBuild === "B", {timeout: 90000});
    const back = await waitFor(page, position, (p) => p.level > 0 && p.moves >= 0, 20000, "build B started");
    assert.deepStrictEqual([back.level, back.moves, back.hash], [played.level, played.moves, played.hash]);
    const after = await waitFor(page, cacheState, (s) => Object.keys(s).length === 1, 30000, "A's copy is dropped");
    assert.deepStrictEqual(Object.keys(after), [newName]);
    const cached = await page.evaluate(async (name) => {
      const hit = await (await caches.open(name)).match("hoopsort.js");
      return (await hit.text()).includes('window.hoopsortBuild = "B"');
    }, newName);
    assert.ok(cached, "the new copy does not hold build B's game code");
  });
});
