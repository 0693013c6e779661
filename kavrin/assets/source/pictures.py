"""The catalogue's pictures: logos, splash, search screen pictures, piece pictures, report column
pictures, the language screen, the program icon and the updater's pictures."""
import math

from svgkit import Svg, num
import iso
from iso import RED, RED_DARK

GREY_TEXT = "#4a4a4a"


# ---------------------------------------------------------------------------------------------
# Logo

def wordmark(svg, x, y, scale, word="#262626", sub="#5a5a5a", bar=RED):
    """KAVRIN in bold italic over a red bar and BRAKES; (x, y) is the baseline start of KAVRIN."""
    svg.text(x, y, "KAVRIN", size=43 * scale, weight="bold", font_style="italic", fill=word, id="wordmark")
    s = scale
    svg.polygon([(x + 5 * s, y + 9 * s), (x + 160 * s, y + 9 * s), (x + 157 * s, y + 15 * s), (x + 2 * s, y + 15 * s)],
                fill=bar, stroke="none")
    for i, ch in enumerate("BRAKES"):
        svg.text(x + (6 + i * 17.5) * s, y + 37 * s, ch, size=17 * s, weight="bold", fill=sub,
                 id="brakes%d" % i)


def logo(colour=True):
    title = "Kavrin logo" if colour else "Kavrin logo, black and white"
    svg = Svg(146, 62, title, "Brand mark and name.", view=(292, 124))
    if colour:
        iso.emblem(svg, 60, 62, 54)
        wordmark(svg, 124, 70, 1.0)
    else:
        iso.emblem(svg, 60, 62, 54, colour="#000000", ink="#ffffff")
        wordmark(svg, 124, 70, 1.0, word="#000000", sub="#000000", bar="#000000")
    return svg.source()


# ---------------------------------------------------------------------------------------------
# Splash

def splash():
    svg = Svg(640, 500, "Kavrin splash", "Start-up picture: brand and products.")
    svg.raw("<defs>")
    svg.linear_gradient("bg", 0, 0, 0, 1, [(0, "#33363b"), (0.62, "#1b1d20"), (1, "#0e0f10")])
    svg.linear_gradient("floor", 0, 0, 0, 1, [(0, "#2a2d31"), (1, "#0e0f10")])
    svg.raw("</defs>")
    svg.rect(0, 0, 640, 500, fill="url(#bg)", stroke="none")
    # Red sweep behind the products.
    svg.path("M 0 318 C 180 270 420 250 640 214 L 640 246 C 430 286 190 308 0 352 Z", fill=RED, stroke="none")
    svg.path("M 0 360 C 190 318 430 296 640 256 L 640 262 C 430 302 190 324 0 366 Z", fill=RED, fill_opacity=0.45,
             stroke="none")
    iso.metal_defs(svg, "s")
    iso.drum(svg, "s", 468, 286, 98, k=0.52, depth=52)
    iso.disc(svg, "s", 238, 360, 150, k=0.38, vented=True, track="drilled")
    iso.disc(svg, "s", 520, 420, 70, k=0.38, track="slotted")
    # Brand on top.
    iso.emblem(svg, 190, 118, 62)
    wordmark(svg, 268, 122, 1.3, word="#ffffff", sub="#c9c9c9")
    svg.rect(0, 492, 640, 8, fill=RED, stroke="none")
    return svg.source()


# ---------------------------------------------------------------------------------------------
# Search screen

def product_photo():
    svg = Svg(290, 140, "Brake discs", "Product picture of the search screen: Kavrin brake discs and a drum.")
    iso.metal_defs(svg, "p")
    iso.disc(svg, "p", 196, 62, 58, k=0.38, track="plain")
    iso.drum(svg, "p", 240, 88, 38, k=0.55, depth=20)
    iso.disc(svg, "p", 96, 84, 74, k=0.38, vented=True, track="drilled")
    return svg.source()


PIECES = [
    ("pieces/disc_solid_hub.svg", "Solid disc with hub", dict(kind="disc", vented=False, hub=True)),
    ("pieces/disc_solid.svg", "Solid disc without hub", dict(kind="disc", vented=False, hub=False)),
    ("pieces/disc_vent_hub.svg", "Ventilated disc with hub", dict(kind="disc", vented=True, hub=True)),
    ("pieces/disc_vent.svg", "Ventilated disc without hub", dict(kind="disc", vented=True, hub=False)),
    ("pieces/drum_hub.svg", "Drum with hub", dict(kind="drum", hub=True)),
    ("pieces/drum.svg", "Drum without hub", dict(kind="drum", hub=False)),
]


