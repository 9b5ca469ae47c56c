// The exported functions and the module state behind them.
#include "loader/qld_loader.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "loader/file_chooser.h"
#include "loader/quilla_file.h"
#include "loader/slope_model.h"
#include "platform/archive.h"
#include "platform/message_box.h"

namespace {

using loader::CField;
using loader::SlopeModel;

// Boxes raised by the library carry the application's name.
constexpr const char* kCaption = "Selvora";
constexpr const char* kCantReadFile = "Can't Read File.";
constexpr const char* kNotQuillaData = "This is not QUILLA data.";

// The loaded model, replaced whole by every successful load.
std::unique_ptr<SlopeModel>& State() {
  static std::unique_ptr<SlopeModel> model = std::make_unique<SlopeModel>();
  return model;
}

void Warn(const char* text) {
  try {
    platform::ShowMessageBox(text, kCaption, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
  } catch (...) {
    // A failing message box must not turn a refused file into a crash.
  }
}

// Reads the file into a new model and, only when it was read completely,
// puts it in place of the current one.
bool LoadPath(const std::filesystem::path& path) {
  auto fresh = std::make_unique<SlopeModel>();
  loader::LoadResult result;
  try {
    // Read as far as the file's blocks go: what follows them is never read.
    platform::Archive ar = loader::OpenQuillaFile(path);
    result = loader::LoadSlopeData(ar, *fresh);
  } catch (const loader::NotQuillaDataError&) {
    // Judged from the first bytes: nothing more was read.
    Warn(kNotQuillaData);
    return false;
  } catch (const std::exception&) {
    // Unreadable, truncated or damaged data, a file that holds no model, or
    // a model too large for memory.
    Warn(kCantReadFile);
    return false;
  }
  if (result == loader::LoadResult::NotQuillaData) {
    Warn(kNotQuillaData);
    return false;
  }
  State() = std::move(fresh);
  return true;
}

bool LoadDataWithDialog() {
  State()->ReleaseTisoFields();
  loader::PrepareMessageBoxes();
  const auto path = loader::ChooseQuillaFile();
  if (!path) return false;
  return LoadPath(*path);
}

double GetNodeHeight(const CField& field, std::int32_t i, std::int32_t j) {
  const CGridPoints& mesh = field.GetMesh();
  if (mesh.GetNx() == 0) return QLD_NO_VALUE;
  if (i < 0 || i >= mesh.GetNx()) return QLD_NO_VALUE;
  if (j < 0 || j >= mesh.GetNy()) return QLD_NO_VALUE;
  return mesh.GetNode(i, j).value;
}

Double4 GetPaletteEntry(const CField& field, std::int32_t index) {
  Double4 d{0.0, 0.0, 0.0, 0.0};
  const CValColor* e = field.GetHeightPalette().GetAt(index);
  if (e == nullptr) return d;
  d.red = e->red;
  d.green = e->green;
  d.blue = e->blue;
  d.value = e->value;
  return d;
}

const CField* TisoField(std::int32_t layer) {
  const auto& fields = State()->tisoFields;
  if (layer < 0 || static_cast<std::size_t>(layer) >= fields.size()) return nullptr;
  return fields[static_cast<std::size_t>(layer)].get();
}

template <typename T>
void Put(T* out, T value) {
  if (out != nullptr) *out = value;
}

}  // namespace

extern "C" {

int32_t QLD_LoadData(void) {
  try {
    return LoadDataWithDialog() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int32_t QLD_LoadFile(const char* utf8Path) {
  try {
    State()->ReleaseTisoFields();
    loader::PrepareMessageBoxes();
    if (utf8Path == nullptr || *utf8Path == '\0') {
      Warn(kCantReadFile);
      return 0;
    }
    return LoadPath(std::filesystem::path(utf8Path)) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

void QLD_Release(void) { State()->ReleaseTisoFields(); }

void QLD_GetRange(double* xmin, double* xmax, double* ymin, double* ymax) {
  const loader::AreaRecord& a = State()->property.area;
  Put(xmin, a.x0);
  Put(xmax, a.x0 + (a.nx - 1) * a.dx);
  Put(ymin, a.y0);
  Put(ymax, a.y0 + (a.ny - 1) * a.dy);
}

void QLD_MeshLayout(int32_t* nx, int32_t* ny, double* dx, double* dy) {
  const loader::AreaRecord& a = State()->property.area;
  Put(nx, a.nx);
  Put(ny, a.ny);
  Put(dx, a.dx);
  Put(dy, a.dy);
}

int32_t QLD_GetTisoSize(void) { return static_cast<int32_t>(State()->tisoFields.size()); }

double QLD_GetHeightGeo(int32_t i, int32_t j) { return GetNodeHeight(State()->geoField, i, j); }

double QLD_GetHeightSlide(int32_t i, int32_t j) { return GetNodeHeight(State()->slideField, i, j); }

double QLD_GetHeightWater(int32_t i, int32_t j) { return GetNodeHeight(State()->waterField, i, j); }

double QLD_GetHeightTiso(int32_t layer, int32_t i, int32_t j) {
  const loader::CField* f = TisoField(layer);
  return f != nullptr ? GetNodeHeight(*f, i, j) : 0.0;
}

void QLD_GetTisoInfo(int32_t layer, double* first, double* second, double* third) {
  Put(first, 0.0);
  Put(second, 0.0);
  Put(third, 0.0);
  const loader::CField* f = TisoField(layer);
  if (f == nullptr) return;
  Put(first, f->soil.q1);
  Put(second, f->soil.q3);
  Put(third, f->soil.q4);
}

// The contour exports read a copy of the drawing record; the copy holds
// texts, so it can fail for memory, which must not leave the library.
void QLD_ContourColor(uint32_t* color1, uint32_t* color2) {
  try {
    const loader::SlopeDrawSetting d = State()->property.GetDrawSetting();
    Put(color1, d.contour1.color);
    Put(color2, d.contour2.color);
  } catch (...) {
  }
}

void QLD_ContourInterval(double* interval1, double* interval2) {
  try {
    const loader::SlopeDrawSetting d = State()->property.GetDrawSetting();
    Put(interval1, d.contour1.interval);
    Put(interval2, d.contour2.interval);
  } catch (...) {
  }
}

double QLD_ContourDrawSize(void) {
  try {
    return State()->property.GetDrawSetting().contour1.width;
  } catch (...) {
    return State()->property.draw.contour1.width;
  }
}

Double4 QLD_GetSurfaceColorGeo(int32_t index) { return GetPaletteEntry(State()->geoField, index); }

Double4 QLD_GetSurfaceColorSlide(int32_t index) {
  return GetPaletteEntry(State()->slideField, index);
}

Double4 QLD_GetSurfaceColorWater(int32_t index) {
  return GetPaletteEntry(State()->waterField, index);
}

Double4 QLD_GetSurfaceColorTiso(int32_t layer, int32_t index) {
  const loader::CField* f = TisoField(layer);
  if (f == nullptr) return Double4{0.0, 0.0, 0.0, 0.0};
  return GetPaletteEntry(*f, index);
}

}  // extern "C"
