// The loading page reads in the game's own font, and its bar runs to the end
// while the game's files arrive, before the game's first frame takes its place.
"use strict";
const assert = require("node:assert");
const {test} = require("node:test");
const {startBrowser} = require("./chromium");

// Installed before the page's own script: every width the bar is given, and
// what the bar and the line said the moment the game's first frame arrived
// (before the page's handler sees it).
function watchLoading() {
  window.barWidths = [];
  let module;
  Object.defineProperty(window, "Module", {
    configurable: true,
    get: () => module,
    set: (value) => {
      module = value;
      const shown = value.hoopsortFirstFrame;
      if (shown && !shown.watched) {
        value.hoopsortFirstFrame = function () {
          window.atFirstFrame = {
            width: document.getElementById("fill").style.width,
            loadingShown: getComputedStyle(document.getElementById("loading")).display !== "none",
          };
          return shown.apply(this, arguments);
        };
        value.hoopsortFirstFrame.watched = true;
      }
    },
  });
  document.addEventListener("DOMContentLoaded", () => {
    new MutationObserver(() => window.barWidths.push(document.getElementById("fill").style.width))
      .observe(document.getElementById("fill"), {attributes: true, attributeFilter: ["style"]});
  });
}

test("the loading page", {timeout: 180000}, async (t) => {
  const {browser, server} = await startBrowser(t);
  const page = await browser.newPage();
  await page.setViewport({width: 390, height: 844, isMobile: true, hasTouch: true});
  await page.evaluateOnNewDocument(watchLoading);

  // The game's code is held back until the page's font has been looked at,
  // so the loading page stays up while it is.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (new URL(request.url()).pathname === "/hoopsort.js") held.then(() => request.continue());
    else request.continue();
  });
  await page.goto(server.url, {waitUntil: "domcontentloaded"});

  await t.test("the loading line is drawn in the game's font", async () => {
    // Until the page's faces have arrived (the page's load itself waits for the game's code).
    await page.waitForFunction(() => [...document.fonts].every((f) => f.status !== "loading"));
    const cdp = await page.createCDPSession();
    await cdp.send("DOM.enable");
    await cdp.send("CSS.enable");
    const {root} = await cdp.send("DOM.getDocument");
    for (const selector of ["#status", "#loading h1"]) {
      const {nodeId} = await cdp.send("DOM.querySelector", {nodeId: root.nodeId, selector});
      const {fonts} = await cdp.send("CSS.getPlatformFontsForNode", {nodeId});
      assert.ok(fonts.length > 0, `${selector} draws no text`);
      for (const f of fonts) {
        assert.match(f.familyName, /^Comfortaa/, `${selector} is drawn in ${f.familyName}`);
        assert.strictEqual(f.isCustomFont, true, `${selector} is drawn in a system font, not the page's own`);
      }
    }
    await cdp.detach();
  });

  await t.test("the bar fills to the end before the game shows", async () => {
    release();
    await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout: 120000});
    const {widths, atFirstFrame} = await page.evaluate(() => ({widths: window.barWidths, atFirstFrame: window.atFirstFrame}));
    assert.ok(atFirstFrame, "the game's first frame did not pass through the page");
    assert.ok(atFirstFrame.loadingShown, "the loading page was gone before the game's first frame");
    assert.strictEqual(atFirstFrame.width, "100%", `the bar stood at ${atFirstFrame.width} when the game showed`);
    const shares = widths.map((w) => parseFloat(w));
    for (let i = 1; i < shares.length; i++) {
      assert.ok(shares[i] >= shares[i - 1], `the bar went back from ${shares[i - 1]}% to ${shares[i]}%`);
    }
    assert.strictEqual(await page.$eval("#loading", (e) => getComputedStyle(e).display), "none");
  });
});
