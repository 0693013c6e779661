"""Cross-sections of turned parts (discs, drums, hubs) and the dimensioning of the drawings.

A section is modelled in part coordinates: x along the axis, r the radius, both in millimetres. Material
is a set of axis-parallel rectangles laid on a grid, per half (upper and lower side of the axis), so
holes that the cutting plane meets only on one side are possible. From the grid come the hatched cut
faces, their outlines and the edges of the far half seen through the bore.
"""
import math

from svgkit import hatch_segments, num, text_width, FONT

INK = "#000000"
DIM = "#1d4b8f"
LETTER = "#b40000"
METAL_FILL = "#eeeeee"
VANE_FILL = "#d2d2d2"


class Style:
    """Line weights and sizes of one drawing size; k scales them for the small report drawings."""

    def __init__(self, k=1.0, font=15):
        self.k = k
        self.outline = 1.5 * k
        self.visible = 1.2 * k
        self.thin = 0.75 * max(k, 0.75)
        self.hatch = 0.55 * max(k, 0.8)
        self.hatch_spacing = 5.0 * max(k, 0.7)
        self.arrow_len = 8.0 * k
        self.arrow_half = 2.6 * k
        self.font = font
        self.ext_gap = 2.0 * k
        self.ext_over = 3.5 * k
        self.centre_dash = "%s %s %s %s" % (num(14 * k), num(3 * k), num(2.5 * k), num(3 * k))
        self.hidden_dash = "%s %s" % (num(5 * k), num(3 * k))
        self.phantom_dash = "%s %s %s %s %s %s" % (num(10 * k), num(2.5 * k), num(2 * k), num(2.5 * k),
                                                   num(2 * k), num(2.5 * k))


# Bodies of a section: how their cut faces are filled and hatched.
BODIES = {
    "part": dict(fill=METAL_FILL, angle=45, spacing=1.0),
    "race": dict(fill="#f6f6f6", angle=135, spacing=0.7),
    "abs": dict(fill="#f6f6f6", angle=135, spacing=0.55),
    "vane": dict(fill=VANE_FILL, angle=None, spacing=None),
    "stud": dict(fill="#ffffff", angle=None, spacing=None),
}


