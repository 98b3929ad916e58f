// The level on the editor's board and the edits made to it. Pure data: no
// page, no network, so every edit can be undone by keeping the one before.
//
// A post is {capacity, hoops, x, y}: hoops are colour numbers from the bottom
// up, as the game stacks them (a place above an empty one cannot hold a hoop).

export const kColourCount = 12;

export function clonePosts(posts) {
  return posts.map((p) => ({ capacity: p.capacity, hoops: [...p.hoops], x: p.x, y: p.y }));
}

// A level file's rows run from the top place down, Null (-1) for an empty
// place; the game skips the Nulls and stacks the rest from the last entry up.
export function fromLevel(level) {
  return level.vialContents.map((row, i) => {
    const hoops = row.filter((c) => c !== -1).reverse();
    const [x, y] = level.vialPositions[i];
    return { capacity: row.length, hoops, x, y };
  });
}

export function toLevel(posts) {
  return {
    vialContents: posts.map((p) => {
      const row = new Array(p.capacity - p.hoops.length).fill(-1);
      return row.concat([...p.hoops].reverse());
    }),
    vialPositions: posts.map((p) => [round(p.x), round(p.y)]),
  };
}

function round(v) {
  return Math.round(v * 1000) / 1000;
}

// Sets place `place` (0 = bottom) of post `post` to `colour`; a place above
// the stack puts the hoop on top of the stack. Null is returned when nothing
// changes.
export function placeHoop(posts, post, place, colour) {
  const p = posts[post];
  if (!p || place < 0 || place >= p.capacity) return null;
  const next = clonePosts(posts);
  const hoops = next[post].hoops;
  if (place < hoops.length) {
    if (hoops[place] === colour) return null;
    hoops[place] = colour;
  } else {
    if (hoops.length >= p.capacity) return null;
    hoops.push(colour);
  }
  return next;
}

// Takes the hoop off place `place`; the hoops above it drop one place.
export function clearPlace(posts, post, place) {
  const p = posts[post];
  if (!p || place < 0 || place >= p.hoops.length) return null;
  const next = clonePosts(posts);
  next[post].hoops.splice(place, 1);
  return next;
}

// Moves the hoop of one place to another (the two swap when both hold one).
export function moveHoop(posts, from, to) {
  const a = posts[from.post], b = posts[to.post];
  if (!a || !b || from.place >= a.hoops.length || to.place < 0 || to.place >= b.capacity) return null;
  if (from.post === to.post && from.place === to.place) return null;
  const next = clonePosts(posts);
  const colour = next[from.post].hoops[from.place];
  const target = next[to.post].hoops;
  if (to.place < target.length) {
    next[from.post].hoops[from.place] = target[to.place];
    target[to.place] = colour;
    return next;
  }
  if (from.post === to.post) return null;  // above its own stack: stays where it is
  if (target.length >= b.capacity) return null;
  next[from.post].hoops.splice(from.place, 1);
  target.push(colour);
  return next;
}

export function addPost(posts, capacity, at) {
  return [...clonePosts(posts), { capacity, hoops: [], x: at.x, y: at.y }];
}

export function removePost(posts, post) {
  if (!posts[post] || posts.length <= 1) return null;
  const next = clonePosts(posts);
  next.splice(post, 1);
  return next;
}

// A capacity below the post's hoops drops the top ones.
export function setCapacity(posts, post, capacity, maxCapacity) {
  const p = posts[post];
  if (!p || capacity < 1 || capacity > maxCapacity || capacity === p.capacity) return null;
  const next = clonePosts(posts);
  next[post].capacity = capacity;
  next[post].hoops = next[post].hoops.slice(0, capacity);
  return next;
}

export function movePost(posts, post, x, y) {
  const p = posts[post];
  if (!p || (p.x === x && p.y === y)) return null;
  const next = clonePosts(posts);
  next[post].x = x;
  next[post].y = y;
  return next;
}

export function withPositions(posts, positions) {
  const next = clonePosts(posts);
  positions.forEach(([x, y], i) => {
    next[i].x = x;
    next[i].y = y;
  });
  return next;
}

// A small seeded generator (mulberry32), so a seed always deals the same way.
export function seededRandom(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Deals the level's hoops anew over the same places: each post keeps its
// number of hoops.
export function shuffleHoops(posts, seed) {
  const random = seededRandom(seed);
  const all = posts.flatMap((p) => p.hoops);
  for (let i = all.length - 1; i > 0; --i) {
    const j = Math.floor(random() * (i + 1));
    [all[i], all[j]] = [all[j], all[i]];
  }
  const next = clonePosts(posts);
  let k = 0;
  for (const p of next) p.hoops = p.hoops.map(() => all[k++]);
  return next;
}

// Undo and redo over whole boards.
export class History {
  constructor(posts) {
    this.past = [];
    this.future = [];
    this.present = posts;
  }
  push(posts) {
    if (!posts) return false;
    this.past.push(this.present);
    this.present = posts;
    this.future = [];
    return true;
  }
  undo() {
    if (!this.past.length) return false;
    this.future.push(this.present);
    this.present = this.past.pop();
    return true;
  }
  redo() {
    if (!this.future.length) return false;
    this.past.push(this.present);
    this.present = this.future.pop();
    return true;
  }
}
