"""Writer of the three small Flash movies the catalogue writes into its folder.

Uncompressed SWF ("FWS"), version 6: header with the frame RECT, rate and count, then the tags
SetBackgroundColor, DefineShape (solid fills; circles made of eight quadratic curves), PlaceObject2,
ShowFrame and End.
"""
import math
import struct

TWIPS = 20


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def ub(self, value, bits):
        if value < 0 or value >= (1 << bits) and bits > 0:
            raise ValueError("value %d does not fit %d unsigned bits" % (value, bits))
        for i in range(bits - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                self.acc = 0
                self.n = 0

    def sb(self, value, bits):
        if not -(1 << (bits - 1)) <= value < (1 << (bits - 1)):
            raise ValueError("value %d does not fit %d signed bits" % (value, bits))
        self.ub(value & ((1 << bits) - 1), bits)

    def align(self):
        if self.n:
            self.acc <<= 8 - self.n
            self.out.append(self.acc)
            self.acc = 0
            self.n = 0

    def bytes(self):
        self.align()
        return bytes(self.out)


def sbits(*values):
    need = 1
    for v in values:
        v = int(v)
        bits = 1
        while not -(1 << (bits - 1)) <= v < (1 << (bits - 1)):
            bits += 1
        need = max(need, bits)
    return need


def rect(xmin, xmax, ymin, ymax):
    b = Bits()
    n = sbits(xmin, xmax, ymin, ymax)
    b.ub(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.sb(int(v), n)
    return b.bytes()


def tag(code, body=b""):
    if len(body) < 63:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


def rgb(colour):
    colour = colour.lstrip("#")
    return bytes(int(colour[i:i + 2], 16) for i in (0, 2, 4))


def circle_shape(shape_id, cx, cy, r, colour):
    """DefineShape of a filled circle (pixels in, twips out)."""
    cx, cy, r = cx * TWIPS, cy * TWIPS, r * TWIPS
    body = struct.pack("<H", shape_id) + rect(cx - r, cx + r, cy - r, cy + r)
    body += bytes([1, 0x00]) + rgb(colour)  # one solid fill style
    body += bytes([0])                      # no line styles
    b = Bits()
    b.ub(1, 4)  # NumFillBits
    b.ub(0, 4)  # NumLineBits
    # StyleChangeRecord: move to the rightmost point and select fill style 1 on the right side.
    start = (round(cx + r), round(cy))
    b.ub(0, 1)
    b.ub(0, 1)  # new styles
    b.ub(0, 1)  # line style
    b.ub(1, 1)  # fill style 1
    b.ub(0, 1)  # fill style 0
    b.ub(1, 1)  # move to
    n = sbits(*start)
    b.ub(n, 5)
    b.sb(start[0], n)
    b.sb(start[1], n)
    b.ub(1, 1)  # FillStyle1 = 1
    # Eight curved edges; control points on radius r / cos(pi / 8).
    x, y = start
    rc = r / math.cos(math.pi / 8)
    for i in range(8):
        a_ctrl = (i + 0.5) * math.pi / 4
        a_end = (i + 1) * math.pi / 4
        ctrl = (round(cx + rc * math.cos(a_ctrl)), round(cy + rc * math.sin(a_ctrl)))
        end = (round(cx + r * math.cos(a_end)), round(cy + r * math.sin(a_end)))
        if i == 7:
            end = start
        d = (ctrl[0] - x, ctrl[1] - y, end[0] - ctrl[0], end[1] - ctrl[1])
        n = max(2, sbits(*d))
        b.ub(1, 1)  # edge
        b.ub(0, 1)  # curved
        b.ub(n - 2, 4)
        for v in d:
            b.sb(v, n)
        x, y = end
    b.ub(0, 6)  # EndShapeRecord
    return tag(2, body + b.bytes())


def place(depth, char_id=None, scale=None, move=False, tx=0.0, ty=0.0):
    """PlaceObject2 with a matrix that scales about the origin and translates (pixels)."""
    flags = 0x04 | (0x02 if char_id is not None else 0) | (0x01 if move else 0)
    body = bytes([flags]) + struct.pack("<H", depth)
    if char_id is not None:
        body += struct.pack("<H", char_id)
    b = Bits()
    if scale is not None:
        fixed = round(scale * 65536)
        n = sbits(fixed, fixed)
        b.ub(1, 1)
        b.ub(n, 5)
        b.sb(fixed, n)
        b.sb(fixed, n)
    else:
        b.ub(0, 1)
    b.ub(0, 1)  # no rotation
    t = (round(tx * TWIPS), round(ty * TWIPS))
    n = sbits(*t) if any(t) else 0
    b.ub(n, 5)
    if n:
        b.sb(t[0], n)
        b.sb(t[1], n)
    return tag(26, body + b.bytes())


def movie(width, height, background, frames, rate=12.0, version=6):
    """frames: list of lists of tag bytes; the first frame also carries the definitions."""
    tags = tag(9, rgb(background))
    for frame in frames:
        tags += b"".join(frame) + tag(1)
    tags += tag(0)
    head = rect(0, width * TWIPS, 0, height * TWIPS) + struct.pack("<HH", int(rate * 256), len(frames))
    length = 8 + len(head) + len(tags)
    return b"FWS" + bytes([version]) + struct.pack("<I", length) + head + tags


def start_movie():
    """640 x 500, dark: the red brand disc grows into place over twelve frames, the white hub appears."""
    frames = [[circle_shape(1, 0, 0, 60, "#d20000"), circle_shape(2, 0, 0, 26, "#ffffff"),
               place(1, 1, scale=0.1, tx=320, ty=250)]]
    for i in range(2, 12):
        frames.append([place(1, scale=i / 11, move=True, tx=320, ty=250)])
    frames.append([place(2, 2, scale=1.0, tx=320, ty=250)])
    return movie(640, 500, "#1b1d20", frames)


def menu_movie():
    """813 x 461, white: a grey globe with a red marker that visits the four markets."""
    frames = [[circle_shape(1, 0, 0, 90, "#c9ced4"), circle_shape(2, 0, 0, 9, "#d20000"),
               place(1, 1, tx=300, ty=260), place(2, 2, tx=250, ty=220)]]
    for x, y in ((280, 300), (320, 210), (230, 200)):
        frames.append([place(2, move=True, tx=x, ty=y)])
    return movie(813, 461, "#ffffff", frames, rate=2.0)


def logo_movie():
    """146 x 62, white: the brand disc with its hub, one frame."""
    frames = [[circle_shape(1, 0, 0, 27, "#d20000"), circle_shape(2, 0, 0, 12, "#ffffff"),
               circle_shape(3, 0, 0, 3.5, "#d20000"),
               place(1, 1, tx=31, ty=31), place(2, 2, tx=31, ty=31), place(3, 3, tx=31, ty=31)]]
    return movie(146, 62, "#ffffff", frames)