def piece(title, spec):
    svg = Svg(200, 120, title, "Piece picture of the dimension search.")
    svg.raw("<defs>")
    svg.linear_gradient("card", 0, 0, 0, 1, [(0, "#ffffff"), (1, "#e6e8ea")])
    svg.raw("</defs>")
    svg.rect(0.5, 0.5, 199, 119, rx=6, ry=6, fill="url(#card)", stroke="#b4b8bc", stroke_width=1)
    iso.metal_defs(svg, "q")
    if spec["kind"] == "disc":
        iso.disc(svg, "q", 100, 72, 80, k=0.36, vented=spec["vented"], hub=spec["hub"])
    else:
        iso.drum(svg, "q", 100, 46, 62, k=0.58, depth=30, hub=spec["hub"])
    return svg.source()


def car(w, h, title):
    svg = Svg(w, h, title, "A car seen from the side, front to the left.", view=(100, 58))
    svg.raw("<defs>")
    svg.linear_gradient("body", 0, 0, 0, 1, [(0, "#ff4b4b"), (0.45, RED), (1, "#7a0000")])
    svg.linear_gradient("glass", 0, 0, 1, 1, [(0, "#e8f1f8"), (1, "#8aa2b6")])
    svg.raw("</defs>")
    svg.ellipse(51, 50, 46, 3.5, fill="#000000", fill_opacity=0.18, stroke="none")
    svg.path("M 4 40 L 5 33 Q 6 29 12 28 L 27 26 L 38 16 Q 42 13 49 13 L 68 13 Q 74 13 78 17 L 86 25 "
             "L 93 27 Q 97 28.5 97 33 L 97 41 Q 97 44 94 44 L 7 44 Q 4 44 4 40 Z",
             fill="url(#body)", stroke="#5a0000", stroke_width=0.8)
    svg.path("M 31 26.5 L 40 18 Q 43 15.5 48 15.5 L 56 15.5 L 56 26.5 Z", fill="url(#glass)", stroke="#5a0000",
             stroke_width=0.6)
    svg.path("M 59 15.5 L 67 15.5 Q 72 15.5 75 18.5 L 83 26.5 L 59 26.5 Z", fill="url(#glass)", stroke="#5a0000",
             stroke_width=0.6)
    svg.line(57.5, 16, 57.5, 43, stroke="#5a0000", stroke_width=0.6)
    svg.line(8, 33, 95, 33, stroke="#ffffff", stroke_opacity=0.35, stroke_width=1)
    svg.rect(5, 30, 5, 3, rx=1, fill="#fff3b0", stroke="none")
    svg.rect(92, 31, 5, 3, rx=1, fill="#ffb0b0", stroke="none")
    for x in (24, 78):
        svg.circle(x, 44, 10, fill="#1b1b1b", stroke="none")
        svg.circle(x, 44, 5.5, fill="#c6cbd0", stroke="#6b7076", stroke_width=0.6)
        svg.circle(x, 44, 1.8, fill="#6b7076", stroke="none")
    return svg.source()


def printer(w, h, title):
    svg = Svg(w, h, title, "A printer.", view=(32, 32))
    svg.raw("<defs>")
    svg.linear_gradient("pbody", 0, 0, 0, 1, [(0, "#8a9096"), (1, "#4d5257")])
    svg.raw("</defs>")
    svg.rect(9, 2.5, 14, 10, fill="#ffffff", stroke="#6b7076", stroke_width=0.8)
    for y in (5.5, 7.5, 9.5):
        svg.line(11, y, 21, y, stroke="#a9afb5", stroke_width=0.7)
    svg.rect(2.5, 11, 27, 12, rx=2.5, fill="url(#pbody)", stroke="#34383c", stroke_width=0.8)
    svg.rect(6, 19, 20, 2, fill="#26292c", stroke="none")
    svg.circle(25.5, 14.5, 1.2, fill="#38d146", stroke="none")
    svg.path("M 8 20 L 24 20 L 25 29.5 L 7 29.5 Z", fill="#ffffff", stroke="#6b7076", stroke_width=0.8)
    svg.line(10, 24, 22, 24, stroke="#a9afb5", stroke_width=0.7)
    svg.line(10, 26.5, 19, 26.5, stroke="#a9afb5", stroke_width=0.7)
    return svg.source()


