// The background-image dialog without its windows: the corner table, the
// choice and removal of the image (with the bitmaps kept aside until OK),
// the preview's pixel mapping, picking and dragging a corner, and the
// placement overlay drawn through the figure drawer.
//
// Positions shown and edited are image units: 0 to 1024 in x to the right
// and in y upward over the whole image; the record stores them / 1024.
#pragma once

#include <memory>
#include <string>

#include "controls/sheet_model.h"
#include "core/color.h"
#include "dialogs/slip/draw_figure.h"
#include "dialogs/texture/texture_setting.h"

namespace texture_dialog {
inline constexpr const char* kBoxCaption = "地すべり・津波統合シミュレーション  Selvora";
inline constexpr double kImageUnits = 1024.0;
// A press closer than this (image units, in x and in y) picks a corner.
inline constexpr double kPickDistance = 20.0;
inline constexpr ColorRef kNoImageColor = MakeColorRef(208, 208, 208);
inline constexpr ColorRef kOutlineColor = MakeColorRef(255, 255, 64);
inline constexpr ColorRef kMarkerColor = MakeColorRef(0, 255, 255);
inline constexpr ColorRef kRubberBandColor = MakeColorRef(0, 0, 208);
inline constexpr ColorRef kLabelColor = MakeColorRef(208, 0, 0);
}  // namespace texture_dialog

// What the dialog needs of the document.
struct TextureDialogPaths {
  // Full path of the case's data file; empty for a case without one.
  std::string dataFilePath;
  // Folder of the running program (the reference without a data file).
  std::string programFolder;
  // The document's texture and preview bitmap paths.
  std::string texturePath;
  std::string previewPath;
};

enum class TextureImageChoice { Accepted, ReservedName, Unreadable, WriteFailed };
enum class TextureAccept { Accepted, CornerCleared, WriteFailed };

class CTextureDialogModel {
 public:
  CTextureDialogModel(const CDataTextureSetting& record, TextureDialogPaths paths);

  CDataTextureSetting& Record() { return m_workRecord; }
  const CDataTextureSetting& Record() const { return m_workRecord; }
  const CTextureBitmapStage& Stage() const { return *m_stage; }

  // Opening: the table's layout and the corners (no decimals, row 1 active);
  // with an image, its bitmaps are made again (kept aside).
  void Load(ISheet& sheet);

  // True when the image lies in the folder of the data file (or, without
  // one, of the program).
  bool IsImageInDataFolder() const;
  // The text of the image box: the name for an image beside the data file,
  // else the full path.
  std::string ImageText() const;

  // A chosen file: a name of the program's own bitmaps is refused; an image
  // that cannot be read as BMP or JPEG, or whose bitmaps cannot be written,
  // is refused too (record unchanged). Otherwise the bitmaps are made and
  // the record takes path and name.
  TextureImageChoice SelectImageFile(const std::string& path, const std::string& name);
  // No image: names emptied, bitmap paths from the document, size 0,
  // corners back to the defaults (table with 4 decimals).
  void RemoveImageFile(ISheet& sheet);
  // Corners back to the defaults (table with 4 decimals).
  void ResetPosition(ISheet& sheet);
  // A cell of row 1..4 was edited: a value outside 0..1024 is erased; the
  // row's two cells become the corner (an empty cell: no value).
  void CornerCellChanged(ISheet& sheet, int col, int row);

  // OK: refused while a corner coordinate is cleared; otherwise the staged
  // bitmaps take the place of the real ones.
  bool CanAccept() const { return m_workRecord.HasAllCorners(); }
  TextureAccept Accept();

  // --- Preview --------------------------------------------------------------
  // The preview area's pixel size; the drawer maps it onto 0..1024 both ways.
  void SetPreviewSize(int width, int height);
  CDrawFigureObject& Drawer() { return m_drawer; }
  const CDrawFigureObject& Drawer() const { return m_drawer; }
  // The preview pixel as image units, clamped to 0..1024.
  Point2D ToImageUnits(int px, int py) const;
  // Inside the preview grown by the given pixels on each side.
  bool InPreview(int px, int py, int growLeftTop, int growRightBottom) const;
  static std::string ReadoutText(const Point2D& p);

  // --- Mouse (preview pixels) -----------------------------------------------
  struct Press {
    int pickedRow = 0;       // 1..4, 0 for none
    bool dragEnded = false;  // a drag was going on and ends here
    std::string readout;
  };
  Press ButtonDown(int px, int py);
  // The row (1..4) of the first corner, in the order A to D, within the pick
  // distance of the image-unit point; 0 for none (a cleared corner is never
  // picked).
  int PickCorner(const Point2D& p) const;
  // The readout text.
  std::string MouseMove(int px, int py);
  // True when a drag ended here (the caller releases the mouse); the corner
  // of the active row moves when released over the preview.
  bool ButtonUp(int px, int py, ISheet& sheet, int activeCol, int activeRow);
  bool IsDragging() const { return m_dragging; }
  const Point2D& MousePoint() const { return m_mousePoint; }

  // --- Painting (the drawer's canvas set) ------------------------------------
  bool ShowsImage() const { return !m_workRecord.m_imagePath.empty(); }
  // The grey background when there is no image.
  void DrawBackground();
  // Outline, markers, rubber band of a dragged corner, labels.
  void DrawPlacementOverlay(int activeRow);

 private:
  void WriteCorners(ISheet& sheet, int decimals) const;

  CDataTextureSetting m_workRecord;
  TextureDialogPaths m_paths;
  std::unique_ptr<CTextureBitmapStage> m_stage;
  CDrawFigureObject m_drawer;
  bool m_dragging = false;
  Point2D m_mousePoint;
};
