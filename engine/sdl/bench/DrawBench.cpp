// What drawing a screen and finding the button under a press cost: a menu screen of a background,
// a title, twelve buttons with labels and a radar with four markers, drawn by SDL's software
// renderer into a surface (the slowest path a window can take).

#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/scene/GameObject.h"
#include "engine/ui/RadarOverlay.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// Every object is made in code, so the scene is the same on each run. The Step at the end runs
// once the whole menu exists, so callers get a world that has been stepped with all its objects in
// it.
void BuildMenu(World& world) {
    world.Step(0.1);
    auto* screen = world.CreateObject("Menu");
    screen->AddComponent<Canvas>();
    world.CreateObject("Background", screen)->AddComponent<Image>()->color = {0.07f, 0.08f, 0.13f, 1};
    auto* title = world.CreateObject("Title", screen);
    auto* titleRect = title->AddComponent<LayoutRect>();
    titleRect->anchorMax = {1, 0};
    titleRect->offsetMax = {0, 300};
    auto* titleText = title->AddComponent<Text>();
    titleText->text = "Velkaro";
    titleText->fontSize = 120;
    auto* list = world.CreateObject("Buttons", screen);
    auto* listRect = list->AddComponent<LayoutRect>();
    listRect->offsetMin = {140, 360};
    listRect->offsetMax = {-140, 0};
    auto* group = list->AddComponent<LayoutGroup>();
    // A row starts every 110 + 16 = 126 units. Twelve rows take 12 * 110 + 11 * 16 = 1496, so from
    // the top offset of 360 they end at 1856, inside the layout's height of 1920.
    group->rowHeight = 110;
    group->spacing = 16;
    for (int i = 0; i < 12; ++i) {
        auto* row = world.CreateObject("Row" + std::to_string(i), list);
        row->AddComponent<Image>()->color = {0.22f, 0.27f, 0.42f, 1};
        row->AddComponent<Button>();
        auto* label = world.CreateObject("Label", row)->AddComponent<Text>();
        label->text = "Choice " + std::to_string(i);
        label->color = {1, 1, 1, 1};
    }
    auto* player = world.CreateObject("Player");
    player->SetTag("Player");
    world.CreateObject("Radar")->AddComponent<RadarOverlay>();
    for (int i = 0; i < 4; ++i) {
        auto* enemy = world.CreateObject("Enemy");
        enemy->SetTag("Enemy");
        // Puts the four at x = -5, -2, 1 and 4, all at z = 8, so no two share a place.
        enemy->GetTransform().SetPosition({static_cast<float>(i * 3 - 5), 0, 8});
    }
    world.Step(0.1);
}

// The argument is the surface's width; the height follows at 9:16. A null surface leaves `target`
// null too, so one check reports either failure.
void BM_DrawMenu(benchmark::State& state) {
    int width = static_cast<int>(state.range(0));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, width * 16 / 9, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* target = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!target) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        // This scope ends the SdlRenderer and the world before the SDL renderer they draw with is
        // destroyed below.
        World world;
        BuildMenu(world);
        SdlRenderer renderer(target, VELKARO_FONT);
        renderer.Draw(world);  // the labels' textures are made once
        // The world is not stepped here, so each pass draws the same unchanged scene and only
        // drawing is timed.
        for (auto _ : state) renderer.Draw(world);
    }
    SDL_DestroyRenderer(target);
    // Freed after its renderer, which draws into the surface's pixels.
    SDL_FreeSurface(surface);
}
// 540 x 960 and 1080 x 1920: four times the pixels for the same scene.
BENCHMARK(BM_DrawMenu)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond);

void BM_ButtonUnderAPress(benchmark::State& state) {
    World world;
    BuildMenu(world);
    // With rows stacked from 360 at a pitch of 126, y = 1500 falls in the tenth, which spans 1494
    // to 1604, so the press hits a button rather than a gap.
    for (auto _ : state) benchmark::DoNotOptimize(PointerDispatcher::ButtonAt(world, {540, 1500}));
}
BENCHMARK(BM_ButtonUnderAPress)->Unit(benchmark::kMicrosecond);

}  // namespace