def calendar(w, h, title, view=(32, 32)):
    svg = Svg(w, h, title, "A calendar page.", view=view)
    vw, vh = view
    m = 2.0
    svg.rect(m, m + 2, vw - 2 * m, vh - 2 * m - 2, rx=2.5, fill="#ffffff", stroke="#6b7076", stroke_width=0.9)
    top = (vh - 2 * m) * 0.26
    svg.path("M %s %s L %s %s L %s %s L %s %s Z" % (num(m), num(m + 2 + top), num(m), num(m + 4.5), num(vw - m),
                                                    num(m + 4.5), num(vw - m), num(m + 2 + top)),
             fill=RED, stroke="none")
    svg.rect(m, m + 2, vw - 2 * m, top, rx=2.5, fill=RED, stroke="#6b7076", stroke_width=0.9)
    for x in (vw * 0.3, vw * 0.7):
        svg.rect(x - 1.2, 0.8, 2.4, 5.2, rx=1.2, fill="#3c4146", stroke="none")
    cols, rows = 4, 3
    gx0, gy0 = m + 2.5, m + 2 + top + 2.5
    cw = (vw - 2 * m - 5 - (cols - 1) * 1.5) / cols
    ch = (vh - gy0 - m - 2.5 - (rows - 1) * 1.5) / rows
    for r in range(rows):
        for c in range(cols):
            colour = RED if (r, c) == (1, 2) else "#c3c8cd"
            svg.rect(gx0 + c * (cw + 1.5), gy0 + r * (ch + 1.5), cw, ch, fill=colour, stroke="none")
    return svg.source()


def chassis(w, h, title, view=(64, 36)):
    """Side view of a car frame, front to the left; the front wheel dark, the rear wheel red."""
    svg = Svg(w, h, title, "A car frame: front wheel dark, rear wheel red.", view=view)
    vw, vh = view
    scale = min(vw / 64.0, vh / 36.0)
    svg.begin(transform="translate(%s %s) scale(%s)" % (num((vw - 64 * scale) / 2), num((vh - 36 * scale) / 2),
                                                         num(scale)))
    svg.ellipse(32, 34.6, 29, 1.6, fill="#000000", fill_opacity=0.18, stroke="none")
    # Engine over the front axle, then the ladder frame's side rail with its kick-up over the rear axle.
    svg.rect(5, 10.5, 15, 8, rx=1.5, fill="#a9afb5", stroke="#4b5055", stroke_width=0.7)
    svg.rect(8, 8, 9, 3, rx=0.8, fill="#8a9096", stroke="#4b5055", stroke_width=0.6)
    rail = [(2.5, 20), (37, 20), (42.5, 15.5), (61.5, 15.5)]
    svg.polyline(rail, fill="none", stroke="#33373b", stroke_width=4.4, stroke_linejoin="round")
    svg.polyline(rail, fill="none", stroke="#8f959b", stroke_width=2.6, stroke_linejoin="round")
    for x, y in ((25, 20), (31, 20), (56, 15.5)):
        svg.rect(x - 1, y - 2.6, 2, 5.2, fill="#33373b", stroke="none")
    svg.line(13, 21, 13, 27, stroke="#33373b", stroke_width=1.8)
    svg.line(51, 16.5, 51, 27, stroke="#33373b", stroke_width=1.8)
    svg.circle(13, 27, 7.6, fill="#1e1f21", stroke="#000000", stroke_width=0.6)
    svg.circle(13, 27, 3.6, fill="#9aa1a8", stroke="none")
    svg.circle(13, 27, 1.2, fill="#33373b", stroke="none")
    svg.circle(51, 27, 7.6, fill=RED, stroke=RED_DARK, stroke_width=0.6)
    svg.circle(51, 27, 3.6, fill="#ffd6d6", stroke="none")
    svg.circle(51, 27, 1.2, fill=RED_DARK, stroke="none")
    svg.end()
    return svg.source()


