/*
 * Fills the dialog's settings record from the case, writes an accepted record back, and keeps the
 * bitmaps made from a chosen image under pending names until the dialog is accepted.
 * MakeTextureSetting and ApplyTextureSetting both call EnsureTextureBitmapPaths first, so the
 * document's texture and preview paths are set before either uses them. Apply writes into the
 * ground surface (field 0) and copies that record to fields 1 and 3. A CTextureBitmapStage
 * converts into scratch ".new" files, renames them to pending names, and on Commit renames those
 * over the real bitmaps; Discard and the destructor remove whatever is pending.
 */
#include "dialogs/texture/texture_setting.h"

#include <unistd.h>

#include <system_error>

#include "core/image.h"
#include "document/orbeck_doc.h"
#include "model/texture.h"
#include "platform/user_dirs.h"

namespace fs = std::filesystem;

CDataTextureSetting::CDataTextureSetting() { ResetCorners(); }

void CDataTextureSetting::ResetCorners() {
  m_corners[0] = Point2D(0.0, 0.0);
  m_corners[1] = Point2D(1.0, 0.0);
  m_corners[2] = Point2D(1.0, 1.0);
  m_corners[3] = Point2D(0.0, 1.0);
}

bool CDataTextureSetting::HasAllCorners() const {
  for (const Point2D& c : m_corners)
    if (c.x == kNoValue || c.y == kNoValue) return false;
  return true;
}

void EnsureTextureBitmapPaths(COrbeckDoc& doc) {
  // Returns early only when both paths are set; a document with just one of them keeps it and gets
  // only the other filled in.
  if (!doc.m_strTexturePath.empty() && !doc.m_strPreviewPath.empty()) return;
  if (doc.m_strWorkFolder.empty()) doc.m_strWorkFolder = platform::DataDir().string();
  std::error_code ec;
  // Failures of exists, create and permissions land in ec and are not checked; the two paths are
  // set whether or not the folder could be made.
  if (!fs::exists(doc.m_strWorkFolder, ec)) {
    fs::create_directories(doc.m_strWorkFolder, ec);
    // Owner-only permissions are applied only to a folder created here; an existing folder keeps
    // its own.
    fs::permissions(doc.m_strWorkFolder, fs::perms::owner_all, ec);
  }
  if (doc.m_strTexturePath.empty())
    doc.m_strTexturePath = (fs::path(doc.m_strWorkFolder) / "texture.bmp").string();
  if (doc.m_strPreviewPath.empty())
    doc.m_strPreviewPath = (fs::path(doc.m_strWorkFolder) / "preview.bmp").string();
}

CDataTextureSetting MakeTextureSetting(COrbeckDoc& doc) {
  EnsureTextureBitmapPaths(doc);
  const CTextureInformation& ground = doc.GetField(0).GetTexture();
  CDataTextureSetting r;
  r.m_imagePath = ground.imageFile;
  r.m_imageName = ground.secondFile;
  r.m_texturePath = doc.m_strTexturePath;
  r.m_previewPath = doc.m_strPreviewPath;
  for (int k = 0; k < 4; ++k) r.m_corners[k] = ground.corners[k];
  // Without a loaded image the width and height stay 0.
  if (const TextureImage* image = ground.GetImage()) {
    r.m_imageWidth = image->width;
    r.m_imageHeight = image->height;
  }
  r.m_calcArea = doc.m_Property.calcArea;
  return r;
}

bool ApplyTextureSetting(COrbeckDoc& doc, const CDataTextureSetting& record) {
  // Refused before anything is touched, including the bitmap paths.
  if (!record.HasAllCorners()) return false;
  EnsureTextureBitmapPaths(doc);
  CTextureInformation& ground = doc.GetField(0).GetTexture();
  ground.imageFile = record.m_imagePath;
  ground.secondFile = record.m_imageName;
  for (int k = 0; k < 4; ++k) ground.corners[k] = record.m_corners[k];
  // The bitmap comes from the document's path, not from the record's m_texturePath.
  ground.bitmapFile = doc.m_strTexturePath;
  // Copied only after the ground's fields are set, so surfaces 1 and 3 get the new values; surface
  // 2 is left alone.
  doc.GetField(1).GetTexture().Copy(&ground);
  doc.GetField(3).GetTexture().Copy(&ground);
  for (int surface : {0, 1, 3}) doc.GetField(surface).GetTexture().LoadTextureImage();
  return true;
}

namespace {

fs::path PendingName(const fs::path& target) {
  // For example, work/texture.bmp gives work/.texture.bmp.pending-4242 for process 4242: a hidden
  // name in the same folder, so Commit is a rename within one folder.
  return target.parent_path() /
         ("." + target.filename().string() + ".pending-" + std::to_string(::getpid()));
}

void RemoveIfFile(const fs::path& p) {
  std::error_code ec;
  // symlink_status does not follow links, so only a regular file is removed and a link at the path
  // stays.
  if (fs::is_regular_file(fs::symlink_status(p, ec))) fs::remove(p, ec);
}

}  // namespace

// The pending names are built from m_texturePath and m_previewPath, which works only because those
// are declared first.
CTextureBitmapStage::CTextureBitmapStage(fs::path texturePath, fs::path previewPath)
    : m_texturePath(std::move(texturePath)),
      m_previewPath(std::move(previewPath)),
      m_pendingTexture(PendingName(m_texturePath)),
      m_pendingPreview(PendingName(m_previewPath)) {}

CTextureBitmapStage::~CTextureBitmapStage() { Discard(); }

bool CTextureBitmapStage::Stage(const fs::path& image) {
  if (image.empty()) return false;
  // Made under scratch names first, so that a failure leaves the previous
  // pair (if any) whole.
  const fs::path texture = m_pendingTexture.string() + ".new";
  const fs::path preview = m_pendingPreview.string() + ".new";
  // && stops early: the preview is not made when the texture conversion fails.
  const bool ok = ConvertImageToBitmap(image, texture, kTextureBitmapSize, kTextureBitmapSize) &&
                  ConvertImageToBitmap(image, preview, kPreviewBitmapSize, kPreviewBitmapSize);
  std::error_code ec;
  if (ok) {
    fs::rename(texture, m_pendingTexture, ec);
    if (!ec) fs::rename(preview, m_pendingPreview, ec);
  }
  // After successful renames the scratch files are gone already; this clears what a failure left.
  RemoveIfFile(texture);
  RemoveIfFile(preview);
  // A failed conversion keeps the earlier pending pair and m_staged as they were; a failed rename
  // may leave a mixed pair, so everything pending is discarded.
  if (!ok || ec) {
    if (ec) Discard();
    return false;
  }
  m_staged = true;
  return true;
}

void CTextureBitmapStage::Discard() {
  RemoveIfFile(m_pendingTexture);
  RemoveIfFile(m_pendingPreview);
  m_staged = false;
}

bool CTextureBitmapStage::Commit() {
  if (!m_staged) return true;
  std::error_code ec;
  // The preview is moved only when the texture move worked; Discard runs either way, so after
  // Commit nothing is pending.
  fs::rename(m_pendingTexture, m_texturePath, ec);
  if (!ec) fs::rename(m_pendingPreview, m_previewPath, ec);
  Discard();
  return !ec;
}

fs::path CTextureBitmapStage::PreviewToShow() const {
  return m_staged ? m_pendingPreview : m_previewPath;
}
