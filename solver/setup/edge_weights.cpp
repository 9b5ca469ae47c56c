/*
 * Finds, for each edge cell of a metre child nested in a longitude-latitude parent, the parent
 * cell that holds it and four area weights. NEST_SPH_WEIGHTS walks the child's bottom, top, left
 * and right edges in plane metres. It projects each point to degrees with the child's own
 * projection, picks the parent cell and passes the point and that cell's centre to CELL_WEIGHTS.
 * CELL_WEIGHTS writes the quadrant code and weights into row k of that edge's NSW_* arrays, which
 * must already be sized.
 */
#include "solver/setup/edge_weights.h"

#include <cmath>

#include "solver/setup/projection.h"
#include "solver/setup/setup_report.h"

namespace tidemill {

void CELL_WEIGHTS(int n, float x, float y, float cellMinutes, float cx, float cy,
                  FArray2<float>& W, FArray1<std::int32_t>& Q, int k) {
  (void)n;  // the row count of W; the arrays carry their own bounds
  // This check comes first because every comparison with NaN is false, so a NaN point would
  // otherwise fall through to quadrant 4 with NaN weights.
  if (std::isnan(x) || std::isnan(y) || std::isnan(cx) || std::isnan(cy)) {
    ConsoleLine(" ERROR, an edge point of a nested layer is not a number");
    StopRun("edge point is not a number");
  }
  // The cell size in degrees: 6 minutes gives 0.1.
  const float h = cellMinutes / 60.0f;
  float w1, w2, w3, w4;
  int q;
  // The quadrant is the side of the centre the point is on: 1 north-east (the centre itself
  // included), 2 north-west, 3 south-west, 4 south-east, with a point due south of the centre
  // going to 4. With dx and dy the distances to the centre, the weights are dx·dy, dy·(h−dx),
  // dx·(h−dy) and (h−dx)·(h−dy), and they sum to h². For example dx 0.02, dy 0.03 and h 0.1 give
  // 0.0006, 0.0024, 0.0014 and 0.0056.
  if (cx <= x && cy <= y) {
    q = 1;
    w1 = (x - cx) * (y - cy);
    w2 = (y - cy) * (cx - x + h);
    w3 = (x - cx) * (cy - y + h);
    w4 = (cx - x + h) * (cy - y + h);
  } else if (cx > x && cy <= y) {
    q = 2;
    w1 = (cx - x) * (y - cy);
    w2 = (y - cy) * (x + h - cx);
    w3 = (cx - x) * (cy - y + h);
    w4 = (x + h - cx) * (cy - y + h);
  } else if (cx > x && cy > y) {
    q = 3;
    w1 = (cx - x) * (cy - y);
    w2 = (cy - y) * (x + h - cx);
    w3 = (cx - x) * (y + h - cy);
    w4 = (x + h - cx) * (y + h - cy);
  } else {
    q = 4;
    w1 = (x - cx) * (cy - y);
    w2 = (cy - y) * (cx - x + h);
    w3 = (x - cx) * (y + h - cy);
    w4 = (cx - x + h) * (y + h - cy);
  }
  Q(k) = q;
  W(k, 1) = w1;
  W(k, 2) = w2;
  W(k, 3) = w3;
  W(k, 4) = w4;
}

void NEST_SPH_WEIGHTS(LayerArray& LAYERS, int C) {
  LAYER& c = LAYERS(C);
  const LAYER& p = LAYERS(C - 1);
  const double ds = static_cast<double>(c.DS);
  const float h = p.DS / 60.0f;

  const auto point = [&](double north, double east, FArray1<std::int32_t>& ip,
                         FArray1<std::int32_t>& jp, FArray1<std::int32_t>& quad,
                         FArray2<float>& w, int n, int k) {
    double lond = 0.0, latd = 0.0;
    XY2LL(c.CENTRAL_MERIDIAN, c.ORIGIN_LATITUDE, lond, latd, north, east);
    const float lon = static_cast<float>(lond);
    const float lat = static_cast<float>(latd);
    const float fi = (lon - p.XG) * 60.0f / p.DS;
    const float fj = (lat - p.YG) * 60.0f / p.DS;
    // The bound stays below the int32 range so the casts below cannot overflow; it also catches
    // NaN or infinite degrees coming from the projection.
    if (!std::isfinite(fi) || !std::isfinite(fj) || std::fabs(fi) > 2.0e9f ||
        std::fabs(fj) > 2.0e9f) {
      ConsoleLine(" ERROR, an edge point of a nested layer lies outside its parent grid");
      StopRun("edge point outside the parent grid");
    }
    // The cast truncates toward zero, and the +1 makes cells 1-based: fi 5.3 gives cell 6.
    ip(k) = static_cast<std::int32_t>(fi) + 1;
    jp(k) = static_cast<std::int32_t>(fj) + 1;
    // The centre of cell ip is XG + (ip − 0.5)·h, so XG 139.5, ip 6 and h 0.1 give 140.05.
    const float cx = p.XG + static_cast<float>(ip(k)) * h - h / 2.0f;
    const float cy = p.YG + static_cast<float>(jp(k)) * h - h / 2.0f;
    CELL_WEIGHTS(n, lon, lat, p.DS, cx, cy, w, quad, k);
  };

  // The bottom edge uses the first northing and steps ds metres east per column; the top, left and
  // right loops follow the same pattern with IMAX or JMAX entries.
  for (int i = 1; i <= c.IMAX; ++i) {
    point(c.PN_FIRST, c.PE_FIRST + (i - 1) * ds, c.NSW_IB, c.NSW_JB, c.NSW_QB, c.NSW_WB, c.IMAX,
          i);
  }
  for (int i = 1; i <= c.IMAX; ++i) {
    point(c.PN_LAST, c.PE_FIRST + (i - 1) * ds, c.NSW_IT, c.NSW_JT, c.NSW_QT, c.NSW_WT, c.IMAX,
          i);
  }
  for (int j = 1; j <= c.JMAX; ++j) {
    point(c.PN_FIRST + (j - 1) * ds, c.PE_FIRST, c.NSW_IL, c.NSW_JL, c.NSW_QL, c.NSW_WL, c.JMAX,
          j);
  }
  for (int j = 1; j <= c.JMAX; ++j) {
    point(c.PN_FIRST + (j - 1) * ds, c.PE_LAST, c.NSW_IR, c.NSW_JR, c.NSW_QR, c.NSW_WR, c.JMAX,
          j);
  }
}

}  // namespace tidemill
