/*
 * Checks clicks, image fill, list layout, radar tracking and the open-menu question on small
 * worlds built in memory. Two fixtures share a ready scene between their tests: one holds a button
 * bound to a recording component, the other a player and a radar. Calls and handlers append to one
 * list of strings, so comparing that list proves both what ran and in which order. Radar and
 * destruction tests advance the world with Step before they look, because tag searches and
 * removals are expected to show only after a frame.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/EngineTypes.h"
#include "engine/ui/RadarOverlay.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScreenLayout.h"

using namespace engine;

namespace {

// Stands in for a screen's script: its handler only writes its name to a list it does not own.
// `calls` must be set before the first click, as the handler does not check it for null.
class Screen : public Component {
public:
    void OnPlay_Pressed() { calls->push_back("OnPlay_Pressed"); }
    std::vector<std::string>* calls = nullptr;
};

class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        world.Step(0.1);
        auto* screenObject = world.CreateObject("StartUI");
        screen = screenObject->AddComponent<Screen>();
        screen->calls = &calls;
        button = world.CreateObject("Play", screenObject)->AddComponent<Button>();
        // The target is what Click checks before invoking, the name is only what Calls compares,
        // and the lambda does the work. Nothing ties the name to the function that runs.
        button->AddBoundCall({screen, "OnPlay_Pressed", [s = Handle<Screen>(screen)] { s->OnPlay_Pressed(); }});
        button->OnClick().Add([this] { calls.push_back("handler"); });
    }

    World world;
    std::vector<std::string> calls;
    // Stays set after a test destroys the screen, so nothing may go through it from then on.
    Screen* screen = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonTest, ClickRunsBoundCallsThenHandlers) {
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"OnPlay_Pressed", "handler"}));
    EXPECT_TRUE(button->Calls("OnPlay_Pressed"));
    EXPECT_FALSE(button->Calls("OnBack_Pressed"));
}

TEST_F(ButtonTest, ACallAddedAtRunTimeIsKnownByItsMethodsName) {
    auto* link = button->Object().AddComponent<Screen>();
    link->calls = &calls;
    // The name differs from the method on purpose: Calls must find "OpenLink", while the click
    // still records "OnPlay_Pressed", once for each of the two components.
    button->AddCall(link, "OpenLink", &Screen::OnPlay_Pressed);
    EXPECT_TRUE(button->Calls("OpenLink"));

    button->Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"OnPlay_Pressed", "OnPlay_Pressed", "handler"}));

    // The button is not told of this. Its entry for the link is passed over by both Calls and
    // Click once the target is gone, while the entry for the screen goes on working.
    world.Destroy(link);
    world.Step(0.1);
    calls.clear();
    button->Click();
    EXPECT_FALSE(button->Calls("OpenLink"));
    EXPECT_EQ(calls, (std::vector<std::string>{"OnPlay_Pressed", "handler"}));
}

TEST_F(ButtonTest, AnUnusableButtonDoesNothing) {
    // Each case turns off one thing alone, from the button's own flag up to its parent object, so
    // a failure points at a single condition.
    const std::vector<std::pair<std::string, std::function<void(Button&)>>> cases = {
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"disabled", [](Button& b) { b.SetEnabled(false); }},
        {"its object inactive", [](Button& b) { b.Object().SetActive(false); }},
        {"its screen inactive", [](Button& b) { b.Object().Parent()->SetActive(false); }},
    };
    for (auto& [what, arrange] : cases) {
        SCOPED_TRACE(what);
        // All cases share one button, so every switch is set back first. Otherwise the first case
        // would keep it unusable and the later ones would pass without testing anything.
        button->interactable = true;
        button->SetEnabled(true);
        button->Object().SetActive(true);
        button->Object().Parent()->SetActive(true);
        arrange(*button);
        EXPECT_FALSE(button->Usable());
        EXPECT_FALSE(button->Click());
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(ButtonTest, ACallToADestroyedComponentIsSkipped) {
    world.Destroy(screen);
    world.Step(0.1);
    EXPECT_FALSE(button->Calls("OnPlay_Pressed"));
    // Click reports whether the button was usable, not whether a bound call ran: its only one is
    // skipped here, and the handlers still follow.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, (std::vector<std::string>{"handler"}));
}

TEST(ImageTest, FillAmountStaysWithinZeroAndOne) {
    World world;
    auto* image = world.CreateObject("Gauge")->AddComponent<Image>();
    for (auto [given, kept] : std::vector<std::pair<float, float>>{{-0.5f, 0}, {0.3f, 0.3f}, {1.5f, 1}}) {
        image->SetFillAmount(given);
        EXPECT_EQ(image->FillAmount(), kept) << given;
    }
    // Data goes through the same setter.
    RegisterEngineTypes();
    const FieldInfo* field = TypeRegistry::Global().Find("Image")->FindField("fillAmount");
    ASSERT_NE(field, nullptr);
    field->apply(*image, 2.0, FieldContext{});
    EXPECT_EQ(image->FillAmount(), 1);
}

TEST(LayoutGroupTest, RebuildStacksActiveChildrenDownwards) {
    World world;
    auto* list = world.CreateObject("List");
    auto* group = list->AddComponent<LayoutGroup>();
    group->rowHeight = 100;
    group->spacing = 10;
    auto* a = world.CreateObject("A", list);
    auto* hidden = world.CreateObject("Hidden", list);
    hidden->SetActive(false);
    auto* b = world.CreateObject("B", list);
    group->ForceRebuild();
    // Adding children and hiding one caused no rebuild of their own; only the forced one counts.
    EXPECT_EQ(group->RebuildCount(), 1);
    EXPECT_EQ(a->GetTransform().LocalPosition().y, 0);
    // One row down is -(100 + 10) = -110. Had the hidden child kept its row, B would be at -220.
    EXPECT_EQ(b->GetTransform().LocalPosition().y, -110);
}

class RadarTest : public ::testing::Test {
protected:
    RadarTest() {
        world.Step(0.1);
        player = world.CreateObject("Player");
        player->SetTag("Player");
        radar = world.CreateObject("Radar")->AddComponent<RadarOverlay>();
    }

    // Makes an object with the tag the radar follows by default. It is picked up at the next Step,
    // not here.
    GameObject* Enemy(const char* name, Vector3 position) {
        auto* o = world.CreateObject(name);
        o->SetTag("Enemy");
        o->GetTransform().SetPosition(position);
        return o;
    }

    World world;
    GameObject* player = nullptr;
    RadarOverlay* radar = nullptr;
};

TEST_F(RadarTest, TracksTaggedObjectsAsTheyAppearAndDropsThemWhenDestroyed) {
    auto* ninja = Enemy("Ninja(Clone)", {0, 0, 5});
    world.Step(0.1);
    EXPECT_EQ(radar->Tracked(), (std::vector<GameObject*>{ninja}));
    world.Destroy(ninja);
    world.Step(0.1);
    EXPECT_TRUE(radar->Tracked().empty());
}

// The radar searches again only when objects or tags have changed: an object tagged frames after it
// was made, or a new tag to follow, is still found.
TEST_F(RadarTest, AnObjectTaggedLaterOrANewTagToFollowIsFound) {
    auto* oni = world.CreateObject("Oni(Clone)");
    world.Step(0.1);
    // The second step passes with nothing new in the world, so the tag set below has to prompt a
    // search by itself.
    world.Step(0.1);
    EXPECT_TRUE(radar->Tracked().empty());
    oni->SetTag("Enemy");
    world.Step(0.1);
    EXPECT_EQ(radar->Tracked(), (std::vector<GameObject*>{oni}));
    // Changing the tag adds to the list and drops nothing: oni stays though its tag no longer
    // matches, and the player comes after it.
    radar->trackedTag = "Player";
    world.Step(0.1);
    EXPECT_EQ(radar->Tracked(), (std::vector<GameObject*>{oni, player}));
}

TEST_F(RadarTest, UntrackedObjectsStayOffAndTrackedOnesNeedNoTag) {
    auto* ninja = Enemy("Ninja(Clone)", {0, 0, 5});
    auto* star = world.CreateObject("NinjaStar(Clone)");
    radar->Track(star);
    // Tracking the same object twice must leave one entry.
    radar->Track(star);
    // Given before the radar has ever seen ninja, this must still hold against the tag search in
    // the next step.
    radar->Untrack(ninja);
    world.Step(0.1);
    EXPECT_EQ(radar->Tracked(), (std::vector<GameObject*>{star}));
    // Lifts the exclusion and takes effect at once, without a step.
    radar->Track(ninja);
    EXPECT_EQ(radar->Tracked(), (std::vector<GameObject*>{star, ninja}));
}

TEST_F(RadarTest, MarkersGiveBearingsFromWherePlayerFacesWithinRange) {
    player->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
    auto* ahead = Enemy("Ahead", {5, 0, 0});
    // With the player facing +x, +z lies to the left, hence -90. The distance is 5 on the ground
    // plane; counting the height of 3 would give about 5.83.
    auto* left = Enemy("Left", {0, 3, 5});
    auto* behind = Enemy("Behind", {-5, 0, 0});
    // At 50 units it is out of range, so it is tracked but gets no marker.
    Enemy("Far", {0, 0, -50});
    world.Step(0.1);
    auto markers = radar->Markers();
    // Asserted, since the lines below index the markers, which come in the order the enemies were
    // made.
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[0].object, ahead);
    EXPECT_NEAR(markers[0].bearing, 0, 1e-3);
    EXPECT_NEAR(markers[0].distance, 5, 1e-4);
    EXPECT_EQ(markers[1].object, left);
    EXPECT_NEAR(markers[1].bearing, -90, 1e-3);
    EXPECT_NEAR(markers[1].distance, 5, 1e-4);  // height does not count
    EXPECT_EQ(markers[2].object, behind);
    EXPECT_NEAR(markers[2].bearing, 180, 1e-3);
}

TEST_F(RadarTest, ShownFollowsItsObjectAndItKeepsTrackingWhileHidden) {
    EXPECT_TRUE(radar->Shown());
    radar->SetShown(false);
    EXPECT_FALSE(radar->Shown());
    EXPECT_FALSE(radar->Object().ActiveSelf());
    auto* ninja = Enemy("Ninja(Clone)", {0, 0, 5});
    // No step follows, so the entry can come only from this call, made while the radar's object is
    // inactive.
    radar->Track(ninja);
    radar->SetShown(true);
    EXPECT_EQ(radar->Tracked(), (std::vector<GameObject*>{ninja}));
}

}  // namespace

// The screens' container is a canvas of its own, marked as no surface of play: a battle screen
// nested in it still holds the pointer, and its HUD's buttons are no menu.
TEST(ScreenLayoutTest, TheNearestCanvasDecidesWhetherAMenuWantsThePointer) {
    World world;
    world.Step(0.1);
    auto* container = world.CreateObject("Screens");
    container->AddComponent<Canvas>();
    auto* battle = world.CreateObject("BattleUI", container);
    battle->AddComponent<Canvas>()->holdsPointer = true;
    world.CreateObject("Exit", battle)->AddComponent<Button>();
    EXPECT_FALSE(ScreenLayout::MenuOpen(world));

    // This screen has no canvas of its own, so the nearest one above Resume is the container's,
    // which does not hold the pointer. That makes Resume a menu button.
    auto* pause = world.CreateObject("PauseUI", container);
    auto* resume = world.CreateObject("Resume", pause)->AddComponent<Button>();
    EXPECT_TRUE(ScreenLayout::MenuOpen(world));
    // Only the button goes inactive, its screen stays active: a menu counts as open through its
    // active buttons.
    resume->Object().SetActive(false);
    EXPECT_FALSE(ScreenLayout::MenuOpen(world));
}
