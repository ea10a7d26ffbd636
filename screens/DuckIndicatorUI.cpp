/*
 * Describes the duck indicator through the description its gauge base shares.
 */
#include "screens/DuckIndicatorUI.h"

#include "engine/data/Fields.h"

namespace velkaro {

void DuckIndicatorUI::Describe(engine::Fields<DuckIndicatorUI>& f) { DescribeGauge(f); }

}  // namespace velkaro
