"""The dimensioned part drawings: the 26 drawings by drawing code, the technical sheet's default
drawing and the four report drawings.

Every drawing shows the part twice: a front view (along the axis, from the wheel side) with the holes
and the track, and a full section through the axis with the measure letters. Axial lengths are drawn
1.7 (discs) or 1.3 (drums) times longer than radial ones and wear limits are exaggerated, so that thin walls and the
minimum thickness stay readable; the drawings are schematic, not to scale.
"""
import math
from dataclasses import dataclass, field

from svgkit import Svg, arc_path, num, text_width
from sections import (Section, Style, hdim, vdim, leader, label, centre_line, ext_line, arrow,
                      INK, DIM, METAL_FILL)

TRACK_FILL = "#dcdcdc"
PAINT_FILL = "#3a3a3a"
AXIAL = {"disc": 1.7, "drum": 1.3}


@dataclass
class Spec:
    kind: str                  # "disc" or "drum"
    hub: bool = False          # with an integral wheel hub (two bearing seats)
    vented: bool = False       # ventilated ring (discs)
    track: str = "plain"       # plain, drilled, slotted, drilled+slotted (discs)
    painted: bool = False      # hat or hub painted black
    hat: str = "normal"        # normal, deep (drum-in-hat parking brake), low (flat disc)
    bearings: bool = False     # bearings fitted in the hub
    abs_ring: bool = False     # ABS tone ring pressed on
    fins: bool = False         # cooling fins round a drum
    holes: int = 5
    name: str = ""

    def describe(self):
        if self.name:
            return self.name
        parts = []
        if self.kind == "disc":
            parts.append("ventilated disc" if self.vented else "solid disc")
        else:
            parts.append("drum")
        parts.append("with hub" if self.hub else "without hub")
        extra = []
        if self.track != "plain":
            extra.append(self.track.replace("+", " and ") + " track")
        if self.painted:
            if self.kind == "drum":
                extra.append("painted black")
            else:
                extra.append("hub painted black" if self.hub else "hat painted black")
        if self.hat == "deep":
            extra.append("deep hat with parking-brake drum")
        if self.hat == "low":
            extra.append("low (flat) hat")
        if self.bearings:
            extra.append("bearings fitted")
        if self.abs_ring:
            extra.append("ABS tone ring")
        if self.fins:
            extra.append("cooling fins")
        text = " ".join(parts)
        return text + (", " + ", ".join(extra) if extra else "")


@dataclass
class Geometry:
    section: Section
    front: dict
    dims: dict = field(default_factory=dict)


# ---------------------------------------------------------------------------------------------
# Part geometry, millimetres

def disc_ring(sec, g, xr, TH, rhi, rri, R, vented, track, wear):
    """Friction ring from xr to xr + TH with its neck down to the hat wall at rhi."""
    if vented:
        p1 = p2 = TH * 0.32
        sec.add(xr, xr + p1, rhi, R)
        sec.add(xr + p1, xr + TH - p2, rri, R, "vane")
        sec.add(xr + TH - p2, xr + TH, rri, R)
    else:
        sec.add(xr, xr + TH * 0.58, rhi, rri)
        sec.add(xr, xr + TH, rri, R)
    mid = rri + 0.55 * (R - rri)
    if "drilled" in track:
        sec.sub(xr, xr + TH, mid - 2.8, mid + 2.8, half="upper")
    if "slotted" in track:
        slot = mid + (9 if "drilled" in track else 0)
        sec.sub(xr, xr + 1.6, slot - 2.2, slot + 2.2, half="upper")
        sec.sub(xr + TH - 1.6, xr + TH, slot - 2.2, slot + 2.2, half="upper")
    sec.phantom.append((xr + wear, rri, xr + wear, R, (-1,)))
    sec.phantom.append((xr + TH - wear, rri, xr + TH - wear, R, (-1,)))


