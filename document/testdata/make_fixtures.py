#!/usr/bin/env python3
"""Builds whole main data files, byte by byte, from the stored layouts.

    int32 version
    simulation-input block        (built by conditions/testdata/make_fixtures.py)
    surfaces 0, 1, 2              (built by model/testdata/make_fixtures.py)
    tsunami block                 version >= 20020136 (built here)
    grid window, four int32       version >= 20020156

The tsunami block: int32 mesh count; per mesh float64 null value, int32
slope class, the 60-byte calculation area; the run-settings rows under their
version gates; from 20020137 the fault list (int32 count, 80 bytes a fault).

Values are chosen so that files of the versions the program writes
(20020161, 20020153, 20020127) read back and store to the same bytes:
reserved members are 0, the display content matches the analysis mode of
the simulation-input block (2 from 20020135, so 0).

Writes data_<version>.svt beside itself. Run from anywhere.
"""
import importlib.util
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def load(name, path):
    module_spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(module_spec)
    module_spec.loader.exec_module(module)
    return module


conditions = load('conditions_fixtures', os.path.join(ROOT, 'conditions', 'testdata', 'make_fixtures.py'))
model = load('model_fixtures', os.path.join(ROOT, 'model', 'testdata', 'make_fixtures.py'))

VERSIONS = [20020106, 20020127, 20020136, 20020153, 20020156, 20020161]


def i32(*v):
    return struct.pack('<%di' % len(v), *v)


def f64(*v):
    return struct.pack('<%dd' % len(v), *v)


def text(s):
    raw = s.encode('cp932')
    assert len(raw) < 255
    return bytes([len(raw)]) + raw


def calc_area(xmin, ymin, xmax, ymax, nx, ny, dx, dy, flag):
    return f64(xmin, ymin, xmax, ymax) + i32(nx, ny) + f64(dx, dy) + i32(flag)


def tsunami_settings(v):
    out = f64(3600.0, 0.5) + i32(0, 7200, 100)
    out += f64(0.0, 0.0, 0.0, 0.0, 0.0)      # reserved 35, 36, 37, 29, 25
    out += f64(1.03)                          # reserved factor
    out += f64(0.0, 0.0, 0.0)                 # reserved 41, 42, 43
    if v >= 20020137:
        out += f64(*([0.0] * 8))              # reserved 44 45 27 28 21 24 22 23
        out += f64(0.5, 0.25)                 # reserved values A, B
        out += f64(0.0, 0.0, 0.0, 0.0)        # reserved 30 .. 33
    out += text('rec') + text('Z1') + text('結果/津波') + f64(0.03)
    out += text('ZLS1') + text('slide') + text('ChkDepth1.dat')
    out += i32(51, 51, 6, 0)                  # recorded nx, ny, count, display
    if v >= 20020138:
        out += i32(1) + f64(0.0) + i32(0)
    if v >= 20020140:
        out += i32(1, 0, 0, 1, 0, 1, 1)
    if v >= 20020141:
        out += f64(0.0)
    if v >= 20020144:
        out += i32(1)
    if v >= 20020145:
        out += i32(4, 0) + f64(0.0, 0.0)
    if v >= 20020159:
        out += text('選択') + text('case.mvx21')
    if v >= 20020160:
        out += f64(100.0, 200.0)
    return out


FAULTS = [
    (0.0, 10.0, 2.5, 45.0, -30.0, 90.0, 1000.0, 500.0, 100.0, 200.0),
    (5.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, -9e32, -9e32),
]


def tsunami(v):
    out = i32(1) + f64(-999.0) + i32(2) + calc_area(0.0, 0.0, 100.0, 50.0, 11, 6, 10.0, 10.0, 0)
    out += tsunami_settings(v)
    if v >= 20020137:
        out += i32(len(FAULTS)) + b''.join(f64(*f) for f in FAULTS)
    return out


def data_file(v):
    out = i32(v) + conditions.property_block(v)
    out += model.field(v) * 3
    if v >= 20020136:
        out += tsunami(v)
    if v >= 20020156:
        out += i32(3, 4, 51, 51)
    return out


# ------------------------------------------------------------ exchange file
#
#   int32 1, calculation area (60 bytes), int32 has-texture,
#   three surfaces of nx*ny float64 (row 0 north), mesh-parameter block,
#   time step and calculation conditions at 20020161, 43 output values
#   (376 bytes), water plane, waveform, pore pressure, rainfall, regions.

EX_NX, EX_NY = 3, 2


def exchange_output_values():
    out = i32(5000, 20, 1, 0, 1, 0, 0, 1, 1, 2) + f64(1.5)
    out += i32(1, 1, 2, 15, 1, 1, 3, 900, 7) + f64(30.0)
    out += f64(0.4, 0.4, 1.0)               # static mass colour
    out += f64(0.25) + i32(1) + f64(0.5) + i32(1, 2, 1, 0) + f64(0.25)
    out += f64(0.0, 10.0, 30.0, 50.0, 70.0, 90.0)
    for k in range(6):
        out += f64(0.125 * k, 0.5, 0.75)
    out += f64(0.0, 0.8, 1.0)               # enlargement area colour
    assert len(out) == 376
    return out


def exchange_file(has_texture=0):
    n = EX_NX * EX_NY
    out = i32(1) + calc_area(100.0, 200.0, 120.0, 210.0, EX_NX, EX_NY, 10.0, 10.0, 0)
    out += i32(has_texture)
    out += f64(*[50.0 + k for k in range(n)])           # ground
    out += f64(*[40.0 + k for k in range(n)])           # sliding surface
    out += f64(*[-9e32] * n)                            # thickness: no values
    out += i32(1, EX_NX, EX_NY) + f64(0.2, 0.1) + i32(1) + f64(9.8)
    for a in range(9):
        out += f64(*[a + k / 8.0 for k in range(n)])
    out += conditions.time_step(20020161) + conditions.calc_condition(20020161)
    out += exchange_output_values() + f64(12.5)
    out += f64(1.5) + f64(300.0, -250.0, 200.0, -150.0, 100.0, -50.0)
    out += i32(2) + f64(10.0, 20.0, 30.0, 0.0, 11.0, 21.0, 31.0, 0.01)
    out += f64(0.0, 1.0, 0.1) + i32(2) + f64(0.0, 0.5, 60.0, 0.75)
    out += f64(3.0) + i32(1) + f64(600.0, 2.5)
    out += i32(2, 1)
    out += i32(3) + f64(100.0, 200.0, 110.0, 200.0, 110.0, 205.0)
    out += i32(0)
    return out


def main():
    for v in VERSIONS:
        with open(os.path.join(HERE, 'data_%d.svt' % v), 'wb') as f:
            f.write(data_file(v))
    with open(os.path.join(HERE, 'exchange_3x2.mvr'), 'wb') as f:
        f.write(exchange_file())


if __name__ == '__main__':
    main()
