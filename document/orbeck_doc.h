// The document: every datum of one case (the simulation input, the seven
// surfaces, the tsunami part and the two landslide engines), the paths of
// its data file and the state flags that the frame, the views and the
// dialogs read. All file input and output of a case goes through it.
//
// The seven surfaces: 0 ground elevation, 1 sliding-surface elevation,
// 2 unstable-mass thickness (these three are saved), 3 moving surface of a
// landslide run, 4 thickness after a run, 5 further result surface, 6
// surface of the tsunami playback and the section dialogs.
//
// The document does not include wx: dialogs and frame calls go through
// CDocumentHost, message boxes through platform::ShowMessageBox. The
// landslide engine and the tsunami model see it through their own small
// interfaces (ISlideDocument, CTsunamiDisplayHost). The program hands the
// document its two landslide engines when it creates it, and the main
// view (ISlideHost) that the interactive run drives through SetView.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "conditions/orbeck_property.h"
#include "document/document_host.h"
#include "document/text3d_reader.h"
#include "engine/slide_host.h"
#include "engine/slide_movement.h"
#include "model/field.h"
#include "tsunami/tsunami_movement.h"

namespace platform {
class Archive;
}
namespace ff {
class File;
}
namespace ff::geo {
template <typename T>
class Grid;
}

// Placement of the case inside a binary grid file's index space.
struct CGridWindow {
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  bool operator==(const CGridWindow&) const = default;
};

// Data-file versions.
inline constexpr std::int32_t kDataFileVersion = 20020161;
inline constexpr std::int32_t kOldestDataFileVersion = 20020105;
inline constexpr std::int32_t kVer20DataFileVersion = 20020127;
inline constexpr std::int32_t kPreGridWindowVersion = 20020153;
inline constexpr std::int32_t kTsunamiBlockVersion = 20020136;
inline constexpr std::int32_t kGridWindowVersion = 20020156;

// The two landslide engines of a document: the interactive run with
// display and the batch run. Either may be null.
struct SlideEngines {
  std::unique_ptr<CSlideMovement> interactive;
  std::unique_ptr<CSlideMovement> batch;
};

class COrbeckDoc : public CTsunamiDisplayHost, public ISlideDocument {
 public:
  static constexpr int kFieldCount = 7;

  // A case without landslide engines (tools, tests).
  COrbeckDoc();
  // A case that owns the given engines.
  explicit COrbeckDoc(SlideEngines engines);
  ~COrbeckDoc() override;
  COrbeckDoc(const COrbeckDoc&) = delete;
  COrbeckDoc& operator=(const COrbeckDoc&) = delete;

  // The program around the document (frame); null for none.
  void SetHost(CDocumentHost* host) { m_host = host; }
  CDocumentHost* GetHost() const { return m_host; }
  // The main 3D view that the interactive run redraws, records and reports
  // its progress to; null for none. Not owned.
  void SetView(ISlideHost* view) { m_view = view; }
  ISlideHost* GetView() const { return m_view; }

  // --- Surfaces ------------------------------------------------------------
  CField& GetField(int index) override { return *m_Fields.at(index); }
  const CField& GetField(int index) const { return *m_Fields.at(index); }
  // Copies the placement of surface 0 (or 1) to surfaces 0 to 5 and binds
  // them to m_Property.
  void SyncFieldGeometry(bool fromSlipSurface);
  // Empties surfaces 3 to 6.
  void ClearDerivedFields() override;
  // Whether the step lies in the output step range of the output settings.
  bool IsOutputStep(std::int32_t step) const override;
  std::string GetSimulationModeName() const;
  // Display settings of surfaces 0 to 5 from the drawing settings; contour
  // mode 0 leaves contour lines alone, 1 rebuilds them, other values build
  // them only where none exist.
  void ApplyFieldDrawSetting(std::int32_t contourMode);
  void UpdateContours();

  // --- Main data file --------------------------------------------------------
  // 1 written, 0 cancelled or failed (a box says why). The file is replaced
  // atomically; a failed save leaves the old file.
  std::int32_t SaveDocumentFile(const std::string& path);
  // The open dialog, then LoadDocumentFile; 0 when cancelled.
  std::int32_t OpenTsunamiFile();
  // 1 loaded, 0 not (a box says why). The whole file is checked before the
  // case is touched: a rejected or damaged file leaves the open case as it
  // was.
  std::int32_t LoadDocumentFile(const std::string& path);
  // The case as the bytes of a data file of the given version (20020161,
  // 20020153 or 20020127 are the layouts the program writes).
  std::vector<std::uint8_t> StoreCase(std::int32_t version);
  // Reads a whole data file from memory into the case, checking it first;
  // platform::ArchiveError (the case untouched) when it is not a readable
  // data file. Returns the file's version. Only the stored data is read:
  // the follow-up steps of a load (paths, settings store, textures) are
  // LoadDocumentFile's.
  std::int32_t ReadCase(const std::vector<std::uint8_t>& bytes);
  // The same from a loading archive (a file read as it goes); the case is
  // touched only once the whole file has been read.
  std::int32_t ReadCase(platform::Archive& ar);