def add_bearing(sec, x0, x1, r_in, r_out, taper_left):
    """A tapered roller bearing in a seat: outer and inner race cut, the roller seen as a view."""
    race = (r_out - r_in) * 0.22
    sec.add(x0, x1, r_out - race, r_out, "race")
    sec.add(x0, x1, r_in, r_in + race, "race")
    a, b = r_in + race, r_out - race
    pad = (x1 - x0) * 0.14

    def roller(svg, st, X, Y, x0=x0, x1=x1, a=a, b=b, pad=pad):
        for sign in (1, -1):
            if taper_left:
                quad = [(x0 + pad, a + 0.3), (x1 - pad, a + 0.3), (x1 - pad * 0.6, b - 0.3), (x0 + pad * 1.8, b - 0.3)]
            else:
                quad = [(x0 + pad, a + 0.3), (x1 - pad, a + 0.3), (x1 - pad * 1.8, b - 0.3), (x0 + pad * 0.6, b - 0.3)]
            svg.polygon([(X(x), Y(sign * r)) for x, r in quad], fill="#ffffff", stroke=INK,
                        stroke_width=st.visible)
            mx0 = (quad[0][0] + quad[3][0]) / 2
            mx1 = (quad[1][0] + quad[2][0]) / 2
            rm = (a + b) / 2
            svg.line(X(mx0 - 0.8), Y(sign * rm), X(mx1 + 0.8), Y(sign * rm), stroke=INK,
                     stroke_width=st.thin * 0.8, stroke_dasharray=st.centre_dash)
    sec.overlays.append(roller)


def add_stud(sec, x0, x1, x_head, r, shank, head):
    """A pressed-in wheel stud (upper half): standard parts are shown in view, not hatched."""
    sec.add(x0, x1, r - shank, r + shank, "stud", half="upper")
    sec.add(x1, x_head, r - head, r + head, "stud", half="upper")

    def thread(svg, st, X, Y, x0=x0, x1=x1, r=r, shank=shank):
        for dr in (shank * 0.72, -shank * 0.72):
            svg.line(X(x0), Y(r + dr), X(x0 + (x1 - x0) * 0.55), Y(r + dr), stroke=INK,
                     stroke_width=st.thin * 0.8)
    sec.overlays.append(thread)


def disc_geometry(spec, A=280.0):
    sec = Section()
    R = A / 2
    TH = 22.0 if spec.vented else 12.0
    wear = TH * 0.16
    front = dict(R=R, vented=spec.vented, track=spec.track, painted=spec.painted, holes=spec.holes)
    if not spec.hub:
        C, rho, rhi, tf = 66.0, 78.0, 72.0, 8.0
        rri = 95.0
        B = {"normal": 46.0, "deep": 74.0, "low": TH + 9.0}[spec.hat]
        xr = B - TH
        pcd, hole = 57.15, 7.0
        sec.add(0, tf, C / 2, rho)
        sec.add(0, xr + 0.01, rhi, rho)
        if spec.hat == "deep":
            # The hat's inside is the braking surface of the parking-brake drum: a thicker wall.
            sec.add(tf, xr, rhi - 4, rhi)
            sec.hidden.append((tf + 4, rhi - 4, xr - 3, rhi - 4, ()))
        disc_ring(sec, spec, xr, TH, rhi - (4 if spec.hat == "deep" else 0), rri, R, spec.vented,
                  spec.track, wear)
        sec.sub(0, tf, pcd - hole, pcd + hole, half="upper")
        if spec.painted:
            sec.paint.append([(0, C / 2), (0, pcd - hole)])
            sec.paint.append([(0, pcd + hole), (0, rho), (xr, rho)])
        front.update(rri=rri, hat=rho, bore=C / 2, pcd=pcd, hole=hole, studs=False)
        dims = dict(B=(0, B, rho), TH=(xr, xr + TH), wear=wear, C=(0, C / 2), A=(B, R), x_min=0, x_max=B,
                    ring=(xr, xr + TH), rri=rri, top_left=(0, rho))
    else:
        C1, C2, Rh, rm = 44.0, 58.0, 38.0, 18.0
        A = min(A, 256.0)
        R = A / 2
        front["R"] = R
        rho, rhi, xf, tf = 72.0, 66.0, 14.0, 11.0
        rri = 84.0
        B = 78.0 if spec.vented else 70.0
        xr = B - TH
        pcd, hole = 50.0, 6.0
        sec.add(0, B, rm, Rh)
        sec.sub(0, 17, 0, C1 / 2)
        sec.sub(B - 20, B, 0, C2 / 2)
        sec.add(xf, xf + tf, Rh, rho)
        sec.add(xf, xr + 0.01, rhi, rho)
        disc_ring(sec, spec, xr, TH, rhi, rri, R, spec.vented, spec.track, wear)
        sec.sub(xf, xf + tf, pcd - hole, pcd + hole, half="upper")
        add_stud(sec, xf - 12, xf + tf, xf + tf + 3.5, pcd, hole - 0.8, hole + 1.6)
        if spec.bearings:
            add_bearing(sec, 1.0, 16.0, 11.5, C1 / 2, True)
            add_bearing(sec, B - 19, B - 1, 16.0, C2 / 2, False)
        if spec.abs_ring:
            sec.add(xf + tf + 6, xf + tf + 14, Rh, Rh + 5, "abs")
        if spec.painted:
            sec.paint.append([(0, C1 / 2), (0, Rh), (xf, Rh), (xf, pcd - hole)])
            sec.paint.append([(xf, pcd + hole), (xf, rho), (xr, rho)])
        front.update(rri=rri, hat=rho, bore=C1 / 2, boss=Rh, pcd=pcd, hole=hole, studs=True,
                     abs_ring=(Rh + 5) if spec.abs_ring else None)
        dims = dict(B=(0, B, Rh), TH=(xr, xr + TH), wear=wear, C1=(0, C1 / 2), C2=(B, C2 / 2), A=(B, R),
                    x_min=0, x_max=B, ring=(xr, xr + TH), rri=rri, top_left=(0, Rh))
    front["holes"] = 4 if spec.hub else spec.holes
    return Geometry(sec, front, dims)


