#!/usr/bin/env python3
"""Builds the byte fixtures of the model tests from the stored layouts.

Every block is assembled here with struct, independently of the C++ code:
little-endian, int32 counts, float64 coordinates, float32 colours, archive
strings with a one-byte length and code page 932 bytes. Run it from any
folder; it writes the .bin files beside itself.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def i32(*v):
    return struct.pack('<%di' % len(v), *v)


def f32(*v):
    return struct.pack('<%df' % len(v), *v)


def f64(*v):
    return struct.pack('<%dd' % len(v), *v)


def string(text):
    raw = text.encode('cp932')
    assert len(raw) < 255
    return bytes([len(raw)]) + raw


def draw_obj(origin=(0.0, 0.0, 0.0), color=(0.0, 0.0, 1.0, 1.0), width=1.0):
    return f64(*origin) + f32(*color) + f32(width)


def control_points(points, reserved=0.0):
    out = draw_obj(color=(1.0, 0.0, 0.0, 1.0)) + f64(reserved) + i32(len(points))
    for p in points:
        out += f64(*p)
    return out


MESH_LINE = (0.5, 0.75, 0.4, 0.5)


def mesh(nx, ny, xmin, ymin, dx, dy, value, line_color=MESH_LINE):
    """value(i, j): node i from the west, j from the north."""
    vals = [value(i, j) for i in range(nx) for j in range(ny)]
    zmin = min(vals) if vals else 0.0
    zmax = max(vals) if vals else 0.0
    out = draw_obj(color=(0.0, 0.7, 0.0, 1.0))
    out += draw_obj(color=line_color, width=0.75)
    out += i32(nx, ny) + f64(xmin, ymin, dx, dy, zmin, zmax)
    out += f64(*vals)
    return out


def line_obj(vertices):
    out = draw_obj() + i32(len(vertices))
    for v in vertices:
        out += f64(*v)
    return out


def contour_list(lines):
    out = draw_obj() + i32(len(lines))
    for ln in lines:
        out += line_obj(ln)
    return out


def texture(image, second, corners):
    out = string(image) + string(second)
    for s, t in corners:
        out += f64(s, t)
    return out


NINE_STOPS = [  # red, green, blue, value (all exact in float32)
    (0.0, 0.0, 1.0, 0.0), (0.0, 0.25, 1.0, 0.125), (0.0, 0.5, 0.75, 0.25),
    (0.0, 0.75, 0.5, 0.375), (0.25, 1.0, 0.25, 0.5), (0.5, 1.0, 0.0, 0.625),
    (0.75, 0.75, 0.0, 0.75), (1.0, 0.5, 0.0, 0.875), (1.0, 0.0, 0.0, 1.0)]
FIVE_STOPS = [  # red, green, blue, value
    (0.0, 0.0, 1.0, 0.0), (0.0, 1.0, 1.0, 0.25), (0.0, 1.0, 0.0, 0.5),
    (1.0, 1.0, 0.0, 0.75), (1.0, 0.0, 0.0, 1.0)]
TEXTURE_CORNERS = [(0.0, 0.0), (2.0, 0.0), (2.0, 1.0), (0.0, 1.0)]
FIELD_POINTS = [(100.0, 200.0, 5.0), (120.0, 205.0, 7.0), (110.0, 202.5, -1.0)]


def field(version):
    out = draw_obj(origin=(1.5, -2.25, 3.0), color=(1.0, 1.0, 1.0, 1.0))
    out += control_points(FIELD_POINTS, reserved=7.5)
    out += mesh(3, 2, 100.0, 200.0, 10.0, 5.0, lambda i, j: 10.0 * i + j)
    out += contour_list([])
    out += f64(1.0, 2.0, 0.5, 45.0, 10.0, -30.0)
    # control-point display, mesh-line mode, surface mode, projection, lighting
    out += i32(1, 3, 1, 2, 1)
    if version >= 20020113:
        out += i32(1)  # contour display
    if version >= 20020135:
        for r, g, b, v in NINE_STOPS:
            out += f64(r, g, b, v)
        if version >= 20020151:
            out += texture('航空写真.jpg', 'second.bmp', TEXTURE_CORNERS)
    elif version >= 20020128:
        for r, g, b, v in FIVE_STOPS:
            out += f64(r, g, b)
            if version >= 20020131:
                out += f64(v)
    return out


FIELD_VERSIONS = [20020105, 20020112, 20020113, 20020127, 20020128, 20020130,
                  20020131, 20020134, 20020135, 20020150, 20020151, 20020153,
                  20020161]


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


def main():
    write('draw_obj.bin', draw_obj((1.0, 2.0, 3.0), (0.25, 0.5, 0.75, 0.125), 12.5))
    write('point2d_array.bin', i32(3) + f64(0.0, 0.0, 10.0, 0.5, -3.25, 7.0))
    write('point4d_array.bin', i32(2) + f64(1.0, 2.0, 3.0, 0.0, 11.0, 12.0, 13.0, 10.0))
    write('control_points.bin', control_points([(0.0, 0.0, 5.0), (10.0, 20.0, 7.0)], 2.5))
    write('mesh_2x2.bin', mesh(2, 2, 0.0, 0.0, 1.0, 1.0, lambda i, j: 1.0 + 2 * i + j))
    write('mesh_red_lines.bin', mesh(2, 2, 0.0, 0.0, 1.0, 1.0, lambda i, j: 0.0,
                                     line_color=(1.0, 0.0, 0.0, 1.0)))
    write('line_obj.bin', line_obj([(1.0, 2.0, 3.0), (4.0, 0.0, 5.0)]))
    write('contour_two_lines.bin', contour_list([[(0.0, 0.0, 10.0), (1.0, 1.0, 10.0)],
                                                 [(2.0, 2.0, 20.0)]]))
    write('underground.bin', draw_obj(color=(0.6, 0.6, 0.0, 1.0)) +
          f64(1.0, 2.0, -3.0, 4.0, 5.0) + f64(10.0, 20.0, 30.0, 40.0))
    write('texture.bin', texture('航空写真.jpg', 'second.bmp', TEXTURE_CORNERS))
    for v in FIELD_VERSIONS:
        write('field_%d.bin' % v, field(v))


if __name__ == '__main__':
    main()
