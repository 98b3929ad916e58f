// Installing the web game: a browser's install offer, made as soon as the
// page has loaded (before the game has), puts an install button on the
// menu; a tap on the button as drawn opens the browser's dialog once, and
// the button goes with the used offer and once the game is installed. Run
// installed (display-mode standalone) there is no button; a browser that
// installs from its own menu (an iPhone's) is told how on the menu.
"use strict";
const assert = require("node:assert");
const {test} = require("node:test");
const {openGame, sleep, startBrowser, waitFor} = require("./chromium");
const IPHONE_SAFARI = "Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 " +
                      "(KHTML, like Gecko) Version/17.2 Mobile/15E148 Safari/604.1";
const INSTALL = '#reader-controls button[aria-label="install the game"]';

// What the browser does when it finds the page installable: an event the
// page keeps, whose prompt() opens the dialog (here, counts the calls).
function offerInstall() {
  const offer = new Event("beforeinstallprompt", {cancelable: true});
  offer.prompt = () => {
    window.installPrompts = (window.installPrompts || 0) + 1;
    return Promise.resolve({outcome: "dismissed"});
  };
  offer.userChoice = Promise.resolve({outcome: "dismissed", platform: "web"});
  window.lastOffer = offer;
  window.dispatchEvent(offer);
}

async function startGame(browser, server, {userAgent, offerEarly = false, standalone = false} = {}) {
  const page = await openGame(browser, server.url, {prepare: async (page) => {
    if (userAgent) await page.setUserAgent(userAgent);
    // Headless Chromium makes its own offer for this page, whose dialog would
    // stop the test: only the test's offers reach the page.
    await page.evaluateOnNewDocument(() => {
      window.addEventListener("beforeinstallprompt", (e) => { if (e.isTrusted) e.stopImmediatePropagation(); }, true);
    });
    // Installed, the page's display mode is standalone (which Chromium's
    // emulation does not set here: the page is told so).
    if (standalone)
      await page.evaluateOnNewDocument(() => {
        const real = window.matchMedia.bind(window);
        window.matchMedia = (query) => /display-mode:\s*standalone/.test(query) ? {matches: true, media: query}
                                                                              : real(query);
      });
    // The offer comes with the page, long before the game has loaded.
    if (offerEarly)
      await page.evaluateOnNewDocument(`document.addEventListener("DOMContentLoaded", ${offerInstall.toString()})`);
  }});
  await waitFor(page, () => document.querySelectorAll("#reader-controls button").length, (n) => n > 0, 30000,
                "the game's buttons");
  return page;
}

async function openMenu(page) {
  const menu = '#reader-controls button[aria-label="menu"]';
  await page.waitForSelector(menu, {timeout: 20000});
  await page.focus(menu);
  await page.keyboard.press("Enter");
  await waitFor(page, () => !!document.querySelector('#reader-controls button[aria-label="resume"]'), Boolean, 20000,
                "the menu opens");
}

const SHOWN = `!!document.querySelector('${INSTALL}')`;
const installShown = (page) => page.evaluate(SHOWN);

test("the install button", {timeout: 400000}, async (t) => {
  const {browser, server} = await startBrowser(t);

  await t.test("an offer made before the game loaded shows it; a tap opens the dialog once", async () => {
    const page = await startGame(browser, server, {offerEarly: true});
    assert.ok(await page.evaluate(() => window.lastOffer && window.lastOffer.defaultPrevented),
              "the page left the offer to the browser's own bar");
    await openMenu(page);
    await waitFor(page, SHOWN, Boolean, 10000, "the install button shows");
    // A tap where the button is drawn, as a finger makes it.
    const box = await (await page.$(INSTALL)).boundingBox();
    await sleep(600);  // past the moment after a page change that drops taps
    for (let i = 0; i < 3 && !(await page.evaluate(() => window.installPrompts)); ++i) {
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await sleep(700);
    }
    assert.strictEqual(await page.evaluate(() => window.installPrompts), 1, "the dialog opened once");
    await waitFor(page, SHOWN, (shown) => !shown, 10000, "the used offer takes the button away");

    // The browser offers again; then the game is installed.
    await page.evaluate(offerInstall);
    await waitFor(page, SHOWN, Boolean, 10000, "a new offer brings it back");
    await page.evaluate(() => window.dispatchEvent(new Event("appinstalled")));
    await waitFor(page, SHOWN, (shown) => !shown, 10000, "installed, the button goes");
    await page.close();
  });

  await t.test("running installed, an offer shows nothing", async () => {
    const page = await startGame(browser, server, {standalone: true});
    assert.ok(await page.evaluate(() => matchMedia("(display-mode: standalone)").matches), "not run as installed");
    await page.evaluate(offerInstall);
    await openMenu(page);
    await sleep(1000);
    assert.ok(!(await installShown(page)), "an install button in the installed game");
    await page.close();
  });

  await t.test("on an iPhone the menu says how to add it to the home screen", async () => {
    const page = await startGame(browser, server, {userAgent: IPHONE_SAFARI});
    await openMenu(page);
    const note = await waitFor(page, () => document.querySelector("#reader-note").textContent,
                               (text) => /Share/.test(text), 10000, "the how-to on the menu");
    assert.match(note, /tap Share, then "Add to Home Screen"/);
    assert.ok(await installShown(page), "no install button to bring the how-to back");
    assert.strictEqual(await page.evaluate(() => window.installPrompts), undefined);
    await page.close();
  });
});
