// A hidden page stops the game: its time does not run while another tab is
// in front, and it goes on from where it was when the page shows again.
"use strict";
const assert = require("node:assert");
const {test} = require("node:test");
const {openGame, sleep, startBrowser} = require("./chromium");


test("time stands still while the page is hidden", {timeout: 300000}, async (t) => {
  const {browser, server} = await startBrowser(t);
  const page = await openGame(browser, server.url, {viewport: null});
  const gameTime = () => page.evaluate(() => Module._hoopsort_game_time());

  // A loaded machine draws few frames, so "running" is measured, not assumed.
  const running = await gameTime();
  await sleep(1500);
  const shownRate = ((await gameTime()) - running) / 1.5;
  assert.ok(shownRate > 0.1, `the game's time hardly runs while shown (${shownRate} s a second)`);

  const other = await browser.newPage();
  await other.bringToFront();
  assert.strictEqual(await page.evaluate(() => document.visibilityState), "hidden");
  const hiddenAt = await gameTime();
  await sleep(3000);
  const stillHidden = await gameTime();
  await page.bringToFront();
  await sleep(1000);
  const shownAgain = await gameTime();
  // At most a frame already under way when the page went.
  assert.ok(stillHidden - hiddenAt <= 0.1, `time ran ${stillHidden - hiddenAt} s while hidden`);
  // Back on screen it runs on, with no catching up of the hidden seconds.
  assert.ok(shownAgain > stillHidden, "the game did not resume");
  assert.ok(shownAgain - stillHidden < 2.0, `time jumped ${shownAgain - stillHidden} s on resume`);
});
