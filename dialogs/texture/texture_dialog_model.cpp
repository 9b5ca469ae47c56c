/*
 * Keeps the working texture-placement record behind the texture dialog. Its four corners are
 * stored as fractions of the image and mirrored in a two-column sheet in 0..kImageUnits table
 * units. The chosen image is staged through CTextureBitmapStage and committed in Accept. The
 * preview's mouse handlers form a sequence: ButtonDown on a corner starts a drag, MouseMove
 * updates the readout, and ButtonUp writes the rounded position into the sheet's active row.
 * DrawPlacementOverlay then paints the outline, markers, rubber band and labels from the same
 * record and m_mousePoint.
 */
#include "dialogs/texture/texture_dialog_model.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "controls/sheet_cells.h"
#include "core/image.h"
#include "core/numeric.h"

namespace fs = std::filesystem;
using namespace texture_dialog;

namespace {

// A point counts as set only when neither coordinate is kNoValue; unset corners are skipped in
// picking and drawing.
bool Defined(const Point2D& p) { return p.x != kNoValue && p.y != kNoValue; }

Point2D Scaled(const Point2D& p) { return Point2D(p.x * kImageUnits, p.y * kImageUnits); }

// A table value / 1024, the no-value kept.
double Fraction(double v) { return v == kNoValue ? kNoValue : v / kImageUnits; }

// Scales a stored fraction back to table units for display, e.g. 0.25 becomes 256 when kImageUnits
// is 1024; no-value passes through so the cell stays empty.
void WriteCell(ISheet& sheet, int col, int row, double fraction, int decimals) {
  SheetSetDouble(sheet, col, row, fraction == kNoValue ? kNoValue : fraction * kImageUnits, decimals);
}

fs::path Folder(const std::string& path) { return fs::path(path).lexically_normal().parent_path(); }

}  // namespace

CTextureDialogModel::CTextureDialogModel(const CDataTextureSetting& record, TextureDialogPaths paths)
    : m_workRecord(record),
      m_paths(std::move(paths)),
      m_stage(std::make_unique<CTextureBitmapStage>(record.m_texturePath, record.m_previewPath)) {
  SetPreviewSize(0, 0);
}

void CTextureDialogModel::WriteCorners(ISheet& sheet, int decimals) const {
  for (int r = 1; r <= 4; ++r) {
    WriteCell(sheet, 1, r, m_workRecord.m_corners[r - 1].x, decimals);
    WriteCell(sheet, 2, r, m_workRecord.m_corners[r - 1].y, decimals);
  }
}

void CTextureDialogModel::Load(ISheet& sheet) {
  sheet.SetMaxCols(2);
  sheet.SetMaxRows(4);
  SheetSetText(sheet, 1, 0, "位置 PX");
  SheetSetText(sheet, 2, 0, "位置 PY");
  // PX and PY are numbers; an empty cell clears its corner.
  sheet.SetNumberColumn(1, {});
  sheet.SetNumberColumn(2, {});
  static const char* const kRows[] = {"左下 (A)", "右下 (B)", "右上 (C)", "左上 (D)"};
  for (int r = 1; r <= 4; ++r) SheetSetText(sheet, 0, r, kRows[r - 1]);
  SheetSetActiveCell(sheet, 1, 1);
  WriteCorners(sheet, 0);
  // The image may have changed since it was chosen; a missing one leaves
  // the bitmaps as they are.
  if (!m_workRecord.m_imagePath.empty()) m_stage->Stage(m_workRecord.m_imagePath);
}

bool CTextureDialogModel::IsImageInDataFolder() const {
  if (m_workRecord.m_imagePath.empty()) return false;
  // Without a data file, appending an empty element leaves a trailing separator, so Folder's
  // parent_path yields the program folder itself rather than its parent.
  const fs::path reference =
      m_paths.dataFilePath.empty() ? fs::path(m_paths.programFolder) / "" : fs::path(m_paths.dataFilePath);
  return Folder(reference.string()) == Folder(m_workRecord.m_imagePath);
}

std::string CTextureDialogModel::ImageText() const {
  return IsImageInDataFolder() ? m_workRecord.m_imageName : m_workRecord.m_imagePath;
}

