#!/usr/bin/env python3
"""Independent reader of a landslide result folder.

Reads OutputList.dat, Thick.dat and, for every listed step, the G and M
grids (12-character fields, the north row first) and the UV file (four
little-endian float64 blocks U, V, largest speed, largest height, the south
row first). Prints one line per file with the values of one mesh:

  LIST <names...>
  THICK nx=<nx> ny=<ny> value=<v> rows_ok=<0|1>
  STEP <name> nx=<nx> ny=<ny> rows_ok=<0|1> g=<v> m=<v> u=<v> v=<v> speed=<v> height=<v> uv_bytes=<n>

usage: read_results.py <folder> <column> <row counted from the south>
"""
import os
import struct
import sys


def lines_of(path):
    with open(path, "rb") as f:
        data = f.read()
    if data and not data.endswith(b"\r\n"):
        raise SystemExit("%s: last line without CR LF" % path)
    return data.split(b"\r\n")[:-1]


def fields(line, count):
    return [float(line[12 * c:12 * c + 12]) for c in range(count)]


def grid(path, header):
    rows = lines_of(path)
    if header:
        head = [float(x) for x in rows[:6]]
        rows = rows[6:]
        xmin, xmax, dx, ymin, ymax, dy = head
        nx = int((xmax - xmin) / dx) + 1
        ny = int((ymax - ymin) / dy) + 1
    else:
        nx = ny = None
    return nx, ny, rows


def main():
    folder, col, south_row = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    names = [n.decode() for n in lines_of(os.path.join(folder, "OutputList.dat"))]
    print("LIST " + " ".join(names))

    nx, ny, rows = grid(os.path.join(folder, "Thick.dat"), True)
    ok = len(rows) == ny and all(len(r) == 12 * nx for r in rows)
    value = fields(rows[ny - 1 - south_row], nx)[col]
    print("THICK nx=%d ny=%d value=%r rows_ok=%d" % (nx, ny, value, ok))

    for name in names:
        number = name[1:8]
        nx, ny, g_rows = grid(os.path.join(folder, "G%s.dat" % number), True)
        _, _, m_rows = grid(os.path.join(folder, "M%s.dat" % number), False)
        ok = (len(g_rows) == ny and len(m_rows) == ny
              and all(len(r) == 12 * nx for r in g_rows + m_rows))
        north = ny - 1 - south_row
        g = fields(g_rows[north], nx)[col]
        m = fields(m_rows[north], nx)[col]
        with open(os.path.join(folder, "UV%s.dat" % number), "rb") as f:
            uv = f.read()
        count = nx * ny
        values = struct.unpack("<%dd" % (4 * count), uv) if len(uv) == 32 * count else None
        at = south_row * nx + col
        u, v, speed, height = ((values[at], values[count + at], values[2 * count + at], values[3 * count + at])
                               if values else (float("nan"),) * 4)
        print("STEP %s nx=%d ny=%d rows_ok=%d g=%r m=%r u=%r v=%r speed=%r height=%r uv_bytes=%d"
              % (name, nx, ny, ok, g, m, u, v, speed, height, len(uv)))


if __name__ == "__main__":
    main()
