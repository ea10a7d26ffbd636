#pragma once

#include "screens/GaugeIndicator.h"

namespace velkaro {

// The block gauge of the play screen.
class BlockIndicatorUI final : public GaugeIndicator<BlockIndicatorUI> {
public:
    static void Describe(engine::Fields<BlockIndicatorUI>& f);
};

}  // namespace velkaro
