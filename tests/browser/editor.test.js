// The level editor in a real browser: a designer builds, judges and saves
// levels against a copy of the shipped folder served by `hoopsort-levels
// serve`, and a headless game posts a level through its own bridge upload.
"use strict";
const assert = require("node:assert/strict");
const { spawn, spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, describe, it } = require("node:test");

const { launch } = require("./chromium");

const top = path.resolve(__dirname, "../..");
const phoneViewport = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const desktopViewport = { width: 1280, height: 860, deviceScaleFactor: 1 };

// The middle of the element `selector` finds, scrolled into view, in one
// step (the page redraws the board, replacing its elements, between steps).
async function middleOf(page, selector) {
  const at = await page.evaluate((s) => {
    const e = document.querySelector(s);
    if (!e) return null;
    e.scrollIntoView({ block: "nearest" });
    const r = e.getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }, selector);
  if (!at) throw new Error(`nothing on the page matches ${selector}`);
  return at;
}

// A finger's tap (DevTools touch events) and a mouse click on an element.
async function tap(page, selector) {
  const { x, y } = await middleOf(page, selector);
  await page.touchscreen.tap(x, y);
}

async function click(page, selector) {
  const { x, y } = await middleOf(page, selector);
  await page.mouse.click(x, y);
}
const levelsBin = process.env.HOOPSORT_LEVELS || path.join(top, "build/bin/hoopsort-levels");
const gameBin = process.env.HOOPSORT || path.join(top, "build/bin/hoopsort");
const shots = process.env.EDITOR_SHOTS || "";  // a folder for pictures of the page, when set

const Red = 0, Yellow = 2, Blue = 3;

let work, dir, server, base, browser;

function startServer(folder) {
  const child = spawn(levelsBin, ["serve", "--port", "0", "--dir", folder], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    let seen = "";
    const timer = setTimeout(() => reject(new Error(`no address from serve: ${seen}`)), 15000);
    child.stdout.on("data", (chunk) => {
      seen += chunk;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(seen);
      if (m) {
        clearTimeout(timer);
        resolve({ child, port: Number(m[1]) });
      }
    });
    child.on("exit", (code) => reject(new Error(`serve ended with ${code}: ${seen}`)));
  });
}

function run(bin, args) {
  const r = spawnSync(bin, args, { encoding: "utf8", timeout: 120000 });
  return { code: r.status, out: r.stdout, err: r.stderr };
}

async function openEditor(viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(`${base}/edit`);
  await page.waitForSelector("body[data-ready=true][data-settled=true]", { timeout: 15000 });
  page.errors = errors;
  return page;
}

const verdicts = (page) => page.$eval("body", (b) => Number(b.dataset.verdicts || 0));

// Runs `action` and waits for the verdict on the board it leaves.
async function afterVerdict(page, action) {
  const seen = await verdicts(page);
  await action();
  await page.waitForFunction((n) => Number(document.body.dataset.verdicts || 0) > n &&
    document.body.dataset.settled === "true", { timeout: 20000 }, seen);
  return page.evaluate(() => ({
    status: document.getElementById("verdict-status").textContent,
    problems: [...document.querySelectorAll("#verdict-problems li")].map((li) => ({ kind: li.dataset.kind,
      text: li.textContent })),
    par: document.querySelector("[data-figure=par]")?.textContent ?? null,
    saveDisabled: document.getElementById("save").disabled,
  }));
}

// Picks a colour (or the eraser) and waits to see it picked.
async function pick(page, colour, press) {
  const button = `#palette button[data-colour="${colour}"]`;
  await press(page, button);
  await page.waitForSelector(`${button}[aria-pressed=true]`, { timeout: 5000 });
}

const place = (post, k) => `rect.place[data-post="${post}"][data-place="${k}"]`;
const levelJson = async (page) => JSON.parse(await page.$eval("#level-json", (e) => e.textContent));

async function picture(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, name) });
}

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), "hoopsort-editor-"));
  dir = path.join(work, "levels");
  fs.cpSync(path.join(top, "assets/levels"), dir, { recursive: true });
  server = await startServer(dir);
  base = `http://127.0.0.1:${server.port}`;
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.child.kill();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