TextureImageChoice CTextureDialogModel::SelectImageFile(const std::string& path,
                                                        const std::string& name) {
  // An image named like the texture or preview output file is refused before anything is staged.
  if (name == fs::path(m_workRecord.m_texturePath).filename().string() ||
      name == fs::path(m_workRecord.m_previewPath).filename().string())
    return TextureImageChoice::ReservedName;
  if (!m_stage->Stage(path))
    return LoadPictureFile(path) ? TextureImageChoice::WriteFailed : TextureImageChoice::Unreadable;
  m_workRecord.m_imagePath = path;
  m_workRecord.m_imageName = name;
  m_workRecord.m_imageWidth = kTextureBitmapSize;
  m_workRecord.m_imageHeight = kTextureBitmapSize;
  return TextureImageChoice::Accepted;
}

void CTextureDialogModel::RemoveImageFile(ISheet& sheet) {
  m_workRecord.m_imagePath.clear();
  m_workRecord.m_imageName.clear();
  m_workRecord.m_texturePath = m_paths.texturePath;
  m_workRecord.m_previewPath = m_paths.previewPath;
  m_workRecord.m_imageWidth = 0;
  m_workRecord.m_imageHeight = 0;
  m_stage->Discard();
  ResetPosition(sheet);
}

void CTextureDialogModel::ResetPosition(ISheet& sheet) {
  m_workRecord.ResetCorners();
  WriteCorners(sheet, 4);
}

void CTextureDialogModel::CornerCellChanged(ISheet& sheet, int col, int row) {
  if (row < 1 || row > 4) return;
  const double v = SheetGetDouble(sheet, col, row, kNoValue);
  // A value outside 0..kImageUnits is cleared, e.g. 1500 empties the cell, so the reread below
  // leaves that coordinate as kNoValue.
  if (v != kNoValue && (v < 0.0 || v > kImageUnits)) SheetSetText(sheet, col, row, "");
  m_workRecord.m_corners[row - 1] = Point2D(Fraction(SheetGetDouble(sheet, 1, row, kNoValue)),
                                            Fraction(SheetGetDouble(sheet, 2, row, kNoValue)));
}

TextureAccept CTextureDialogModel::Accept() {
  if (!CanAccept()) return TextureAccept::CornerCleared;
  // The staged bitmaps are written only after the corner check passes.
  return m_stage->Commit() ? TextureAccept::Accepted : TextureAccept::WriteFailed;
}

void CTextureDialogModel::SetPreviewSize(int width, int height) {
  CDataCalcArea world;
  world.xmin = world.ymin = 0.0;
  world.xmax = world.ymax = kImageUnits;
  world.nx = world.ny = 9;
  world.dx = world.dy = 128.0;
  m_drawer.SetDeviceRect(0, 0, width, height);
  m_drawer.SetWorldRange(world);
  m_drawer.SetPlotAreaPercent(0.0, 100.0, 0.0, 100.0);
}

Point2D CTextureDialogModel::ToImageUnits(int px, int py) const {
  const Point2D p = m_drawer.PixelToWorld(px, py);
  return Point2D(ClampToRange(0.0, kImageUnits, p.x), ClampToRange(0.0, kImageUnits, p.y));
}

// The bounds are half-open, and the grow margins widen the drawer's pixel rectangle, e.g. a grow
// of 0,1 also accepts the pixel at m_right.
bool CTextureDialogModel::InPreview(int px, int py, int growLeftTop, int growRightBottom) const {
  return px >= m_drawer.m_left - growLeftTop && px < m_drawer.m_right + growRightBottom &&
         py >= m_drawer.m_top - growLeftTop && py < m_drawer.m_bottom + growRightBottom;
}

std::string CTextureDialogModel::ReadoutText(const Point2D& p) {
  char text[96];
  std::snprintf(text, sizeof text, "( X , Y ) = ( %.0f , %.0f )", p.x, p.y);
  return text;
}

CTextureDialogModel::Press CTextureDialogModel::ButtonDown(int px, int py) {
  Press press;
  m_mousePoint = Point2D();
  // Presses get a wider margin than moves (2 left/top, 3 right/bottom); ToImageUnits clamps such
  // edge points into range.
  if (!InPreview(px, py, 2, 3)) return press;
  const Point2D p = ToImageUnits(px, py);
  press.pickedRow = PickCorner(p);
  // A hit on a corner starts a drag; a press elsewhere ends any drag still open and reports it
  // through dragEnded.
  if (press.pickedRow != 0) {
    m_dragging = true;
    m_mousePoint = p;
    press.readout = ReadoutText(p);
    return press;
  }
  if (m_dragging) {
    m_dragging = false;
    press.dragEnded = true;
  }
  return press;
}

