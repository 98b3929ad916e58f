// The language in the browser: the page and the game speak the browser's
// language (navigator.languages), and a language chosen on the menu page
// wins over it, at once and again after a reload.
//
//   node --test tests/browser/     (the site must be built: scripts/web build)
"use strict";
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const {test} = require("node:test");
const {launch, makeProfile, removeFolder, serve, SITE, waitFor} = require("./chromium");

const PHONE = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

async function started(page) {
  await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout: 90000});
  return waitFor(page, () => Module._hoopsort_stored_level(), (l) => l > 0, 20000, "the game started");
}

const pageLanguage = (page) => page.evaluate(() => document.documentElement.lang);

// The reader's button of that label, pressed as a keyboard user would.
async function press(page, label) {
  const selector = `#reader-controls button[aria-label="${label}"]`;
  await page.waitForSelector(selector, {timeout: 20000});
  await page.focus(selector);
  await page.keyboard.press("Enter");
}

test("the game speaks the browser's language, and the menu's choice wins after a reload", {timeout: 300000}, async (t) => {
  assert.ok(fs.existsSync(path.join(SITE, "hoopsort.wasm")), `no site in ${SITE}: run scripts/web build`);
  const profile = makeProfile();
  const server = await serve(SITE);
  const browser = await launch({profile});
  t.after(async () => {
    await browser.close().catch(() => {});
    await server.close().catch(() => {});
    removeFolder(profile);
  });
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  // A German browser.
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(Navigator.prototype, "languages", {get: () => ["de-AT", "de", "en"]});
    Object.defineProperty(Navigator.prototype, "language", {get: () => "de-AT"});
  });
  await page.goto(server.url);
  await started(page);
  assert.strictEqual(await pageLanguage(page), "de");
  // The page's own lines speak it too, before the game's data has arrived.
  assert.strictEqual(await page.$eval("#notice", (e) => e.title), "zum Ausblenden tippen");
  const status = await page.$eval("#status", (e) => e.textContent);
  assert.ok(!/loading|starting|running|preparing/.test(status), `the loading line said "${status}"`);

  // Menu (its reader's button named in German too), the language button
  // (in its own name), Japanese.
  await press(page, "Menü");
  await press(page, "Deutsch");
  const flushes = await page.evaluate(() => Module._hoopsort_flushes_done());
  await press(page, "日本語");
  await waitFor(page, () => document.documentElement.lang, (l) => l === "ja", 10000, "the page took Japanese");
  await waitFor(page, () => Module._hoopsort_flushes_done(), (n) => n > flushes, 20000, "the choice was stored");

  await page.reload();
  await started(page);
  assert.strictEqual(await pageLanguage(page), "ja", "the choice outlives the reload");
  assert.strictEqual(await page.$eval("#notice", (e) => e.title), "タップで隠す");
});