def drum_geometry(spec, A=258.0):
    sec = Section()
    if not spec.hub:
        rb, Ro, R = 115.0, 124.0, A / 2
        L, D, lip, tb, rel = 78.0, 48.0, 10.0, 10.0, 3.5
        C = 58.0
        sec.add(0, tb, C / 2, Ro)
        x_left = 0.0
        pcd, hole = 50.0, 6.5
        sec.sub(0, tb, pcd - hole, pcd + hole, half="upper")
        bore = C / 2
    else:
        rb, Ro = 100.0, 109.0
        R = Ro + 5.0
        L, D, lip, tb, rel = 70.0, 42.0, 9.0, 10.0, 3.5
        C1, C2, Rh, rm = 40.0, 52.0, 36.0, 15.0
        x_left = -14.0
        x3 = L - 5.0
        sec.add(x_left, x3, rm, Rh)
        sec.sub(x_left, x_left + 16, 0, C1 / 2)
        sec.sub(x3 - 18, x3, 0, C2 / 2)
        sec.add(0, tb, Rh, Ro)
        pcd, hole = 52.0, 6.0
        sec.sub(0, tb, pcd - hole, pcd + hole, half="upper")
        add_stud(sec, -11.0, tb, tb + 3.5, pcd, hole - 0.8, hole + 1.6)
        if spec.bearings:
            add_bearing(sec, x_left + 1, x_left + 15, 10.0, C1 / 2, True)
            add_bearing(sec, x3 - 17, x3 - 1, 14.0, C2 / 2, False)
        if spec.abs_ring:
            sec.add(x3 - 16, x3 - 8, Rh, Rh + 5.5, "abs")
        bore = C1 / 2
    sec.add(tb, L - D, rb + rel, Ro)
    sec.add(L - D, L, rb, Ro)
    sec.add(L - lip, L, Ro, R)
    if spec.fins:
        for x in (tb + 8, tb + 20, tb + 32, tb + 44):
            if x + 5 < L - lip:
                sec.add(x, x + 5, Ro, Ro + 5)
    r_max = rb + 4.0
    sec.hidden.append((L - D, r_max, L, r_max, (1, -1)))
    if spec.painted:
        if spec.hub:
            sec.paint.append([(x_left, C1 / 2), (x_left, Rh), (0, Rh), (0, pcd - hole)])
        sec.paint.append([(0, pcd + hole), (0, Ro), (L - lip, Ro), (L - lip, R), (L, R)])
    front = dict(R=R, wall=Ro, brake=rb, bore=bore, pcd=pcd, hole=hole, holes=4, studs=spec.hub,
                 boss=36.0 if spec.hub else None, painted=spec.painted, fins=spec.fins,
                 abs_ring=41.5 if spec.abs_ring else None)
    dims = dict(B=(x_left, L), L=L, D=(L - D, L), rb=rb, r_max=r_max, A=(L, R), x_min=x_left, x_max=L,
                top_left=(x_left, 36.0 if spec.hub else Ro))
    if spec.hub:
        dims.update(C1=(x_left, C1 / 2), C2=(x3, C2 / 2), x3=x3)
    else:
        dims.update(C=(0, C / 2))
    return Geometry(sec, front, dims)