int CTextureDialogModel::PickCorner(const Point2D& p) const {
  for (int i = 0; i < 4; ++i) {
    const Point2D& c = m_workRecord.m_corners[i];
    if (!Defined(c)) continue;
    // Corners are fractions, so they are scaled to image units before the per-axis kPickDistance
    // test; the first match in A-D order wins.
    if (std::fabs(p.x - c.x * kImageUnits) < kPickDistance &&
        std::fabs(p.y - c.y * kImageUnits) < kPickDistance)
      return i + 1;
  }
  return 0;
}

std::string CTextureDialogModel::MouseMove(int px, int py) {
  m_mousePoint = Point2D();
  if (!InPreview(px, py, 0, 1)) return {};
  m_mousePoint = ToImageUnits(px, py);
  return ReadoutText(m_mousePoint);
}

bool CTextureDialogModel::ButtonUp(int px, int py, ISheet& sheet, int activeCol, int activeRow) {
  // Returns false only when no drag is active; a release outside the preview still ends the drag
  // but moves no corner.
  if (!m_dragging) return false;
  m_mousePoint = Point2D();
  if (InPreview(px, py, 0, 1)) {
    m_mousePoint = ToImageUnits(px, py);
    if (activeCol > 0 && activeRow >= 1 && activeRow <= 4) {
      // 0.49: a position ending in .5 goes down.
      const int ix = static_cast<int>(m_mousePoint.x + 0.49);
      const int iy = static_cast<int>(m_mousePoint.y + 0.49);
      // E.g. 300.5 gives 300 and 300.6 gives 301; the record keeps the fraction while the sheet
      // gets the integer.
      m_workRecord.m_corners[activeRow - 1] = Point2D(ix / kImageUnits, iy / kImageUnits);
      SheetSetInt(sheet, 1, activeRow, ix);
      SheetSetInt(sheet, 2, activeRow, iy);
    }
  }
  m_dragging = false;
  return true;
}

void CTextureDialogModel::DrawBackground() { m_drawer.FillDeviceRect(kNoImageColor); }

void CTextureDialogModel::DrawPlacementOverlay(int activeRow) {
  IFigureCanvas* dc = m_drawer.m_pDC;
  if (dc == nullptr) return;
  const Point2D* corners = m_workRecord.m_corners;
  {
    ScopedFigurePen pen(*dc, FigurePen{kOutlineColor, 2, FigurePenStyle::Solid});
    for (int i = 0; i < 4; ++i) {
      const Point2D& a = corners[i];
      const Point2D& b = corners[(i + 1) % 4];
      // Edges join consecutive corners, with D wrapping back to A, and are drawn only when Line2D
      // reports them valid.
      if (Line2D(a.x, a.y, b.x, b.y).IsValid(kNoValue)) m_drawer.DrawSegment(Scaled(a), Scaled(b));
    }
  }
  for (int i = 0; i < 4; ++i)
    if (Defined(corners[i])) m_drawer.DrawSquareMarker(Scaled(corners[i]), 1.0, true, kMarkerColor);

  ScopedFigureFont font(*dc, FigureFont{90, true});
  Point2D sum(0.0, 0.0);
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    if (!Defined(corners[i])) continue;
    sum = sum + corners[i];
    ++count;
  }
  // Centroid of the set corners in image units, e.g. fractions (0,0) and (1,0) sum to (1,0), and
  // times 1024/2 give (512,0); with no corner set, the fixed point (512,512) is used.
  const Point2D centroid = count == 0 ? Point2D(512.0, 512.0) : sum * (kImageUnits / count);

  if (Defined(m_mousePoint) && m_dragging && activeRow >= 1 && activeRow <= 4) {
    ScopedFigurePen pen(*dc, FigurePen{kRubberBandColor, 2, FigurePenStyle::Solid});
    // The index math picks the two neighbours of the active corner: activeRow 1 (A) gives indices
    // 3 and 1, which are corners D and B.
    for (int neighbour : {(activeRow + 2) % 4, (activeRow + 4) % 4})
      if (Defined(corners[neighbour])) m_drawer.DrawSegment(m_mousePoint, Scaled(corners[neighbour]));
  }

  static const char* const kLabels[] = {"[A]", "[B]", "[C]", "[D]"};
  for (int i = 0; i < 4; ++i) {
    if (!Defined(corners[i])) continue;
    const Point2D c = Scaled(corners[i]);
    // Each label sits 85% of the way from the centroid to its corner, and labels landing outside
    // the world range are skipped.
    const Point2D p = centroid + (c - centroid) * 0.85;
    if (!m_drawer.ContainsWorld(p)) continue;
    m_drawer.DrawTextColor(m_drawer.WorldToPixelX(p.x), m_drawer.WorldToPixelY(p.y), kLabels[i],
                           kLabelColor);
  }
}
