// Size and speed of the web build, in headless Chromium with software WebGL
// on this machine (not a test: it prints figures).
//   - transferred size: the game's code and data as gzip would send them;
//   - first frame: navigation to the first drawn frame, on a first visit
//     (nothing cached) and on a second one (the service worker's copy);
//   - frames per second while hoops fly, at 540x960 and on a 1080x2400
//     phone screen (360x800 at a pixel ratio of 3), with the page script's
//     share of a frame (the rest is the GPU process drawing it); and at
//     270x480, a quarter of the pixels, which parts what a frame costs per
//     pixel from what it costs whatever the size. Each drawn in part (only
//     what changed, as the game draws) and whole ("?redraw=full"), on level
//     1 and on the level with the most hoops.
//
//   node tests/browser/web_bench.js [SITE]
//
// WEB_BENCH_CASES picks the flying cases, as SIZE:LEVEL:REDRAW words
// ("540x960:471:partial 1080x2400:1:partial"); WEB_BENCH_SECONDS sets how
// long each flies (8 by default). Each case also gives the lowest scale the
// adaptive frame drew the scene at meanwhile and the quality step it ended on.
// WEB_BENCH_DRAWS=alone has the flying cases draw each object alone
// ("?draws=alone": no instancing), to compare.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const {launch, makeProfile, removeFolder, serve, sleep, SITE: BUILT_SITE} = require("./chromium");
const {grab, columnsOf} = require("./screen");

const SITE = process.argv[2] || BUILT_SITE;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function sizes() {
  const rows = [];
  for (const name of ["hoopsort.wasm", "hoopsort.js", "hoopsort.data", "index.html", "sw.js"]) {
    const raw = fs.readFileSync(path.join(SITE, name));
    rows.push({name, bytes: raw.length, gzip: zlib.gzipSync(raw, {level: 9}).length});
  }
  return rows;
}

async function firstFrames(server, runs) {
  const cold = [], warm = [];
  for (let i = 0; i < runs; i++) {
    const profile = makeProfile();
    const browser = await launch({profile});
    try {
      for (const into of [cold, warm]) {
        const page = await browser.newPage();
        await page.setViewport({width: 540, height: 960});
        await page.goto(server.url);
        await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout: 90000});
        into.push(await page.evaluate(() => window.hoopsortFirstFrameMs));
        if (into === cold) await page.evaluate(() => navigator.serviceWorker.ready);
        await page.close();
      }
    } finally {
      await browser.close();
      removeFolder(profile);
    }
  }
  return {cold: median(cold), warm: median(warm)};
}

// The level with the most hoops (tests/support/shipped_levels.h).
const LARGEST_LEVEL = 471;

// The two posts a hoop flies between, in page pixels: on level 1 the two
// blue posts (moving the top blue hoop between them never ends the level),
// on another level the game's own pick of a move that can be made back.
async function flightPosts(page, level) {
  if (level === 1) {
    const blues = columnsOf(await grab(page), "blue");
    if (blues.length !== 2) throw new Error("level 1's blue posts are not on screen");
    return blues;
  }
  return page.evaluate(() => {
    const move = Module._hoopsort_reversible_move();
    if (move < 0) throw new Error("the game offers no move to make and take back");
    const box = canvas.getBoundingClientRect();
    const at = (post) => ({x: box.left + Module._hoopsort_post_pixel(post, 0) * box.width / canvas.width,
                           y: box.top + Module._hoopsort_post_pixel(post, 1) * box.height / canvas.height});
    return [at(Math.floor(move / 1000)), at(move % 1000)];
  });
}

