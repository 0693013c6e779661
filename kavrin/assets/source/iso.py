"""Pictorial (three-quarter) views of discs and drums with metallic shading, for the splash, the
product photo, the piece pictures and the icons."""
import math

from svgkit import num

RED = "#d20000"
RED_DARK = "#8f0000"
INK = "#1f1f1f"


def metal_defs(svg, p):
    """Gradients every pictorial part uses; p prefixes the ids so several sets can share a file."""
    svg.raw("<defs>")
    svg.depth += 1
    svg.linear_gradient(p + "track", 0, 0, 1, 1, [(0, "#f4f6f8"), (0.45, "#c9ced3"), (0.7, "#e3e6e9"),
                                                   (1, "#9aa1a8")])
    svg.linear_gradient(p + "edge", 0, 0, 1, 0, [(0, "#5e646a"), (0.35, "#b5bbc1"), (0.6, "#8a9096"),
                                                  (1, "#4b5055")])
    svg.linear_gradient(p + "face", 0, 0, 1, 1, [(0, "#e9ecef"), (1, "#a7adb3")])
    svg.linear_gradient(p + "side", 0, 0, 1, 0, [(0, "#6d7379"), (0.3, "#c3c8cd"), (0.55, "#959ba1"),
                                                  (1, "#555a5f")])
    svg.linear_gradient(p + "paint", 0, 0, 1, 1, [(0, "#5a5d61"), (0.5, "#2b2d30"), (1, "#17181a")])
    svg.linear_gradient(p + "paintside", 0, 0, 1, 0, [(0, "#1d1e20"), (0.3, "#55585c"), (0.6, "#2c2e31"),
                                                       (1, "#121314")])
    svg.linear_gradient(p + "inner", 0, 0, 0, 1, [(0, "#7b8187"), (0.5, "#d9dde1"), (1, "#a2a8ae")])
    svg.linear_gradient(p + "floor", 0, 0, 1, 1, [(0, "#8d9399"), (1, "#c9cdd2")])
    svg.radial_gradient(p + "shadow", 0.5, 0.5, 0.5, [(0, "#000000"), (1, "#ffffff")])
    svg.depth -= 1
    svg.raw("</defs>")


def ellipse_pts(cx, cy, rx, ry, count=72):
    return [(cx + rx * math.cos(2 * math.pi * i / count), cy + ry * math.sin(2 * math.pi * i / count))
            for i in range(count)]


def clip_convex(subject, clip):
    """Sutherland-Hodgman: the part of polygon subject inside the convex polygon clip (both CCW or CW)."""
    def inside(p, a, b, sign):
        return sign * ((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])) >= 0

    def intersect(p, q, a, b):
        x1, y1, x2, y2 = p[0], p[1], q[0], q[1]
        x3, y3, x4, y4 = a[0], a[1], b[0], b[1]
        den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
        if abs(den) < 1e-12:
            return q
        t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
        return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))

    area = sum(clip[i][0] * clip[(i + 1) % len(clip)][1] - clip[(i + 1) % len(clip)][0] * clip[i][1]
               for i in range(len(clip)))
    sign = 1 if area > 0 else -1
    output = subject
    for i in range(len(clip)):
        a, b = clip[i], clip[(i + 1) % len(clip)]
        inp, output = output, []
        if not inp:
            break
        s = inp[-1]
        for e in inp:
            if inside(e, a, b, sign):
                if not inside(s, a, b, sign):
                    output.append(intersect(s, e, a, b))
                output.append(e)
            elif inside(s, a, b, sign):
                output.append(intersect(s, e, a, b))
            s = e
    return output


def cyl_side(cx, cy, rx, ry, h):
    """Path of the visible side of an upright cylinder whose top ellipse is centred on (cx, cy)."""
    return ("M %s %s L %s %s A %s %s 0 0 0 %s %s L %s %s A %s %s 0 0 1 %s %s Z"
            % (num(cx - rx), num(cy), num(cx - rx), num(cy + h), num(rx), num(ry), num(cx + rx), num(cy + h),
               num(cx + rx), num(cy), num(rx), num(ry), num(cx - rx), num(cy)))


def shadow(svg, cx, cy, rx, ry, p, opacity=0.22):
    svg.ellipse(cx, cy, rx, ry, fill="#000000", fill_opacity=opacity, stroke="none")


def holes_ring(svg, cx, cy, r, k, count, hole, start=-90.0, fill="#2a2c2f", rim="#f2f4f6"):
    for i in range(count):
        a = math.radians(start + 360.0 * i / count)
        x, y = cx + r * math.cos(a), cy + r * k * math.sin(a)
        svg.ellipse(x, y + hole * k * 0.25, hole, hole * k, fill=rim, stroke="none")
        svg.ellipse(x, y, hole, hole * k, fill=fill, stroke="none")


