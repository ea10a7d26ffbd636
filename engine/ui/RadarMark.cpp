/*
 * Lists the marker's colour as the mark's one named setting.
 */
#include "engine/ui/RadarMark.h"

#include "engine/data/Fields.h"

namespace engine {

void RadarMark::Describe(Fields<RadarMark>& f) { f.Field("color", &RadarMark::color); }

}  // namespace engine
