// The offline copy follows the builds: a visit caches every file under a
// name made from their contents, and the first visit after a new build
// fills a new cache and drops the old one.
"use strict";
const assert = require("node:assert");
const {execFileSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {test} = require("node:test");
const {launch, makeProfile, removeFolder, serve, SITE, TOP, waitFor} = require("./chromium");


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

test("a new build replaces the offline copy", {timeout: 300000}, async (t) => {
  // A copy of the site that this test can turn into a "new build".
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "hoopsort-site-"));
  fs.cpSync(SITE, copy, {recursive: true});
  const profile = makeProfile();
  const server = await serve(copy);
  const browser = await launch({profile});
  t.after(async () => {
    await browser.close();
    await server.close();
    removeFolder(profile);
    removeFolder(copy);
  });

  const page = await browser.newPage();
  await page.goto(server.url);
  const first = await waitFor(page, cacheState, (s) => Object.keys(s).length === 1 && Object.values(s)[0].length >= 8,
                              30000, "the first visit caches the whole site");
  const [oldName] = Object.keys(first);
  for (const file of ["/", "/index.html", "/hoopsort.js", "/hoopsort.wasm", "/hoopsort.data", "/manifest.webmanifest",
                     "/comfortaa-bold.ttf", "/install.js"])
    assert.ok(first[oldName].includes(file), `${file} is not in the offline copy`);

  // The new build: other game code, and the site written around it again.
  fs.appendFileSync(path.join(copy, "hoopsort.js"), "\n// the next build\n");
  execFileSync("python3", [path.join(TOP, "app", "web", "make_site.py"), "--source", path.join(TOP, "app", "web"),
                           "--site", copy, "--pictures", path.join(TOP, "scripts", "make_pictures.py"),
                           "--font", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"]);
  await page.reload();
  const second = await waitFor(page, cacheState, (s) => Object.keys(s).length === 1 && !(oldName in s),
                               30000, "the new build's cache takes the old one's place");
  const [newName] = Object.keys(second);
  assert.match(newName, /^hoopsort-[0-9a-f]{16}$/);
  const cached = await page.evaluate(async (name) => {
    const hit = await (await caches.open(name)).match("hoopsort.js");
    return (await hit.text()).endsWith("// the next build\n");
  }, newName);
  assert.ok(cached, "the new cache does not hold the new build's game code");
});
