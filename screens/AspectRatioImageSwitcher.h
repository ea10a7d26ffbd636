#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/data/FieldsFwd.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Image.h"

namespace velkaro {

// An image that shows one of three pictures, picked once by the display's shape.
class AspectRatioImageSwitcher : public engine::Component {
public:
    enum class AspectRatio { Standard = 0, iPhoneX = 1, iPad = 2 };

    AspectRatio aspectRatio = AspectRatio::Standard;
    std::string standardSprite;
    std::string xSprite;
    std::string tabletSprite;
    engine::Handle<engine::Image> image;
    float aspectRatioDec = 0;  // width / height, as last measured

    static void Describe(engine::Fields<AspectRatioImageSwitcher>& f);

    void Awake() override;
    void Start() override;

    // Measures the display and sets aspectRatio to the first shape it matches; keeps it otherwise.
    void DetermineAspectRatio();
};

}  // namespace velkaro
