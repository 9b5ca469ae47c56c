// The background image of the terrain: the settings record that carries one
// choice between the File menu's command and the image dialog, how it is
// filled from and applied to the case, and the working bitmaps the dialog
// prepares (kept aside until the dialog is accepted).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "conditions/calc_area.h"
#include "core/points.h"

class COrbeckDoc;

// Pixel sizes of the two bitmaps made from a chosen image.
inline constexpr std::int32_t kTextureBitmapSize = 1024;
inline constexpr std::int32_t kPreviewBitmapSize = 288;

class CDataTextureSetting {
 public:
  CDataTextureSetting();
  virtual ~CDataTextureSetting() = default;
  CDataTextureSetting(const CDataTextureSetting&) = default;
  CDataTextureSetting& operator=(const CDataTextureSetting&) = default;

  // The corners A (0, 0), B (1, 0), C (1, 1), D (0, 1).
  void ResetCorners();
  // True when every corner coordinate has a value.
  bool HasAllCorners() const;

  // Full path of the chosen image; empty when there is none.
  std::string m_imagePath;
  // Its file name with extension, as the file dialog gave it.
  std::string m_imageName;
  // The 1024 x 1024 texture bitmap and the 288 x 288 preview bitmap.
  std::string m_texturePath;
  std::string m_previewPath;
  // Texture coordinates (fractions of the image, y upward) of the
  // calculation area's corners A lower-left, B lower-right, C upper-right,
  // D upper-left; a cleared coordinate holds the no-value.
  Point2D m_corners[4];
  CDataCalcArea m_calcArea;
  std::int32_t m_imageWidth = 0;
  std::int32_t m_imageHeight = 0;
};

// The document's texture and preview bitmap paths, made when still empty
// (in the per-user working folder, created owner-only).
void EnsureTextureBitmapPaths(COrbeckDoc& doc);

// The record from the ground surface's texture record and the document.
CDataTextureSetting MakeTextureSetting(COrbeckDoc& doc);

// After OK: the ground's texture record takes image, name and corners and
// the document's texture bitmap; surfaces 1 and 3 get copies; surfaces 0,
// 1 and 3 load their image. False (nothing changed) for a record with a
// cleared corner.
bool ApplyTextureSetting(COrbeckDoc& doc, const CDataTextureSetting& record);

// The texture and preview bitmaps made from a chosen image while the dialog
// is open. They are written beside the real bitmaps under pending names and
// only take their place by Commit; Discard (and the destructor) remove what
// was staged, so a cancelled dialog leaves the real bitmaps as they were.
class CTextureBitmapStage {
 public:
  CTextureBitmapStage(std::filesystem::path texturePath, std::filesystem::path previewPath);
  ~CTextureBitmapStage();
  CTextureBitmapStage(const CTextureBitmapStage&) = delete;
  CTextureBitmapStage& operator=(const CTextureBitmapStage&) = delete;

  // Makes both pending bitmaps from the image. False (what was staged
  // before is kept) when the image cannot be read or a bitmap not written.
  bool Stage(const std::filesystem::path& image);
  // Forgets what was staged (the pending files are removed).
  void Discard();
  // Renames the pending bitmaps over the real ones. True when nothing was
  // staged or both were put in place.
  bool Commit();
  bool IsStaged() const { return m_staged; }
  // The preview to show: the pending one while staged, else the real one.
  std::filesystem::path PreviewToShow() const;
  const std::filesystem::path& PendingTexture() const { return m_pendingTexture; }
  const std::filesystem::path& PendingPreview() const { return m_pendingPreview; }

 private:
  std::filesystem::path m_texturePath;
  std::filesystem::path m_previewPath;
  std::filesystem::path m_pendingTexture;
  std::filesystem::path m_pendingPreview;
  bool m_staged = false;
};
