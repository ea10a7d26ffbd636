/*
 * Measures the display's width over height, matches it against a small table of shapes, and puts
 * the matching sprite name on an image. Awake settles which image is used and Start does the
 * measuring and the assignment, once, so a later change of resolution does not swap the picture.
 * The aspectRatio loaded from data is the fallback when no shape matches.
 */
#include "screens/AspectRatioImageSwitcher.h"

#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "screens/ARHelpers.h"
#include "engine/data/Fields.h"

namespace velkaro {

namespace {
constexpr int kRatioPrecision = 2;  // within 0.01
}

void AspectRatioImageSwitcher::Describe(engine::Fields<AspectRatioImageSwitcher>& f) {
    f.Enum("aspectRatio", &AspectRatioImageSwitcher::aspectRatio,
           std::vector<std::pair<std::string, AspectRatio>>{{"Standard", AspectRatio::Standard},
                                                            {"iPhoneX", AspectRatio::iPhoneX},
                                                            {"iPad", AspectRatio::iPad}});
    f.Field("standardSprite", &AspectRatioImageSwitcher::standardSprite);
    f.Field("xSprite", &AspectRatioImageSwitcher::xSprite);
    f.Field("tabletSprite", &AspectRatioImageSwitcher::tabletSprite);
    f.Field("image", &AspectRatioImageSwitcher::image);
}

void AspectRatioImageSwitcher::Awake() {
    // The image on this object wins; one set in data serves when the object has none.
    if (auto* own = Object().GetComponent<engine::Image>()) image = own;
}

// Measuring comes before the image check, so aspectRatio is updated even when there is no image to
// change.
void AspectRatioImageSwitcher::Start() {
    DetermineAspectRatio();
    if (!image) return;
    switch (aspectRatio) {
        case AspectRatio::Standard: image->sprite = standardSprite; break;
        case AspectRatio::iPhoneX: image->sprite = xSprite; break;
        case AspectRatio::iPad: image->sprite = tabletSprite; break;
    }
}

void AspectRatioImageSwitcher::DetermineAspectRatio() {
    const engine::Resolution r = engine::Device::CurrentResolution();
    // The casts keep the fraction: 1080 by 1920 gives 0.5625, where integer division would give 0.
    aspectRatioDec = static_cast<float>(r.width) / static_cast<float>(r.height);

    // Portrait and landscape forms of each shape; the first row that matches wins.
    struct Row {
        AspectRatio ratio;
        float portrait, landscape;
    };
    static constexpr Row kRows[] = {
        {AspectRatio::Standard, 0.5625f, 1.78f},
        {AspectRatio::iPhoneX, 0.46f, 2.1f},
        {AspectRatio::iPad, 0.75f, 1.33f},
    };
    // A 2048 by 1536 display gives about 1.333, within 0.01 of 1.33, so it is iPad. 1.6 matches no
    // row and leaves aspectRatio as it was.
    for (const Row& row : kRows) {
        if (ARHelpers::AlmostEquals(aspectRatioDec, row.portrait, kRatioPrecision) ||
            ARHelpers::AlmostEquals(aspectRatioDec, row.landscape, kRatioPrecision)) {
            aspectRatio = row.ratio;
            return;
        }
    }
}

}  // namespace velkaro
