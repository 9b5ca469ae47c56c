#!/usr/bin/env python3
"""Writes the bundled tidemill sample cases.

    python3 samples/tsunami/make_samples.py [target-folder]

fault-basin   a thrust fault under a synthetic basin whose floor rises
              eastwards to a beach; two nested metre layers (750 m and
              250 m cells); text result grids ("dat").
gauss-hump    a Gaussian hump of water in a smaller sloping basin; one
              layer whose bathymetry is a netCDF grid, so the result grids
              are netCDF files ("nc").

Each case is a folder with Cntrl/cntrl.fil and everything it names. The
grids are free-form text rows (top row first) or, for the netCDF case, a
file made with ncgen from a CDL text.
"""
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def value_line(label, value):
    return label.ljust(45) + str(value)


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))


def grid_rows(nx, ny, depth):
    """Rows from the top (j = ny) down; depth(i, j) with 1-based cells."""
    rows = []
    for j in range(ny, 0, -1):
        rows.append(" ".join("%.2f" % depth(i, j) for i in range(1, nx + 1)))
    return rows


def cntrl():
    return ["# tidemill input-file list", "# Input file name #",
            value_line("Control file name", "Cntrl/case.cnt"),
            value_line("Fault parameter file name", "Cntrl/faults.int"),
            value_line("Option file name", "Cntrl/options.opt"),
            value_line("Input file folder", "Input/")]


def options(extension):
    v = value_line
    return [
        "# OPTION #", "--- OpenMP ---", v("Number of OpenMP threads", "2"),
        "--- CONSTANT PARAMETERS ---", v("Acceleration of gravity", "9.8"),
        v("Earth radius", "6370000.0"),
        "--- BOUNDARY ---", v("Bot/Top/Lef/Rig (rf:0,open:1,sin:2,file:3)", "1111".ljust(30) + "1"),
        "--- TEST CALCULATION ---", v("Constant depth (for benchmark)", "0.0"),
        v("Amplitude of sine-wave (meter)", "0.0"), v("Period of sine-wave    (sec)", "0.0"),
        v("Duration of sine-wave  (sec)", "0.0"),
        "--- TRUNCATION ERROR FOR THE SIMULATION ---", v("Truncation error", "0.01"),
        v("Truncation error of water area in Linear-eq", "0.01"),
        v("Limit depth of dispersion", "0.01"), v("Limit depth for linear-equation", "0.0"),
        v("Limit of inundaiton height", "0.0"),
        "--- TRUNCATION ERROR FOR THE FAULT MODEL ---", v("Limit of the fault depth", "1.0"),
        v("Truncation error of the fault deformation", "0.001"),
        v("Truncation error of log(X)", "0.0001"),
        "--- OUTPUT FORMAT ---", v("Output  file format (real parameter)", "'(10000F12.3)'"),
        v("Output file format (integer parameter)", "'(10000I5)'"),
        v("Extention of output files (nc/grd/dat)", extension),
        "--- WAVE BREAKING ---", v("Start value for additional diffusion term", "0.3"),
        v("Start value for wave breaking", "0.6"), v("End value for wave breaking", "0.15"),
        v("Coefficient of additional diffusion term ALF", "3.0"),
        v("Viscosity coefficient of wave breaking BETA", "0.1"), "",
        "# Landslide Simulation #", v("Landslide simulation (ON:1, OFF:0)", "0"),
        "# Debris Simulation #", v("Debris simulation (ON:1, OFF:0)", "0"),
        "# Cartesian coordinate system #", "--- UNIVERSAL TRANSVERSE MERCATOR ---",
        v("Index (User-definition:0, UTM-ZONE: 1--60)", "54"), "--- USER-DEFINITION ---",
        v("Central_Meridian (real**8)", "141.0"), v("Latitude of Origin (real**8)", "38.0"),
        v("Ellipsoid parameter (0:GRS80 1:Bessel)", "0"),
    ]