# ---------------------------------------------------------------------------------------------
# Front view

def front_view(svg, st, cx, cy, s, f, label_e=True, e_angle=225.0):
    """View along the axis; s is pixels per millimetre."""
    R = f["R"] * s
    drum = "wall" in f
    svg.comment("front view")
    if drum:
        svg.circle(cx, cy, R, fill=METAL_FILL, stroke=INK, stroke_width=st.outline)
        if f.get("fins"):
            svg.circle(cx, cy, (f["wall"] + 5) * s, fill="none", stroke=INK, stroke_width=st.visible)
        face = PAINT_FILL if f["painted"] else "#f4f4f4"
        svg.circle(cx, cy, f["wall"] * s, fill=face, stroke=INK, stroke_width=st.visible)
        svg.circle(cx, cy, f["brake"] * s, fill="none", stroke=INK, stroke_width=st.thin,
                   stroke_dasharray=st.hidden_dash)
    else:
        svg.circle(cx, cy, R, fill=TRACK_FILL, stroke=INK, stroke_width=st.outline)
        for k in range(1, 4):
            rr = (f["rri"] + (f["R"] - f["rri"]) * k / 4) * s
            svg.circle(cx, cy, rr, fill="none", stroke="#c4c4c4", stroke_width=st.thin * 0.8)
        svg.circle(cx, cy, f["rri"] * s, fill=METAL_FILL, stroke=INK, stroke_width=st.visible)
        if f["vented"]:
            cutaway(svg, st, cx, cy, s, f)
        if "drilled" in f["track"]:
            drilled(svg, st, cx, cy, s, f)
        if "slotted" in f["track"]:
            slotted(svg, st, cx, cy, s, f)
        face = PAINT_FILL if f["painted"] else "#f4f4f4"
        svg.circle(cx, cy, f["hat"] * s, fill=face, stroke=INK, stroke_width=st.visible)
    if f.get("boss"):
        svg.circle(cx, cy, f["boss"] * s, fill=PAINT_FILL if f["painted"] else METAL_FILL, stroke=INK,
                   stroke_width=st.visible)
    if f.get("abs_ring"):
        # Behind the flange, so hidden: a dashed circle with the teeth as short dashes.
        svg.circle(cx, cy, f["abs_ring"] * s, fill="none", stroke=INK, stroke_width=st.thin,
                   stroke_dasharray="%s %s" % (num(2.2 * st.k), num(2.2 * st.k)))
    svg.circle(cx, cy, f["bore"] * s, fill="#ffffff", stroke=INK, stroke_width=st.visible)
    # Pitch circle and holes.
    # Centre and pitch lines in grey on painted parts, where black would vanish.
    axis_colour = "#8c8c8c" if f["painted"] else INK
    svg.circle(cx, cy, f["pcd"] * s, fill="none", stroke=axis_colour, stroke_width=st.thin * 0.9,
               stroke_dasharray=st.centre_dash)
    holes = f["holes"]
    tip = None
    for i in range(holes):
        a = math.radians(e_angle) + 2 * math.pi * i / holes
        hx, hy = cx + f["pcd"] * s * math.cos(a), cy + f["pcd"] * s * math.sin(a)
        hr = f["hole"] * s
        svg.circle(hx, hy, hr, fill="#ffffff", stroke=INK, stroke_width=st.visible)
        if f.get("studs"):
            svg.circle(hx, hy, hr * 0.72, fill="#e2e2e2", stroke=INK, stroke_width=st.thin)
        if i == 0:
            tip = (hx + hr * math.cos(a), hy + hr * math.sin(a))
    # Centre lines.
    ext = R + 9 * st.k
    centre_line(svg, st, cx - ext, cy, cx + ext, cy, axis_colour)
    centre_line(svg, st, cx, cy - ext, cx, cy + ext, axis_colour)
    if label_e and tip is not None:
        a = math.radians(e_angle)
        dist = R + 16 * st.k
        lx, ly = cx + dist * math.cos(a), cy + dist * math.sin(a)
        leader(svg, st, lx, ly, tip, "E", anchor="end")


