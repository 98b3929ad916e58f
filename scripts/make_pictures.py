#!/usr/bin/env python3
"""Draws the interface pictures of assets/pictures/ (gem, hand, lock, star, the nine
store papers, button bases, icons, panels) and writes them as PNG files.

Only the standard library: shapes are signed distance functions, filled with
one pixel of anti-aliasing and laid over each other with straight alpha. Fully
transparent pixels keep the colour of the shape next to them, so filtering and
mipmaps show no dark fringes. Button bases, panels and icons are white or
grey so that the scene can tint them.

    scripts/make_pictures.py [OUT_DIR]     (default: assets/pictures)
    scripts/make_pictures.py --app-icons OUT_DIR
        the installable web app's icons: icon-192.png and icon-512.png
    scripts/make_pictures.py --theme-icons OUT_DIR NAME
        the desktop's icons in the hicolor theme's layout:
        OUT_DIR/SIZExSIZE/apps/NAME.png for the usual launcher sizes
"""
import math
import os
import struct
import sys
import zlib


# ---------------------------------------------------------------- PNG output

def write_png(path, width, height, pixels):
    """pixels: list of [r, g, b, a] floats 0..1, top row first."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        row = pixels[y * width:(y + 1) * width]
        for r, g, b, a in row:
            raw += bytes((to_byte(r), to_byte(g), to_byte(b), to_byte(a)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def to_byte(v):
    return max(0, min(255, int(round(v * 255))))


def hex_color(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


# ------------------------------------------------------------ distance fields

def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_round_rect(cx, cy, hw, hh, r):
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def sd_segment(ax, ay, bx, by, r):
    def f(x, y):
        px, py = x - ax, y - ay
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - r
    return f


def sd_polygon(points):
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            d = min(d, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -d if inside else d
    return f


def sd_ring_arc(cx, cy, r, thickness, start_deg, end_deg):
    """An annulus between two angles (degrees, counter-clockwise on screen,
    0 = right), with round ends."""
    a0, a1 = math.radians(start_deg), math.radians(end_deg)

    def f(x, y):
        dx, dy = x - cx, cy - y  # y up
        ang = math.atan2(dy, dx)
        # distance to the arc's centre line
        span = (a1 - a0) % (2 * math.pi)
        rel = (ang - a0) % (2 * math.pi)
        if rel <= span:
            return abs(math.hypot(dx, dy) - r) - thickness
        e0 = (cx + r * math.cos(a0), cy - r * math.sin(a0))
        e1 = (cx + r * math.cos(a1), cy - r * math.sin(a1))
        return min(math.hypot(x - e0[0], y - e0[1]), math.hypot(x - e1[0], y - e1[1])) - thickness
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def grow(f, by):
    return lambda x, y: f(x, y) - by


# ---------------------------------------------------------------- the canvas

class Picture:
    def __init__(self, width, height, base=(1, 1, 1)):
        self.w, self.h = width, height
        self.px = [[base[0], base[1], base[2], 0.0] for _ in range(width * height)]

    def fill(self, sdf, color, bbox=None, soft=1.0):
        """color: (r, g, b, a) or a function (x, y) -> (r, g, b, a)."""
        x0, y0, x1, y1 = bbox or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        fn = color if callable(color) else None
        for y in range(y0, y1):
            row = y * self.w
            for x in range(x0, x1):
                fx, fy = x + 0.5, y + 0.5
                d = sdf(fx, fy)
                cover = 0.5 - d / soft
                if cover <= 0:
                    continue
                cover = min(cover, 1.0)
                r, g, b, a = fn(fx, fy) if fn else color
                sa = a * cover
                p = self.px[row + x]
                da = p[3]
                oa = sa + da * (1 - sa)
                if oa <= 0:
                    continue
                k = da * (1 - sa)
                p[0] = (r * sa + p[0] * k) / oa
                p[1] = (g * sa + p[1] * k) / oa
                p[2] = (b * sa + p[2] * k) / oa
                p[3] = oa

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


def vertical(top, bottom, y0, y1):
    def f(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(4))
    return f


WHITE = (1, 1, 1, 1)
SHADE = hex_color("#d6d0c8")     # the lip under white bases (tints darker)
BROWN = hex_color("#5a3d26")
CREAM = hex_color("#fff8ec")


# ------------------------------------------------------------------ pictures

def button_round(out):
    s = 192
    p = Picture(s, s)
    c = s / 2
    p.fill(sd_circle(c, c + 8, 84), hex_color("#000000", 0.18), soft=6)          # soft shadow
    p.fill(sd_circle(c, c + 6, 84), SHADE)                                          # lip
    p.fill(sd_circle(c, c - 2, 84), vertical(WHITE, hex_color("#f3efe9"), 10, 180))  # face
    p.fill(intersect(sd_circle(c, c - 2, 70), sd_circle(c - 20, c - 40, 60)), (1, 1, 1, 0.35))  # shine
    p.save(os.path.join(out, "button_round.png"))


def button_pill(out):
    w, h = 384, 144
    p = Picture(w, h)
    p.fill(sd_round_rect(w / 2, h / 2 + 9, 180, 58, 58), hex_color("#000000", 0.18), soft=6)
    p.fill(sd_round_rect(w / 2, h / 2 + 6, 180, 58, 58), SHADE)
    p.fill(sd_round_rect(w / 2, h / 2 - 2, 180, 58, 58), vertical(WHITE, hex_color("#f3efe9"), 10, 130))
    p.fill(sd_round_rect(w / 2, h / 2 - 30, 150, 16, 16), (1, 1, 1, 0.3))
    p.save(os.path.join(out, "button_pill.png"))


def counter_pill(out):
    w, h = 256, 88
    p = Picture(w, h)
    p.fill(sd_round_rect(w / 2, h / 2 + 3, 124, 38, 38), hex_color("#000000", 0.12), soft=4)
    p.fill(sd_round_rect(w / 2, h / 2, 124, 38, 38), WHITE)
    p.save(os.path.join(out, "counter_pill.png"))


def panel(out, name, w, h, radius):
    p = Picture(w, h)
    p.fill(sd_round_rect(w / 2, h / 2 + 6, w / 2 - 10, h / 2 - 12, radius), hex_color("#000000", 0.2), soft=8)
    p.fill(sd_round_rect(w / 2, h / 2, w / 2 - 10, h / 2 - 12, radius), WHITE)
    p.save(os.path.join(out, name))


def frame(out):
    s = 256
    p = Picture(s, s)
    outer = sd_round_rect(s / 2, s / 2, 124, 124, 34)
    inner = sd_round_rect(s / 2, s / 2, 108, 108, 22)
    p.fill(subtract(outer, inner), WHITE)
    p.save(os.path.join(out, "frame.png"))


def gem(out):
    s = 128
    p = Picture(s, s, base=hex_color("#27c4e8")[:3])
    top = [(34, 30), (94, 30), (118, 54), (64, 116), (10, 54)]
    light, mid, dark, deep = (hex_color(c) for c in ("#9af0ff", "#3fd2f2", "#1aa3d6", "#0f74b8"))
    p.fill(grow(sd_polygon(top), 5), hex_color("#0b4f86"))  # outline
    p.fill(sd_polygon([(34, 30), (94, 30), (118, 54), (10, 54)]), mid)          # crown
    p.fill(sd_polygon([(34, 30), (52, 54), (10, 54)]), light)
    p.fill(sd_polygon([(52, 54), (76, 54), (64, 30), (34, 30)]), hex_color("#6fe4fb"))
    p.fill(sd_polygon([(94, 30), (118, 54), (76, 54)]), dark)
    p.fill(sd_polygon([(10, 54), (52, 54), (64, 116)]), mid)                    # pavilion
    p.fill(sd_polygon([(52, 54), (76, 54), (64, 116)]), dark)
    p.fill(sd_polygon([(76, 54), (118, 54), (64, 116)]), deep)
    p.fill(sd_polygon([(40, 36), (50, 36), (30, 50), (22, 50)]), (1, 1, 1, 0.85))  # glint
    p.fill(sd_circle(100, 22, 5), (1, 1, 1, 0.9))
    p.save(os.path.join(out, "gem.png"))


def hand(out):
    s = 192
    p = Picture(s, s, base=(1, 1, 1))
    finger = sd_segment(84, 30, 84, 100, 17)
    palm = sd_round_rect(100, 128, 44, 40, 26)
    f2 = sd_segment(112, 92, 112, 110, 16)
    f3 = sd_segment(138, 100, 138, 116, 15)
    thumb = sd_segment(56, 128, 72, 112, 15)
    shape = union(finger, palm, f2, f3, thumb)
    p.fill(grow(shape, 7), hex_color("#000000", 0.18), soft=5)
    p.fill(grow(shape, 5), BROWN)
    p.fill(shape, vertical(WHITE, hex_color("#f1e6da"), 20, 170))
    # knuckle creases and the nail
    for seg in (sd_segment(100, 96, 100, 110, 2.2), sd_segment(126, 104, 126, 118, 2.2)):
        p.fill(seg, hex_color("#c9b6a3"))
    p.fill(sd_round_rect(84, 36, 8, 9, 7), hex_color("#f7d9d0"))
    p.save(os.path.join(out, "hand.png"))


def lock(out):
    s = 96
    p = Picture(s, s, base=hex_color("#5a3d26")[:3])
    shackle = union(sd_ring_arc(48, 36, 17, 5.5, 0, 180), sd_segment(31, 36, 31, 50, 5.5),
                    sd_segment(65, 36, 65, 50, 5.5))
    body = sd_round_rect(48, 62, 28, 22, 8)
    p.fill(grow(union(shackle, body), 4), BROWN)
    p.fill(shackle, hex_color("#e9e4da"))
    p.fill(body, hex_color("#ffb238"))
    p.fill(sd_round_rect(48, 56, 23, 12, 6), hex_color("#ffc766"))
    p.fill(union(sd_circle(48, 58, 5.5), sd_segment(48, 58, 48, 71, 2.8)), BROWN)
    p.save(os.path.join(out, "lock.png"))


# Nine store papers: one soft colour and one pattern each.
PAPERS = [
    ("#ffe0b3", "#ffc978", "dots"),
    ("#d9f2ff", "#a9dcf7", "stripes"),
    ("#ffd6e7", "#ffb0cf", "checks"),
    ("#e3f7d4", "#bfe8a2", "waves"),
    ("#efe2ff", "#d4bbf7", "zigzag"),
    ("#fff3b8", "#ffe46b", "stars"),
    ("#d7f5ef", "#9fe3d5", "grid"),
    ("#ffe1d6", "#ffbca3", "diagonal"),
    ("#e8e8f2", "#c8c8dc", "confetti"),
]


def star(cx, cy, r):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy - rr * math.sin(a)))
    return sd_polygon(pts)


def star_picture(out):
    # white, so the scene tints it: gold for a star won, pale for one not yet
    s = 96
    p = Picture(s, s)
    p.fill(star(48, 51, 44), (1, 1, 1, 1))
    p.save(os.path.join(out, "star.png"))


def paper_pattern(kind, x, y):
    """Distance to the pattern's ink at a point of the 256 square."""
    if kind == "dots":
        gx, gy = (x % 40) - 20, (y % 40) - 20
        if int(y // 40) % 2:
            gx = ((x + 20) % 40) - 20
        return math.hypot(gx, gy) - 7
    if kind == "stripes":
        return abs(((x + y) % 44) - 22) - 7
    if kind == "checks":
        cx, cy = int(x // 32), int(y // 32)
        ex, ey = abs((x % 32) - 16), abs((y % 32) - 16)
        d = 16 - max(ex, ey)
        return -d if (cx + cy) % 2 == 0 else d
    if kind == "waves":
        return abs(((y + 10 * math.sin(x / 16)) % 36) - 18) - 5
    if kind == "zigzag":
        t = (x % 40) / 40
        zig = abs(t - 0.5) * 2 * 16
        return abs(((y + zig) % 36) - 18) - 4.5
    if kind == "stars":
        cx = (x // 64) * 64 + 32 + (16 if int(y // 64) % 2 else 0)
        cy = (y // 64) * 64 + 32
        return star(cx, cy, 14)(x, y)
    if kind == "grid":
        return min(abs((x % 32) - 16), abs((y % 32) - 16)) - 2.5
    if kind == "diagonal":
        a = abs(((x + y) % 48) - 24) - 3
        b = abs(((x - y) % 48) - 24) - 3
        return min(a, b)
    if kind == "confetti":
        cell_x, cell_y = int(x // 32), int(y // 32)
        h = (cell_x * 73856093) ^ (cell_y * 19349663)
        ox = 8 + (h % 16)
        oy = 8 + ((h >> 4) % 16)
        ang = ((h >> 8) % 180) * math.pi / 180
        lx, ly = (x % 32) - ox, (y % 32) - oy
        rx = lx * math.cos(ang) + ly * math.sin(ang)
        ry = -lx * math.sin(ang) + ly * math.cos(ang)
        return max(abs(rx) - 6, abs(ry) - 2.5)
    raise ValueError(kind)


CONFETTI_INKS = [hex_color(c) for c in ("#ff6b6b", "#ffb238", "#5fcb44", "#4aa8ff", "#d219c2")]


def paper(out, index):
    s = 256
    ground, ink, kind = PAPERS[index]
    g, k = hex_color(ground), hex_color(ink)
    p = Picture(s, s, base=g[:3])
    body = sd_round_rect(s / 2, s / 2, 124, 124, 30)
    p.fill(body, g)

    def ink_at(x, y):
        if kind == "confetti":
            h = (int(x // 32) * 73856093) ^ (int(y // 32) * 19349663)
            return CONFETTI_INKS[h % len(CONFETTI_INKS)]
        return k
    p.fill(intersect(lambda x, y: paper_pattern(kind, x, y), grow(body, -10)), ink_at)
    # A soft inner edge so papers read as cards.
    p.fill(subtract(body, grow(body, -6)), (1, 1, 1, 0.55))
    p.save(os.path.join(out, "paper%d.png" % index))


# White icons on a 128 square (the scene tints them).
def icon(out, name, shapes):
    s = 128
    p = Picture(s, s)
    for sdf in shapes:
        p.fill(sdf, WHITE)
    p.save(os.path.join(out, "icon_%s.png" % name))


def icons(out):
    c = 64
    # restart: an open ring turning clockwise, its head at the top
    r, theta = 36, math.radians(105)
    px, py = c + r * math.cos(theta), c + 4 - r * math.sin(theta)
    tx, ty = math.sin(theta), math.cos(theta)      # clockwise on screen
    nx, ny = math.cos(theta), -math.sin(theta)     # outwards
    head = [(px + tx * 22, py + ty * 22), (px + nx * 19 - tx * 4, py + ny * 19 - ty * 4),
            (px - nx * 19 - tx * 4, py - ny * 19 - ty * 4)]
    # ... round a dot, the level's start: nothing like undo's hook
    icon(out, "restart", [sd_ring_arc(c, c + 4, r, 8, 105, 400), sd_polygon(head), sd_circle(c, c + 4, 11)])
    # undo: a hook turning back to the left, one step and not a circle
    icon(out, "undo", [
        sd_ring_arc(70, 70, 24, 8, 270, 90),
        sd_segment(40, 46, 70, 46, 8),
        sd_segment(56, 94, 70, 94, 8),
        sd_polygon([(12, 46), (44, 20), (44, 72)]),
    ])
    icon(out, "burger", [sd_segment(30, y, 98, y, 8) for y in (38, 64, 90)])
    # sound on and off: a speaker with its waves, or with a cross
    speaker = union(sd_round_rect(30, 64, 12, 16, 3), sd_polygon([(28, 56), (62, 26), (62, 102), (28, 72)]))
    icon(out, "sound", [speaker, sd_ring_arc(62, 64, 20, 5, -45, 45), sd_ring_arc(62, 64, 38, 5, -45, 45)])
    icon(out, "muted", [speaker, sd_segment(78, 46, 110, 82, 7), sd_segment(110, 46, 78, 82, 7)])
    icon(out, "skip", [
        sd_polygon([(24, 34), (60, 64), (24, 94)]),
        sd_polygon([(58, 34), (94, 64), (58, 94)]),
        sd_segment(102, 36, 102, 92, 6),
    ])
    bag = sd_round_rect(c, 80, 38, 32, 10)
    handle = sd_ring_arc(c, 48, 18, 6, 0, 180)
    icon(out, "bag", [union(bag, handle, sd_segment(46, 48, 46, 56, 6), sd_segment(82, 48, 82, 56, 6))])
    house = union(sd_polygon([(c, 18), (110, 60), (18, 60)]), sd_round_rect(c, 82, 32, 28, 4))
    icon(out, "home", [subtract(grow(house, 3), sd_round_rect(c, 94, 10, 18, 3))])
    icon(out, "play", [grow(sd_polygon([(40, 26), (100, 64), (40, 102)]), 4)])
    icon(out, "close", [sd_segment(36, 36, 92, 92, 10), sd_segment(92, 36, 36, 92, 10)])
    # install: an arrow down into a tray
    icon(out, "install", [
        sd_segment(c, 18, c, 62, 9),
        sd_polygon([(34, 56), (94, 56), (c, 90)]),
        sd_segment(22, 84, 22, 104, 8),
        sd_segment(22, 104, 106, 104, 8),
        sd_segment(106, 84, 106, 104, 8),
    ])
    icon(out, "video", [
        sd_round_rect(54, 64, 36, 26, 8),
        sd_polygon([(88, 64), (114, 44), (114, 84)]),
    ])


# ------------------------------------------------------------ the app icon

def app_icon(path, size):
    """Two posts on a wooden base, one holding a sorted stack. Drawn on a
    square of 100 units; everything that matters stays inside the middle
    80 %, so a launcher may cut it to a circle or a rounded square."""
    k = size / 100.0
    pic = Picture(size, size, base=hex_color("#fdf3e1")[:3])
    pic.fill(sd_round_rect(50 * k, 50 * k, 50 * k, 50 * k, 0), vertical(
        hex_color("#fff8ec"), hex_color("#f3dfbd"), 0, size))
    base = sd_round_rect(50 * k, 74 * k, 30 * k, 5 * k, 4 * k)
    pic.fill(grow(base, 1.2 * k), hex_color("#6e4a2e"))
    pic.fill(base, hex_color("#8a5a34"))
    hoops = {32: ["#0d30bc", "#e81f05", "#0d30bc"], 68: ["#e81f05", "#e81f05", "#e81f05"]}
    for cx, stack in hoops.items():
        pic.fill(sd_round_rect(cx * k, 45 * k, 2.6 * k, 25 * k, 2.6 * k), hex_color("#e9e4da"))
        for i, colour in enumerate(stack):
            cy = (63 - i * 10.5) * k
            hoop = sd_round_rect(cx * k, cy, 12 * k, 4.6 * k, 4.6 * k)
            pic.fill(grow(hoop, 0.8 * k), hex_color("#1d1b22", 0.35))
            pic.fill(hoop, vertical(hex_color(colour), hex_color(colour), 0, size))
            pic.fill(sd_round_rect(cx * k, cy - 1.6 * k, 8 * k, 1.0 * k, 1.0 * k), (1, 1, 1, 0.45))
    pic.save(path)


# The sizes desktop launchers and menus ask the hicolor theme for.
THEME_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--theme-icons":
        out, name = sys.argv[2], sys.argv[3]
        for size in THEME_ICON_SIZES:
            folder = os.path.join(out, "%dx%d" % (size, size), "apps")
            os.makedirs(folder, exist_ok=True)
            app_icon(os.path.join(folder, name + ".png"), size)
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--app-icons":
        out = sys.argv[2]
        os.makedirs(out, exist_ok=True)
        for size in (192, 512):
            app_icon(os.path.join(out, "icon-%d.png" % size), size)
        print("app icons written to", os.path.abspath(out))
        return
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "pictures")
    os.makedirs(out, exist_ok=True)
    button_round(out)
    button_pill(out)
    counter_pill(out)
    panel(out, "panel_card.png", 480, 600, 44)
    panel(out, "panel_grid.png", 496, 496, 44)
    frame(out)
    gem(out)
    hand(out)
    lock(out)
    star_picture(out)
    for i in range(len(PAPERS)):
        paper(out, i)
    icons(out)
    print("pictures written to", os.path.abspath(out))


if __name__ == "__main__":
    main()