def disc_and_drum(w, h, title, view=(52, 34)):
    svg = Svg(w, h, title, "A brake disc beside a brake drum.", view=view)
    vw, vh = view
    iso.metal_defs(svg, "d")
    iso.drum(svg, "d", vw * 0.7, vh * 0.34, vw * 0.26, k=0.55, depth=vh * 0.26)
    iso.disc(svg, "d", vw * 0.33, vh * 0.66, vw * 0.3, k=0.42, vented=True)
    return svg.source()


def barcode(w, h, title, view=(52, 30)):
    svg = Svg(w, h, title, "A bar code.", view=view)
    vw, vh = view
    pattern = "1011101001101100101011110100110101110010110101001110110100101"
    unit = (vw - 4) / len(pattern)
    x = 2.0
    for i, bit in enumerate(pattern):
        if bit == "1":
            guard = i < 3 or i >= len(pattern) - 3 or len(pattern) // 2 - 2 <= i <= len(pattern) // 2 + 2
            svg.rect(x, 2, unit + 0.05, vh - (3 if guard else 7), fill="#1b1b1b", stroke="none")
        x += unit
    return svg.source()


def button_face(w, h, title):
    svg = Svg(w, h, title, "Face of a picture button; the caption is laid over it.")
    svg.raw("<defs>")
    svg.linear_gradient("face", 0, 0, 0, 1, [(0, "#ffffff"), (0.5, "#f0f0f0"), (0.52, "#e2e2e2"), (1, "#d6d6d6")])
    svg.raw("</defs>")
    svg.rect(0.5, 0.5, w - 1, h - 1, rx=4, ry=4, fill="url(#face)", stroke="#9a9ea2", stroke_width=1)
    svg.rect(1.5, 1.5, w - 3, h - 3, rx=3, ry=3, fill="none", stroke="#ffffff", stroke_opacity=0.8, stroke_width=1)
    svg.rect(1.5, h - 4, w - 3, 2.5, fill=RED, stroke="none", fill_opacity=0.9)
    return svg.source()


# ---------------------------------------------------------------------------------------------
# Language screen

# Land at a 5-degree grid: row for latitude 80 (north) down to -55, columns from longitude -180.
# Each row lists [first, last] column runs, columns c covering longitude -180 + 5c .. -175 + 5c.
WORLD = {
    80: [(18, 22), (23, 33), (39, 40), (46, 47), (55, 56)],
    75: [(12, 14), (16, 19), (20, 22), (24, 32), (47, 48), (55, 58), (63, 65)],
    70: [(3, 9), (10, 19), (20, 23), (25, 31), (39, 43), (45, 71)],
    65: [(2, 9), (10, 16), (21, 22), (26, 30), (32, 33), (38, 42), (42, 71)],
    60: [(4, 7), (8, 16), (20, 23), (27, 28), (37, 40), (41, 63), (67, 68)],
    55: [(9, 10), (10, 23), (33, 35), (37, 38), (39, 63), (67, 67)],
    50: [(11, 23), (25, 25), (33, 34), (35, 63), (64, 64)],
    45: [(11, 23), (35, 40), (42, 62), (64, 64)],
    40: [(11, 22), (34, 36), (38, 38), (40, 44), (46, 60), (61, 61), (63, 64)],
    35: [(11, 21), (34, 38), (42, 62), (61, 61), (62, 63)],
    30: [(12, 12), (13, 19), (33, 42), (42, 46), (46, 50), (50, 60)],
    25: [(12, 16), (19, 19), (33, 42), (44, 47), (49, 53), (53, 60)],
    20: [(13, 17), (20, 21), (32, 42), (44, 47), (50, 53), (55, 57)],
    15: [(16, 18), (32, 42), (44, 45), (50, 52), (55, 57), (60, 60)],
    10: [(17, 19), (20, 24), (32, 46), (51, 51), (52, 52), (56, 57), (61, 61)],
    5: [(20, 26), (33, 45), (56, 56), (58, 59), (61, 61)],
    0: [(20, 28), (38, 44), (55, 56), (58, 59), (60, 60), (62, 64)],
    -5: [(20, 29), (38, 43), (56, 58), (60, 60), (62, 65)],
    -10: [(21, 28), (38, 43), (57, 59), (64, 65)],
    -15: [(21, 28), (38, 43), (45, 45), (60, 65)],
    -20: [(22, 28), (38, 42), (45, 45), (59, 65)],
    -25: [(22, 27), (39, 42), (45, 45), (58, 66)],
    -30: [(22, 26), (39, 42), (59, 66)],
    -35: [(22, 25), (39, 40), (59, 61), (63, 65), (70, 70)],
    -40: [(22, 24), (65, 65), (70, 71)],
    -45: [(22, 23), (69, 69)],
    -50: [(22, 23)],
    -55: [(22, 23)],
}

