/* QldLoader: reads a QUILLA data file (.qdt, .qdt2) and answers the main
 * program's QUILLA import through these functions.
 *
 * The library keeps one loaded model until the next load. Callers receive
 * copies of numbers only. Every function runs on the caller's thread; calls
 * must not overlap. No function lets an exception escape.
 *
 * Mesh indexes: i is the column (0 at the west edge), j the row (0 at the
 * north edge); `layer` indexes the soil layers, 0 first.
 */
#ifndef MORVANE_LOADER_QLD_LOADER_H
#define MORVANE_LOADER_QLD_LOADER_H

#include <stdint.h>

#if defined(QLD_BUILDING_LIBRARY)
#define QLD_API __attribute__((visibility("default")))
#else
#define QLD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Red, green and blue (0 to 1) and the value of one palette stop. */
typedef struct Double4 {
  double red;
  double green;
  double blue;
  double value;
} Double4;

/* The height at a node that does not exist. */
#define QLD_NO_VALUE (-9e32)

/* Shows the open dialog and loads the chosen file: 1 when it was read
 * completely, 0 otherwise (cancelled, unreadable, not QUILLA data, damaged
 * or holding no model; all but the first with a message). Nothing after
 * the blocks the file declares is read. The soil layers of an earlier
 * load are released first; on failure the earlier surfaces stay. */
QLD_API int32_t QLD_LoadData(void);
/* The same without the dialog, for the file at the UTF-8 path. */
QLD_API int32_t QLD_LoadFile(const char* utf8Path);
/* Releases the soil layers; the rest of the model stays. */
QLD_API void QLD_Release(void);

/* The calculation area: x0 .. x0 + (nx - 1) * dx, y0 .. y0 + (ny - 1) * dy. */
QLD_API void QLD_GetRange(double* xmin, double* xmax, double* ymin, double* ymax);
/* Node counts and pitch of the calculation area. */
QLD_API void QLD_MeshLayout(int32_t* nx, int32_t* ny, double* dx, double* dy);
/* Number of soil layers loaded. */
QLD_API int32_t QLD_GetTisoSize(void);

/* Stored node heights; QLD_NO_VALUE for a node outside the mesh. */
QLD_API double QLD_GetHeightGeo(int32_t i, int32_t j);
QLD_API double QLD_GetHeightSlide(int32_t i, int32_t j);
QLD_API double QLD_GetHeightWater(int32_t i, int32_t j);
/* 0.0 for a layer that does not exist. */
QLD_API double QLD_GetHeightTiso(int32_t layer, int32_t i, int32_t j);
/* Three soil parameters of the layer (the third an angle in degrees);
 * zeros for a layer that does not exist. */
QLD_API void QLD_GetTisoInfo(int32_t layer, double* first, double* second, double* third);

/* Colours (0x00BBGGRR) of contour-line settings 1 and 2. */
QLD_API void QLD_ContourColor(uint32_t* color1, uint32_t* color2);
/* Intervals of contour-line settings 1 and 2. */
QLD_API void QLD_ContourInterval(double* interval1, double* interval2);
/* Line width of contour-line setting 1. */
QLD_API double QLD_ContourDrawSize(void);

/* Stop `index` of a surface's height palette; zeros outside the palette
 * (and, for the soil layers, for a layer that does not exist). */
QLD_API Double4 QLD_GetSurfaceColorGeo(int32_t index);
QLD_API Double4 QLD_GetSurfaceColorSlide(int32_t index);
QLD_API Double4 QLD_GetSurfaceColorWater(int32_t index);
QLD_API Double4 QLD_GetSurfaceColorTiso(int32_t layer, int32_t index);

#ifdef __cplusplus
}
#endif

#endif /* MORVANE_LOADER_QLD_LOADER_H */
