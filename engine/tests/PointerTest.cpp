/*
 * Builds small scenes in a World and checks where UI elements land on the screen and which button
 * a pointer press reaches. The layout tests read rectangles through ScreenLayout::RectOf, with y
 * growing downwards from the top-left corner. The press tests share Screens, whose buttons append
 * their names to one Clicks list; PressAt sends a press through PointerDispatcher and returns what
 * was added. The last test queues pointer events on the headless platform instead and lets
 * World::Step deliver them, so clicks and touch counts can be compared frame by frame.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/EngineTypes.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/headless/HeadlessPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/ScreenLayout.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Each edge is the parent's size times the anchor, plus the offset, counted from the parent's
// top-left corner. The min pair gives left and top, the max pair right and bottom, so equal
// anchors make a fixed size and different ones stretch with the parent.
LayoutRect* Place(GameObject* o, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
    auto* r = o->AddComponent<LayoutRect>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->offsetMin = offsetMin;
    r->offsetMax = offsetMax;
    return r;
}

// A fixed-size box at a point of its parent's top-left corner.
void Box(GameObject* o, float x, float y, float width, float height) {
    Place(o, {0, 0}, {0, 0}, {x, y}, {x + width, y + height});
}

TEST(ScreenLayoutTest, ElementsArePlacedInTheirParentsRectangle) {
    World world;
    auto* canvas = world.CreateObject("Screen");
    canvas->AddComponent<Canvas>();
    // Without a LayoutRect an object takes its parent's whole rectangle.
    auto* plain = world.CreateObject("Plain", canvas);
    auto* panel = world.CreateObject("Panel", canvas);
    // On the 1080 by 1920 reference screen, left is 0.25 * 1080 + 10 = 280 and right 0.75 * 1080 -
    // 10 = 800, so the width is 520. Top is 0.5 * 1920 = 960 and bottom 1920 - 20 = 1900, so the
    // height is 940.
    Place(panel, {0.25f, 0.5f}, {0.75f, 1}, {10, 0}, {-10, -20});
    auto* inner = world.CreateObject("Inner", panel);
    Box(inner, 5, 5, 100, 50);
    auto* crossed = world.CreateObject("Crossed", canvas);
    // The edges cross: left is 540 + 10 = 550 but right is 540 - 10 = 530. The size stops at zero
    // instead of going negative, and the position stays at the min corner.
    Place(crossed, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {-10, -10});
    auto* moved = world.CreateObject("Moved", canvas);
    moved->GetTransform().SetLocalPosition({30, 8, 0});  // up is up: it moves the box up the screen

    EXPECT_EQ(ScreenLayout::RectOf(*canvas), ScreenLayout::Reference());
    EXPECT_EQ(ScreenLayout::RectOf(*plain), ScreenLayout::Reference());
    EXPECT_EQ(ScreenLayout::RectOf(*panel), (Rect{280, 960, 520, 940}));
    EXPECT_EQ(ScreenLayout::RectOf(*inner), (Rect{285, 965, 100, 50}));
    EXPECT_EQ(ScreenLayout::RectOf(*crossed), (Rect{550, 970, 0, 0}));
    EXPECT_EQ(ScreenLayout::RectOf(*moved), (Rect{30, -8, 1080, 1920}));

    // A canvas under a moved object still covers the screen.
    auto* holder = world.CreateObject("Holder");
    holder->GetTransform().SetLocalPosition({100, 100, 0});
    auto* held = world.CreateObject("Held", holder);
    held->AddComponent<Canvas>();
    EXPECT_EQ(ScreenLayout::RectOf(*held), ScreenLayout::Reference());
}

TEST(ScreenLayoutTest, ALayoutGroupStacksItsActiveChildrenInRows) {
    World world;
    auto* canvas = world.CreateObject("Screen");
    canvas->AddComponent<Canvas>();
    auto* list = world.CreateObject("List", canvas);
    Box(list, 100, 200, 800, 1000);
    auto* group = list->AddComponent<LayoutGroup>();
    group->rowHeight = 100;
    group->spacing = 20;
    auto* a = world.CreateObject("A", list);
    // An inactive child takes up no row, so B comes second, not third.
    world.CreateObject("Hidden", list)->SetActive(false);
    auto* b = world.CreateObject("B", list);
    // The second row starts at 200 + 100 + 20 = 320. B's horizontal anchors work within the list's
    // width: 100 + 0.25 * 800 = 300, and half of 800 is 400.
    Place(b, {0.25f, 0}, {0.75f, 1}, {0, 0}, {0, 0});  // keeps its own width

    EXPECT_EQ(ScreenLayout::RectOf(*a), (Rect{100, 200, 800, 100}));
    EXPECT_EQ(ScreenLayout::RectOf(*b), (Rect{300, 320, 400, 100}));
    // A rebuild moves the rows' transforms; they are placed the same.
    group->ForceRebuild();
    // The row's offset must not count twice, once from the group and once from the transform that
    // the rebuild has set.
    EXPECT_EQ(ScreenLayout::RectOf(*b), (Rect{300, 320, 400, 100}));
}

TEST(ScreenLayoutTest, ARectIsReadFromDataAndAMalformedOneIsRefused) {
    RegisterEngineTypes();
    const TypeInfo* info = TypeRegistry::Global().Find("LayoutRect");
    ASSERT_NE(info, nullptr);
    World world;
    auto* rect = world.CreateObject("Title")->AddComponent<LayoutRect>();
    // Here apply writes the JSON pair into the component, while check below only judges a value
    // and answers with an error text.
    info->FindField("anchorMin")->apply(*rect, nlohmann::json::parse("[0.5, 0]"), FieldContext{});
    info->FindField("offsetMax")->apply(*rect, nlohmann::json::parse("[300, 240]"), FieldContext{});
    EXPECT_EQ(rect->anchorMin, (Vector2{0.5f, 0}));
    EXPECT_EQ(rect->offsetMax, (Vector2{300, 240}));
    for (const char* bad : {"[1]", "[1, 2, 3]", "[\"a\", 1]", "7"})
        EXPECT_NE(info->FindField("anchorMax")->check(nlohmann::json::parse(bad), FieldContext{}), "") << bad;
}

class Clicks : public Component {
public:
    std::vector<std::string> seen;
};

// Two screens on one menu canvas, as the game stacks them: Start with Play under Settings with
// Back. Each test builds it in a world of its own.
struct Screens {
    // Settings is created after Start and so lies in front of it, but it has no image of its own,
    // so a press beside Back falls through to Start. Play spans x 100 to 500 and Back x 600 to
    // 1000, both y 100 to 300.
    Screens() {
        world.Step(0.1);
        menus = world.CreateObject("Menus");
        menus->AddComponent<Canvas>();
        clicks = menus->AddComponent<Clicks>();
        start = Screen("Start", menus);
        play = AddButton("Play", start, 100, 100, 400, 200);
        settings = Screen("Settings", menus);
        back = AddButton("Back", settings, 600, 100, 400, 200);
    }

    GameObject* Screen(const char* name, GameObject* parent) {
        auto* o = world.CreateObject(name, parent);
        o->AddComponent<Canvas>();
        return o;
    }

    // The Image is the surface a press hits. The label has no LayoutRect and so lies over the
    // whole button, which means that presses on the button also go through a label.
    Button* AddButton(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
        auto* o = world.CreateObject(name, parent);
        Box(o, x, y, w, h);
        o->AddComponent<Image>();
        auto* button = o->AddComponent<Button>();
        // The listener keeps `this`, so a Screens must stay at its address while its buttons can
        // be pressed. The name is captured by value because the parameter is gone by the time of a
        // click.
        button->OnClick().Add([this, name] { clicks->seen.push_back(name); });
        auto* label = world.CreateObject("Label", o);
        label->AddComponent<Text>()->text = name;
        return button;
    }

    // Over the whole screen, in front of everything built so far under `parent`.
    GameObject* Cover(const char* name, GameObject* parent) {
        // Having no LayoutRect, it fills its parent: the whole screen under Settings, but just
        // Play's box when the parent is Play's object.
        auto* o = world.CreateObject(name, parent);
        o->AddComponent<Image>();
        return o;
    }

    // The listeners run inside Press, so the list can be read as soon as it returns. The bool is a
    // separate answer: it is also true when the button hit is unusable and nothing is clicked.
    std::vector<std::string> PressAt(Vector2 point, bool* onButton = nullptr) {
        clicks->seen.clear();
        bool on = PointerDispatcher::Press(world, point);
        if (onButton) *onButton = on;
        return clicks->seen;
    }

    World world;
    GameObject* menus = nullptr;
    Clicks* clicks = nullptr;
    GameObject* start = nullptr;
    GameObject* settings = nullptr;
    Button* play = nullptr;
    Button* back = nullptr;
};

using Seen = std::vector<std::string>;

TEST(HitTest, APressClicksTheButtonUnderItAndNothingElse) {
    Screens s;
    EXPECT_EQ(s.PressAt({150, 150}), Seen{"Play"});
    EXPECT_EQ(s.PressAt({650, 250}), Seen{"Back"});
    // Play runs from x = 100 up to but not including 100 + 400 = 500, so 99 and 500 both miss
    // while 499.5 hits.
    EXPECT_EQ(s.PressAt({99, 150}), Seen{});
    EXPECT_EQ(s.PressAt({500, 150}), Seen{});  // the right edge is outside
    EXPECT_EQ(s.PressAt({499.5f, 299.5f}), Seen{"Play"});
    EXPECT_EQ(PointerDispatcher::ButtonAt(s.world, {300, 200}), s.play);
    EXPECT_EQ(PointerDispatcher::ButtonAt(s.world, {300, 1000}), nullptr);
}

TEST(HitTest, WhatLiesOnTopTakesThePress) {
    struct Case {
        const char* what;
        std::function<void(Screens&)> arrange;
        Seen clicked;  // at Play's place
        bool onButton;
    };
    // The frontmost element that is shown and takes the pointer decides. If it belongs to a
    // button, that button gets the press; a plain picture swallows it, giving no click and false.
    // Rows whose cover is hidden or passes the pointer on expect Play again, and rows that hide
    // Play's own canvases expect nothing.
    const std::vector<Case> cases = {
        {"the label over the button lets it through", [](Screens&) {}, {"Play"}, true},
        {"a later sibling's button", [](Screens& s) { s.AddButton("Over", s.settings, 0, 0, 1080, 400); }, {"Over"},
         true},
        {"an earlier sibling's button is beneath",
         [](Screens& s) {
             // Sibling order beats creation order: moved to first place, the newer button lies
             // under Play.
             s.AddButton("Under", s.start, 0, 0, 1080, 400)->Object().SetAsFirstSibling();
         },
         {"Play"}, true},
        {"a panel of a later screen", [](Screens& s) { s.Cover("Panel", s.settings); }, {}, false},
        {"a picture in the button is the button's", [](Screens& s) { s.Cover("Icon", &s.play->Object()); }, {"Play"},
         true},
        {"a canvas of a higher sorting order",
         [](Screens& s) {
             auto* top = s.world.CreateObject("Overlay");
             top->AddComponent<Canvas>()->sortingOrder = 1;
             s.Cover("Shade", top);
         },
         {}, false},
        {"a canvas of a lower sorting order made later",
         [](Screens& s) {
             // Made last, this canvas would otherwise be in front; the order of -1 puts it behind
             // the menus.
             auto* below = s.world.CreateObject("Backdrop");
             below->AddComponent<Canvas>()->sortingOrder = -1;
             s.Cover("Sky", below);
         },
         {"Play"}, true},
        {"a faded-out cover", [](Screens& s) { s.Cover("Fader", s.settings)->AddComponent<CanvasGroup>()->alpha = 0; },
         {"Play"}, true},
        {"a cover with a see-through colour",
         [](Screens& s) { s.Cover("Glass", s.settings)->GetComponent<Image>()->color = {0, 0, 0, 0}; }, {"Play"}, true},
        {"a cover whose canvas is disabled",
         [](Screens& s) {
             s.Cover("Panel", s.settings);
             s.settings->GetComponent<Canvas>()->SetEnabled(false);
         },
         {"Play"}, true},
        {"a cover on an inactive object", [](Screens& s) { s.Cover("Panel", s.settings)->SetActive(false); }, {"Play"},
         true},
        {"a cover that is only to be read (a caption's backing)",
         [](Screens& s) { s.Cover("Caption", s.settings)->GetComponent<Image>()->takesPointer = false; }, {"Play"}, true},
        {"a cover with its image disabled",
         [](Screens& s) { s.Cover("Panel", s.settings)->GetComponent<Image>()->SetEnabled(false); }, {"Play"}, true},
        {"its own screen's canvas disabled", [](Screens& s) { s.start->GetComponent<Canvas>()->SetEnabled(false); }, {},
         false},
        {"the menu canvas disabled", [](Screens& s) { s.menus->GetComponent<Canvas>()->SetEnabled(false); }, {},
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each row keeps one arrangement from leaking into the next.
        Screens s;
        c.arrange(s);
        bool onButton = false;
        EXPECT_EQ(s.PressAt({150, 150}, &onButton), c.clicked);
        EXPECT_EQ(onButton, c.onButton);
    }
}

TEST(HitTest, AnUnusableButtonTakesThePressWithoutAClick) {
    // In each row Play's image still shows and holds its place, so the press stops there and Press
    // reports a button, but the listener must not run.
    const std::vector<std::pair<const char*, std::function<void(Screens&)>>> cases = {
        {"not interactable", [](Screens& s) { s.play->interactable = false; }},
        {"its button disabled, its image shown", [](Screens& s) { s.play->SetEnabled(false); }},
        {"under a group that is not interactable",
         [](Screens& s) { s.start->AddComponent<CanvasGroup>()->interactable = false; }},
    };
    for (auto& [what, arrange] : cases) {
        SCOPED_TRACE(what);
        Screens s;
        arrange(s);
        bool onButton = false;
        EXPECT_EQ(s.PressAt({150, 150}, &onButton), Seen{});
        EXPECT_TRUE(onButton);
    }
}

TEST(HitTest, AGroupsOpacityMultipliesDownTheTree) {
    Screens s;
    s.start->AddComponent<CanvasGroup>()->alpha = 0.5f;
    s.play->Object().AddComponent<CanvasGroup>()->alpha = 0.5f;
    for (auto& e : ScreenLayout::Elements(s.world)) {
        if (e.object == &s.play->Object()) {
            // The group on Start and the one on Play give 0.5 * 0.5, which is exact in binary, so
            // plain equality will do.
            EXPECT_EQ(e.opacity, 0.25f);
        }
        if (e.object == &s.back->Object()) {
            EXPECT_EQ(e.opacity, 1.0f);
        }
    }
}

// What the per-frame steps saw of the touches.
class TouchProbe : public Component {
public:
    // Runs once a frame, so the list gets one count for each Step after the probe was added.
    void Update() override { touches.push_back(Input::TouchCount()); }
    std::vector<int> touches;
};

TEST(HitTest, APointerOnAButtonClicksItInTheFramesInputAndIsNoTouch) {
    Screens s;
    auto* probe = s.world.CreateObject("Probe")->AddComponent<TouchProbe>();
    auto& platform = *HeadlessPlatform::Current();

    platform.PointerDown(1, {150, 150});  // on Play
    platform.PointerDown(2, {300, 1500});  // on nothing: a finger that blocks
    // Pointer events wait on the platform until the next Step, so nothing is clicked yet.
    EXPECT_TRUE(s.clicks->seen.empty());
    s.world.Step(0.1);
    EXPECT_EQ(s.clicks->seen, Seen{"Play"});
    s.world.Step(0.1);
    EXPECT_EQ(s.clicks->seen, Seen{"Play"});  // once, on the way down
    platform.PointerUp(2);
    s.world.Step(0.1);
    platform.PointerUp(1);
    // A tap lifted before its frame still clicks, and is never a touch.
    platform.PointerDown(3, {650, 150});
    platform.PointerUp(3);
    s.world.Step(0.1);
    EXPECT_EQ(s.clicks->seen, (Seen{"Play", "Back"}));
    // Frames one and two count pointer 2 alone. In frame three only the pointer held on Play is
    // left, and in frame four only the finished tap on Back, and neither counts as a touch. The
    // step in the Screens constructor came before the probe and adds no entry.
    EXPECT_EQ(probe->touches, (std::vector<int>{1, 1, 0, 0}));
}

}  // namespace