BRAZIL = [(-74, -8), (-70, 2), (-60, 5), (-50, 4), (-35, -5), (-39, -15), (-48, -26), (-53, -34),
          (-58, -30), (-57, -22), (-60, -16), (-65, -10), (-73, -10)]


def inside(poly, x, y):
    hit = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % len(poly)]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def market_of(lon, lat):
    if lat > 58 and -75 < lon < -10:
        return None  # Greenland
    if lon < -50 and (lat > 13 or (lon < -77 and lat > 7)):
        return 4  # with Mexico and Central America
    if inside(BRAZIL, lon, lat):
        return 2
    if -85 < lon < -33 and lat <= 13:
        return 1
    if -25 < lon < 42 and 35 <= lat <= 72:
        return 3
    return None


LANGUAGES = [  # hot spot left, top, width, height; name in its own language; flag
    ("de", 624, 224, 57, 17, "Deutsch", "de"),
    ("en", 624, 254, 57, 17, "English", "us"),
    ("es", 624, 283, 72, 17, "Español", "ar"),
    ("pt", 624, 312, 79, 17, "Português", "br"),
    ("fr", 624, 342, 65, 17, "Français", "fr"),
    ("it", 624, 371, 55, 17, "Italiano", "it"),
    ("nl", 624, 399, 92, 17, "Nederlands", "nl"),
]
LANGUAGE_FONT = 12.0


def flag(svg, kind, x, y, w, h):
    if kind in ("de", "nl"):
        colours = ["#000000", "#dd0000", "#ffce00"] if kind == "de" else ["#ae1c28", "#ffffff", "#21468b"]
        for i, c in enumerate(colours):
            svg.rect(x, y + h * i / 3, w, h / 3 + 0.05, fill=c, stroke="none")
    elif kind in ("fr", "it"):
        colours = ["#0055a4", "#ffffff", "#ef4135"] if kind == "fr" else ["#009246", "#ffffff", "#ce2b37"]
        for i, c in enumerate(colours):
            svg.rect(x + w * i / 3, y, w / 3 + 0.05, h, fill=c, stroke="none")
    elif kind == "ar":
        for i, c in enumerate(["#74acdf", "#ffffff", "#74acdf"]):
            svg.rect(x, y + h * i / 3, w, h / 3 + 0.05, fill=c, stroke="none")
        svg.circle(x + w / 2, y + h / 2, h * 0.12, fill="#f6b40e", stroke="none")
    elif kind == "br":
        svg.rect(x, y, w, h, fill="#009c3b", stroke="none")
        svg.polygon([(x + w / 2, y + 1.2), (x + w - 1.6, y + h / 2), (x + w / 2, y + h - 1.2), (x + 1.6, y + h / 2)],
                    fill="#ffdf00", stroke="none")
        svg.circle(x + w / 2, y + h / 2, h * 0.24, fill="#002776", stroke="none")
    elif kind == "us":
        for i in range(7):
            svg.rect(x, y + h * i / 7, w, h / 14 + 0.05, fill="#b22234", stroke="none")
            svg.rect(x, y + h * i / 7 + h / 14, w, h / 14 + 0.05, fill="#ffffff", stroke="none")
        svg.rect(x, y, w * 0.42, h * 4 / 7, fill="#3c3b6e", stroke="none")
        for r in range(2):
            for c in range(3):
                svg.circle(x + 1.3 + c * 2.1, y + 1.6 + r * 2.6, 0.5, fill="#ffffff", stroke="none")
    svg.rect(x, y, w, h, fill="none", stroke="#9a9ea2", stroke_width=0.6)