def layer_block(L, b):
    v = value_line
    o = ["******* LAYER %02d *******" % L]
    if L >= 2:
        o += ["--- GENERAL PARAMETERS ---", v("Simulation start time of this layer (sec)", "0.0"),
              v("Nesting method  (1-way => 0 or 2-way => 1)", b.get("nest", "1"))]
    o += ["--- EQUATION ---", v("Dispersive term (Yes:1, No:0)", "0"),
          v("Nonlinear term  (Yes:1, No:0)", "1"), v("Manning coefficient", "0.025"),
          v("Map of the Manning coefficient", "*"), v("Data file format", "*"),
          v("Coefficient of eddy viscosity", "0.0"),
          v("Advective term (1st:0, cent:1, 2nd:2, 3rd:3)", "0"),
          "--- GRID ---", v("Start Grid in x-direction", "1"), v("Start Grid in y-direction", "1"),
          v("Total Grid size in x-direction", b["nx"]), v("Total Grid size in y-direction", b["ny"]),
          v("Coordinate  (0:Meter, 1:Lat and long)", "0"), v("Spatial Grid Size", b["ds"])]
    if L == 1:
        o.append(v("Temporal Grid Size  (sec)", b["dt"]))
    else:
        o += [v("Partition number of the temporal grid", b["npart_t"]),
              v("Joint point (0:Grid number, 1:Lat and long)", "0"),
              v("Lower left corner (x-grid on up-layer)", b["llx"]),
              v("Lower left corner (y-grid on up-layer)", b["lly"])]
    o += ["--- INPUT DATA ---", v("Lower left corner (Lon)", "141.5"),
          v("Lower left corner (Lat)", "38.0"), v("Tide level (m)", "0.0"),
          v("File Name of Bathymetry Data", b["bathy"]), v("Data file format", "*"),
          v("Land data is (+) and Sea is (-) (Yes:1)", "0"),
          v("Ground change by fault deformation", "0")]
    for r in ("Restart - Water level file", "Restart - Ground change file",
              "Restart - X-flux file", "Restart - Y-flux file", "Restart - Still-water level",
              "Restart - Data file format"):
        o.append(v(r, "*"))
    o += ["--- OUTPUT ---", v("Output file folder", b["folder"]),
          v("Output value (Elv/Dph/Flx/Vel/Hpr/Max)", b["select"]),
          v("Snapshots (Time step;interval,start,end)", b["snap"]),
          v("Tide gauges (Time step;interval,start,end)", b["gauge_steps"])]
    if L == 1:
        o.append(v("Contour level for wave propagation (sec.)", "30.0"))
    o += [v("Tide gauge (0:Grid number, 1:Lat and long)", "0"), "     X          Y"]
    if b["gauges"]:
        o += ["START"] + ["%10d%10d" % g for g in b["gauges"]] + ["END"]
    else:
        o.append("NONE")
    o += ["--- SEAWALL ---", "  X-Grid  Y-Grid  Dir  Height", "NONE",
          "--- RIVER FLOW ---", "  X-Grid  Y-Grid  Angle  Rate", "NONE"]
    return o


def control(calc_time, blocks):
    o = ["# Numerical condition #", value_line("Number of joint regions", str(len(blocks))),
         value_line("Calculation time (sec)", calc_time)]
    for L, b in enumerate(blocks, start=1):
        o += layer_block(L, b)
    return o


def int_value(label, value):
    return label.ljust(30) + " " + str(value)


# ---- fault-basin -----------------------------------------------------------

def basin_depth(x, y):
    """Depth (m, positive in water) of the sloping basin at x, y metres:
    1000 m offshore, rising eastwards to a beach whose line bends with y."""
    coast = 55000.0 + 2000.0 * math.sin(2.0 * math.pi * y / 37500.0)
    if x < 5000.0:
        return 1000.0
    return 1000.0 * (coast - x) / (coast - 5000.0) if x < coast else -20.0 * (x - coast) / 4000.0


