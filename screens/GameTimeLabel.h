#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace velkaro {

// Shows the round's seconds, elapsed or remaining, every frame.
class GameTimeLabel : public engine::Component {
public:
    enum class TimeType : std::int32_t { ELAPSED = 0, REMAINING = 1 };
    static constexpr std::string_view TIME_PREFIX = "Time: ";

    bool useTimePrefix = false;
    engine::Handle<engine::Text> timerLabel;  // the text on this object when left empty
    TimeType displayType = TimeType::ELAPSED;

    void UpdateRoundTimer();

    void Awake() override;
    void Update() override;

    static void Describe(engine::Fields<GameTimeLabel>& f);
};

}  // namespace velkaro
