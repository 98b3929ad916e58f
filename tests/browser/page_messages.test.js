// What the page says when the browser lacks something the game wants: no
// WebGL 2 stops the game with a plain message; no IndexedDB, or no room left
// in it, lets it play on with a notice that progress will not be kept.
"use strict";
const assert = require("node:assert");
const {test} = require("node:test");
const {startBrowser} = require("./chromium");


const CASES = [
  {
    name: "without WebGL 2 the page says so and loads no game",
    takeAway: () => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : real.call(this, kind, ...rest);
      };
    },
    expect: async (page) => {
      await page.waitForFunction(() => getComputedStyle(document.getElementById("problem")).display !== "none");
      const text = await page.$eval("#problem", (e) => e.textContent);
      assert.match(text, /needs WebGL 2/);
      assert.ok(await page.evaluate(() => !document.querySelector('script[src="hoopsort.js"]') && !window.Module),
                "the game was loaded anyway");
    },
  },
  {
    name: "without IndexedDB the game plays on and the page says progress is not kept",
    takeAway: () => { Object.defineProperty(window, "indexedDB", {value: undefined, configurable: true}); },
    expect: async (page) => {
      await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout: 90000});
      const text = await page.$eval("#notice", (e) => e.style.display !== "none" ? e.textContent : "");
      assert.match(text, /does not let the game keep your progress/);
      assert.strictEqual(await page.evaluate(() => Module._hoopsort_storage_kept()), 0);
      // A stored write still works, in memory.
      assert.strictEqual(await page.evaluate(() => Module._hoopsort_stored_level()), 1);
    },
  },
  {
    name: "with no storage quota left the game plays on and the page says progress is not kept",
    quota: 1,
    expect: async (page) => {
      await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout: 90000});
      // The game writes its preferences at start; that flush cannot finish.
      await page.waitForFunction(() => getComputedStyle(document.getElementById("notice")).display !== "none",
                                 {timeout: 60000});
      const text = await page.$eval("#notice", (e) => e.textContent);
      assert.match(text, /does not let the game keep your progress/);
      assert.strictEqual(await page.evaluate(() => Module._hoopsort_storage_kept()), 0);
      assert.strictEqual(await page.evaluate(() => Module._hoopsort_stored_level()), 1, "the game stopped");
    },
  },
];

test("the page explains what the browser lacks", {timeout: 300000}, async (t) => {
  for (const c of CASES) {
    await t.test(c.name, async (st) => {
      const {browser, server} = await startBrowser(st);
      const page = await browser.newPage();
      await page.setViewport({width: 390, height: 844, isMobile: true, hasTouch: true});
      if (c.takeAway) await page.evaluateOnNewDocument(c.takeAway);
      if (c.quota !== undefined) {
        const cdp = await page.createCDPSession();
        await cdp.send("Storage.overrideQuotaForOrigin", {origin: new URL(server.url).origin, quotaSize: c.quota});
      }
      await page.goto(server.url);
      await c.expect(page);
    });
  }
});