def stud(svg, cx, cy, r, k, h, p):
    svg.path(cyl_side(cx, cy - h, r, r * k, h), fill="url(#%sside)" % p, stroke="#4b5055", stroke_width=0.5)
    svg.ellipse(cx, cy - h, r, r * k, fill="#dfe3e6", stroke="#4b5055", stroke_width=0.5)


def disc(svg, p, cx, cy, R, k=0.4, t=None, vented=False, track="plain", hub=False, painted=False,
         hat_h=None, outline=True):
    """A brake disc lying hat up; (cx, cy) is the centre of the friction ring's top face."""
    t = t if t is not None else R * (0.2 if vented else 0.11)
    ry = R * k
    stroke = "#3c4146"
    sw = max(0.5, R / 110)
    shadow(svg, cx + R * 0.04, cy + t + ry * 0.12, R * 1.04, ry * 1.08, p)
    svg.path(cyl_side(cx, cy, R, ry, t), fill="url(#%sedge)" % p, stroke=stroke, stroke_width=sw)
    if vented:
        n = 30
        for i in range(n):
            th = math.pi * (i + 0.5) / n
            x = cx + R * math.cos(th)
            y = cy + ry * math.sin(th)
            w = (math.pi * R / n) * math.sin(th) * 0.55
            if w < 0.4:
                continue
            svg.rect(x - w / 2, y + t * 0.3, w, t * 0.42, fill="#24272a", stroke="none")
    svg.ellipse(cx, cy, R, ry, fill="url(#%strack)" % p, stroke=stroke, stroke_width=sw)
    ri = R * 0.6
    for f in (0.7, 0.8, 0.9):
        svg.ellipse(cx, cy, R * f, ry * f, fill="none", stroke="#ffffff", stroke_opacity=0.45,
                    stroke_width=sw * 0.8)
    if "drilled" in track:
        for g in range(14):
            for j, f in enumerate((0.7, 0.8, 0.9)):
                a = 2 * math.pi * g / 14 + 0.13 * j
                x, y = cx + R * f * math.cos(a), cy + ry * f * math.sin(a)
                hr = R * 0.022
                svg.ellipse(x, y, hr, hr * k, fill="#26292c", stroke="none")
    if "slotted" in track:
        for g in range(8):
            a = 2 * math.pi * g / 8 + 0.3
            pts = []
            for j in range(7):
                f = 0.66 + 0.28 * j / 6
                b = a + 0.45 * j / 6
                pts.append((cx + R * f * math.cos(b), cy + ry * f * math.sin(b)))
            svg.polyline(pts, fill="none", stroke="#3a3e42", stroke_width=max(1.0, R * 0.022),
                         stroke_linecap="round")
    svg.ellipse(cx, cy, ri, ri * k, fill="none", stroke=stroke, stroke_width=sw * 0.8, stroke_opacity=0.7)
    # Hat or hub flange.
    rh = R * 0.5
    hh = hat_h if hat_h is not None else R * (0.16 if hub else 0.3)
    top = "url(#%s%s)" % (p, "paint" if painted else "face")
    side = "url(#%s%s)" % (p, "paintside" if painted else "side")
    svg.path(cyl_side(cx, cy - hh, rh, rh * k, hh), fill=side, stroke=stroke, stroke_width=sw)
    svg.ellipse(cx, cy - hh, rh, rh * k, fill=top, stroke=stroke, stroke_width=sw)
    yt = cy - hh
    if not hub:
        holes_ring(svg, cx, yt, rh * 0.64, k, 5, rh * 0.09, rim="#7d8389" if painted else "#f2f4f6")
        cr = rh * 0.34
        svg.ellipse(cx, yt, cr, cr * k, fill="#1d1f21", stroke=stroke, stroke_width=sw)
        svg.ellipse(cx, yt + cr * k * 0.35, cr * 0.92, cr * k * 0.62, fill="#5b6065", stroke="none")
        svg.ellipse(cx, yt + cr * k * 0.5, cr * 0.8, cr * k * 0.45, fill="#17181a", stroke="none")
    else:
        # Boss with the bearing bore and four studs round it.
        br, bh = rh * 0.46, R * 0.2
        studs = [math.radians(-45 + 90 * i) for i in range(4)]
        sr, sh = rh * 0.07, R * 0.16
        back = [a for a in studs if math.sin(a) < 0]
        front = [a for a in studs if math.sin(a) >= 0]
        for a in back:
            stud(svg, cx + rh * 0.72 * math.cos(a), yt + rh * 0.72 * k * math.sin(a), sr, k, sh, p)
        svg.path(cyl_side(cx, yt - bh, br, br * k, bh), fill=side, stroke=stroke, stroke_width=sw)
        svg.ellipse(cx, yt - bh, br, br * k, fill=top, stroke=stroke, stroke_width=sw)
        cr = br * 0.62
        svg.ellipse(cx, yt - bh, cr, cr * k, fill="#1d1f21", stroke=stroke, stroke_width=sw)
        svg.ellipse(cx, yt - bh, cr * 0.78, cr * k * 0.78, fill="none", stroke="#a9afb5", stroke_width=sw)
        for a in front:
            stud(svg, cx + rh * 0.72 * math.cos(a), yt + rh * 0.72 * k * math.sin(a), sr, k, sh, p)


