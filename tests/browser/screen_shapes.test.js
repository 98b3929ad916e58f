// The web game on a landscape phone and a wide desktop window: the board and
// its buttons use the whole screen (buttons in columns beside the board, no
// two overlapping, all on screen), the pause page's dimming reaches every
// edge, and on a notched phone held sideways the buttons keep out of the
// safe-area insets. The game's own reader layer says where each button and
// post is drawn.
//
//   node --test tests/browser/     (the site must be built: scripts/web build)
"use strict";
const assert = require("node:assert");
const {test} = require("node:test");
const {openGame: openPage, sleep, startBrowser, waitFor} = require("./chromium");
const {grab} = require("./screen");

const SHAPES = [
  {name: "landscape phone", viewport: {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true}},
  {name: "desktop window", viewport: {width: 1920, height: 1080, deviceScaleFactor: 1}},
];

// The reader's buttons as drawn: {id, label, left, top, right, bottom} in page pixels.
async function controls(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll("#reader-controls button")).map((b) => {
    const r = b.getBoundingClientRect();
    return {id: b.dataset.readerId, label: b.getAttribute("aria-label"), left: r.left, top: r.top, right: r.right,
            bottom: r.bottom};
  }));
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const isPost = (c) => /^post \d+$/.test(c.id);

async function openGame(browser, server, viewport) {
  const page = await openPage(browser, server.url, {viewport});
  await waitFor(page, () => document.querySelectorAll("#reader-controls button").length, (n) => n > 3, 30000,
                "the reader's buttons should appear");
  await sleep(500);
  return page;
}

// Light of the pixel at page point (x, y) of a grab.
function light(shot, x, y) {
  const i = (Math.floor(y * shot.scale) * shot.width + Math.floor(x * shot.scale)) * 4;
  return shot.data[i] + shot.data[i + 1] + shot.data[i + 2];
}

test("the web game uses every screen shape", {timeout: 600000}, async (t) => {
  const {browser, server} = await startBrowser(t);

  for (const shape of SHAPES) {
    await t.test(`${shape.name}: buttons beside the board, on screen and apart; the pause page dims every edge`, async () => {
      const page = await openGame(browser, server, shape.viewport);
      const {width, height} = shape.viewport;
      const all = await controls(page);
      const posts = all.filter(isPost), buttons = all.filter((c) => !isPost(c));
      assert.ok(posts.length >= 2 && buttons.length >= 3, JSON.stringify(all));
      for (const c of all)
        assert.ok(c.left >= -0.5 && c.top >= -0.5 && c.right <= width + 0.5 && c.bottom <= height + 0.5,
                  `${c.id} at ${JSON.stringify(c)} is off the screen`);
      for (let i = 0; i < buttons.length; i++) {
        for (let j = i + 1; j < buttons.length; j++)
          assert.ok(!overlaps(buttons[i], buttons[j]), `${buttons[i].id} and ${buttons[j].id} overlap`);
        for (const p of posts) assert.ok(!overlaps(buttons[i], p), `${buttons[i].id} lies over ${p.id}`);
      }
      // Beside the board: the menu left of every post, the store right of them.
      const menu = buttons.find((b) => b.label === "menu"), store = buttons.find((b) => /store|skins/.test(b.label));
      assert.ok(menu && store, JSON.stringify(buttons.map((b) => b.label)));
      assert.ok(posts.every((p) => menu.right <= p.left && store.left >= p.right),
                `menu ${JSON.stringify(menu)}, store ${JSON.stringify(store)}, posts ${JSON.stringify(posts)}`);
      const canvas = await page.evaluate(() => {
        const r = document.getElementById("canvas").getBoundingClientRect();
        return {width: r.width, height: r.height};
      });
      assert.deepStrictEqual(canvas, {width, height}, "the canvas fills the window");

      const before = await grab(page);
      await page.click(`#reader-controls button[aria-label="menu"]`);
      await sleep(1500);
      const after = await grab(page);
      const bright = [];
      for (let x = 1; x < width - 1; x += 12) for (const y of [1, height - 2]) if (light(after, x, y) >= light(before, x, y) - 60) bright.push([x, y]);
      for (let y = 1; y < height - 1; y += 12) for (const x of [1, width - 2]) if (light(after, x, y) >= light(before, x, y) - 60) bright.push([x, y]);
      assert.deepStrictEqual(bright, [], "the pause page's dimming should reach every edge");
      await page.close();
    });
  }

  await t.test("a notched phone held sideways keeps its buttons out of the insets", async () => {
    const page = await openGame(browser, server, SHAPES[0].viewport);
    const buttonsNow = async () => (await controls(page)).filter((c) => !isPost(c));
    const left = Math.min(...(await buttonsNow()).map((b) => b.left));
    assert.ok(left < 47, `the left column starts at ${left} px without a notch`);
    // What the browser reports for a notch on the left and right and a home
    // indicator below, through the page's probe of env(safe-area-inset-*).
    await page.evaluate(() => { document.getElementById("safe-area").style.padding = "0px 47px 21px 47px"; });
    const {width, height} = SHAPES[0].viewport;
    const inside = (bs) => bs.every((b) => b.left >= 47 - 0.5 && b.right <= width - 47 + 0.5 && b.bottom <= height - 21 + 0.5);
    const deadline = Date.now() + 20000;
    let buttons = await buttonsNow();
    while (!inside(buttons) && Date.now() < deadline) {
      await sleep(250);
      buttons = await buttonsNow();
    }
    assert.ok(inside(buttons), `buttons in the insets: ${JSON.stringify(buttons)}`);
    await page.close();
  });
});