// Moves a hoop back and forth between two posts and counts animation
// frames meanwhile.
async function flyingFps(server, viewport, seconds, {redraw = "partial", level = 1} = {}) {
  const profile = makeProfile();
  const browser = await launch({profile});
  try {
    const page = await browser.newPage();
    await page.setViewport({...viewport, isMobile: true, hasTouch: true});
    // Times the page's own animation-frame work (the game's wasm frame and
    // its GL calls); what the frame interval holds beyond it is the GPU
    // process drawing the frame.
    await page.evaluateOnNewDocument(() => {
      const raf = window.requestAnimationFrame.bind(window);
      window.benchScriptMs = 0;
      window.requestAnimationFrame = (callback) => raf((t) => {
        const start = performance.now();
        try {
          callback(t);
        } finally {
          window.benchScriptMs += performance.now() - start;
        }
      });
    });
    const query = [redraw === "full" ? "redraw=full" : "", level !== 1 ? `level=${level}` : "",
                   process.env.WEB_BENCH_DRAWS === "alone" ? "draws=alone" : ""].filter(Boolean);
    await page.goto(server.url + (query.length ? "?" + query.join("&") : ""));
    await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout: 90000});
    await sleep(1500);
    const drawn = await page.evaluate(() => [canvas.dataset.redraw, Module._hoopsort_stored_level()]);
    if (drawn[0] !== redraw || drawn[1] !== level)
      throw new Error(`asked for level ${level} drawn ${redraw}, the page plays level ${drawn[1]} drawn ${drawn[0]}`);
    const [a, b] = await flightPosts(page, level);
    await page.evaluate(() => {
      window.benchFrames = 0;
      const count = () => { window.benchFrames++; requestAnimationFrame(count); };
      requestAnimationFrame(count);
    });
    const start = Date.now();
    const [f0, ms0] = await page.evaluate(() => [window.benchFrames, window.benchScriptMs]);
    let from = a, to = b, moves = 0;
    const quality = () => page.evaluate(() => [Number(canvas.dataset.sceneScale || 1), Number(canvas.dataset.qualityStep || 0)]);
    let lowestScale = (await quality())[0];
    while (Date.now() - start < seconds * 1000) {
      await page.touchscreen.tap(from.x, from.y);
      await sleep(150);
      await page.touchscreen.tap(to.x, to.y);
      await sleep(450);
      [from, to] = [to, from];
      moves++;
      lowestScale = Math.min(lowestScale, (await quality())[0]);
    }
    const [f1, ms1] = await page.evaluate(() => [window.benchFrames, window.benchScriptMs]);
    const frames = f1 - f0;
    const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
    const [, step] = await quality();
    return {canvas, fps: frames / ((Date.now() - start) / 1000), moves, scriptMs: frames ? (ms1 - ms0) / frames : 0,
            lowestScale, step};
  } finally {
    await browser.close();
    removeFolder(profile);
  }
}

(async () => {
  const server = await serve(SITE);
  try {
    const rows = sizes();
    const gameGzip = rows.filter((r) => r.name.startsWith("hoopsort.")).reduce((s, r) => s + r.gzip, 0);
    console.log("file                 bytes      gzip");
    for (const r of rows) console.log(`${r.name.padEnd(16)} ${String(r.bytes).padStart(9)} ${String(r.gzip).padStart(9)}`);
    console.log(`code + data, gzip: ${(gameGzip / 1048576).toFixed(2)} MiB`);

    const first = await firstFrames(server, 3);
    console.log(`first frame (median of 3): first visit ${first.cold.toFixed(0)} ms, ` +
                `second visit ${first.warm.toFixed(0)} ms`);

    const picked = (process.env.WEB_BENCH_CASES || "").split(/\s+/).filter(Boolean);
    const seconds = Number(process.env.WEB_BENCH_SECONDS || 8);
    for (const [label, viewport] of [["540x960", {width: 540, height: 960, deviceScaleFactor: 1}],
                                     ["1080x2400", {width: 360, height: 800, deviceScaleFactor: 3}],
                                     ["270x480", {width: 270, height: 480, deviceScaleFactor: 1}]]) {
      for (const level of [1, LARGEST_LEVEL])
        for (const redraw of ["partial", "full"]) {
          if (picked.length && !picked.includes(`${label}:${level}:${redraw}`)) continue;
          const r = await flyingFps(server, viewport, seconds, {redraw, level});
          const alone = process.env.WEB_BENCH_DRAWS === "alone" ? ", each object alone" : "";
          console.log(`hoops flying at ${label} (canvas ${r.canvas.join("x")}), level ${level}, drawn ${redraw.padEnd(7)}${alone}: ` +
                      `${r.fps.toFixed(1)} fps over ${r.moves} moves, ` +
                      `page script ${r.scriptMs.toFixed(1)} ms of each ${(1000 / r.fps).toFixed(1)} ms frame, ` +
                      `scene scale down to ${r.lowestScale}, quality step ${r.step} at the end`);
        }
    }
  } finally {
    await server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
