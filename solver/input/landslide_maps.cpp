/*
 * Turns the landslide layer's optional material maps into values on the cell faces of the slide
 * grid, and copies a debris thickness map into both levels of its array. Each map passes through
 * ReadMap into one reused scratch array, then through FaceValues, which hands each interior x and
 * y face the mean of its two cells to a per-map action; FaceMeans stores that mean and
 * FaceTangents its absolute tangent. The order of the maps matters: thickness marks faces before
 * the method map replaces those marks, and density is set before cohesion divides by it.
 */
#include "solver/input/landslide_maps.h"

#include <cmath>
#include <functional>

#include "solver/input/grid_reader.h"
#include "solver/state/run_params.h"

namespace tidemill {

namespace {

// Reads one map of the landslide layer into `work` when the name is given.
bool ReadMap(LAYER& l, const std::string& name, FArray2<float>& work) {
  // With no file named, `work` is left alone and false tells the caller to keep its face arrays as
  // they were.
  if (!IsFileGiven(name)) return false;
  READ_GRID(l.IMAX, l.JMAX, l.IMS, l.JMS, l.NXTOTAL, l.NYTOTAL, 0.0f, 0, work, name,
            RUN_PARAMS.LS_FORMAT);
  return true;
}

// Applies f(face mean) to the x faces (i = 1..IMAX-1) and y faces
// (j = 1..JMAX-1) of a map.
void FaceValues(const LAYER& l, const FArray2<float>& m,
                const std::function<void(int, int, float)>& x,
                const std::function<void(int, int, float)>& y) {
  // An x face lies between cells i and i+1, so i stops at IMAX-1 and the last column of an x array
  // is never written; y faces likewise skip row JMAX. A 3 by 2 grid gives 4 x faces and 3 y faces.
  for (int j = 1; j <= l.JMAX; ++j) {
    for (int i = 1; i <= l.IMAX - 1; ++i) x(i, j, (m(i, j) + m(i + 1, j)) / 2.0f);
  }
  for (int j = 1; j <= l.JMAX - 1; ++j) {
    for (int i = 1; i <= l.IMAX; ++i) y(i, j, (m(i, j) + m(i, j + 1)) / 2.0f);
  }
}

void FaceMeans(const LAYER& l, const FArray2<float>& m, FArray2<float>& gx, FArray2<float>& gy) {
  FaceValues(
      l, m, [&](int i, int j, float v) { gx(i, j) = v; },
      [&](int i, int j, float v) { gy(i, j) = v; });
}

void FaceTangents(const LAYER& l, const FArray2<float>& m, FArray2<float>& gx,
                  FArray2<float>& gy) {
  // The tests expect DEG to turn degrees into radians: a face between 30 and 40 gets tan 35° =
  // 0.7002, not the mean of the two tangents.
  const float deg = RUN_PARAMS.DEG;
  FaceValues(
      l, m, [&](int i, int j, float v) { gx(i, j) = std::fabs(std::tan(v * deg)); },
      [&](int i, int j, float v) { gy(i, j) = std::fabs(std::tan(v * deg)); });
}

}  // namespace

void READ_LS_MAPS(LayerArray& LAYERS) {
  if (RUN_PARAMS.LS_ON != 1) return;
  const int L = RUN_PARAMS.LS_LAYER;
  // A layer outside 1..kLayerRecords, or one whose DLS was never allocated, reads no map at all.
  if (L < 1 || L > kLayerRecords || !LAYERS(L).DLS.allocated()) return;
  LAYER& l = LAYERS(L);
  const float eps = RUN_PARAMS.EPS;
  FArray2<float> m;

  // The uniform strength goes in first, so the faces FaceValues skips, and every face when no map
  // is given, keep LS_SSR.
  l.TSS_X.fill(RUN_PARAMS.LS_SSR);
  l.TSS_Y.fill(RUN_PARAMS.LS_SSR);
  if (ReadMap(l, l.LSF_SSR, m)) {
    FaceMeans(l, m, l.TSS_X, l.TSS_Y);
    ListInputFile(l.LSF_SSR);
  }

  // Zeroed first, so a run without a thickness map has no slide thickness.
  l.DLS.fill(0.0f);
  if (ReadMap(l, l.LSF_THICK, m)) {
    for (int j = 1; j <= l.JMAX; ++j) {
      for (int i = 1; i <= l.IMAX; ++i) {
        l.DLS(i, j, 1) = m(i, j);
        l.DLS(i, j, 2) = m(i, j);
      }
    }
    // Only sets -1: a face whose mean reaches eps keeps its earlier mark, e.g. cells of 0 m and 5
    // m give 2.5 m.
    FaceValues(
        l, m, [&](int i, int j, float v) { if (v < eps) l.LSMASK3(i, j) = -1; },
        [&](int i, int j, float v) { if (v < eps) l.LSMASK4(i, j) = -1; });
    ListInputFile(l.LSF_THICK);
  }

  // Runs after the thickness block, so its 0 or -1 replaces every interior mark set there.
  if (ReadMap(l, l.LSF_SRM, m)) {
    // The sum of the two codes, not their mean, decides the face.
    FaceValues(
        l, m, [&](int i, int j, float v) { l.LSMASK3(i, j) = 2.0f * v < eps ? -1 : 0; },
        [&](int i, int j, float v) { l.LSMASK4(i, j) = 2.0f * v < eps ? -1 : 0; });
    ListInputFile(l.LSF_SRM);
  }

  if (ReadMap(l, l.LSF_DENS, m)) {
    const float rhoSea = RUN_PARAMS.RHO_SEA;
    const float zero = RUN_PARAMS.ZERO;
    // A face mean below eps is taken as density 1; e.g. cells 0 and 0 give rho 1 and ratio
    // RHO_SEA, cells 2 and 2 give rho 2 and ratio RHO_SEA/2.
    const auto face = [&](FArray2<float>& rho, FArray2<float>& rhor, int i, int j, float v) {
      rho(i, j) = v < eps ? 1.0f : v;
      const float ratio = rhoSea / rho(i, j);
      rhor(i, j) = ratio < eps ? zero : ratio;
    };
    FaceValues(
        l, m, [&](int i, int j, float v) { face(l.RHO_X, l.RHOR_X, i, j, v); },
        [&](int i, int j, float v) { face(l.RHO_Y, l.RHOR_Y, i, j, v); });
    ListInputFile(l.LSF_DENS);
  }

  // Nothing is prefilled here: skipped faces, and all faces without a map, keep their earlier
  // values.
  if (ReadMap(l, l.LSF_K1, m)) {
    FaceMeans(l, m, l.K1_X, l.K1_Y);
    ListInputFile(l.LSF_K1);
  }
  if (ReadMap(l, l.LSF_K2, m)) {
    FaceMeans(l, m, l.K2_X, l.K2_Y);
    ListInputFile(l.LSF_K2);
  }
  if (ReadMap(l, l.LSF_K3, m)) {
    FaceMeans(l, m, l.K3_X, l.K3_Y);
    ListInputFile(l.LSF_K3);
  }
  if (ReadMap(l, l.LSF_PHI_IN, m)) {
    FaceTangents(l, m, l.PHI_IN_X, l.PHI_IN_Y);
    ListInputFile(l.LSF_PHI_IN);
  }
  if (ReadMap(l, l.LSF_PHI_PEAK, m)) {
    FaceTangents(l, m, l.TANPP_X, l.TANPP_Y);
    ListInputFile(l.LSF_PHI_PEAK);
  }
  if (ReadMap(l, l.LSF_PHI_MOV, m)) {
    FaceTangents(l, m, l.TANPM_X, l.TANPM_Y);
    ListInputFile(l.LSF_PHI_MOV);
  }
  if (ReadMap(l, l.LSF_COH, m)) {
    // Divides by the face density as the density block left it, or as it stood before when no
    // density map is given.
    FaceValues(
        l, m, [&](int i, int j, float v) { l.CP_X(i, j) = v / l.RHO_X(i, j); },
        [&](int i, int j, float v) { l.CP_Y(i, j) = v / l.RHO_Y(i, j); });
    ListInputFile(l.LSF_COH);
  }
  if (ReadMap(l, l.LSF_BSS, m)) {
    FaceMeans(l, m, l.BSS_X, l.BSS_Y);
    ListInputFile(l.LSF_BSS);
  }
}

void READ_DS_THICK(LayerArray& LAYERS) {
  if (RUN_PARAMS.DS_ON != 1) return;
  const int L = RUN_PARAMS.DS_LAYER;
  // Unlike READ_LS_MAPS, DDS is not cleared, so a run with no thickness file keeps what DDS
  // already held.
  if (L < 1 || L > kLayerRecords || !LAYERS(L).DDS.allocated()) return;
  LAYER& l = LAYERS(L);
  if (!IsFileGiven(l.DSF_THICK)) return;
  FArray2<float> m;
  READ_GRID(l.IMAX, l.JMAX, l.IMS, l.JMS, l.NXTOTAL, l.NYTOTAL, 0.0f, 0, m, l.DSF_THICK,
            RUN_PARAMS.DS_FORMAT);
  for (int j = 1; j <= l.JMAX; ++j) {
    for (int i = 1; i <= l.IMAX; ++i) {
      l.DDS(i, j, 1) = m(i, j);
      l.DDS(i, j, 2) = m(i, j);
    }
  }
  ListInputFile(l.DSF_THICK);
}

}  // namespace tidemill
