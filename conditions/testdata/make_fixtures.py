#!/usr/bin/env python3
"""Builds the byte fixtures of the simulation-input block and of Config.dat.

The layouts are written out here item by item, independently of the C++
readers and writers, for every file version from 20020105 to 20020161:

  property_<version>.bin   the simulation-input block
  config_<version>.bin     Config.dat: int32 version, then the
                           calculation-condition block

The values are chosen so that a block of a version the program writes
(20020161, 20020153, 20020127) reads back and stores to the same bytes:
fields that a reader fixes up hold the values the fix-up would give.

Run from anywhere: python3 make_fixtures.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
NO_VALUE = -9e32
FIRST, LAST = 20020105, 20020161


def i32(v):
    return struct.pack('<i', v)


def f64(*values):
    return b''.join(struct.pack('<d', v) for v in values)


def text(s):
    b = s.encode('cp932')
    assert len(b) < 255
    return bytes([len(b)]) + b


def points2(pts):
    return i32(len(pts)) + b''.join(f64(x, y) for x, y in pts)


# ---------------------------------------------------------------- records

def model_range(v):
    out = f64(*[float(k) for k in range(1, 10)])
    if v >= 20020106:
        out += f64(0.0)
    return out


def output_setting(v):
    out = i32(5000) + i32(20) + text('out/結果')
    items = [1, 0, 1, 0, 1, 1, 1]
    n = 4 if v < 20020104 else 5 if v < 20020106 else 6 if v < 20020123 else 7
    out += b''.join(i32(x) for x in items[:n])
    if v >= 20020104:
        out += i32(2) + f64(1.5)
    if v >= 20020108:
        # Readers of versions before 20020134 drop these three.
        out += i32(1) + i32(1) + i32(2) if v >= 20020134 else i32(0) * 3
    if v >= 20020110:
        out += i32(15) + i32(1) + i32(0) + i32(3) + i32(900) + text('注釈')
    if v >= 20020111:
        out += i32(7) + f64(30.0)
    if v >= 20020122:
        out += f64(0.1, 0.2, 0.3) + f64(0.25)
    if v >= 20020124:
        out += i32(1)
    if v >= 20020134:
        out += f64(2.5) + i32(1) + i32(2)
    if v >= 20020148:
        out += i32(0) + i32(1) + text('res') + f64(0.5)
    if v >= 20020158:
        out += text('save')
    if v >= 20020161:
        out += f64(0.0, 10.0, 30.0, 50.0, 70.0, 90.0)
    if v >= 20020110:
        for k in range(6):
            out += f64(0.1 * k, 0.2, 0.3)
    if v >= 20020112:
        out += f64(0.5, 0.6, 0.7)
    return out


def field_draw(v):
    out = i32(4)
    out += i32(1)  # unlit coloured surface (1 is also what old writers put here)
    out += i32(2)  # input combination
    out += i32(2) + i32(1)  # edited value kind, edited surface
    if v >= 20020110:
        out += b''.join(i32(x) for x in (1, 1, 3, 4, 1, 1, 0, 1,
                                         0x112233, 0x445566, 0x778899, 0xAABBCC, 2))
        out += f64(12.5)
    if v >= 20020113:
        out += i32(1)
    if v >= 20020125:
        out += f64(0.05)
    if v >= 20020128:
        out += i32(0) + i32(0) + f64(40.0) + i32(0x00FF00) + i32(0x0000FF)
    if v >= 20020133:
        out += i32(0x123456)
    if v >= 20020135:
        out += f64(2.0)
    if v >= 20020136:
        out += i32(0) + f64(0.4, 0.6, 1.5)
    if v >= 20020139:
        out += i32(0x101010)
    if v >= 20020142:
        out += i32(0) + f64(3.0, 1.0)
    if v >= 20020143:
        out += f64(5.0)
    if v >= 20020146:
        out += i32(1)
    if v >= 20020110:
        out += f64(2.5, 1.5) + i32(0x00FF60) + f64(0.1, 0.2, 0.3)
        out += f64(12.5, 2.0) + i32(0x000080) + f64(0.0, 0.0, 0.5)
    if v >= 20020134:
        for k in range(5):
            out += f64(0.1 * k, 0.2, 0.3, 1.0 - 0.5 * k)  # x, y, z, t
    if v >= 20020136:
        out += f64(100.0, 200.0, 300.0)
    return out


SECTION_PAIRS = [(0x0000FF, 2), (0x00FF00, 3), (0xFF0000, 1), (0x00FFFF, 4), (0x808080, 5)]


def section_view(v):
    count = 0 if v < 20020132 else 3 if v == 20020133 else 5
    out = i32(count) + i32(3) + i32(4) + f64(20.0, 30.0)
    if v >= 20020132:
        for color, width in SECTION_PAIRS[:count]:
            out += i32(color) + i32(width)
    if v >= 20020138:
        out += f64(3.0)
    return out


def point_record(v):
    out = f64(1, 2, 3) + f64(4, 5, 6) + f64(7, 8)
    out += f64(*[0.5 * k for k in range(10)])
    if v >= 20020110:
        out += i32(9) + f64(10.5, 11.5) + f64(12, 13, 14) + f64(15, 16, 17)
    if v >= 20020113:
        out += i32(18)
    return out


NX, NY = 4, 3
N = NX * NY


def calc_area():
    return f64(100.0, 200.0, 130.0, 220.0) + i32(NX) + i32(NY) + f64(10.0, 10.0) + i32(50)


def mesh_array(k):
    return [k + 1 + idx / 100.0 for idx in range(N)]


# Array numbers: 0 areaCode, 1 apparentFriction, 2 lateralPressureRatio,
# 3 motionFriction, 4 steadyShearResistance, 5 peakFriction,
# 6 porePressureRate, 7 peakCohesion, 8 internalFriction, 9 unitWeight,
# 10 manningRoughness.
def arr(k):
    return f64(*mesh_array(k))


def poly_area(v, kind, name, pts):
    out = b''
    if v >= 20020155:
        out += i32(kind)
    return out + text(name) + points2(pts)


def poly_list(v, current, areas):
    out = i32(len(areas))
    if v >= 20020157:
        out += i32(current)
    return out + b''.join(poly_area(v, *a) for a in areas)


def mesh_param(v):
    u = mesh_array(9)[0]
    f = mesh_array(8)[0]
    out = i32(NX) + i32(NY) + f64(u, 0.3, 0.2, f)
    if v >= 20020161:
        out += i32(1)
        for k in (1, 6, 2, 3, 4, 5, 7, 8, 0):
            out += arr(k)
        out += f64(10.0) + arr(9) + arr(10)
        return out
    if v >= 20020110:
        out += i32(1)
    for k in (1, 6, 2, 3, 4):
        out += arr(k)
    if v >= 20020110:
        out += arr(5) + arr(7)
    if v >= 20020111:
        out += arr(8)
    if v >= 20020112:
        out += arr(0)
    if v >= 20020130:
        out += f64(10.0) + arr(9)
    if v >= 20020155:
        out += arr(10)
    if v >= 20020157:
        out += poly_list(v, 0, [(0, 'A', [(0, 0), (1, 0), (1, 1)])])
        out += poly_list(v, 0, [(0, '', [])])
        out += poly_list(v, 0, [(0, '', [])])
    elif v >= 20020133:
        out += points2([]) + points2([])
        if v >= 20020155:
            out += points2([])
    return out


def mesh_values(v):
    if v < 20020105 or v == 20020106:
        return b''
    out = i32(NX) + i32(NY)
    for s in range(3):
        out += f64(*[100.0 * s + idx + 0.25 for idx in range(N)])
    return out


def time_step(v):
    out = f64(0.002, 11.0, 0.004, 0.6, 0.02) + i32(12)
    if v >= 20020115:
        out += i32(15)
    if v >= 20020118:
        out += i32(1)
    if v >= 20020128:
        out += i32(2) + i32(9)
    return out


def calc_condition(v):
    if v < 20020110:
        return b''
    out = i32(1) + i32(1) + i32(3) + f64(0.9, 40.0, 90.0) + i32(1)
    if v < 20020152:
        out += i32(3)  # packed: pore pressure (1) + earthquake case (2)
    else:
        out += f64(100.0) + i32(1) + i32(1)
        if v >= 20020153:
            out += i32(1) + i32(1)
    rufromtable = 1 if v >= 20020134 else 0
    components = 3 if v >= 20020123 else 2
    legacy = 0.15 if v < 20020126 else 0.0
    out += f64(0.2) + i32(2) + i32(rufromtable) + i32(1)
    out += f64(30.0, 2.0) + i32(8) + f64(legacy) + i32(components) + i32(5)
    out += f64(2.0, 900.0, 1.3, 1.4)
    if v >= 20020112:
        out += f64(0.2)
    if v >= 20020114:
        out += i32(1) + f64(0.8, 20.0) + i32(1) + f64(5.0) + i32(3)
    if v >= 20020115:
        out += f64(50.0) + i32(0)
    if v >= 20020116:
        out += i32(0)
    if v >= 20020117:
        out += f64(0.02)
    if v >= 20020119:
        out += f64(10.0)
    if v >= 20020124:
        out += f64(5.0)
    if v >= 20020126:
        out += f64(0.1, 0.2, 0.3, 0.4, 0.05)
        out += f64(0.11, 1.1, 0.12, 1.2, 0.13, 1.3)
    if v >= 20020128:
        out += i32(1)
    if v >= 20020135:
        out += i32(2)
    if v >= 20020150:
        out += f64(0.03, 0.04, 0.2)
    if v >= 20020151:
        out += i32(20) + i32(7200)
    return out


def quake_case(v, name, samples):
    out = text(name) + f64(100.0, -200.0)
    if v >= 20020126:
        out += f64(50.0, -60.0, 20.0, -10.0)
    out += i32(len(samples))
    for t, x, y, z in samples:
        out += f64(x, y, z, t) if v >= 20020126 else f64(t, x)
    return out


QUAKE_CASES = [
    ('Case1', [(0.0, 0.0, 0.0, 0.0), (1.0, 100.0, -50.0, 20.0), (2.0, -200.0, 0.0, 0.0)]),
    ('地震2', [(0.0, 1.0, 2.0, 3.0)]),
    ('', []),
]


def quake_waves(v):
    out = i32(3) + i32(1)
    if v >= 20020124:
        out += f64(5.0)
    return out + b''.join(quake_case(v, n, s) for n, s in QUAKE_CASES)


def ellipse(v, k):
    out = f64(30.0 + k, 40.0, 20.0)
    if v >= 20020120:
        out += f64(40.0, 20.0, 30.0, 20.0)
    if v >= 20020138:
        out += i32(0)
    out += f64(0.0, 0.0, 0.0, 100.0) + f64(-50.0, 50.0, 100.0, 0.0)
    if v >= 20020120:
        out += f64(1.0, 2.0)  # pivot
        cross = (lambda a, b: (a, b)) if v >= 20020138 else (lambda a, b: (NO_VALUE, NO_VALUE))
        out += f64(0.0, 50.0, 10.0, 100.0, 50.0, 80.0, 50.0, 100.0, 1.0, 2.0, 3.0, 4.0)
        out += f64(0.0, 50.0, *cross(20.0, 100.0), *cross(50.0, 80.0), *cross(50.0, 100.0),
                   5.0, 6.0, 7.0, 8.0)
    return out


def cut_and_fill():
    out = i32(1) + i32(1) + i32(NX) + i32(NY)
    out += b''.join(i32(idx % 3) for idx in range(N))
    out += f64(*[idx - 5.5 for idx in range(N)])
    return out


def view_point(k):
    return i32(k) + f64(1.0 * k, 2.0, 3.0, 10.0, 20.0, 30.0, 1.5) + text('視点%d' % k)


def ru_history(v):
    out = i32(0 if v >= 20020149 else 1) + f64(10.0) + i32(0) + f64(41640.0)
    if v >= 20020149:
        out += f64(2.0, 0.2)
    return out + points2([(0.0, 0.1), (600.0, 0.5), (1200.0, 0.3)])


def property_block(v):
    out = model_range(v) + output_setting(v) + field_draw(v) + section_view(v)
    out += point_record(v) + calc_area() + i32(1) + mesh_param(v) + mesh_values(v)
    if v < 20020110:
        return out
    out += time_step(v) + calc_condition(v)
    if v < 20020118:
        return out
    out += quake_waves(v)
    if v < 20020119:
        return out
    out += ellipse(v, 0)
    if v >= 20020127:
        out += ellipse(v, 1)
    if v < 20020121:
        return out
    out += cut_and_fill()
    if v < 20020122:
        return out
    out += f64(1.0, 2.0, 3.0, 4.0)
    if v < 20020129:
        return out
    out += b''.join(view_point(k) for k in range(5))
    if 20020133 <= v <= 20020156:
        out += points2([(100.0, 200.0), (120.0, 200.0), (120.0, 220.0), (100.0, 220.0)])
    if v < 20020134:
        return out
    out += ru_history(v)
    if v < 20020147:
        return out
    out += points2([(95.0, 195.0), (115.0, 195.0), (115.0, 225.0), (95.0, 225.0)])
    if v < 20020151:
        return out
    out += f64(20.0) + i32(0) + f64(41640.5) + points2([(0.0, 1.5), (600.0, 2.5)])
    if v < 20020154:
        return out
    out += poly_list(v, 0, [(0, '', [])])
    if v < 20020157:
        return out
    out += poly_list(v, 1, [(0, '領域A', [(100.0, 200.0), (110.0, 200.0), (110.0, 210.0)]),
                           (2, 'B', [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)])])
    return out


def main():
    for v in range(FIRST, LAST + 1):
        with open(os.path.join(HERE, 'property_%d.bin' % v), 'wb') as f:
            f.write(property_block(v))
        with open(os.path.join(HERE, 'config_%d.bin' % v), 'wb') as f:
            f.write(i32(v) + calc_condition(v))
    for v in (20020110, 20020127, 20020151, 20020152, 20020161):
        print(v, len(calc_condition(v)))


if __name__ == '__main__':
    main()
