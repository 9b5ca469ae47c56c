/*
 * Constructs each LAYER with READ_FILES allocated between bounds 1 and kMaxReadFiles + 1.
 */
#include "solver/layer.h"

namespace tidemill {

LAYER::LAYER() { READ_FILES.allocate(1, kMaxReadFiles + 1); }

}  // namespace tidemill
