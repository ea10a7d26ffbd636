// The start-up check of what the screens say aloud against the game's own content: every object a
// text names must be in its screen's template, an overlay's in some template.

#include <benchmark/benchmark.h>

#include "app/GameBoot.h"
#include "app/RequiredContent.h"
#include "menus/ScreenTexts.h"

namespace {

void BM_ScreenTextsCheck(benchmark::State& state) {
    const std::filesystem::path assets = velkaro::GameBoot::DefaultAssetsFolder();
    const velkaro::ScreenTexts texts = velkaro::ScreenTexts::Load(assets);
    const std::vector<std::string> screens = velkaro::RequiredContent::Game().SpokenScreens();
    const std::vector<std::string> lines = {"ConnectionPanel", "IdleTimeout", "WearableLost", "WearableBack", "SpeechServerBack"};
    std::size_t problems = 0;
    for (auto _ : state) problems += texts.Check(screens, lines, assets).size();
    if (problems) state.SkipWithError("the game's screen texts have problems");
}
BENCHMARK(BM_ScreenTextsCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
