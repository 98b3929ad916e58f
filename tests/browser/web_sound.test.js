// The web game's sound as a player hears it. A script put in the page before
// the game loads listens to every buffer the game hands to its audio
// worklet and keeps its loudest sample, so the checks read what would reach
// the speaker: nothing before the first touch (the browser's autoplay rule
// holds the audio back), a sound at the tap that lifts a hoop, the music
// once its switch is on, silence while the page is hidden, the music again
// when it shows, and silence once the sound switch is off. A browser that
// refuses the page an audio context gets a silent game, not a stopped one.
"use strict";
const assert = require("node:assert");
const {test} = require("node:test");
const {PHONE, sleep, startBrowser} = require("./chromium");
const {grab, columnsOf} = require("./screen");

const LOUD = 0.01;  // a buffer's peak above this is heard (the quietest sound peaks far higher)

// Listens to the page's audio worklet nodes: every block of samples posted
// to a node's port is logged, before it goes, with its peak, the time and
// the page's state. A browser without a worklet plays through a script
// processor: each of its buffers is logged the same way once the game's
// handler has filled it, and such nodes are counted (where the browser has
// a worklet, the game needs none).
function listenToOutput() {
  const log = (window.hoopsortHeard = {buffers: [], contexts: [], scriptProcessors: 0});
  const onAudio = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, "onaudioprocess");
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    log.scriptProcessors++;
    log.contexts.push(this);
    const node = create.apply(this, args);
    Object.defineProperty(node, "onaudioprocess", {
      get() { return onAudio.get.call(this); },
      set(handler) {
        onAudio.set.call(this, handler && function (e) {
          handler.call(this, e);
          const channels = [];
          for (let c = 0; c < e.outputBuffer.numberOfChannels; c++) channels.push(e.outputBuffer.getChannelData(c));
          log.buffers.push({at: performance.now(), peak: peakOf(channels), hidden: document.hidden});
        });
      },
    });
    return node;
  };
  function peakOf(value) {
    if (value instanceof Float32Array) return value.reduce((m, v) => Math.max(m, Math.abs(v)), 0);
    if (Array.isArray(value)) return value.reduce((m, v) => Math.max(m, peakOf(v)), -1);
    return -1;
  }
  const Node = window.AudioWorkletNode;
  window.AudioWorkletNode = function (context, ...args) {
    const node = new Node(context, ...args);
    log.contexts.push(context);
    const post = node.port.postMessage;
    node.port.postMessage = function (message, ...rest) {
      const peak = peakOf(message);
      if (peak >= 0) log.buffers.push({at: performance.now(), peak, hidden: document.hidden});
      return post.call(this, message, ...rest);
    };
    return node;
  };
  window.AudioWorkletNode.prototype = Node.prototype;
}

// Reads the page without giving it a user gesture: puppeteer's own
// evaluate counts as one, which would let the audio start on its own.
async function quietReader(page) {
  const cdp = await page.createCDPSession();
  return async (expression) => {
    const {result, exceptionDetails} = await cdp.send("Runtime.evaluate", {expression, returnByValue: true});
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  };
}

// What the page heard since `since` (its performance.now(); negative counts
// back from now), and its audio context's state.
function heardSince(since) {
  return `(() => {
    const log = window.hoopsortHeard, now = performance.now(), since = ${since} < 0 ? now + ${since} : ${since};
    const after = log.buffers.filter((b) => b.at >= since);
    return {now, buffers: after.length, loud: after.filter((b) => b.peak > ${LOUD}).length,
            peak: after.reduce((m, b) => Math.max(m, b.peak), 0),
            contexts: log.contexts.length, state: log.contexts.length ? log.contexts[0].state : "none",
            scriptProcessors: log.scriptProcessors};
  })()`;
}

// Polls `probe` (an async function) until `ok(value)`, or fails after `ms`.
async function until(probe, ok, ms, what) {
  const end = Date.now() + ms;
  let value;
  while (Date.now() < end) {
    value = await probe();
    if (ok(value)) return value;
    await sleep(200);
  }
  throw new Error(`${what} (last: ${JSON.stringify(value)})`);
}