def cutaway(svg, st, cx, cy, s, f):
    """A broken-out sector of the outer plate showing the cooling vanes of a ventilated disc."""
    a0, a1 = math.radians(18), math.radians(72)
    ri, ro = f["rri"] * s, f["R"] * s
    d = ("M %s %s L %s %s " % (num(cx + ri * math.cos(a0)), num(cy + ri * math.sin(a0)),
                               num(cx + ro * math.cos(a0)), num(cy + ro * math.sin(a0))))
    d += "A %s %s 0 0 1 %s %s " % (num(ro), num(ro), num(cx + ro * math.cos(a1)), num(cy + ro * math.sin(a1)))
    d += "L %s %s " % (num(cx + ri * math.cos(a1)), num(cy + ri * math.sin(a1)))
    d += "A %s %s 0 0 0 %s %s Z" % (num(ri), num(ri), num(cx + ri * math.cos(a0)), num(cy + ri * math.sin(a0)))
    svg.path(d, fill="#8f8f8f", stroke="none")
    count = 7
    for k in range(count):
        a = a0 + (a1 - a0) * (k + 0.5) / count
        w = 4.2 * s / 2
        ux, uy = math.cos(a), math.sin(a)
        px, py = -uy * w, ux * w
        quad = [(cx + ri * ux + px, cy + ri * uy + py), (cx + ro * ux + px, cy + ro * uy + py),
                (cx + ro * ux - px, cy + ro * uy - py), (cx + ri * ux - px, cy + ri * uy - py)]
        svg.polygon(quad, fill=METAL_FILL, stroke=INK, stroke_width=st.thin)
    # Break lines of the broken-out plate (freehand style zig-zags).
    for a in (a0, a1):
        pts = []
        steps = 6
        for k in range(steps + 1):
            r = ri + (ro - ri) * k / steps
            wobble = (1.6 * st.k) * (1 if k % 2 else -1) if 0 < k < steps else 0
            pa = a + wobble / max(r, 1)
            pts.append((cx + r * math.cos(pa), cy + r * math.sin(pa)))
        svg.polyline(pts, fill="none", stroke=INK, stroke_width=st.thin)
    svg.path(arc_path(cx, cy, ro, a0, a1), fill="none", stroke=INK, stroke_width=st.outline)


def drilled(svg, st, cx, cy, s, f):
    groups = 10
    ri, ro = f["rri"], f["R"]
    for g in range(groups):
        for k, frac in enumerate((0.28, 0.55, 0.8)):
            a = 2 * math.pi * g / groups + math.radians(7.5 * k) + math.radians(4)
            if f["vented"] and math.radians(14) < a % (2 * math.pi) < math.radians(76):
                continue
            r = (ri + (ro - ri) * frac) * s
            svg.circle(cx + r * math.cos(a), cy + r * math.sin(a), 2.9 * s, fill="#ffffff", stroke=INK,
                       stroke_width=st.thin)


def slotted(svg, st, cx, cy, s, f):
    count = 6
    ri, ro = f["rri"] + 5, f["R"] - 5
    for g in range(count):
        a = 2 * math.pi * g / count + math.radians(34)
        if f["vented"] and math.radians(10) < a % (2 * math.pi) < math.radians(80):
            continue
        p = []
        for k in range(9):
            t = k / 8
            r = (ri + (ro - ri) * t) * s
            b = a + math.radians(26) * t
            p.append((cx + r * math.cos(b), cy + r * math.sin(b)))
        svg.polyline(p, fill="none", stroke="#4a4a4a", stroke_width=2.4 * st.k, stroke_linecap="round")


# ---------------------------------------------------------------------------------------------
# Layout

class Layout:
    def __init__(self, width, height, cy, radius, front_x, section_x0, section_x1, st, compact=False):
        self.width, self.height, self.cy, self.radius = width, height, cy, radius
        self.front_x, self.section_x0, self.section_x1 = front_x, section_x0, section_x1
        self.st = st
        self.compact = compact


SHEET = Layout(633, 313, 163.0, 104.0, 146.0, 290.0, 626.0, Style(1.0, 15))
REPORT = Layout(320, 127, 66.0, 43.0, 54.0, 112.0, 318.0, Style(0.62, 10), compact=True)


