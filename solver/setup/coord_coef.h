// Coefficients that depend on the coordinate system and the still-water
// depth but not on time: row coefficient vectors, open-boundary
// coefficients, flux-point depths, plane extents of metre layers, edge
// weights of metre children in longitude-latitude parents, the sub-step
// schedule and the first number of active layers.
#pragma once

#include <cstdint>

#include "solver/state/layer.h"

namespace tidemill {

// Rotation rate of the Earth used for the Coriolis factors (1/s).
inline constexpr float kEarthRotation = 7.2722e-5f;

void SET_COORDS(LayerArray& LAYERS, int NLAYER, std::int32_t& NACTIVE);

// SPH1..SPH7 of layer L.
void SPH_COEF(LayerArray& LAYERS, int L);
// OBC_B, OBC_T, OBC_L, OBC_R of layer L from its depth where the mask is 1.
void OPEN_BND_COEF(LayerArray& LAYERS, int L, const FArray2<std::int8_t>& MASK);
// HM and HN of a linear layer L.
void FLUX_DEPTH(LayerArray& LAYERS, int L);
// PN_FIRST, PN_LAST, PE_FIRST, PE_LAST of every metre layer.
void LAYER_EXTENT_XY(LayerArray& LAYERS, int NLAYER);

}  // namespace tidemill
