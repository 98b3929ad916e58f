// The browser's wish for less motion is the game's default: a page that
// prefers reduced motion starts with the "reduce motion" switch on, any
// other page with it off, and it follows a wish changed while the game runs.
"use strict";
const assert = require("node:assert");
const {test} = require("node:test");
const {openGame, startBrowser} = require("./chromium");

test("prefers-reduced-motion sets the reduce motion default", {timeout: 300000}, async (t) => {
  const {browser, server} = await startBrowser(t);
  for (const [wish, expected] of [["reduce", 1], ["no-preference", 0]]) {
    const page = await openGame(browser, server.url, {
      viewport: null, prepare: (p) => p.emulateMediaFeatures([{name: "prefers-reduced-motion", value: wish}])});
    assert.strictEqual(await page.evaluate(() => Module._hoopsort_reduce_motion()), expected, `with ${wish}`);
    if (wish === "no-preference") {
      // A wish changed while the game runs is followed at once.
      await page.emulateMediaFeatures([{name: "prefers-reduced-motion", value: "reduce"}]);
      await page.waitForFunction(() => Module._hoopsort_reduce_motion() === 1, {timeout: 10000});
    }
    await page.close();
  }
});