// The settings page's switches, top to bottom (sound, music, vibration,
// colour symbols, best quality, fast play, reduce motion): the pills' centres
// and whether each shows on (green) or off (grey).
function switchesOn(shot) {
  const green = (r, g, b) => Math.abs(r - 95) < 30 && Math.abs(g - 203) < 30 && Math.abs(b - 68) < 30;
  const grey = (r, g, b) => Math.abs(r - 201) < 14 && Math.abs(g - 188) < 14 && Math.abs(b - 174) < 14;
  // Switch pills sit right of the page's middle, between the title and the
  // resume button.
  const x0 = Math.floor(shot.width * 0.55), x1 = Math.floor(shot.width * 0.9);
  const rows = [];
  for (let y = Math.floor(shot.height * 0.3); y < Math.floor(shot.height * 0.65); y++) {
    let on = 0, off = 0, sumX = 0;
    for (let x = x0; x < x1; x++) {
      const i = (y * shot.width + x) * 4;
      const [r, g, b] = [shot.data[i], shot.data[i + 1], shot.data[i + 2]];
      if (green(r, g, b)) { on++; sumX += x; } else if (grey(r, g, b)) { off++; sumX += x; }
    }
    const n = on + off;
    if (n < 20 * shot.scale) continue;
    const last = rows[rows.length - 1];
    if (last && y - last.last <= 2) {
      last.last = y; last.on += on; last.off += off; last.sumX += sumX; last.n += n;
    } else {
      rows.push({first: y, last: y, on, off, sumX, n});
    }
  }
  return rows.filter((r) => r.last - r.first >= 10 * shot.scale).map((r) => ({
    x: r.sumX / r.n / shot.scale, y: (r.first + r.last) / 2 / shot.scale, on: r.on > r.off,
  }));
}

const SWITCHES = 7;

async function openSettings(page) {
  await page.keyboard.press("Escape");
  return until(async () => switchesOn(await grab(page)), (s) => s.length === SWITCHES, 20000,
               `the settings page with its ${SWITCHES} switches`);
}

async function pressSwitch(page, index, on) {
  const switches = await openSettings(page);
  // A tap this soon after the page opened is taken for the second tap of a
  // double tap on the page before; a player's tap comes a moment later.
  await sleep(500);
  await page.touchscreen.tap(switches[index].x, switches[index].y);
  await until(async () => switchesOn(await grab(page)), (s) => s.length === SWITCHES && s[index].on === on, 10000,
              `switch ${index} shows ${on ? "on" : "off"}`);
  await page.keyboard.press("Escape");
}

// A fresh browser on the served site with a phone's screen; the page's
// console and errors are gathered in `log`. All of it goes when the test ends.
async function openPhonePage(t) {
  const {browser, server} = await startBrowser(t);
  const page = await browser.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("pageerror: " + e.message));
  await page.setViewport(PHONE);
  return {server, browser, page, log};
}

test("the web game plays its sounds from the first touch and rests while hidden", {timeout: 600000}, async (t) => {
  // The browser's own autoplay rule, as on a phone: no flag eases it.
  const {server, browser, page, log} = await openPhonePage(t);
  await page.evaluateOnNewDocument(listenToOutput);
  const read = await quietReader(page);
  const heard = (since) => read(heardSince(since));
  await page.goto(server.url);
  await until(() => read("!!window.hoopsortFirstFrameMs"), (drawn) => drawn, 90000, "no first frame");
  const tail = () => "\nlog:\n" + log.slice(-15).join("\n");

  await t.test("nothing plays before the first touch, and that touch plays the lift", async () => {
    await sleep(1500);  // the hoops settle
    const before = await heard(0);
    assert.strictEqual(before.contexts, 1, "the game made no audio context" + tail());
    assert.strictEqual(before.state, "suspended", "the audio ran before any gesture");
    assert.strictEqual(before.loud, 0, "sound came out before any gesture");
    assert.strictEqual(before.scriptProcessors, 0, "the game made a script processor beside its worklet");

    const [lone] = [...columnsOf(await grab(page), "blue")].sort((a, b) => a.pixels - b.pixels);
    assert.ok(lone, "no blue post on screen");
    const tapped = (await heard(0)).now;
    await page.touchscreen.tap(lone.x, lone.y);
    const lift = await until(() => heard(tapped), (h) => h.loud > 0, 20000, "the lifted hoop was not heard")
      .catch((e) => assert.fail(e.message + tail()));
    assert.strictEqual(lift.state, "running");
    // A lift is short: the output falls silent again (it is no constant hum).
    await until(() => heard(-1000), (h) => h.buffers > 5 && h.loud === 0, 20000,
                "the output never fell silent after the lift");
    // The hoop goes back down: the board is as it was.
    await page.touchscreen.tap(lone.x, lone.y);
  });

  await t.test("the music switch starts the music", async () => {
    const switches = await openSettings(page);
    assert.deepStrictEqual(switches.map((s) => s.on), [true, false, true, false, false, false, false],
                           "sound and vibration on, music, symbols, best quality, fast play and reduce motion off");
    await page.keyboard.press("Escape");
    await pressSwitch(page, 1, true);
    // The music fades in and then loops: every buffer of a second is heard.
    await until(() => heard(-1000), (h) => h.buffers > 5 && h.loud === h.buffers, 30000,
                "the music did not play steadily");
  });

  await t.test("a hidden page is silent and its music comes back when it shows", async () => {
    const other = await browser.newPage();
    await other.bringToFront();
    assert.strictEqual(await read("document.visibilityState"), "hidden");
    const hiddenAt = (await heard(0)).now;
    await sleep(2500);
    // A buffer already on its way when the page went may still be heard.
    const whileHidden = await heard(hiddenAt + 200);
    assert.strictEqual(whileHidden.loud, 0, `${whileHidden.loud} loud buffers while hidden`);
    assert.strictEqual(whileHidden.state, "suspended", "the audio context ran on while the page was hidden");

    await page.bringToFront();
    await other.close();
    const shownAt = (await heard(0)).now;
    await until(() => heard(shownAt), (h) => h.loud > 5, 20000, "the music did not come back when the page showed");
  });

  await t.test("the sound switch silences everything, the music with it", async () => {
    await pressSwitch(page, 0, false);
    const offAt = (await heard(0)).now;
    await sleep(1500);
    const after = await heard(offAt + 300);
    assert.ok(after.buffers > 5, "the output stopped instead of going silent");
    assert.strictEqual(after.loud, 0, "sound came out with the sound switch off");
    assert.ok(!log.some((l) => l.startsWith("pageerror")), "page errors:" + tail());
    assert.deepStrictEqual(log.filter((l) => /deprecat/i.test(l)), [], "the console warns of something deprecated");
  });
});