class Section:
    def __init__(self):
        self.ops = []
        self.hidden = []     # (x0, r0, x1, r1, halves) dashed lines of hidden edges
        self.phantom = []    # (x0, r0, x1, r1, halves) wear limits
        self.paint = []      # polylines [(x, r), ...] on the upper half, mirrored: painted surfaces
        self.overlays = []   # callables(svg, st, X, Y) drawn last (rollers, threads)

    def add(self, x0, x1, r0, r1, body="part", half="both"):
        self.ops.append(("add", min(x0, x1), max(x0, x1), min(r0, r1), max(r0, r1), body, half))

    def sub(self, x0, x1, r0, r1, half="both"):
        self.ops.append(("sub", min(x0, x1), max(x0, x1), min(r0, r1), max(r0, r1), None, half))

    def extent(self):
        xs = [op[1] for op in self.ops] + [op[2] for op in self.ops]
        rs = [op[4] for op in self.ops]
        return min(xs), max(xs), max(rs)

    def _grids(self):
        xs = sorted({v for op in self.ops for v in (op[1], op[2])})
        rs = sorted({0.0} | {float(v) for op in self.ops for v in (op[3], op[4])})
        grids = {}
        for half in ("upper", "lower"):
            grid = [[None] * (len(rs) - 1) for _ in range(len(xs) - 1)]
            for kind, x0, x1, r0, r1, body, which in self.ops:
                if which not in ("both", half):
                    continue
                for i in range(len(xs) - 1):
                    if xs[i] >= x0 - 1e-9 and xs[i + 1] <= x1 + 1e-9:
                        for j in range(len(rs) - 1):
                            if rs[j] >= r0 - 1e-9 and rs[j + 1] <= r1 + 1e-9:
                                grid[i][j] = body if kind == "add" else None
            grids[half] = grid
        return xs, rs, grids

    def render(self, svg, st, X, Y):
        """Draws the section; X(x) and Y(r) map part coordinates to the picture (Y(-r) is the lower half)."""
        xs, rs, grids = self._grids()
        nx, nr = len(xs) - 1, len(rs) - 1

        def cell_rect(half, i, j):
            sign = 1 if half == "upper" else -1
            ya, yb = Y(sign * rs[j]), Y(sign * rs[j + 1])
            return X(xs[i]), min(ya, yb), X(xs[i + 1]), max(ya, yb)

        # Fills and hatching, cell runs merged along x so the file stays small.
        hatch_lines = []
        for half in ("upper", "lower"):
            grid = grids[half]
            for j in range(nr):
                i = 0
                while i < nx:
                    body = grid[i][j]
                    if body is None:
                        i += 1
                        continue
                    k = i
                    while k + 1 < nx and grid[k + 1][j] == body:
                        k += 1
                    x0, y0, _, y1 = cell_rect(half, i, j)
                    x1 = cell_rect(half, k, j)[2]
                    spec = BODIES[body]
                    svg.rect(x0, y0, x1 - x0, y1 - y0, fill=spec["fill"], stroke="none")
                    if spec["angle"] is not None:
                        ring = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
                        for seg in hatch_segments([ring], st.hatch_spacing * spec["spacing"], spec["angle"]):
                            hatch_lines.append(seg)
                    i = k + 1
        if hatch_lines:
            d = " ".join("M%s %sL%s %s" % (num(a), num(b), num(c), num(e)) for a, b, c, e in hatch_lines)
            svg.path(d, fill="none", stroke=INK, stroke_width=st.hatch)

        segments = []  # (x0, y0, x1, y1) in part grid indices, merged afterwards

        def body_at(half, i, j):
            if 0 <= i < nx and 0 <= j < nr:
                return grids[half][i][j]
            return None

        for half in ("upper", "lower"):
            # Horizontal edges (between r cells), including the axis between the halves.
            for i in range(nx):
                for j in range(nr):
                    below = body_at(half, i, j - 1) if j > 0 else body_at("lower" if half == "upper" else "upper", i, 0)
                    here = body_at(half, i, j)
                    if here != below and (j > 0 or half == "upper"):
                        segments.append(("h", half, rs[j], xs[i], xs[i + 1]))
                top = body_at(half, i, nr - 1)
                if top is not None:
                    segments.append(("h", half, rs[nr], xs[i], xs[i + 1]))
            # Vertical edges (between x cells).
            for i in range(nx + 1):
                for j in range(nr):
                    left, right = body_at(half, i - 1, j), body_at(half, i, j)
                    if left != right:
                        segments.append(("v", half, xs[i], rs[j], rs[j + 1]))
                    elif left is None:
                        # Both sides empty: an edge of the far half shows where what is seen behind changes.
                        if self._seen(grids["lower"], i - 1, j, nx, nr) != self._seen(grids["lower"], i, j, nx, nr):
                            segments.append(("v", half, xs[i], rs[j], rs[j + 1]))

        lines = []
        for kind, half, fixed, a, b in _merge(segments):
            sign = 1 if half == "upper" else -1
            if kind == "h":
                lines.append((X(a), Y(sign * fixed), X(b), Y(sign * fixed)))
            else:
                lines.append((X(fixed), Y(sign * a), X(fixed), Y(sign * b)))
        d = " ".join("M%s %sL%s %s" % (num(a), num(b), num(c), num(e)) for a, b, c, e in lines)
        svg.path(d, fill="none", stroke=INK, stroke_width=st.outline, stroke_linecap="square")

        for x0, r0, x1, r1, halves in self.hidden:
            for sign in halves:
                svg.line(X(x0), Y(sign * r0), X(x1), Y(sign * r1), stroke=INK, stroke_width=st.thin,
                         stroke_dasharray=st.hidden_dash)
        for x0, r0, x1, r1, halves in self.phantom:
            for sign in halves:
                svg.line(X(x0), Y(sign * r0), X(x1), Y(sign * r1), stroke=DIM, stroke_width=st.thin * 1.2,
                         stroke_dasharray=st.phantom_dash)
        for poly in self.paint:
            for sign in (1, -1):
                svg.polyline([(X(x), Y(sign * r)) for x, r in poly], fill="none", stroke="#262626",
                             stroke_width=3.2 * st.k, stroke_linejoin="miter", stroke_linecap="butt")
        for overlay in self.overlays:
            overlay(svg, st, X, Y)

    @staticmethod
    def _seen(grid, i, j, nx, nr):
        """What a ray at radius index j in column i meets first on the far half: (index, body) or None."""
        if i < 0 or i >= nx:
            return None
        for k in range(j, nr):
            if grid[i][k] is not None:
                return (k, grid[i][k])
        return None


def _merge(segments):
    groups = {}
    for kind, half, fixed, a, b in segments:
        groups.setdefault((kind, half, fixed), []).append((min(a, b), max(a, b)))
    out = []
    for (kind, half, fixed), spans in groups.items():
        spans.sort()
        cur_a, cur_b = spans[0]
        for a, b in spans[1:]:
            if a <= cur_b + 1e-9:
                cur_b = max(cur_b, b)
            else:
                out.append((kind, half, fixed, cur_a, cur_b))
                cur_a, cur_b = a, b
        out.append((kind, half, fixed, cur_a, cur_b))
    return out


# ---------------------------------------------------------------------------------------------
# Dimensioning

def arrow(svg, st, tip, direction, colour=DIM):
    dx, dy = direction
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    bx, by = tip[0] - ux * st.arrow_len, tip[1] - uy * st.arrow_len
    px, py = -uy * st.arrow_half, ux * st.arrow_half
    svg.polygon([tip, (bx + px, by + py), (bx - px, by - py)], fill=colour, stroke="none")


