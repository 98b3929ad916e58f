// Progress kept in the browser: a reload in the middle of a level comes back
// at the same position with its move count; once a level is solved the page
// has asked the browser to keep its storage; a backup is a download that the
// desktop game imports, a file of the desktop's is restored through the file
// picker, and a changed file is refused with the progress unchanged.
//
//   node --test tests/browser/     (the site must be built: scripts/web build)
"use strict";
const assert = require("node:assert");
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {test} = require("node:test");
const {openGame, removeFolder, startBrowser, TOP, sleep, waitFor} = require("./chromium");
const DESKTOP_GAME = path.join(TOP, "build", "bin", "hoopsort");

const position = () => ({level: Module._hoopsort_stored_level(), gems: Module._hoopsort_stored_gems(),
                         moves: Module._hoopsort_moves_made(), hash: Module._hoopsort_position_hash(),
                         flushes: Module._hoopsort_flushes_done()});

async function started(page) {
  await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout: 90000});
  return waitFor(page, position, (p) => p.level > 0 && p.moves >= 0, 20000, "the game started");
}

// One move by taps on the posts as drawn: from, then to, then until it lands.
async function tapMove(page, move) {
  const [from, to] = [Math.floor(move / 1000), move % 1000];
  const at = (post) => page.evaluate((p) => [Module._hoopsort_post_pixel(p, 0) / devicePixelRatio,
                                             Module._hoopsort_post_pixel(p, 1) / devicePixelRatio], post);
  const before = (await page.evaluate(position)).moves;
  // A tap within a moment of a page change is dropped, as the second tap of a
  // double tap should be; on a slow machine that moment lasts longer in real
  // time, so a lift or a drop that was not taken is tapped again.
  const held = () => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._hoopsort_reader_state()))
    .posts.some((p) => / hoop is lifted$/.test(p.label)));
  const [fx, fy] = await at(from);
  for (let i = 0; i < 5; ++i) {
    await page.touchscreen.tap(fx, fy);
    await sleep(500);
    if (await held()) break;
  }
  const [tx, ty] = await at(to);
  for (let i = 0; i < 5; ++i) {
    await page.touchscreen.tap(tx, ty);
    await sleep(500);
    if (!(await held())) break;
  }
  await waitFor(page, () => Module._hoopsort_unsolving_move(), (m) => m >= 0, 30000, "the hoop landed");
  return waitFor(page, position, (p) => p.moves === before + 1, 5000, "the move counted");
}

// The reader's button of that label, pressed as a keyboard user would.
async function press(page, label) {
  const selector = `#reader-controls button[aria-label="${label}"]`;
  await page.waitForSelector(selector, {timeout: 20000});
  await page.focus(selector);
  await page.keyboard.press("Enter");
}

