#!/usr/bin/env python3
"""Writes the QUILLA data fixtures of the loader tests.

The files are built here byte by byte from the layout of the QUILLA data
file (little-endian int32 and float64, the framework's counted strings), not
with the library's own reader or writer. Run from any folder:

    python3 loader/testdata/make_fixtures.py

Content (the tests rely on it):
  calculation area  x0 = 100, y0 = 50, nx = 3, ny = 4, dx = 5, dy = 2.5; the
                    stored far corner is 999, 999 (the library ignores it)
  ground surface    mesh 3 x 4, node (i, j) = 100 + 10 i + j
  slip surface      mesh 3 x 4, node (i, j) = 50 + 10 i + j
  third surface     mesh 3 x 4, all 0
  water level       mesh 2 x 2, node (i, j) = 7 + i + j
  soil layers       N = 2; layer k mesh 3 x 4, node (i, j) = 20 (k + 1) + i + 0.5 j;
                    soil parameters q1 = 1.5 + k, q2 = 2, q3 = 30 + k, q4 = 35.5 + k
  palettes (from 20040131)
                    ground: GEO_STOPS; slip surface: five stops of value 0.5
                    (one entry, coloured by the last); water: WATER_STOPS;
                    soil layer k: the ground stops with values + k
  contour lines     from 20040134: (2.5, 3.0, 0x00123456) and
                    (25.0, 1.5, 0x00ABCDEF); the early real X is 7.0, which
                    files before 20040134 give to contour line 1
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
NO_VALUE = -9e32
FIRST, LAST = 20040118, 20040169

GEO_STOPS = [(0.1, 0.2, 0.3, -5.0), (0.2, 0.4, 0.6, 0.0), (0.3, 0.5, 0.7, 0.25),
             (0.9, 0.1, 0.0, 0.75), (1.0, 1.0, 1.0, 2.0)]
SLIDE_STOPS = [(0.1, 0.1, 0.1, 0.5), (0.2, 0.2, 0.2, 0.5), (0.3, 0.3, 0.3, 0.5),
               (0.4, 0.4, 0.4, 0.5), (0.9, 0.8, 0.7, 0.5)]
WATER_STOPS = [(0.0, 0.0, 1.0, 0.0), (0.0, 0.5, 1.0, 0.3), (0.5, 0.5, 1.0, 0.6),
               (0.7, 0.7, 1.0, 0.8), (1.0, 1.0, 1.0, 1.0)]

# A text longer than 254 bytes in code page 932 (it needs the 16-bit length).
LONG_TEXT = "地すべり斜面モデル" * 20


class Writer:
    def __init__(self, wide=False):
        self.b = bytearray()
        self.wide = wide  # store every string in the UTF-16 form

    def i32(self, v):
        self.b += struct.pack("<i", v)

    def u32(self, v):
        self.b += struct.pack("<I", v)

    def f64(self, v):
        self.b += struct.pack("<d", v)

    def f32(self, v):
        self.b += struct.pack("<f", v)

    def length(self, n):
        if n < 0xFF:
            self.b += struct.pack("<B", n)
        elif n < 0xFFFE:
            self.b += struct.pack("<BH", 0xFF, n)
        else:
            self.b += struct.pack("<BHI", 0xFF, 0xFFFF, n)

    def string(self, text, wide=None):
        wide = self.wide if wide is None else wide
        if wide:
            data = text.encode("utf-16-le")
            self.b += struct.pack("<BH", 0xFF, 0xFFFE)
            self.length(len(data) // 2)
        else:
            data = text.encode("cp932")
            self.length(len(data))
        self.b += data


# --- shared model classes ---------------------------------------------------

def draw_obj(w, origin=(0.0, 0.0, 0.0), rgba=(0.0, 0.0, 1.0, 1.0), width=1.0):
    for v in origin:
        w.f64(v)
    for v in rgba:
        w.f32(v)
    w.f32(width)


def rnd_points(w, points):
    draw_obj(w, rgba=(1.0, 0.0, 0.0, 1.0))
    w.f64(0.0)
    w.i32(len(points))
    for p in points:
        for v in p:
            w.f64(v)


def grid_points(w, nx, ny, height, xmin=100.0, ymin=50.0, dx=5.0, dy=2.5):
    draw_obj(w, rgba=(0.0, 0.7, 0.0, 1.0))
    draw_obj(w, rgba=(0.5, 0.75, 0.4, 0.5), width=0.75)
    values = [] if nx == 0 or ny == 0 else [[height(i, j) for j in range(ny)] for i in range(nx)]
    flat = [v for col in values for v in col] or [0.0]
    w.i32(nx)
    w.i32(ny)
    for v in (xmin, ymin, dx, dy, min(flat), max(flat)):
        w.f64(v)
    for col in values:  # column 0 (west) first, each from the north
        for v in col:
            w.f64(v)


def contour_list(w, lines):
    draw_obj(w)
    w.i32(len(lines))
    for line in lines:
        draw_obj(w)
        w.i32(len(line))
        for p in line:
            for v in p:
                w.f64(v)


# --- field block ------------------------------------------------------------

def soil_params(w, v, name, q, k1=3, q56=(0.25, 0.5), k2=4, name2="二番目", q7=0.125, q8=0.0625):
    w.string(name)
    for x in q:
        w.f64(x)
    w.i32(k1)
    w.f64(q56[0])
    w.f64(q56[1])
    if v >= 20040142:
        w.i32(k2)
        w.string(name2)
    if v >= 20040158:
        w.f64(q7)
    if v >= 20040163:
        w.f64(q8)


def field_block(w, v, area_nodes, mesh, stops, soil_q, name, control=(), contours=()):
    nx, ny, height = mesh
    draw_obj(w, rgba=(1.0, 1.0, 1.0, 1.0))
    rnd_points(w, list(control))
    grid_points(w, nx, ny, height)
    contour_list(w, list(contours))
    for x in (1.0, 1.0, 2.0, 30.0, 0.0, 15.0):  # scales, rotations
        w.f64(x)
    for d in (1, 3, 1, 2, 2):  # d1, d2, d3, d5, d6
        w.i32(d)
    w.i32(1)  # d4
    w.string(name)
    soil_params(w, v, "土層 " + name, soil_q)
    for k in range(area_nodes):
        w.f64(1000.0 + k)
    w.i32(1)  # member 7
    if v >= 20040131:
        for r, g, b, val in stops:
            w.f64(r)
            w.f64(g)
            w.f64(b)
            w.f64(val)
    if v >= 20040134:
        w.string("texture.bmp")
        w.string(LONG_TEXT)
        w.i32(5)
        for x in (0.0, 0.0, 1.0, 1.0):
            w.f64(x)
        if v >= 20040135:
            for x in (0.0, 0.0, 0.5, 0.0, 0.5, 0.5, 0.0, 0.5):
                w.f64(x)


# --- property block ----------------------------------------------------------

def property_block(w, v, opts):
    for k in range(10):
        w.f64(0.5 * k)
    # named group: a, b, name, c1..c6, e, f, g, h
    w.i32(1)
    w.i32(2)
    w.string(opts.get("named_name", LONG_TEXT))
    for k in range(6):
        w.i32(10 + k)
    w.i32(20)
    w.f64(1.25)
    w.i32(21)
    w.f64(0.001)
    # drawing record
    for x in (0, 1, 1, 0, 2):  # s1..s5; s5 = 2 loads as s4 = 1, s5 = 1
        w.i32(x)
    for x in (8, 6, 7):  # s8, s6, s7
        w.i32(x)
    w.i32(9)  # s9
    w.i32(11)  # s11
    w.f64(7.0)  # X
    w.i32(12)  # s12
    w.f64(1.0)
    w.f64(50.0)
    w.i32(1)
    w.f64(0.5)
    w.f64(10000.0)
    w.f64(0.5)
    w.i32(19)  # s19
    if v >= 20040134:
        w.i32(20)  # s20
    if v >= 20040136:
        w.i32(21)  # s21
    if v >= 20040124:
        w.i32(13)
        w.i32(14)
    if v >= 20040126:
        for x in (15, 16, 17, 18):
            w.i32(x)
    if v >= 20040133:
        w.string("点1")
        w.string("点2")
        w.i32(33)
        if v >= 20040142:
            for x in (1.0, 2.0, 3.0, 4.0):
                w.f64(x)
            w.f64(90.0)
            w.i32(42)
    if v >= 20040138:
        w.i32(22)
        w.i32(23)
        w.f64(24.0)
    if v >= 20040151:
        w.i32(25)
        w.f64(26.0)
        w.f64(27.0)
        w.i32(0)  # s28 = 0 loads as 1
        w.i32(29)
        for x in (31.0, 32.0, 33.0):
            w.f64(x)
    if v >= 20040165:
        w.i32(30)
    if v >= 20040134:
        for interval, width, colour in ((2.5, 3.0, 0x00123456), (25.0, 1.5, 0x00ABCDEF)):
            w.f64(interval)
            w.f64(width)
            w.u32(colour)
            w.f64((colour & 0xFF) / 255.0)
            w.f64(((colour >> 8) & 0xFF) / 255.0)
            w.f64(((colour >> 16) & 0xFF) / 255.0)
    # small group
    for x in (1, 2, 3):
        w.i32(x)
    w.f64(4.0)
    w.f64(5.0)
    # wide real group: members 11..18, then 1..10
    for k in list(range(11, 19)) + list(range(1, 11)):
        w.f64(float(k))
    # calculation area
    a = opts.get("area", (100.0, 50.0, 3, 4, 5.0, 2.5))
    w.f64(a[0])
    w.f64(a[1])
    w.f64(999.0)
    w.f64(999.0)
    w.i32(a[2])
    w.i32(a[3])
    w.f64(a[4])
    w.f64(a[5])
    w.i32(1000)
    # layer grid
    grid = opts.get("layer_grid", (2, 3))
    if grid is None:
        w.i32(0)
    else:
        w.i32(1)
        w.i32(grid[0])
        w.i32(grid[1])
        for x in (0.1, 0.2, 0.3, 0.4):
            w.f64(x)
        if not opts.get("layer_grid_sizes_only"):
            for layer in range(5):
                for k in range(grid[0] * grid[1]):
                    w.f64(layer * 100.0 + k)
    # node counts again (ignored), soil-layer count
    w.i32(77)
    w.i32(88)
    w.i32(opts.get("layers", 2))
    # integer group and the two further integers
    for k in range(15):
        w.i32(100 + k)
    if v >= 20040120:
        w.i32(115)
    if v >= 20040122:
        w.i32(201)
        w.i32(202)
    if v >= 20040149:
        for k in range(16, 19):
            w.i32(100 + k)
    if v >= 20040158:
        for k in range(19, 24):
            w.i32(100 + k)
    if v >= 20040156:
        n = opts.get("table", 3)
        w.i32(n)
        for e in range(n):
            for k in range(7):
                w.f64(e * 10.0 + k)
            w.string("表%d" % e)


# --- topology block ------------------------------------------------------------

def control_points(w, lines):
    w.i32(len(lines))
    for first, second in lines:
        for entries in (first, second):
            w.i32(len(entries))
            for e in entries:
                for x in e:
                    w.f64(x)


def boring(w, v, layers):
    control_points(w, [([(1.0, 2.0, 1.0, 2.0, 3.0)], [])])
    w.i32(len(layers))
    w.i32(5)  # setting A
    w.i32(6)  # setting B
    w.f64(7.5)  # boring value
    for name, first, second, code in layers:
        w.string(name)
        w.f64(first)
        if v >= 20040152:
            w.f64(second)
            w.i32(code)


def cross_section(w, v, k, line=((0.0, 0.0), (10.0, 0.0)), start=2.0, end=7.0):
    if v >= 20040126:
        boring(w, v, [("砂", 1.0, 2.0, 3)])
    w.i32(k)
    w.i32(k + 1)
    for p in range(7):
        w.f64(p + 0.5)
    w.i32(3)
    w.f64(8.5)
    w.f64(9.5)
    for s in (0, 1, 0, 1):
        w.i32(s)
    for p in line:
        w.f64(p[0])
        w.f64(p[1])
    control_points(w, [([(0.0, 1.0, 0.0, 1.0, 5.0)], [(2.0, 3.0, 2.0, 3.0, 6.0)])])
    w.f64(12.0)  # first length
    w.f64(start)
    w.f64(NO_VALUE)  # reserved
    w.f64(13.0)  # second length
    w.f64(end)
    w.f64(0.75)  # section value
    for x in (1.0, 2.0, 3.0, 4.0, 5.0, 6.0):
        w.f64(x)
    if v >= 20040165:
        w.string("断面%d" % k)


def making_support(w, v, sections=None):
    if v >= 20040126:
        boring(w, v, [("粘土", 4.0, 5.0, 2), ("岩", 6.0, 7.0, 9)])
    for x in (0.0, 0.0, 10.0, 0.0, 1.0, 1.0, 2.0, 2.0):  # main line, second line
        w.f64(x)
    w.f64(123.0)  # reserved
    w.f64(NO_VALUE)  # reserved
    w.f64(0.5)  # auxiliary value
    w.f64(0.0)  # start distance
    w.f64(12.5)  # end distance
    if v >= 20040165:
        w.string("補助")
    control_points(w, [([], []), ([(5.0, 5.0, 5.0, 5.0, 1.0)], [])])
    w.i32(0)  # section index
    if v >= 20040133:
        n = 10 if sections is None else sections
        w.i32(n)
    else:
        n = 3
    for k in range(n):
        cross_section(w, v, k)


def point_list(w, points):
    w.i32(len(points))
    for p in points:
        w.f64(p[0])
        w.f64(p[1])


def topology(w, v, opts):
    control_points(w, [([(1.0, 1.0, 1.0, 1.0, 10.0), (2.0, 2.0, 2.0, 2.0, 20.0)],
                        [(3.0, 3.0, 3.0, 3.0, 30.0)]),
                       ([], [])])
    supports = opts.get("supports", 2)
    w.i32(supports)
    for _ in range(supports):
        making_support(w, v, opts.get("sections"))
    if v >= 20040166:
        for k in range(18):
            w.f64(k + 0.25)
        for k in range(6):
            w.i32(k + 1)
        for k in range(12):
            w.f64(500.0 + k)
    if v >= 20040169:
        point_list(w, [(1.0, 2.0), (3.0, 4.0), (5.0, 6.0)])
    if v >= 20040157:
        # profile: circle by centre (10, 20) through (13, 24): radius 5
        w.i32(4)  # first value
        w.i32(1)  # circle mode
        w.f64(0.5)  # profile value
        point_list(w, [(0.0, 0.0), (1.0, 1.0)])
        if v >= 20040167:
            point_list(w, [(2.0, 2.0)])
        for x in (10.0, 20.0, 13.0, 24.0, 1.0, 2.0, 3.0):  # C, Q, R
            w.f64(x)
        for x in (0.0, 0.0, 2.0, 0.0, 1.0, 1.0):  # P1, P2, P3
            w.f64(x)
        making_support(w, v)
        w.i32(2)
        for k in range(2):
            point_list(w, [(k, k), (k + 1.0, k + 2.0)])
            w.string("名前%d" % k)
        w.i32(1)
        point_list(w, [(9.0, 9.0)])
        w.string("値")
        w.f64(1.5)
        w.f64(2.5)
        w.i32(7)


# --- whole file ---------------------------------------------------------------

def quilla_file(v, wide=False, **opts):
    w = Writer(wide)
    w.i32(v)
    property_block(w, v, opts)
    topology(w, v, opts)
    area = opts.get("area", (100.0, 50.0, 3, 4, 5.0, 2.5))
    nodes = opts.get("nodes_written", area[2] * area[3])
    geo = opts.get("geo_mesh", (3, 4, lambda i, j: 100.0 + 10 * i + j))
    slide = (3, 4, lambda i, j: 50.0 + 10 * i + j)
    third = (3, 4, lambda i, j: 0.0)
    water = (2, 2, lambda i, j: 7.0 + i + j)
    field_block(w, v, nodes, geo, GEO_STOPS, (NO_VALUE,) * 4, "地表面",
                control=[(100.0, 50.0, 90.0), (110.0, 57.5, 130.0)],
                contours=[[(100.0, 50.0, 100.0), (105.0, 52.5, 100.0)]])
    field_block(w, v, nodes, slide, SLIDE_STOPS, (NO_VALUE,) * 4, "すべり面")
    field_block(w, v, nodes, third, GEO_STOPS, (NO_VALUE,) * 4, "第三面")
    field_block(w, v, nodes, water, WATER_STOPS, (NO_VALUE,) * 4, "水位")
    for k in range(max(0, opts.get("layers_written", opts.get("layers", 2)))):
        stops = [(r, g, b, val + k) for r, g, b, val in GEO_STOPS]
        layer = (3, 4, lambda i, j, k=k: 20.0 * (k + 1) + i + 0.5 * j)
        field_block(w, v, nodes, layer, stops, (1.5 + k, 2.0, 30.0 + k, 35.5 + k), "層%d" % k)
    return bytes(w.b)


def write(name, data):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    for v in range(FIRST, LAST + 1):
        write("versions/v%d.qdt" % v, quilla_file(v))
    # The same content with every string in the UTF-16 form, and the newest
    # version under the other extension.
    write("wide/v20040118_wide.qdt", quilla_file(20040118, wide=True))
    write("wide/v20040169_wide.qdt2", quilla_file(20040169, wide=True))
    write("v20040169.qdt2", quilla_file(20040169))
    # Versions just outside the window, and a file that ends after the version.
    write("bad/v20040117_only.qdt", struct.pack("<i", 20040117))
    write("bad/v20040170_only.qdt", struct.pack("<i", 20040170))
    write("bad/v20040117.qdt", struct.pack("<i", 20040117) + quilla_file(20040118)[4:])
    write("bad/version_only.qdt", struct.pack("<i", 20040118))
    # Eleven table entries and eleven cross sections: more than the ten slots.
    write("bad/table_11.qdt", quilla_file(20040169, table=11))
    write("bad/sections_11.qdt", quilla_file(20040169, sections=11))
    # Sizes whose byte counts overflow (the layer grid's, the node values').
    write("bad/layer_grid_overflow.qdt",
          quilla_file(20040169, layer_grid=(-0x7FFFFFFF, -0x7FFFFFFF), layer_grid_sizes_only=True))
    write("bad/area_overflow.qdt",
          quilla_file(20040169, area=(100.0, 50.0, 0x7FFFFFFF, 0x7FFFFFFF, 5.0, 2.5), nodes_written=0))
    # A soil-layer count far beyond the data.
    write("bad/layers_huge.qdt", quilla_file(20040169, layers=0x7FFFFFFF, layers_written=2))
    # A valid version followed by zeros: every block reads as empty, so the
    # file holds no model (no node in the area nor on any mesh).
    write("bad/version_then_zeros.qdt", struct.pack("<i", LAST) + bytes(8188))
    # Special content.
    write("special/layers_zero.qdt", quilla_file(20040169, layers=0))
    write("special/layers_negative.qdt", quilla_file(20040169, layers=-3, layers_written=0))
    write("special/no_layer_grid.qdt", quilla_file(20040169, layer_grid=None))
    write("special/empty_layer_grid.qdt", quilla_file(20040169, layer_grid=(0, 4)))
    write("special/no_supports.qdt", quilla_file(20040169, supports=0))
    write("special/zero_sections.qdt", quilla_file(20040169, sections=0))
    write("special/table_10.qdt", quilla_file(20040169, table=10))
    write("special/area_empty.qdt", quilla_file(20040169, area=(100.0, 50.0, 0, 4, 5.0, 2.5)))
    # A ground mesh stored with the largest column count and no rows.
    write("special/mesh_without_rows.qdt",
          quilla_file(20040169, geo_mesh=(0x7FFFFFFF, 0, lambda i, j: 0.0)))
    # A text longer than 65534 bytes (the 32-bit length form).
    write("special/long_name.qdt", quilla_file(20040169, named_name="あ" * 40000))
    return 0


if __name__ == "__main__":
    sys.exit(main())