test("a browser without an audio worklet, or that refuses its module, plays through a script processor", {timeout: 600000}, async (t) => {
  const cases = {
    "no audio worklet": () => {
      Object.defineProperty(BaseAudioContext.prototype, "audioWorklet", {get: () => undefined});
    },
    "the worklet's module refused": () => {
      AudioWorklet.prototype.addModule = () => Promise.reject(new Error("no worklet module for this page"));
    },
  };
  for (const [name, browserLacks] of Object.entries(cases)) {
    await t.test(name, async (t) => {
      const {server, page, log} = await openPhonePage(t);
      await page.evaluateOnNewDocument(browserLacks);
      await page.evaluateOnNewDocument(listenToOutput);
      const read = await quietReader(page);
      const heard = (since) => read(heardSince(since));
      await page.goto(server.url);
      await until(() => read("!!window.hoopsortFirstFrameMs"), (drawn) => drawn, 90000, "no first frame");
      await sleep(1500);
      const before = await heard(0);
      assert.strictEqual(before.scriptProcessors, 1, "no script processor in place of the worklet");
      assert.strictEqual(before.loud, 0, "sound came out before any gesture");
      const [lone] = [...columnsOf(await grab(page), "blue")].sort((a, b) => a.pixels - b.pixels);
      assert.ok(lone, "no blue post on screen");
      const tapped = (await heard(0)).now;
      await page.touchscreen.tap(lone.x, lone.y);
      await until(() => heard(tapped), (h) => h.loud > 0, 20000, "the lifted hoop was not heard")
        .catch((e) => assert.fail(e.message + "\nlog:\n" + log.slice(-15).join("\n")));
      assert.deepStrictEqual(log.filter((l) => l.startsWith("pageerror")), []);
    });
  }
});

test("a browser that refuses the page an audio context still plays, silently", {timeout: 300000}, async (t) => {
  const {server, page, log} = await openPhonePage(t);
  await page.evaluateOnNewDocument(() => {
    window.AudioContext = window.webkitAudioContext = function () { throw new Error("no audio for this page"); };
  });
  await page.goto(server.url);
  await page.waitForFunction(() => window.hoopsortFirstFrameMs, {timeout: 90000});
  const start = await page.evaluate(() => Module._hoopsort_game_time());
  await sleep(1500);
  assert.ok((await page.evaluate(() => Module._hoopsort_game_time())) > start, "the game does not run");
  assert.ok(log.some((l) => l.startsWith("no sound:")), "no word of the missing sound:\n" + log.slice(-10).join("\n"));
  assert.deepStrictEqual(log.filter((l) => l.startsWith("pageerror")), []);
});
