#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/data/FieldsFwd.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace velkaro {

// A label showing one whole number, behind its prefix when that is used, read again from where it
// comes from each time the label is enabled. The level, score and high-score labels are this one
// label, each with its prefix and its source.
class NumberLabel : public engine::Component {
public:
    bool usePrefix = false;
    engine::Handle<engine::Text> label;  // the text on this object when left empty

    void UpdateScore(std::int32_t value);

    void Awake() override;
    void OnEnable() override;

protected:
    explicit NumberLabel(std::string_view prefix) : prefix_(prefix) {}
    // The number to show on enabling; none leaves the text as it is.
    virtual std::optional<std::int32_t> Current() = 0;

    // The two fields under the names the label's data gives them (for a Describe, where Fields is
    // complete).
    template <class T>
    static void DescribeAs(engine::Fields<T>& f, const char* usePrefixName, const char* labelName) {
        f.Field(usePrefixName, static_cast<bool T::*>(&NumberLabel::usePrefix));
        f.Field(labelName, static_cast<engine::Handle<engine::Text> T::*>(&NumberLabel::label));
    }

private:
    std::string_view prefix_;
};

}  // namespace velkaro