def drum(svg, p, cx, cy, R, k=0.4, depth=None, hub=False, painted=False, fins=False):
    """A brake drum lying open side up; (cx, cy) is the centre of the rim ellipse."""
    depth = depth if depth is not None else R * 0.55
    ry = R * k
    stroke = "#3c4146"
    sw = max(0.5, R / 110)
    lip = depth * 0.16
    side = "url(#%s%s)" % (p, "paintside" if painted else "side")
    shadow(svg, cx + R * 0.04, cy + depth + ry * 0.12, R * 1.05, ry * 1.08, p)
    # Outer wall: body below the lip, a slightly wider lip band at the rim.
    svg.path(cyl_side(cx, cy + lip, R * 0.95, ry * 0.95, depth - lip), fill=side, stroke=stroke, stroke_width=sw)
    if fins:
        for j in range(4):
            y = cy + lip + (depth - lip) * (0.2 + 0.2 * j)
            svg.path(cyl_side(cx, y, R * 0.99, ry * 0.99, (depth - lip) * 0.07), fill=side, stroke=stroke,
                     stroke_width=sw * 0.7)
    svg.path(cyl_side(cx, cy, R, ry, lip), fill=side, stroke=stroke, stroke_width=sw)
    # Rim face and the inside: far inner wall (the braking surface) down to the floor.
    svg.ellipse(cx, cy, R, ry, fill="url(#%sface)" % p, stroke=stroke, stroke_width=sw)
    ri = R * 0.88
    rim = ellipse_pts(cx, cy, ri, ri * k, 96)
    svg.polygon(rim, fill="url(#%sinner)" % p, stroke=stroke, stroke_width=sw)
    floor_y = cy + depth * 0.72
    floor = clip_convex(ellipse_pts(cx, floor_y, ri * 0.97, ri * 0.97 * k, 96), rim)
    if floor:
        svg.polygon(floor, fill="url(#%sfloor)" % p, stroke="none")
    # Bright machined band of the braking surface just under the rim.
    band = clip_convex(ellipse_pts(cx, cy + depth * 0.08, ri, ri * k, 96), rim)
    if band:
        svg.polygon(band, fill="none", stroke="#ffffff", stroke_opacity=0.5, stroke_width=sw)
    if not hub:
        holes = []
        for i in range(4):
            a = math.radians(-45 + 90 * i)
            holes.append((cx + ri * 0.34 * math.cos(a), floor_y + ri * 0.34 * k * math.sin(a)))
        for x, y in holes:
            svg.ellipse(x, y, ri * 0.05, ri * 0.05 * k, fill="#1d1f21", stroke="none")
        cr = ri * 0.2
        svg.ellipse(cx, floor_y, cr, cr * k, fill="#1d1f21", stroke=stroke, stroke_width=sw)
    else:
        br, bh = ri * 0.27, depth * 0.75
        svg.path(cyl_side(cx, floor_y - bh, br, br * k, bh), fill="url(#%sside)" % p, stroke=stroke,
                 stroke_width=sw)
        svg.ellipse(cx, floor_y - bh, br, br * k, fill="url(#%sface)" % p, stroke=stroke, stroke_width=sw)
        cr = br * 0.64
        svg.ellipse(cx, floor_y - bh, cr, cr * k, fill="#1d1f21", stroke=stroke, stroke_width=sw)
        svg.ellipse(cx, floor_y - bh, cr * 0.78, cr * k * 0.78, fill="none", stroke="#a9afb5", stroke_width=sw)
    # Front of the rim over everything inside.
    svg.ellipse(cx, cy, R, ry, fill="none", stroke=stroke, stroke_width=sw)


def emblem(svg, cx, cy, r, colour=RED, ink="#ffffff", detail=True):
    """The brand mark: a brake disc seen face on, with three swept slots and a five-hole hub."""
    svg.circle(cx, cy, r, fill=colour, stroke="none")
    if detail:
        for i in range(3):
            a0 = math.radians(-80 + 120 * i)
            pts = []
            for j in range(9):
                f = 0.58 + 0.3 * j / 8
                b = a0 + 0.7 * j / 8
                pts.append((cx + r * f * math.cos(b), cy + r * f * math.sin(b)))
            svg.polyline(pts, fill="none", stroke=ink, stroke_width=r * 0.085, stroke_linecap="round")
    svg.circle(cx, cy, r * 0.44, fill=ink, stroke="none")
    if detail:
        for i in range(5):
            a = math.radians(-90 + 72 * i)
            svg.circle(cx + r * 0.27 * math.cos(a), cy + r * 0.27 * math.sin(a), r * 0.055, fill=colour,
                       stroke="none")
    svg.circle(cx, cy, r * 0.13, fill=colour, stroke="none")
