// Draws the board as the game's camera shows it from the front, at phone
// proportions, in world units (x to the right, y up; the SVG's y is flipped).

const SVG = "http://www.w3.org/2000/svg";

// What the camera sees of the plane the posts stand in: 20 units high around
// the board's centre, 9:16 wide.
const kViewHeight = 20;
const kViewWidth = (kViewHeight * 9) / 16;
// A post: a glass tube one unit wide, 0.69 per place plus a little, centred
// on its position; the hoops sit inside it from the bottom up.
const kTubeWidth = 1.0;
const kPlaceHeight = 0.69;
const kHoopWidth = 0.86;
const kHoopHeight = 0.46;
const kPlaceWidth = 1.3;  // what a tap on a place may hit

export function tubeHeight(capacity) {
  return (Math.floor(capacity * 6.9) + 2) * 0.1;
}

// The centre of place `place` (0 = bottom) of a post of `capacity` at y.
export function placeCentre(y, capacity, place) {
  return y - tubeHeight(capacity) / 2 + 0.05 + kPlaceHeight * (place + 0.5);
}

function el(name, attrs = {}, parent = null) {
  const node = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, v);
  if (parent) parent.appendChild(node);
  return node;
}

export class BoardView {
  constructor(svg, board, colours) {
    this.svg = svg;
    this.board = board;
    this.colours = colours;
    const top = board.centerY + kViewHeight / 2;
    this.view = { minX: -kViewWidth / 2, maxX: kViewWidth / 2, minY: top - kViewHeight, maxY: top };
    svg.setAttribute("viewBox", `${this.view.minX} ${-this.view.maxY} ${kViewWidth} ${kViewHeight}`);
    svg.setAttribute("preserveAspectRatio", "xMidYMid meet");
  }

  // World point of a pointer event.
  worldPoint(event) {
    const m = this.svg.getScreenCTM().inverse();
    const p = new DOMPoint(event.clientX, event.clientY).matrixTransform(m);
    return { x: p.x, y: -p.y };
  }

  // A position snapped to the board's grid and kept where posts may stand.
  clampToBoard(x, y) {
    const b = this.board;
    const snap = (v) => Math.round(v / b.grid) * b.grid;
    return {
      x: Math.round(Math.min(b.maxX, Math.max(b.minX, snap(x))) * 1000) / 1000,
      y: Math.round(Math.min(b.maxY, Math.max(b.minY, snap(y))) * 1000) / 1000,
    };
  }

  draw(posts, state) {
    const svg = this.svg;
    while (svg.firstChild) svg.removeChild(svg.firstChild);
    this.drawBoardArea();
    posts.forEach((post, i) => this.drawPost(post, i, state));
  }

  drawBoardArea() {
    const v = this.view, b = this.board;
    // Shade what lies outside the area posts may stand in.
    const shade = el("path", { class: "out-of-view" }, this.svg);
    shade.setAttribute("fill-rule", "evenodd");
    shade.setAttribute("d",
      `M${v.minX} ${-v.maxY}H${v.maxX}V${-v.minY}H${v.minX}Z ` +
      `M${b.minX} ${-b.maxY}H${b.maxX}V${-b.minY}H${b.minX}Z`);
    el("rect", { class: "view-edge", x: b.minX, y: -b.maxY, width: b.maxX - b.minX, height: b.maxY - b.minY },
      this.svg);
    el("text", { class: "legend", x: v.minX + 0.3, y: -v.minY - 0.3 }, this.svg).textContent =
      "post positions stay inside the dashed line";
  }

  drawPost(post, i, state) {
    const g = el("g", { class: "post", "data-post": i }, this.svg);
    if (state.selected === i) g.classList.add("selected");
    const b = this.board;
    if (post.x < b.minX - 1e-3 || post.x > b.maxX + 1e-3 || post.y < b.minY - 1e-3 || post.y > b.maxY + 1e-3) {
      g.classList.add("off-board");
    }
    if (state.hint && state.hint.from === i) g.classList.add("hint-from");
    if (state.hint && state.hint.to === i) g.classList.add("hint-to");
    const h = tubeHeight(post.capacity);
    const bottom = post.y - h / 2;
    el("rect", { class: "tube", x: post.x - kTubeWidth / 2, y: -(bottom + h), width: kTubeWidth, height: h,
      rx: 0.14 }, g);
    el("line", { class: "rod", x1: post.x, x2: post.x, y1: -bottom - 0.05, y2: -(bottom + h - 0.15) }, g);
    // The handle under the tube moves the post.
    el("rect", { class: "base", "data-post": i, "data-handle": "move", x: post.x - 0.6, y: -bottom + 0.05,
      width: 1.2, height: 0.3, rx: 0.12 }, g).appendChild(this.title(`Move post ${i + 1}`));
    el("text", { class: "post-number", x: post.x, y: -bottom + 0.29 }, g).textContent = String(i + 1);
    for (let k = 0; k < post.capacity; ++k) {
      const cy = placeCentre(post.y, post.capacity, k);
      const colour = post.hoops[k];
      const place = el("rect", { class: "place", "data-post": i, "data-place": k, x: post.x - kPlaceWidth / 2,
        y: -(cy + kPlaceHeight / 2), width: kPlaceWidth, height: kPlaceHeight, rx: 0.12 }, g);
      const label = colour === undefined ? "empty" : this.colours.names[colour];
      place.appendChild(this.title(`Post ${i + 1}, place ${k + 1}: ${label}`));
      if (state.focus && state.focus.post === i && state.focus.place === k) place.classList.add("focused");
      if (colour !== undefined) this.drawHoop(g, post.x, cy, colour);
    }
    return g;
  }

  // A hoop seen from the front and a little above: a band with its top rim.
  drawHoop(g, x, cy, colour) {
    const top = -(cy + kHoopHeight / 2);
    el("rect", { class: "hoop", x: x - kHoopWidth / 2, y: top, width: kHoopWidth, height: kHoopHeight,
      rx: 0.16, fill: this.colours.values[colour], "data-colour": colour }, g);
    el("ellipse", { class: "hoop-rim", cx: x, cy: top + 0.09, rx: kHoopWidth / 2 - 0.05, ry: 0.07 }, g);
    el("rect", { class: "hoop-shine", x: x - kHoopWidth / 2 + 0.08, y: top + 0.16, width: 0.1,
      height: kHoopHeight - 0.26, rx: 0.05 }, g);
  }

  title(text) {
    const t = document.createElementNS(SVG, "title");
    t.textContent = text;
    return t;
  }
}
