#!/usr/bin/env python3
"""Compares the result files of two tidemill runs of the same case.

    compare_results.py <Output folder A> <Output folder B> [--ulps N]

Text files are compared number by number. Two numbers agree when they
differ by at most one unit of the last decimal printed plus N units in the
last place of a 4-byte real of that size (default 4): what a change in the
last bits of the computed reals can show after rounding to the printed
decimals. Other tokens and binary files must be equal byte for byte.
Prints one line per file that differs and exits 1 if any pair disagrees
beyond that.
"""
import math
import os
import re
import sys

NUMBER = re.compile(rb"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eEdD][-+]?\d+)?")


def tokens(data):
    return data.split()


def printed_unit(tok):
    text = tok.decode("ascii", "replace")
    mant = re.split("[eEdD]", text)[0]
    exp = int(re.split("[eEdD]", text)[1]) if re.search("[eEdD]", text) else 0
    decimals = len(mant.split(".")[1]) if "." in mant else 0
    return 10.0 ** (exp - decimals)


def float_ulp(x):
    x = abs(x)
    if x < 1.1754944e-38:
        return 1.4e-45
    return 2.0 ** (math.floor(math.log2(x)) - 23)


def compare_text(a, b, ulps):
    ta, tb = tokens(a), tokens(b)
    if len(ta) != len(tb):
        return False, "token counts %d and %d" % (len(ta), len(tb))
    numbers = differ = 0
    worst_units = 0.0
    worst_abs = 0.0
    for x, y in zip(ta, tb):
        if x == y:
            if NUMBER.fullmatch(x):
                numbers += 1
            continue
        if not (NUMBER.fullmatch(x) and NUMBER.fullmatch(y)):
            return False, "text %r against %r" % (x, y)
        numbers += 1
        differ += 1
        fx = float(x.replace(b"D", b"E").replace(b"d", b"e"))
        fy = float(y.replace(b"D", b"E").replace(b"d", b"e"))
        unit = max(printed_unit(x), printed_unit(y))
        allowed = unit + ulps * float_ulp(max(abs(fx), abs(fy)))
        diff = abs(fx - fy)
        worst_abs = max(worst_abs, diff)
        worst_units = max(worst_units, diff / unit)
        if diff > allowed * (1 + 1e-9):
            return False, "%s against %s (difference %g, allowed %g)" % (
                x.decode(), y.decode(), diff, allowed)
    return True, "%d of %d numbers differ, at most %g (%.2f printed units)" % (
        differ, numbers, worst_abs, worst_units)


def is_text(data):
    return b"\0" not in data[:4096]


def main():
    args = sys.argv[1:]
    ulps = 4
    if "--ulps" in args:
        k = args.index("--ulps")
        ulps = int(args[k + 1])
        del args[k:k + 2]
    if len(args) != 2:
        print(__doc__)
        return 2
    a_dir, b_dir = args
    names = sorted(set(os.listdir(a_dir)) | set(os.listdir(b_dir)))
    bad = 0
    same = 0
    for name in names:
        pa, pb = os.path.join(a_dir, name), os.path.join(b_dir, name)
        if not (os.path.isfile(pa) and os.path.isfile(pb)):
            print("%s: only in one folder" % name)
            bad += 1
            continue
        with open(pa, "rb") as f:
            a = f.read()
        with open(pb, "rb") as f:
            b = f.read()
        if a == b:
            same += 1
            continue
        if is_text(a) and is_text(b):
            ok, note = compare_text(a, b, ulps)
        else:
            ok, note = False, "binary files differ"
        print("%s %s: %s" % ("ok  " if ok else "FAIL", name, note))
        bad += 0 if ok else 1
    print("%d files identical, %d differ beyond rounding" % (same, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
