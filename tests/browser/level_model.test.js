// The level editor's board model (levels/editor/level_model.js), without a
// page: the edits a designer makes, the level rows they give and undo/redo.
"use strict";
const assert = require("node:assert/strict");
const path = require("node:path");
const { before, describe, it } = require("node:test");
const { pathToFileURL } = require("node:url");

let model;
before(async () => {
  model = await import(pathToFileURL(path.resolve(__dirname, "../../levels/editor/level_model.js")).href);
});

const R = 0, Y = 2, B = 3;
const post = (capacity, hoops, x = 0, y = 0.5) => ({ capacity, hoops, x, y });

describe("the editor's board model", () => {
  it("reads level rows as the game stacks them and writes them back top first", () => {
    const level = { vialContents: [[-1, R, B], [R, -1, B], [-1, -1, -1]], vialPositions: [[-2.2, 0.5], [0, 0.5], [2.2, 0.5]] };
    const posts = model.fromLevel(level);
    // The game skips empty places: a hoop above a gap rests on the one below.
    assert.deepEqual(posts.map((p) => p.hoops), [[B, R], [B, R], []]);
    assert.deepEqual(model.toLevel(posts).vialContents, [[-1, R, B], [-1, R, B], [-1, -1, -1]]);
    assert.deepEqual(model.toLevel(posts).vialPositions, level.vialPositions);
  });

  it("places, clears and moves hoops the way they would rest", () => {
    const board = [post(3, [R]), post(3, [B, Y])];
    const table = [
      ["a place above the stack lands on top", model.placeHoop(board, 0, 2, Y), [[R, Y], [B, Y]]],
      ["a hoop is recoloured in place", model.placeHoop(board, 1, 0, R), [[R], [R, Y]]],
      ["clearing drops the hoops above", model.clearPlace(board, 1, 0), [[R], [Y]]],
      ["a hoop moved onto a hoop swaps with it", model.moveHoop(board, { post: 0, place: 0 }, { post: 1, place: 1 }),
        [[Y], [B, R]]],
      ["a hoop moved above a stack goes on top", model.moveHoop(board, { post: 1, place: 0 }, { post: 0, place: 2 }),
        [[R, B], [Y]]],
    ];
    for (const [what, next, hoops] of table) assert.deepEqual(next.map((p) => p.hoops), hoops, what);
    assert.deepEqual(board.map((p) => p.hoops), [[R], [B, Y]], "edits never change the board they start from");
    // Edits that change nothing say so, so they leave no step to undo.
    assert.equal(model.placeHoop([post(1, [R])], 0, 0, R), null);
    assert.equal(model.placeHoop([post(1, [R])], 0, 1, B), null, "no place beyond the capacity");
    assert.equal(model.clearPlace(board, 0, 1), null);
    assert.equal(model.removePost([post(2, [])], 0), null, "a level keeps one post");
    assert.deepEqual(model.setCapacity(board, 1, 1, 6)[1].hoops, [B], "a lower capacity drops the top hoops");
    assert.equal(model.setCapacity(board, 1, 7, 6), null);
  });

  it("shuffles with a seed: the same seed deals the same way and every post keeps its count", () => {
    const board = [post(4, [R, R, Y, Y]), post(4, [B, B, R]), post(4, [Y, B]), post(4, [])];
    const once = model.shuffleHoops(board, 7), again = model.shuffleHoops(board, 7);
    assert.deepEqual(once, again);
    assert.deepEqual(once.map((p) => p.hoops.length), [4, 3, 2, 0]);
    assert.deepEqual(once.flatMap((p) => p.hoops).sort(), board.flatMap((p) => p.hoops).sort());
    const deals = new Set([1, 2, 3, 4, 5].map((seed) => JSON.stringify(model.shuffleHoops(board, seed))));
    assert.ok(deals.size > 1, "different seeds deal differently");
  });

  it("undoes and redoes whole boards, and a new edit drops what could be redone", () => {
    const first = [post(2, [])];
    const h = new model.History(first);
    const second = model.placeHoop(first, 0, 0, R);
    const third = model.placeHoop(second, 0, 1, B);
    assert.ok(h.push(second) && h.push(third));
    assert.equal(h.push(null), false);
    assert.ok(h.undo() && h.undo());
    assert.equal(h.present, first);
    assert.equal(h.undo(), false);
    assert.ok(h.redo());
    assert.equal(h.present, second);
    h.push(model.placeHoop(second, 0, 1, Y));
    assert.equal(h.redo(), false);
    assert.deepEqual(h.present[0].hoops, [R, Y]);
  });
});