test("progress is kept across a reload, the storage is asked for and backups travel", {timeout: 600000}, async (t) => {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), "hoopsort-downloads-"));
  const {browser, server} = await startBrowser(t, {cleanup: () => removeFolder(downloads)});
  const page = await openGame(browser, server.url);
  await started(page);

  await t.test("a reload in the middle of a level finds the same position", async () => {
    await sleep(1000);  // the hoops settle
    let p;
    for (let i = 0; i < 3; ++i) {
      const move = await waitFor(page, () => Module._hoopsort_unsolving_move(), (m) => m >= 0, 20000, "a move");
      p = await tapMove(page, move);
    }
    assert.strictEqual(p.moves, 3);
    assert.strictEqual(p.level, 1, "the moves left the level unsolved");
    await waitFor(page, position, (q) => q.flushes > 0, 20000, "the kept position reached IndexedDB");
    await sleep(500);
    await page.reload();
    const back = await started(page);
    assert.deepStrictEqual([back.level, back.moves, back.hash], [p.level, 3, p.hash]);
  });

  await t.test("once a level is solved the page has asked the browser to keep its storage", async () => {
    assert.strictEqual(await page.evaluate(() => Module._hoopsort_storage_asked()), 0, "asked before any solve");
    // The rest of level 1 by the solver's moves, once the board has settled.
    await sleep(1500);
    while ((await page.evaluate(position)).level === 1) {
      const move = await waitFor(page, () => Module._hoopsort_solution_move(), (m) => m >= 0, 30000, "a solving move");
      await tapMove(page, move).catch(() => {});  // the solving move ends the level: its count starts afresh
    }
    await waitFor(page, () => [Module._hoopsort_storage_asked(), Module._hoopsort_storage_persist_state()],
                  ([asked, state]) => asked === 1 && state >= 0, 20000, "the browser was asked and answered");
  });

  await t.test("a backup downloads, imports on the desktop, and a desktop backup restores here", async (st) => {
    if (!fs.existsSync(DESKTOP_GAME)) return st.skip(`no desktop game at ${DESKTOP_GAME}`);
    await page.reload();
    const here = await started(page);
    assert.strictEqual(here.level, 2);
    const cdp = await page.target().createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", {behavior: "allow", downloadPath: downloads});
    await sleep(1000);
    await press(page, "menu");
    await sleep(600);
    await press(page, "back up");
    const whole = (file) => {
      try {
        JSON.parse(fs.readFileSync(file, "utf8"));
        return true;
      } catch (e) {
        return false;
      }
    };
    const name = await (async () => {
      const end = Date.now() + 20000;
      while (Date.now() < end) {
        const files = fs.readdirSync(downloads).filter((f) => /^hoopsort-backup-\d{4}-\d\d-\d\d\.json$/.test(f));
        // The file may take its name before all of it is written.
        if (files.length && whole(path.join(downloads, files[0]))) return files[0];
        await sleep(200);
      }
      throw new Error("no backup was downloaded: " + fs.readdirSync(downloads).join(", "));
    })();
    const web = path.join(downloads, name);
    const file = JSON.parse(fs.readFileSync(web, "utf8"));
    assert.deepStrictEqual([file.progress.level, file.progress.gemcount], [here.level, here.gems]);

    // The web's file on the desktop, and the desktop's own progress back.
    const dataA = path.join(downloads, "desktop-a"), dataB = path.join(downloads, "desktop-b");
    execFileSync(DESKTOP_GAME, ["--import", web, "--data-dir", dataA]);
    const again = path.join(downloads, "again.json");
    execFileSync(DESKTOP_GAME, ["--export", again, "--data-dir", dataA]);
    assert.deepStrictEqual(JSON.parse(fs.readFileSync(again, "utf8")).progress, file.progress);
    execFileSync(DESKTOP_GAME, ["--headless", "--autoplay", "4", "--data-dir", dataB], {stdio: "ignore"});
    const desktop = path.join(downloads, "desktop.json");
    execFileSync(DESKTOP_GAME, ["--export", desktop, "--data-dir", dataB]);
    const theirs = JSON.parse(fs.readFileSync(desktop, "utf8"));
    assert.strictEqual(theirs.progress.level, 5);

    const restore = async (chosen) => {
      const [chooser] = await Promise.all([page.waitForFileChooser({timeout: 20000}), press(page, "restore")]);
      await chooser.accept([chosen]);
      await sleep(1500);
      return page.evaluate(position);
    };
    const changed = path.join(downloads, "changed.json");
    fs.writeFileSync(changed, fs.readFileSync(desktop, "utf8").replace(/"gemcount": (\d+)/, '"gemcount": 9$1'));
    const refused = await restore(changed);
    assert.deepStrictEqual([refused.level, refused.gems], [here.level, here.gems], "a changed file changed the progress");
    const restored = await restore(desktop);
    assert.deepStrictEqual([restored.level, restored.gems], [5, theirs.progress.gemcount]);
    await waitFor(page, position, (q) => q.flushes > here.flushes, 20000, "the restored progress reached IndexedDB");
    await page.reload();
    const kept = await started(page);
    assert.deepStrictEqual([kept.level, kept.gems], [5, theirs.progress.gemcount]);
  });
});
