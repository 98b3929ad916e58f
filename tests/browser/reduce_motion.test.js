// The browser's wish for less motion is the game's default: a page that
// prefers reduced motion starts with the "reduce motion" switch on, any
// other page with it off, and it follows a wish changed while the game runs.
"use strict";
const assert = require("node:assert");
const {test} = require("node:test");
const {launch, makeProfile, removeFolder, serve, SITE} = require("./chromium");

test("prefers-reduced-motion sets the reduce motion default", {timeout: 300000}, async (t) => {
  const profile = makeProfile();
  const server = await serve(SITE);
  const browser = await launch({profile});
  t.after(async () => {
    await browser.close();
    await server.close();
    removeFolder(profile);
  });
  for (const [wish, expected] of [["reduce", 1], ["no-preference", 0]]) {
    const page = await browser.newPage();
    await page.emulateMediaFeatures([{name: "prefers-reduced-motion", value: wish}]);
    await page.goto(server.url);
    await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout: 90000});
    assert.strictEqual(await page.evaluate(() => Module._hoopsort_reduce_motion()), expected, `with ${wish}`);
    if (wish === "no-preference") {
      // A wish changed while the game runs is followed at once.
      await page.emulateMediaFeatures([{name: "prefers-reduced-motion", value: "reduce"}]);
      await page.waitForFunction(() => Module._hoopsort_reduce_motion() === 1, {timeout: 10000});
    }
    await page.close();
  }
});