  // --- Text data -------------------------------------------------------------
  // kind 1: control points of a surface; 3: its mesh rows; other kinds: an
  // array of nx*ny values on the calculation area. 1 written, 0 not.
  std::int32_t WriteTextData(const std::string& path, const CField* field, std::int32_t kind);
  std::int32_t WriteTextData(const std::string& path, const double* values, std::int32_t kind);

  // --- Binary grid files ----------------------------------------------------
  // Reads a whole grid file from the file's position. False when the
  // version is above 2 or the file is short or inconsistent; never throws.
  static bool ReadGridFile(ff::File& file, ff::geo::Grid<float>& grid, std::int32_t& column,
                           std::int32_t& row, double& pitch, bool& texture);
  // Applies the grid to the open case (re-mapped onto the grid's extent when
  // it overlaps the grid window, else a new case). 1 taken in; 0 grid too
  // small, nothing changed; -1 not opened or not read, nothing changed. The
  // path is trimmed in place; `texture` receives the file's texture flag.
  std::int32_t ImportGridFile(std::string& path, bool& texture);
  // A new case from the grid. 1 done; 0 not opened, not read or too small
  // (the seven surfaces are emptied already).
  std::int32_t CreateFromGridFile(std::string& path, bool& texture);
  void ApplyGridToCase(const ff::geo::Grid<float>& grid, CDataCalcArea oldArea,
                       CDataCalcArea newArea, std::int32_t gx, std::int32_t gy);
  static std::vector<double> ShiftMeshArray(const std::vector<double>& values,
                                            const CDataCalcArea& oldArea,
                                            const CDataCalcArea& newArea, std::int32_t dI,
                                            std::int32_t dJ);
  // The start-up hand-over of a grid file: into the data file of the same
  // name when there is one, else a new case; the companion bitmap becomes
  // the texture. The grid file is deleted only when it was taken in and is
  // a regular file. True when the grid was taken in (a box said otherwise).
  bool HandOverGridFile(const std::string& path);

  // --- Derived surfaces --------------------------------------------------------
  // surface 1 := 0 - 2, surface 0 := 1 + 2, surface 2 := 0 - 1. 1 done; 0
  // nothing changed: a source without a mesh, an empty area, a source that
  // does not cover the area, a source node without a value (-9e32) or a
  // result the surface cannot hold.
  std::int32_t MakeSlipSurfaceFromThickness();
  std::int32_t MakeGroundFromSlipSurface();
  std::int32_t MakeThicknessFromSlipSurface();
  // The terrain display dialog (through the host) applied to the drawing
  // settings, the output settings and surfaces 0 to 5.
  void EditFieldDrawSetting();

  // --- Run, cut and fill, ellipsoids --------------------------------------------
  // The interactive landslide run on the first engine, bound to the case's
  // simulation input, the document and the view; nothing without an
  // engine. Returns when the run has ended (a stop request ends it early).
  void PrepareSimulation();
  // The cut-and-fill depths applied to the ground; the fill becomes the
  // unstable mass. 1 done; 0 refused, nothing changed (a ground node without
  // a value, grids that do not cover the area, results out of range), and
  // `refusal` (when given) gets what was refused and at which node.
  std::int32_t ApplyCutAndFill(std::string* refusal = nullptr);
  // The deeper of the two ellipsoids' lower surfaces (never above the
  // ground) as the sliding surface, then the thickness. 1 done; 0 refused
  // as ApplyCutAndFill.
  std::int32_t MakeSlipSurfaceFromEllipsoids();

  // --- Frame and movie names -------------------------------------------------------
  std::string GetFrameImagePath() const;
  std::string GetMoviePath() const;

  // --- Outline -----------------------------------------------------------------------
  // Outline of the area set in motion (source 1: the run's maxima) as points
  // on the ground; mid-points of the outline edges with midPoints.
  void ExtractOutlineLines(Point3DArray& result, std::int32_t source, bool midPoints) const;

  // --- Control-point and mesh imports -----------------------------------------
  // Control points of a text file (chosen through the host) into the
  // surface: 0 set, 2 nothing read.
  std::int32_t ImportControlPoints(CField& field);
  std::int32_t ImportControlPointsFrom(CField& field, const std::filesystem::path& path);
  // Reads a mesh data file (chosen through the host) and checks its size
  // against the calculation area: 1 equal; 0 nothing read or another size
  // (a box gives both sizes).
  std::int32_t CheckMeshDataSize();
  std::int32_t CheckMeshDataSizeOf(const std::filesystem::path& path);
  // The mesh file of the last check into the surface (values beyond
  // +-99999.999 become 0, rounded to one decimal) and into the mesh-value
  // array of surface 0, 1 or 2. 1 read; 0 nothing read or the size no
  // longer the area's.
  std::int32_t ImportMeshData(CField& field);
  // Grids at least 10 control points into the mesh: 1 built, 0 not.
  std::int32_t MakeMeshFromControlPoints(CField& field);