def language_picture():
    svg = Svg(813, 461, "Kavrin language choice", "Logo, world map with the markets and the seven languages.")
    svg.raw("<defs>")
    svg.linear_gradient("head", 0, 0, 0, 1, [(0, "#ffffff"), (1, "#f1f2f3")])
    svg.linear_gradient("panel", 0, 0, 0, 1, [(0, "#fafafa"), (1, "#eceef0")])
    svg.raw("</defs>")
    svg.rect(0, 0, 813, 461, fill="#ffffff", stroke="none")
    svg.rect(0, 0, 813, 132, fill="url(#head)", stroke="none")
    svg.rect(0, 132, 813, 3, fill=RED, stroke="none")
    svg.begin(transform="translate(34 16) scale(0.82)")
    iso.emblem(svg, 60, 62, 54)
    wordmark(svg, 124, 70, 1.0)
    svg.end()
    # Product strip at the right of the header.
    iso.metal_defs(svg, "l")
    iso.drum(svg, "l", 722, 46, 46, k=0.52, depth=24)
    iso.disc(svg, "l", 612, 78, 64, k=0.36, vented=True, track="drilled")
    # Dotted world map; the markets of the catalogue in red.
    # Rows a little further apart than columns: the grid's plain longitude-latitude projection looks
    # flattened otherwise.
    x0, y0, step, row_step = 22.0, 160.0, 7.7, 9.2
    lats = sorted(WORLD, reverse=True)
    base, market = [], []
    for row, lat in enumerate(lats):
        for a, b in WORLD[lat]:
            for c in range(a, b + 1):
                lon = -180 + 5 * c + 2.5
                x, y = x0 + c * step, y0 + row * row_step
                (market if market_of(lon, lat + 2.5) else base).append((x, y))
    def dots(points, colour):
        seen = sorted(set(points))
        d = " ".join("M%s %sm-2.6 0a2.6 2.6 0 1 0 5.2 0a2.6 2.6 0 1 0 -5.2 0" % (num(x), num(y)) for x, y in seen)
        svg.path(d, fill=colour, stroke="none")
    dots(base, "#c9ced4")
    dots(market, RED)
    # Language panel: a flag and the name of each language, each exactly on its hot spot.
    svg.rect(588, 196, 160, 236, rx=8, ry=8, fill="url(#panel)", stroke="#cfd3d7", stroke_width=1)
    svg.circle(668, 196, 15, fill="#ffffff", stroke="#cfd3d7", stroke_width=1)
    svg.circle(668, 196, 10, fill="none", stroke=GREY_TEXT, stroke_width=1.3)
    svg.ellipse(668, 196, 4.3, 10, fill="none", stroke=GREY_TEXT, stroke_width=1.1)
    svg.line(658, 196, 678, 196, stroke=GREY_TEXT, stroke_width=1.1)
    svg.path("M 660 190 Q 668 192.5 676 190 M 660 202 Q 668 199.5 676 202", fill="none", stroke=GREY_TEXT,
             stroke_width=1.0)
    ascent = 1.069 * LANGUAGE_FONT
    for key, left, top, w, h, name, kind in LANGUAGES:
        flag(svg, kind, 600, top + 3, 17, 11)
        baseline = top + (h - 1.362 * LANGUAGE_FONT) / 2 + ascent
        svg.text(left, baseline, name, size=LANGUAGE_FONT, weight="bold", fill="#333333", id="lang_" + key)
    return svg.source()


# ---------------------------------------------------------------------------------------------
# Icons

def program_icon():
    svg = Svg(48, 48, "Kavrin program icon", "The brand mark.", view=(256, 256))
    svg.circle(128, 134, 118, fill="#000000", fill_opacity=0.18, stroke="none")
    iso.emblem(svg, 128, 128, 118)
    svg.circle(128, 128, 116, fill="none", stroke=RED_DARK, stroke_width=5)
    return svg.source()


def program_icon_small():
    svg = Svg(16, 16, "Kavrin program icon, 16 pixels", "The brand mark simplified for 16 pixels.")
    svg.circle(8, 8, 7.5, fill=RED, stroke=RED_DARK, stroke_width=0.8)
    svg.path("M 8 2.6 A 5.4 5.4 0 0 1 13.2 6.6", fill="none", stroke="#ffffff", stroke_width=1.2,
             stroke_linecap="round")
    svg.circle(8, 8, 3.3, fill="#ffffff", stroke="none")
    svg.circle(8, 8, 1.3, fill=RED, stroke="none")
    return svg.source()


