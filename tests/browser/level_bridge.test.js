// The level bridge from the browser: with ?bridge-host and ?bridge-port the
// page's uploads go through fetch() to the level tool's receiver, arrive
// whole, and the page can read the answers (no failed request in the log).
"use strict";
const assert = require("node:assert");
const {spawn} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const {test} = require("node:test");
const {openGame, removeFolder, startBrowser, TOP, sleep} = require("./chromium");

const LEVELS_TOOL = path.join(TOP, "build", "bin", "hoopsort-levels");

// Starts `hoopsort-levels serve` on a free port; resolves to {port, stop()}.
function startReceiver(dir) {
  const child = spawn(LEVELS_TOOL, ["serve", "--port", "0", "--dir", dir], {stdio: ["ignore", "pipe", "pipe"]});
  return new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error("the receiver did not start: " + out)), 20000);
    child.stdout.on("data", (d) => {
      out += d;
      const m = /listening on [^\s:]+:(\d+)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({port: Number(m[1]), stop: () => child.kill("SIGTERM")});
      }
    });
    child.on("exit", (code) => reject(new Error(`the receiver ended (${code}): ${out}`)));
  });
}

test("uploads from the page reach the level bridge through fetch()", {timeout: 300000}, async (t) => {
  assert.ok(fs.existsSync(LEVELS_TOOL), `no ${LEVELS_TOOL}: build the desktop first (scripts/build)`);
  const store = fs.mkdtempSync(path.join(os.tmpdir(), "hoopsort-bridge-"));
  const receiver = await startReceiver(store);
  const {browser, server} = await startBrowser(t, {cleanup: () => {
    receiver.stop();
    removeFolder(store);
  }});

  const page = await openGame(browser, `${server.url}?bridge-host=127.0.0.1&bridge-port=${receiver.port}`,
                              {viewport: null});
  const log = page.log;

  const level = fs.readFileSync(path.join(TOP, "assets", "levels", "data7.bytes"));
  const edit = Buffer.from("the edit file of level 7\n");
  await page.evaluate((levelBytes, editBytes) => {
    Module.FS.writeFile("/hoopsort-data/data7.dat", new Uint8Array(levelBytes));
    Module.FS.writeFile("/hoopsort-data/edit7.dat", new Uint8Array(editBytes));
    Module._hoopsort_post_level(7);
  }, [...level], [...edit]);

  const end = Date.now() + 20000;
  while (Date.now() < end && !(fs.existsSync(path.join(store, "data7.bytes")) &&
                               fs.existsSync(path.join(store, "edit7.bytes")))) {
    await sleep(200);
  }
  assert.ok(fs.existsSync(path.join(store, "data7.bytes")), "the level did not arrive; log:\n" + log.join("\n"));
  assert.deepStrictEqual(fs.readFileSync(path.join(store, "data7.bytes")), level);
  assert.deepStrictEqual(fs.readFileSync(path.join(store, "edit7.bytes")), edit);
  assert.ok(log.some((l) => l.includes(`posting to: http://127.0.0.1:${receiver.port}/level`)), "not sent to the port asked for");
  await sleep(1000);  // the answers come back
  const failed = log.filter((l) => l.includes("http: POST"));
  assert.deepStrictEqual(failed, [], "the page could not read the bridge's answers");
});