def right_columns(spec, g, letters):
    """Vertical dimensions right of the section, smallest first: (letter, r_half, x_from, kind)."""
    d = g.dims
    cols = []
    if spec.kind == "disc":
        if spec.hub and "C2" in letters:
            cols.append(("C2", d["C2"][1], d["C2"][0], "dia"))
        if "D" in letters:
            cols.append(("D", None, d["ring"][1], "track"))
        cols.append(("A", d["A"][1], d["A"][0], "dia"))
    else:
        if spec.hub:
            cols.append(("C2", d["C2"][1], d["C2"][0], "dia"))
        cols.append(("Ø", d["rb"], d["L"], "dia"))
        cols.append(("Ø Max", d["r_max"], d["L"], "dia"))
        cols.append(("A", d["A"][1], d["A"][0], "dia"))
    return cols


def draw_part(spec, layout, letters, title, desc):
    st = layout.st
    svg = Svg(layout.width, layout.height, title, desc, background="#ffffff")
    g = disc_geometry(spec) if spec.kind == "disc" else drum_geometry(spec)
    d = g.dims
    R = g.front["R"]
    sy = layout.radius / R
    sx = sy * AXIAL[spec.kind]
    cy = layout.cy

    # Horizontal placement of the section and its dimension columns.
    cols = right_columns(spec, g, letters)
    gap = 17 * st.k
    col_x = []
    pos = 16 * st.k
    # Columns sharing no height can share a place: D (the track, top half) beside C2 (round the axis).
    for i, (name, r, x_from, kind) in enumerate(cols):
        if name == "D" and i > 0 and cols[i - 1][0] == "C2":
            col_x.append(col_x[-1])
            continue
        col_x.append(pos)
        pos += text_width(name, st.font) + gap + 6 * st.k
    right_pad = pos - gap + 2 * st.k
    left_name = "C1" if spec.hub else "C"
    left_pad = 18 * st.k + text_width(left_name, st.font) + 6 * st.k
    width = (d["x_max"] - d["x_min"]) * sx
    free = layout.section_x1 - layout.section_x0
    start = layout.section_x0 + max(0.0, (free - (left_pad + width + right_pad)) / 2) + left_pad
    ox = start - d["x_min"] * sx

    def X(x):
        return ox + x * sx

    def Y(r):
        return cy - r * sy

    # Front view.
    front_view(svg, st, layout.front_x, cy, sy, g.front, label_e="E" in letters)

    # Section.
    svg.comment("section")
    g.section.render(svg, st, X, Y)
    centre_line(svg, st, X(d["x_min"]) - 8 * st.k, cy, X(d["x_max"]) + 8 * st.k, cy)

    top = Y(R)
    bottom = Y(-R)
    svg.comment("dimensions")
    # Left: centre bore (C) or outer bearing seat (C1).
    cname = "C1" if spec.hub else "C"
    cx0, cr = d[cname]
    xl = X(cx0) - 18 * st.k
    vdim(svg, st, Y(cr), Y(-cr), xl, cname, src1=X(cx0), src2=X(cx0), place="left")

    # Right columns.
    xr_edge = X(d["x_max"])
    for (name, r, x_from, kind), offset in zip(cols, col_x):
        x = xr_edge + offset
        if kind == "track":
            vdim(svg, st, Y(R), Y(d["rri"]), x, name, src1=X(x_from), src2=X(x_from), place="right")
        else:
            vdim(svg, st, Y(r), Y(-r), x, name, src1=X(x_from), src2=X(x_from), place="right")

    if spec.kind == "disc":
        x0, x1 = d["TH"]
        y_th = top - 14 * st.k
        hdim(svg, st, X(x0), X(x1), y_th, "TH", src1=top, src2=top, place="right")
        w = d["wear"]
        y_min = bottom + 14 * st.k
        hdim(svg, st, X(x0 + w), X(x1 - w), y_min, "Min TH", src1=bottom, src2=bottom,
             place="right" if layout.compact else "below")
        if "B" in letters:
            bx0, bx1, r_left = d["B"]
            y_b = top - (30 if not layout.compact else 22) * st.k
            hdim(svg, st, X(bx0), X(bx1), y_b, "B", src1=Y(r_left), src2=None,
                 place="left" if layout.compact else "above")
            ext_line(svg, st, X(bx1), y_th - st.ext_over, X(bx1), y_b)
    else:
        # Braking width D, inside the drum on the braking surface.
        x0, x1 = d["D"]
        y_d = Y(d["rb"]) + 13 * st.k
        hdim(svg, st, X(x0), X(x1), y_d, "D", src1=Y(d["rb"]), src2=Y(d["rb"]), place="below")
        bx0, bx1 = d["B"]
        y_b = top - (16 if not layout.compact else 11) * st.k
        r_left = d["top_left"][1]
        hdim(svg, st, X(bx0), X(bx1), y_b, "B", src1=Y(r_left), src2=top,
             place="left" if layout.compact else "above")
    return svg.source()


