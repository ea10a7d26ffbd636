/*
 * Describes the gauge to the data layer by way of DescribeGauge.
 */
#include "screens/BlockIndicatorUI.h"

#include "engine/data/Fields.h"

namespace velkaro {

void BlockIndicatorUI::Describe(engine::Fields<BlockIndicatorUI>& f) { DescribeGauge(f); }

}  // namespace velkaro
