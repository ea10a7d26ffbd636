#pragma once

#include "screens/GaugeIndicator.h"

namespace velkaro {

// The duck gauge of the play screen.
class DuckIndicatorUI final : public GaugeIndicator<DuckIndicatorUI> {
public:
    static void Describe(engine::Fields<DuckIndicatorUI>& f);
};

}  // namespace velkaro