describe("the level editor", () => {
  it("builds a three-colour level from scratch, judges it and saves exactly what was built", async () => {
    const page = await openEditor(desktopViewport);
    const levelsBefore = fs.readdirSync(dir).filter((f) => /^data\d+\.bytes$/.test(f)).length;

    // Four empty posts to start with: drop the fourth (its base selects it).
    await click(page, 'rect.base[data-post="3"]');
    await afterVerdict(page, () => page.click("#remove-post"));

    // Three full posts, the first two by pointer, the third by keyboard.
    const pattern = [[Red, Blue, Yellow, Red], [Blue, Yellow, Red, Blue], [Yellow, Red, Blue, Yellow]];
    for (let p = 0; p < 2; ++p) {
      for (let k = 0; k < 4; ++k) {
        await pick(page, pattern[p][k], click);
        await click(page, place(p, k));
      }
    }
    await page.keyboard.press("ArrowRight");
    for (let i = 0; i < 3; ++i) await page.keyboard.press("ArrowDown");
    const keyOf = { [Red]: "1", [Yellow]: "3", [Blue]: "4" };
    let full;
    for (let k = 0; k < 4; ++k) {
      await page.keyboard.press(keyOf[pattern[2][k]]);
      const press = () => page.keyboard.press("Enter");
      if (k === 3) full = await afterVerdict(page, press);
      else await press();
      await page.keyboard.press("ArrowUp");
    }
    const built = await levelJson(page);
    assert.deepEqual(built.vialContents, pattern.map((hoops) => [...hoops].reverse()));

    // No free place anywhere: nothing can move.
    assert.equal(full.status, "Unsolvable");
    assert.ok(full.problems.some((p) => p.kind === "unsolvable"), JSON.stringify(full.problems));
    assert.equal(full.saveDisabled, true);
    await picture(page, "editor-unsolvable.png");

    // Undo takes the last hoop off, redo puts it back.
    await afterVerdict(page, () => page.keyboard.down("Control").then(() => page.keyboard.press("z")));
    await page.keyboard.up("Control");
    assert.deepEqual((await levelJson(page)).vialContents[2], [-1, Blue, Red, Yellow]);
    await afterVerdict(page, () => page.click("#redo"));
    assert.deepEqual(await levelJson(page), built);

    // An empty post makes room.
    const open = await afterVerdict(page, () => page.click("#add-post"));
    assert.equal(open.status, "Solvable", JSON.stringify(open));
    assert.deepEqual(open.problems, []);
    assert.match(open.par, /^\d+ moves$/);
    assert.equal(open.saveDisabled, false);
    const first = await page.$eval("[data-figure='first move']", (e) => e.textContent);
    assert.match(first, /^post \d → post \d$/);
    await page.waitForSelector("[data-figure=score]", { timeout: 20000 });
    assert.match(await page.$eval("[data-figure=score]", (e) => e.textContent), /^\d+(\.\d)?$/);
    await picture(page, "editor-solvable.png");

    const level = await levelJson(page);
    await page.click("#save");
    await page.waitForFunction(() => /^Saved as data\d+$/.test(document.getElementById("message").textContent));
    const name = (await page.$eval("#message", (e) => e.textContent)).replace("Saved as ", "");
    assert.equal(name, `data${levelsBefore + 1}`, "a new level takes the next free number");
    assert.equal(await page.$eval("#play-command", (e) => e.textContent),
      `hoopsort --levels ${dir} --level ${levelsBefore + 1}`);
    assert.ok(await page.$(`#level-list li[data-name="${name}"]`), "the saved level is in the list");

    const decoded = run(levelsBin, ["decode", path.join(dir, `${name}.bytes`)]);
    assert.equal(decoded.code, 0, decoded.err);
    const stored = JSON.parse(decoded.out);
    assert.deepEqual(stored.vialContents, level.vialContents);
    assert.deepEqual(stored.vialPositions.map((p) => p.map(Math.fround)),
      level.vialPositions.map((p) => p.map(Math.fround)));
    const manifest = JSON.parse(fs.readFileSync(path.join(dir, "manifest.json"), "utf8"));
    assert.equal(manifest.levels.at(-1).name, name);
    assert.equal(`${manifest.levels.at(-1).moves} moves`, open.par);
    const check = run(levelsBin, ["check", dir]);
    assert.equal(check.code, 0, check.err);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("refuses to save a shipped level changed into a repeat of another, on a phone", async () => {
    // Two shipped levels with posts of the same capacities, the nearest pair.
    const all = [];
    for (let n = 1; ; ++n) {
      const r = await fetch(`${base}/edit/api/level/data${n}`);
      if (r.status === 404) break;
      const { level } = await r.json();
      all.push({ name: `data${n}`, posts: level.vialContents.map((row) => row.filter((c) => c !== -1).reverse()),
        caps: level.vialContents.map((row) => row.length).join(",") });
    }
    let pair = null;
    for (const a of all) {
      for (const b of all) {
        if (a === b || a.caps !== b.caps || a.name === "data1") continue;
        const cost = a.posts.reduce((sum, hoops, i) => sum + Math.abs(hoops.length - b.posts[i].length) +
          b.posts[i].filter((c, k) => hoops[k] !== c).length, 0);
        if (!pair || cost < pair.cost) pair = { a, b, cost };
      }
    }
    assert.ok(pair, "the shipped set has two levels of the same shape");
    const { a, b } = pair;
    const fileBefore = fs.readFileSync(path.join(dir, `${a.name}.bytes`));

    const page = await openEditor(phoneViewport);
    await afterVerdict(page, () => tap(page, `#level-list li[data-name="${a.name}"] button.open`));
    await page.waitForFunction((n) => document.getElementById("editing").textContent === `editing ${n}`, {}, a.name);
    let verdict = null;
    for (let i = 0; i < b.posts.length; ++i) {
      const want = b.posts[i];
      let have = [...a.posts[i]];
      for (let k = 0; k < want.length; ++k) {
        if (have[k] === want[k]) continue;
        await pick(page, want[k], tap);
        verdict = afterVerdict(page, () => tap(page, place(i, k)));
        await verdict;
        if (k < have.length) have[k] = want[k];
        else have.push(want[k]);
      }
      if (have.length > want.length) await pick(page, "erase", tap);
      while (have.length > want.length) {
        verdict = afterVerdict(page, () => tap(page, place(i, want.length)));
        await verdict;
        have.splice(want.length, 1);
      }
    }
    const judged = await verdict;
    assert.deepEqual((await levelJson(page)).vialContents.map((row) => row.filter((c) => c !== -1).reverse()),
      b.posts);
    const repeat = judged.problems.find((p) => p.kind === "duplicate");
    assert.ok(repeat, JSON.stringify(judged));
    assert.match(repeat.text, new RegExp(`\\b${b.name}\\b`));
    assert.equal(judged.saveDisabled, true);
    await picture(page, "editor-duplicate-phone.png");

    // The server refuses it too, whatever the page shows.
    const refused = await page.evaluate(async (name) => {
      const level = JSON.parse(document.getElementById("level-json").textContent);
      const r = await fetch("/edit/api/save", { method: "POST", headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ level, name }) });
      return { status: r.status, body: await r.json() };
    }, a.name);
    assert.equal(refused.status, 422);
    assert.match(refused.body.error, /same level as/);
    assert.ok(fs.readFileSync(path.join(dir, `${a.name}.bytes`)).equals(fileBefore), "the file is untouched");
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  it("lists a level the game posts through its bridge upload, with the command that plays it", async () => {
    const game = path.join(work, "game");
    fs.mkdirSync(game);
    const level = { vialContents: [[-1, 5, 8], [8, 5, 8], [-1, -1, 5], [-1, -1, -1], [-1, -1, -1]],
      vialPositions: [[-4.4, 0.5], [-2.2, 0.5], [0, 0.5], [2.2, 0.5], [4.4, 0.5]] };
    fs.writeFileSync(path.join(work, "posted.json"), JSON.stringify(level));
    const encoded = run(levelsBin, ["encode", path.join(work, "posted.json"), path.join(game, "data7.dat")]);
    assert.equal(encoded.code, 0, encoded.err);
    fs.writeFileSync(path.join(game, "edit7.dat"), "edit");

    const posted = run(gameBin, ["--post-level", "7", "--data-dir", game, "--bridge-host", "127.0.0.1",
      "--bridge-port", String(server.port)]);
    assert.equal(posted.code, 0, posted.err);
    assert.ok(fs.readFileSync(path.join(dir, "data7.bytes")).equals(fs.readFileSync(path.join(game, "data7.dat"))),
      "the bridge stored the level the game posted");

    const page = await openEditor(desktopViewport);
    const item = await page.$('#level-list li[data-name="data7"]');
    assert.equal(await item.$eval(".badge", (e) => e.textContent), "posted");
    assert.equal(await page.$$eval("#level-list .badge", (all) => all.length), 1, "only the posted level is marked");
    await (await item.$("button.play")).click();
    assert.equal(await page.$eval("#play-command", (e) => e.textContent), `hoopsort --levels ${dir} --level 7`);
    await afterVerdict(page, () => item.$("button.open").then((b) => b.click()));
    assert.deepEqual(await levelJson(page), level);
    await picture(page, "editor-posted.png");
    await page.close();
  });
});
