// The web build as a screen reader meets it: Chromium's accessibility tree
// holds a labelled button for every post and interface button, the level's
// figures as text and a live region; level 1 is played from the keyboard on
// those buttons alone (focus, then Enter), with the moves worked out from
// the posts' labels, and the ending is read from the live region.
//
//   node --test tests/browser/     (the site must be built: scripts/web build)
"use strict";
const assert = require("node:assert");
const {test} = require("node:test");
const {openGame, startBrowser, waitFor} = require("./chromium");

// Every node of the accessibility tree, depth first.
function nodes(tree, out = []) {
  if (!tree) return out;
  out.push(tree);
  for (const child of tree.children || []) nodes(child, out);
  return out;
}

// "post 3: red, red, blue; one place free" -> {post: 3, colours, capacity}.
const WORDS = {no: 0, one: 1, two: 2, three: 3, four: 4, five: 5, six: 6};
function parsePost(name) {
  const m = /^post (\d+): ([^;]+); (full|(\w+) places? free)/.exec(name);
  if (!m) return null;
  const colours = m[2] === "empty" ? [] : m[2].split(", ");
  const free = m[3] === "full" ? 0 : (m[4] in WORDS ? WORDS[m[4]] : Number(m[4]));
  return {post: Number(m[1]), colours, capacity: colours.length + free};
}

// The fewest moves that sort the posts (breadth first; level 1 is small).
function solve(posts) {
  const key = (s) => s.map((p) => p.join(",")).join("|");
  const sorted = (s) => s.every((p, i) => p.length === 0 || (p.length === posts[i].capacity && p.every((c) => c === p[0])));
  const start = posts.map((p) => p.colours);
  const seen = new Set([key(start)]);
  let frontier = [{stacks: start, moves: []}];
  while (frontier.length) {
    const next = [];
    for (const {stacks, moves} of frontier) {
      if (sorted(stacks)) return moves;
      stacks.forEach((from, f) => {
        if (!from.length) return;
        stacks.forEach((to, t) => {
          if (t === f || to.length >= posts[t].capacity) return;
          const after = stacks.map((s) => s.slice());
          after[t].push(after[f].pop());
          const k = key(after);
          if (seen.has(k)) return;
          seen.add(k);
          next.push({stacks: after, moves: moves.concat([[posts[f].post, posts[t].post]])});
        });
      });
    }
    frontier = next;
  }
  return null;
}

test("level 1 plays by its labelled buttons alone and the ending is announced", {timeout: 300000}, async (t) => {
  const {browser, server} = await startBrowser(t);
  const page = await openGame(browser, server.url);

  const tree = async () => nodes(await page.accessibility.snapshot());
  const postNames = async () => (await tree()).filter((n) => n.role === "button" && /^post \d+:/.test(n.name))
    .map((n) => n.name);
  await waitFor(page, () => document.querySelectorAll("#reader-controls button").length, (n) => n > 0, 30000,
                "the reader's buttons should appear");

  await t.test("the tree names every post and button, and the level's figures", async () => {
    const all = await tree();
    const names = all.filter((n) => n.role === "button").map((n) => n.name);
    const posts = (await postNames()).map(parsePost);
    assert.ok(posts.length >= 2 && posts.every(Boolean), `posts: ${JSON.stringify(names)}`);
    assert.ok(names.includes("hint") && names.includes("menu"), `buttons: ${JSON.stringify(names)}`);
    const text = all.map((n) => n.name || "").join(" | ");
    assert.match(text, /level 1/, "the level is there as text");
    // Each post's button lies over the post as drawn.
    const overlap = await page.evaluate(() => {
      const b = document.querySelector('#reader-controls button[data-reader-id="post 1"]').getBoundingClientRect();
      const x = Module._hoopsort_post_pixel(0, 0) / devicePixelRatio, y = Module._hoopsort_post_pixel(0, 1) / devicePixelRatio;
      return x > b.left && x < b.right && y > b.top && y < b.bottom;
    });
    assert.ok(overlap, "post 1's button should cover post 1");
  });

  await t.test("focus walks the controls with the arrow keys", async () => {
    await page.focus('#reader-controls button[data-reader-id="post 1"]');
    await page.keyboard.press("ArrowRight");
    const focused = await page.evaluate(() => document.activeElement.dataset.readerId);
    assert.strictEqual(focused, "post 2");
  });

  await t.test("the moves worked out from the labels solve the level, told as they happen", async () => {
    const posts = (await postNames()).map(parsePost);
    const moves = solve(posts);
    assert.ok(moves && moves.length, `no solution from ${JSON.stringify(posts)}`);
    const press = async (post) => {
      const handle = await page.$(`#reader-controls button[data-reader-id="post ${post}"]`);
      assert.ok(handle, `post ${post} has no button`);
      await handle.focus();
      await page.keyboard.press("Enter");
    };
    for (const [from, to] of moves) {
      await press(from);
      const label = `(document.querySelector('#reader-controls button[data-reader-id="post ${from}"]') || ` +
                    `{getAttribute: () => ""}).getAttribute("aria-label")`;
      await waitFor(page, label, (text) => /is lifted/.test(text), 10000, `post ${from} should show its hoop lifted`);
      await press(to);
    }
    const said = await waitFor(page, () => document.querySelector("#reader-said").textContent,
                               (text) => /solved in/.test(text), 30000, "the ending should be announced");
    const plural = moves.length === 1 ? "move" : "moves";
    assert.match(said, new RegExp(`level 1 solved in ${moves.length} ${plural}, par ${moves.length}, 3 stars`));
    assert.match(said, /hoop from post \d+ to post \d+/, "the move is told");
    const live = (await tree()).find((n) => n.role === "log");
    assert.ok(live, "the live region is in the tree");
    const stored = await waitFor(page, () => Module._hoopsort_stored_gems(), (g) => g > 0, 30000,
                                 "the solved level pays its gems");
    assert.ok(stored > 0);
  });

  await t.test("next level, pressed from the keyboard on its button, starts level 2 once", async () => {
    const next = '#reader-controls button[aria-label="next level"]';
    await waitFor(page, `!!document.querySelector('${next}')`, Boolean, 60000, "the ending's next level button");
    await page.focus(next);
    await page.keyboard.press("Enter");
    await waitFor(page, () => document.querySelector("#reader-status").textContent, (text) => /level 2/.test(text),
                  30000, "level 2 should start");
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const now = await page.evaluate(() => [Module._hoopsort_stored_level(),
                                           document.querySelector("#reader-status").textContent]);
    assert.strictEqual(now[0], 2, "one press is one level on");
    assert.match(now[1], /level 2/);
  });
});
