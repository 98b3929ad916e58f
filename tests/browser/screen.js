// Reading the game's screen as a player would: a screenshot of the page,
// and the places where hoops of a colour show.
"use strict";
const {PNG} = require("pngjs");

async function grab(page) {
  const png = PNG.sync.read(Buffer.from(await page.screenshot({type: "png"})));
  const scale = png.width / page.viewport().width;  // device pixels per page pixel
  return {width: png.width, height: png.height, data: png.data, scale};
}

const COLOURS = {
  blue: (r, g, b) => b > 110 && r < 120 && g < 110 && b > r + 60 && b > g + 60,
  red: (r, g, b) => r > 160 && g < 118 && b < 90 && r > g + 70,
  yellow: (r, g, b) => r > 200 && g > 180 && b < 110,
  orange: (r, g, b) => r > 220 && g > 110 && g < 200 && b < 90,
};

// Groups of neighbouring columns that show `colour` between the rows
// `top`..`bottom` (fractions of the height), left to right, each with its
// page position (centre of its pixels) and its pixel count.
function columnsOf(shot, colour, top = 0.3, bottom = 0.75) {
  const test = COLOURS[colour];
  const y0 = Math.floor(shot.height * top), y1 = Math.floor(shot.height * bottom);
  const count = new Array(shot.width).fill(0), sumY = new Array(shot.width).fill(0);
  for (let y = y0; y < y1; y++) {
    for (let x = 0; x < shot.width; x++) {
      const i = (y * shot.width + x) * 4;
      if (test(shot.data[i], shot.data[i + 1], shot.data[i + 2])) {
        count[x]++;
        sumY[x] += y;
      }
    }
  }
  const groups = [];
  let current = null;
  const gap = Math.ceil(6 * shot.scale);
  for (let x = 0; x < shot.width; x++) {
    if (count[x] === 0) continue;
    if (!current || x - current.last > gap) {
      current = {first: x, last: x, pixels: 0, sumX: 0, sumY: 0};
      groups.push(current);
    }
    current.last = x;
    current.pixels += count[x];
    current.sumX += x * count[x];
    current.sumY += sumY[x];
  }
  const minPixels = 40 * shot.scale * shot.scale;  // specks and edges are no hoops
  return groups.filter((g) => g.pixels >= minPixels).map((g) => ({
    x: g.sumX / g.pixels / shot.scale, y: g.sumY / g.pixels / shot.scale,
    width: (g.last - g.first + 1) / shot.scale, pixels: g.pixels,
  }));
}

// How much two screenshots of one size differ: the share of pixels whose
// colour moved by more than a small step.
function changedShare(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 1;
  let changed = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    const d = Math.abs(a.data[i] - b.data[i]) + Math.abs(a.data[i + 1] - b.data[i + 1]) +
              Math.abs(a.data[i + 2] - b.data[i + 2]);
    if (d > 40) changed++;
  }
  return changed / (a.width * a.height);
}

module.exports = {grab, columnsOf, changedShare};