# ---------------------------------------------------------------------------------------------
# The catalogue of drawings

DRAWINGS = {
    1: Spec("disc", vented=True),
    2: Spec("disc", vented=True, track="drilled"),
    3: Spec("drum", hub=True),
    4: Spec("disc"),
    5: Spec("disc", track="drilled"),
    6: Spec("drum"),
    7: Spec("disc", hub=True, vented=True),
    8: Spec("disc", hub=True, vented=True, track="drilled"),
    9: Spec("drum", hub=True, bearings=True),
    10: Spec("disc", vented=True, track="slotted"),
    11: Spec("disc", track="slotted"),
    12: Spec("drum", fins=True),
    13: Spec("disc", hub=True),
    14: Spec("disc", hub=True, painted=True),
    15: Spec("disc", hub=True, vented=True, painted=True),
    16: Spec("disc", vented=True, painted=True),
    17: Spec("disc", hat="deep", holes=5),
    18: Spec("disc", vented=True, hat="deep"),
    19: Spec("disc", hub=True, bearings=True),
    20: Spec("disc", hub=True, vented=True, bearings=True),
    21: Spec("drum", hub=True, abs_ring=True),
    22: Spec("drum", hub=True, painted=True),
    23: Spec("disc", hat="low", holes=4),
    24: Spec("disc", vented=True, track="drilled+slotted"),
    25: Spec("disc", hub=True, abs_ring=True),
    26: Spec("disc", hub=True, vented=True, abs_ring=True),
}


def drawing_name(code):
    return ("img%02d" if code <= 18 else "Img%02d") % code


def sheet_letters(spec):
    if spec.kind == "disc":
        return {"A", "B", "C", "E", "TH", "Min TH"} | ({"C1", "C2"} if spec.hub else set())
    return {"A", "B", "C", "D", "E", "Ø", "Ø Max"} | ({"C1", "C2"} if spec.hub else set())


def all_drawings():
    """(relative path, svg text) of every drawing."""
    out = []
    for code, spec in DRAWINGS.items():
        title = "Drawing %d: %s" % (code, spec.describe())
        out.append(("drawings/%s.svg" % drawing_name(code),
                    draw_part(spec, SHEET, sheet_letters(spec), title,
                              "Front view and section with the measure letters.")))
    default = Spec("disc", vented=True, holes=4, name="ventilated disc (technical sheet default)")
    out.append(("drawings/sheet_default.svg",
                draw_part(default, SHEET, {"A", "B", "C", "E", "TH", "Min TH"},
                          "Technical sheet default drawing: ventilated disc",
                          "Section of a ventilated disc marked A, B, C, E, TH and Min TH.")))
    reports = [
        ("report/disc_hub.svg", Spec("disc", hub=True, vented=True),
         {"A", "C1", "C2", "D", "E", "TH", "Min TH"},
         "Report drawing: disc with hub"),
        ("report/disc_nohub.svg", Spec("disc", vented=True), {"A", "B", "C", "E", "TH", "Min TH"},
         "Report drawing: disc without hub"),
        ("report/drum_hub.svg", Spec("drum", hub=True), {"A", "B", "C", "D", "E", "Ø", "Ø Max"},
         "Report drawing: drum with hub"),
        ("report/drum_nohub.svg", Spec("drum"), {"A", "B", "C", "D", "E", "Ø", "Ø Max"},
         "Report drawing: drum without hub"),
    ]
    for path, spec, letters, title in reports:
        layout = REPORT
        if path.endswith("drum_hub.svg"):
            layout = Layout(320, 128, 66.5, 43.0, 54.0, 112.0, 318.0, REPORT.st, compact=True)
        out.append((path, draw_part(spec, layout, letters, title, "Section with the measure letters.")))
    return out
