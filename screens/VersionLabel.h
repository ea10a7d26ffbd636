#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Text.h"

namespace velkaro {

// Shows the build's version on the text of its own object.
class VersionLabel : public engine::Component {
public:
    engine::Handle<engine::Text> versionLabel;
    std::string versionString = "V 3.1 (20)";

    static void Describe(engine::Fields<VersionLabel>& f);

    void Awake() override;
    void OnEnable() override;
};

}  // namespace velkaro
