// The display pane's rules without any window: the states of its check
// boxes and radio buttons from the case's settings, which options a display
// mode allows, and the message that each click sends to the main frame.
#pragma once

#include <cstdint>

#include "controls/frame_messages.h"

class COrbeckProperty;

namespace pane_draw {

// The pane's controls.
enum class Control {
  Axes,         // 座標軸
  Grid,         // グリッド線
  Contours,     // 等高線
  TwoD,         // 2次元表示
  Unstable,     // 不安定土塊の表示
  Plane,        // 水平面
  StaticMass,   // 静止土塊の表示
  LayerGround,  // 地表面
  LayerSlide,   // すべり面
  MassSphere,   // 球体
  MassNormal,   // 通常
  MassMesh,     // メッシュ
  ResetView,    // 視点リセット
};

struct Checks {
  bool axes = false;
  bool grid = false;
  bool contours = false;
  bool twoD = false;
  bool unstable = false;
  bool plane = false;
  bool staticMass = false;
  int massStyle = 0;  // 0 spheres, 1 normal, 2 mesh (clamped)
  int layer = 0;      // 0 ground surface, 1 sliding surface
  bool operator==(const Checks&) const = default;
};

struct Enables {
  bool layerGround = false;
  bool layerSlide = false;
  bool massStyles = false;
  bool staticMass = false;
  bool unstable = false;
  bool plane = false;
  bool operator==(const Enables&) const = default;
};

// Clamps a stored soil-mass drawing mode to 0..2 before it picks a radio.
int ClampMassStyle(std::int32_t style);

Checks ChecksFromSettings(const COrbeckProperty& property);
// Display mode: 0 terrain, 1 unstable-mass thickness, 2 calculation
// result, 3 thickness after a run, 4 maxima.
Enables EnablesFor(int displayMode, const COrbeckProperty& property);

struct Click {
  FrameMessage message;
  std::intptr_t wParam = 0;
  // Radios of the soil-mass drawing mode enable or disable the static-mass
  // box afterwards: 1 enable, 0 disable, -1 leave.
  int enableStatic = -1;
};
// The message of a click; `checked` is a check box's state after the click.
Click ClickMessage(Control control, bool checked);

}  // namespace pane_draw