def fault_basin(root):
    folder = os.path.join(root, "fault-basin")
    nx1, ny1, ds1 = 80, 50, 750.0
    llx, lly, npart = 61, 18, 3
    nx2, ny2, ds2 = 15 * npart, 15 * npart, ds1 / npart
    write(os.path.join(folder, "Cntrl", "cntrl.fil"), cntrl())
    write(os.path.join(folder, "Cntrl", "options.opt"), options("dat"))
    blocks = [
        dict(nx=nx1, ny=ny1, ds="750.0", dt="2.0", bathy="Geometry1.dat", folder="Output/",
             select="Elv/Vel/Max", snap="50,0,0", gauge_steps="2,0,0",
             gauges=[(20, 25), (45, 25), (60, 25), (70, 25)]),
        dict(nx=nx2, ny=ny2, ds="250.0", npart_t="1", llx=str(llx), lly=str(lly),
             bathy="Geometry2.dat", folder="Output/", select="Elv/Max", snap="50,0,0",
             gauge_steps="2,0,0", gauges=[(15, 23), (30, 23), (40, 23)]),
    ]
    write(os.path.join(folder, "Cntrl", "case.cnt"), control("1200.0", blocks))
    write(os.path.join(folder, "Input", "Geometry1.dat"),
          grid_rows(nx1, ny1, lambda i, j: basin_depth((i - 0.5) * ds1, (j - 0.5) * ds1)))
    x0, y0 = (llx - 1) * ds1, (lly - 1) * ds1
    write(os.path.join(folder, "Input", "Geometry2.dat"),
          grid_rows(nx2, ny2, lambda i, j: basin_depth(x0 + (i - 0.5) * ds2, y0 + (j - 0.5) * ds2)))
    # A thrust fault striking north under the deep basin: 20 km long, 15 km
    # wide, dipping 20 degrees towards the coast, 4 m of slip, breaking at
    # time zero; a second, smaller one breaks 60 s later further north.
    faults = ["# Initial Water Elevation #", int_value("Index for Initial condition  :", 1),
              "(0:Nonuse)", "(1;Fault parameter)", "(2;Read data)", "(3;Gaussian distribution)",
              "# Fault parameter #", int_value("Number of faults             :", 2),
              int_value("Horizontal effect(No:0,Yes:1):", 1)]
    for n, (gx, gy, t, slip, length) in enumerate([(22, 12, 0.0, 4.0, 20000.0),
                                                   (22, 40, 60.0, 2.0, 6000.0)], start=1):
        faults += ["--- Fault %02d ---" % n,
                   int_value("Cartesian => 0,Spherical => 1", 0),
                   int_value("Fault origin (lon or x-grid)", gx),
                   int_value("Fault origin (lat or y-grid)", gy),
                   int_value("Rupture time (sec)", t), int_value("Depth (m)", 2000.0),
                   int_value("Slip (m)", slip), int_value("Dip", 20.0), int_value("Strike", 0.0),
                   int_value("Slip angle", 90.0), int_value("Fault length", length),
                   int_value("Fault width", 15000.0), int_value("Cal. area (m)", 120000.0)]
    write(os.path.join(folder, "Cntrl", "faults.int"), faults)
    write(os.path.join(folder, "Output", ".keep"), [])


# ---- gauss-hump ------------------------------------------------------------

def gauss_hump(root):
    folder = os.path.join(root, "gauss-hump")
    nx, ny, ds = 100, 80, 200.0
    write(os.path.join(folder, "Cntrl", "cntrl.fil"), cntrl())
    write(os.path.join(folder, "Cntrl", "options.opt"), options("nc"))
    blocks = [dict(nx=nx, ny=ny, ds="200.0", dt="2.0", bathy="Geometry.nc", folder="Output/",
                   select="Elv/Max", snap="30,0,0", gauge_steps="1,0,0",
                   gauges=[(30, 40), (55, 40), (80, 40), (90, 40)])]
    write(os.path.join(folder, "Cntrl", "case.cnt"), control("600.0", blocks))

    def depth(i, j):
        x = (i - 0.5) * ds
        return 100.0 if x < 6000.0 else 100.0 - 100.0 * (x - 6000.0) / 12000.0

    values = []
    for j in range(1, ny + 1):           # netCDF rows run from the south
        values.append(", ".join("%.2f" % depth(i, j) for i in range(1, nx + 1)))
    cdl = ["netcdf Geometry {", "dimensions:", "  x = %d ;" % nx, "  y = %d ;" % ny,
           "variables:", "  double x(x) ;", "  double y(y) ;", "  float z(y, x) ;",
           "    z:long_name = \"still-water depth\" ;", "    z:units = \"m\" ;", "data:",
           " x = " + ", ".join("%.1f" % ((i - 0.5) * ds) for i in range(1, nx + 1)) + " ;",
           " y = " + ", ".join("%.1f" % ((j - 0.5) * ds) for j in range(1, ny + 1)) + " ;",
           " z = " + ",\n  ".join(values) + " ;", "}"]
    input_folder = os.path.join(folder, "Input")
    os.makedirs(input_folder, exist_ok=True)
    cdl_path = os.path.join(input_folder, "Geometry.cdl")
    with open(cdl_path, "w") as f:
        f.write("\n".join(cdl) + "\n")
    subprocess.run(["ncgen", "-b", "-k", "classic", "-o",
                    os.path.join(input_folder, "Geometry.nc"), cdl_path], check=True)
    os.remove(cdl_path)
    # Hump of 2 m centred on cell (30, 40), falling to e^-18 at 15 cells.
    write(os.path.join(folder, "Cntrl", "faults.int"), [
        "# Initial Water Elevation #", int_value("Index for Initial condition  :", 3),
        "(0:Nonuse)", "(1;Fault parameter)", "(2;Read data)", "(3;Gaussian distribution)",
        "# Gauss Distribution #", int_value("Origin on numerical grid-x   :", 30),
        int_value("Origin on numerical grid-y   :", 40),
        int_value("Circle size (Grid number)    :", 15),
        int_value("Maximum value                :", 2.0)])
    write(os.path.join(folder, "Output", ".keep"), [])


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else HERE
    fault_basin(target)
    gauss_hump(target)