def updater_icon(size=48):
    view = 256
    svg = Svg(size, size, "Kavrin Update icon", "The brand mark inside two turning arrows.", view=(view, view))
    iso.emblem(svg, 128, 128, 74, detail=size > 16)
    blue = "#1d6fb8"
    for start in (200.0, 20.0):
        a0, a1 = math.radians(start), math.radians(start + 140)
        r = 104
        svg.path("M %s %s A %s %s 0 0 1 %s %s" % (num(128 + r * math.cos(a0)), num(128 + r * math.sin(a0)), r, r,
                                                 num(128 + r * math.cos(a1)), num(128 + r * math.sin(a1))),
                 fill="none", stroke=blue, stroke_width=26, stroke_linecap="butt")
        tip = (128 + r * math.cos(a1 + 0.42), 128 + r * math.sin(a1 + 0.42))
        ux, uy = -math.sin(a1), math.cos(a1)
        px, py = math.cos(a1), math.sin(a1)
        base = (128 + r * math.cos(a1), 128 + r * math.sin(a1))
        svg.polygon([tip, (base[0] + px * 34, base[1] + py * 34), (base[0] - px * 34, base[1] - py * 34)],
                    fill=blue, stroke="none")
    return svg.source()


def cancel_glyph():
    svg = Svg(16, 16, "Cancel", "Glyph of the updater's cancel button.")
    svg.circle(8, 8, 7.2, fill="#d23a2f", stroke="#8f1d16", stroke_width=0.8)
    svg.path("M 5.2 5.2 L 10.8 10.8 M 10.8 5.2 L 5.2 10.8", fill="none", stroke="#ffffff", stroke_width=1.9,
             stroke_linecap="round")
    return svg.source()


def help_glyph():
    svg = Svg(22, 22, "Help", "Glyph of the updater's help button.")
    svg.circle(11, 11, 10, fill="#1d6fb8", stroke="#0f4477", stroke_width=0.9)
    svg.path("M 7.6 8.4 Q 7.8 4.9 11.1 4.9 Q 14.5 4.9 14.5 8 Q 14.5 9.8 12.6 10.9 Q 11.2 11.7 11.2 13.3",
             fill="none", stroke="#ffffff", stroke_width=2.3, stroke_linecap="round")
    svg.circle(11.2, 16.6, 1.45, fill="#ffffff", stroke="none")
    return svg.source()


def all_pictures():
    out = [
        ("logo/imgLogo.svg", logo(True)),
        ("logo/imgLogoPB.svg", logo(False)),
        ("splash/splash.svg", splash()),
        ("search/product.svg", product_photo()),
        ("search/car.svg", car(72, 42, "Car")),
        ("search/printer.svg", printer(30, 30, "Printer")),
        ("search/calendar.svg", calendar(30, 30, "Calendar")),
        ("search/chassis.svg", chassis(64, 36, "Chassis")),
        ("search/disc_drum.svg", disc_and_drum(52, 34, "Disc and drum")),
        ("search/barcode.svg", barcode(52, 30, "Bar code")),
        ("search/button.svg", button_face(90, 25, "Button face")),
        ("search/button_wide.svg", button_face(150, 25, "Wide button face")),
        ("report/col_car.svg", car(100, 58, "Report column picture: car")),
        ("report/col_calendar.svg", calendar(34, 40, "Report column picture: calendar", view=(34, 40))),
        ("report/col_axle.svg", chassis(96, 44, "Report column picture: axle", view=(96, 44))),
        ("report/col_barcode.svg", barcode(60, 40, "Report column picture: bar code", view=(60, 40))),
        ("report/col_disc_drum.svg", disc_and_drum(72, 42, "Report column picture: disc and drum", view=(72, 42))),
        ("language/idioma.svg", language_picture()),
        ("icon/kavrin.svg", program_icon()),
        ("icon/kavrin16.svg", program_icon_small()),
    ]
    for path, title, spec in PIECES:
        out.append((path, piece(title, spec)))
    return out


def updater_pictures():
    return [
        ("icon/atualiza.svg", updater_icon(48)),
        ("icon/atualiza16.svg", updater_icon(16)),
        ("buttons/cancel.svg", cancel_glyph()),
        ("buttons/help.svg", help_glyph()),
    ]