def label(svg, st, x, y, s, anchor="middle", knockout=False):
    """A measure letter; (x, y) is the middle of its cap height on the anchor side."""
    base = y + st.font * 0.36
    if knockout:
        w = text_width(s, st.font) + 4 * st.k
        left = {"start": x - 2 * st.k, "middle": x - w / 2, "end": x - w + 2 * st.k}[anchor]
        svg.rect(left, y - st.font * 0.55, w, st.font * 1.1, fill="#ffffff", stroke="none")
    svg.text(x, base, s, size=st.font, weight="bold", anchor=anchor, fill=LETTER)


def ext_line(svg, st, x0, y0, x1, y1):
    """Extension line from a feature point (x0, y0) to just past the dimension line at (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    if length < 1e-6:
        return
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    svg.line(x0 + ux * st.ext_gap, y0 + uy * st.ext_gap, x1 + ux * st.ext_over, y1 + uy * st.ext_over,
             stroke=DIM, stroke_width=st.thin)


def hdim(svg, st, x1, x2, y, text, src1=None, src2=None, place="above", offset=0.0):
    """Horizontal dimension between x1 and x2 on the line y; src are the y of the features measured."""
    x1, x2 = min(x1, x2), max(x1, x2)
    if src1 is not None:
        ext_line(svg, st, x1, src1, x1, y)
    if src2 is not None:
        ext_line(svg, st, x2, src2, x2, y)
    inside = (x2 - x1) >= 2 * st.arrow_len + 3 * st.k
    if inside:
        svg.line(x1, y, x2, y, stroke=DIM, stroke_width=st.thin)
        arrow(svg, st, (x1, y), (-1, 0))
        arrow(svg, st, (x2, y), (1, 0))
        left_end, right_end = x1, x2
    else:
        tail = st.arrow_len + 7 * st.k
        svg.line(x1 - tail, y, x2 + tail, y, stroke=DIM, stroke_width=st.thin)
        arrow(svg, st, (x1, y), (1, 0))
        arrow(svg, st, (x2, y), (-1, 0))
        left_end, right_end = x1 - tail, x2 + tail
    mid = (x1 + x2) / 2 + offset
    if place == "above":
        label(svg, st, mid, y - st.font * 0.75, text)
    elif place == "below":
        label(svg, st, mid, y + st.font * 0.8, text)
    elif place == "left":
        label(svg, st, left_end - 3 * st.k, y, text, anchor="end")
    elif place == "right":
        label(svg, st, right_end + 3 * st.k, y, text, anchor="start")


def vdim(svg, st, y1, y2, x, text, src1=None, src2=None, place="right", ty=None, knockout=False):
    """Vertical dimension between y1 and y2 on the line x; src are the x of the features measured."""
    y1, y2 = min(y1, y2), max(y1, y2)
    if src1 is not None:
        ext_line(svg, st, src1, y1, x, y1)
    if src2 is not None:
        ext_line(svg, st, src2, y2, x, y2)
    inside = (y2 - y1) >= 2 * st.arrow_len + 3 * st.k
    if inside:
        svg.line(x, y1, x, y2, stroke=DIM, stroke_width=st.thin)
        arrow(svg, st, (x, y1), (0, -1))
        arrow(svg, st, (x, y2), (0, 1))
    else:
        tail = st.arrow_len + 7 * st.k
        svg.line(x, y1 - tail, x, y2 + tail, stroke=DIM, stroke_width=st.thin)
        arrow(svg, st, (x, y1), (0, 1))
        arrow(svg, st, (x, y2), (0, -1))
    if ty is None:
        ty = (y1 + y2) / 2
    if place == "right":
        label(svg, st, x + 4 * st.k, ty, text, anchor="start")
    elif place == "left":
        label(svg, st, x - 4 * st.k, ty, text, anchor="end")
    else:
        label(svg, st, x, ty, text, anchor="middle", knockout=True)


def leader(svg, st, x_text, y_text, tip, text, anchor="end"):
    """A letter with a leader line ending in an arrow on the feature."""
    gap = 3 * st.k
    start_x = x_text + (gap if anchor == "end" else -gap)
    # A light halo keeps the leader readable where it crosses dark (painted) surfaces.
    svg.line(start_x, y_text, tip[0], tip[1], stroke="#ffffff", stroke_width=st.thin * 3.2, stroke_opacity=0.8)
    svg.line(start_x, y_text, tip[0], tip[1], stroke=DIM, stroke_width=st.thin)
    arrow(svg, st, tip, (tip[0] - start_x, tip[1] - y_text))
    label(svg, st, x_text, y_text, text, anchor=anchor)


def centre_line(svg, st, x1, y1, x2, y2, colour=INK):
    svg.line(x1, y1, x2, y2, stroke=colour, stroke_width=st.thin * 0.9, stroke_dasharray=st.centre_dash)


__all__ = ["Section", "Style", "hdim", "vdim", "leader", "label", "centre_line", "arrow", "ext_line",
           "INK", "DIM", "LETTER", "METAL_FILL", "FONT"]