  // --- Exchange file ---------------------------------------------------------------
  // The save dialog (through the host), then ExportExchangeFileTo. The
  // modified flag is not touched: an export is not a save of the case.
  std::int32_t ExportExchangeFile();
  // Writes the exchange file (atomically) and, when the ground texture's
  // image exists, the companion bitmap. 1 written; 0 failed (a box says so).
  std::int32_t ExportExchangeFileTo(const std::string& path);
  // The open dialog (through the host), then ImportExchangeFileFrom.
  std::int32_t ImportExchangeFile();
  // Replaces the inputs of the case by the exchange file's. 1 read; 0 not
  // (a box says why; the open case is then unchanged). The imported case is
  // untitled.
  std::int32_t ImportExchangeFileFrom(const std::string& path);

  // --- Textures and working folders --------------------------------------------
  void RefreshTextures();
  void DeleteTextureFiles();
  // Deletes the solver's files in the tsunami working folders.
  void CleanTsunamiWorkFolders();

  // --- Calculation area ----------------------------------------------------------
  void ResampleFields(CDataCalcArea oldArea, CDataCalcArea newArea);
  static std::vector<double> RemapMeshArray(const std::vector<double>& values,
                                            const CDataCalcArea& oldArea,
                                            const CDataCalcArea& newArea);
  void FitDataToCalcArea();

  // --- Case reset ----------------------------------------------------------------
  std::int32_t ResetDocument();

  // --- Modified flag ---------------------------------------------------------------
  // Set by every change of model data; cleared only by a save that
  // succeeded, a load and a reset.
  void SetModified(bool modified = true) { m_bModified = modified; }
  bool IsModified() const { return m_bModified; }

  // The landslide engines; null for a document made without them.
  CSlideMovement* GetMovement() const { return m_Movement.get(); }
  CSlideMovement* GetBatchMovement() const { return m_BatchMovement.get(); }

  // Folder of the running program (read-only resources).
  std::string m_strProgramFolder;
  // Per-user working folder: the texture and preview bitmaps and the
  // tsunami system's Cntrl, Input and Output folders live here (the program
  // folder is not writable on this platform). Empty until first use, then
  // platform::DataDir().
  std::string m_strWorkFolder;
  std::string m_strTexturePath;
  std::string m_strPreviewPath;
  std::int32_t m_bCalculating = 0;
  std::int32_t m_bHasResults = 0;
  std::int32_t m_nDisplayMode = 0;
  std::int32_t m_bPolygonEdit = 0;

 private:
  std::unique_ptr<CSlideMovement> m_Movement;
  std::unique_ptr<CSlideMovement> m_BatchMovement;

 public:
  CTsunamiMovement m_Tsunami;
  COrbeckProperty m_Property;
  std::array<std::unique_ptr<CField>, kFieldCount> m_Fields;
  std::string m_strDataPath;
  std::string m_strDataName;
  // 0 current format, 1 the Ver2.0 layout, 2 the 20020153 layout.
  std::int32_t m_nSaveFormat = 0;
  CGridWindow m_GridWindow;

 private:
  void EmptyAllFields();
  // The tsunami display content that goes with the loaded analysis mode
  // (an unknown mode leaves it as it is).
  void ShowContentOfAnalysisMode();
  std::optional<std::filesystem::path> ChooseTextFile();
  // Asks the host for a file to open, starting in the folder of the open
  // case or else of the last data file.
  std::optional<std::filesystem::path> ChooseFileToOpen(FileDialogRequest request);
  // The whole file, or nothing after showing message 1001.
  std::optional<std::vector<std::uint8_t>> ReadFileOrWarn(const std::string& path);
  static std::string GetFolderOfPathText(const std::string& path);
  void NewCaseFromGrid(const ff::geo::Grid<float>& grid, std::int32_t gx, std::int32_t gy,
                       double pitch);
  std::int32_t DeriveSurface(int target, int a, int b, double sign);
  // Stores the sliding surface and derives the thickness from the stored
  // ground and sliding surface.
  void StoreSlipAndThickness(const std::vector<double>& slip);
  // Fills m_strWorkFolder and the two bitmap paths when still empty.
  void EnsureWorkingPaths();
  std::filesystem::path TsunamiSystemFolder();

  CDocumentHost* m_host = nullptr;
  ISlideHost* m_view = nullptr;
  CText3DReader m_TextReader;
  bool m_bModified = false;
};

// Warning box of the document (exclamation icon, OK, application caption).
void ShowDocumentWarning(const std::string& text);
