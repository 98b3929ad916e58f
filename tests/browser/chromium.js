// Shared helpers for the browser tests and benchmarks: Debian's Chromium,
// headless, driven by puppeteer-core (no browser download), with software
// WebGL 2; a static file server on 127.0.0.1 at a free port; and a fresh
// profile folder per run.
"use strict";
const assert = require("assert");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const CHROMIUM_CANDIDATES = ["/usr/bin/chromium", "/usr/bin/chromium-browser", "/usr/bin/google-chrome"];

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  const found = CHROMIUM_CANDIDATES.find((p) => fs.existsSync(p));
  if (!found) throw new Error("no Chromium found (scripts/setup installs Debian's chromium)");
  return found;
}

// A fresh profile folder, removed by cleanup().
function makeProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "hoopsort-chromium-"));
}

// Launches headless Chromium. `profile` keeps IndexedDB and the service
// worker between launches when the same folder is passed again.
async function launch({profile, args = []} = {}) {
  const flags = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--no-first-run", "--no-default-browser-check", "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows", ...args,
  ];
  if (typeof process.getuid === "function" && process.getuid() === 0) flags.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: profile,
    args: flags,
    protocolTimeout: 120000,
  });
}

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".json": "application/json", ".webmanifest": "application/manifest+json", ".png": "image/png",
  ".data": "application/octet-stream", ".css": "text/css", ".ttf": "font/ttf",
};

// Serves `root` on 127.0.0.1. `port` 0 takes a free one; pass the port of an
// earlier server to come back at the same origin (the service worker and
// IndexedDB belong to the origin). Resolves to {url, port, close()}.
function serve(root, port = 0) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(root, "." + rel);
    if (!file.startsWith(path.resolve(root) + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404, {"Content-Type": "text/plain"}).end("not found");
        return;
      }
      res.writeHead(200, {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                          "Cache-Control": "no-cache"});
      res.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      const p = server.address().port;
      resolve({
        url: `http://127.0.0.1:${p}/`, port: p,
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(() => done()); }),
      });
    });
  });
}

function removeFolder(folder) {
  fs.rmSync(folder, {recursive: true, force: true});
}

// The repository's top folder, and the web site scripts/web builds there
// (HOOPSORT_SITE names another).
const TOP = path.join(__dirname, "..", "..");
const SITE = process.env.HOOPSORT_SITE || path.join(TOP, "build", "web", "site");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` in the page (a function, or a string of code) until
// `ok(value)` or `ms` have passed; returns the value that was ok, else fails
// with `what` and the last value seen.
async function waitFor(page, probe, ok, ms, what) {
  const end = Date.now() + ms;
  let value;
  while (Date.now() < end) {
    value = await page.evaluate(probe);
    if (ok(value)) return value;
    await sleep(200);
  }
  throw new Error(`${what} (last: ${JSON.stringify(value)})`);
}

// A phone held upright, as most tests show the game.
const PHONE = {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// The start every browser test shares: a fresh profile, `root` (the built
// site unless told) served on a free port, and Chromium launched on that
// profile with `args`; when the test `t` ends the browser and the server
// close, the profile goes, and then `cleanup` runs (the test's own folders,
// servers). Resolves to {browser, server, profile}.
async function startBrowser(t, {root = SITE, args = [], cleanup} = {}) {
  if (root === SITE) assert.ok(fs.existsSync(path.join(SITE, "hoopsort.wasm")), `no site in ${SITE}: run scripts/web build`);
  const profile = makeProfile();
  const server = await serve(root);
  let browser;
  t.after(async () => {
    if (browser) await browser.close().catch(() => {});
    await server.close().catch(() => {});
    removeFolder(profile);
    if (cleanup) await cleanup();
  });
  browser = await launch({profile, args});
  return {browser, server, profile};
}

// A new page of `browser` at `url` once the game's first frame is drawn;
// `page.log` gathers its console lines and errors ("pageerror: ...").
// `prepare(page)` runs before the page is opened (listeners, emulation, a
// user agent); `viewport` is the phone unless told (null: Chromium's own).
async function openGame(browser, url, {viewport = PHONE, prepare, timeout = 90000} = {}) {
  const page = await browser.newPage();
  page.log = [];
  page.on("console", (m) => page.log.push(m.text()));
  page.on("pageerror", (e) => page.log.push("pageerror: " + e.message));
  if (prepare) await prepare(page);
  if (viewport) await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout});
  return page;
}

module.exports = {chromiumPath, makeProfile, launch, serve, removeFolder, TOP, SITE, sleep, waitFor,
                  PHONE, startBrowser, openGame};
