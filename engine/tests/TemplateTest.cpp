/*
 * Writes small JSON templates and scenes to a temporary content folder and checks what the
 * resource library makes of them: the objects built, the references joined, or the exact message
 * when a file is refused. The usual path runs from text on disk through Load, which checks the
 * file and returns a Template or null, to Instantiate, which puts the objects into a World; scenes
 * go through BuildScene instead. The fixture gives each test its own folder, world and library,
 * while the type registry is shared by the whole process. Files must be written before the library
 * is asked for them, and tests that try many inputs call TearDown and SetUp by hand or give each
 * input a new name, so that no earlier result is met again.
 */
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/EngineTypes.h"
#include "engine/data/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/Log.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/Services.h"
#include "engine/data/Template.h"
#include "engine/data/TemplateChecker.h"
#include "engine/data/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/tests/LogCapture.h"
#include "engine/ui/Button.h"

namespace engine {

using tests::LogCapture;

namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

// A kind with one field of each sort that matters, and a note of what Awake saw.
struct TestHolder : Component {
    // The fields from here to spawn are the ones Describe names, so a data file can set them. The
    // three below them are left out of Describe and change only through Awake and OnPress.
    int count = 0;
    float speed = 0;
    std::string label;
    Vector3 point;
    Handle<GameObject> other;
    Handle<TestHolder> peer;
    std::vector<Handle<GameObject>> list;
    // The file gives a resource path and the field ends up holding a plain pointer. The first test
    // compares that pointer with the result of Load, so the same path must lead to the same
    // Template.
    const Template* spawn = nullptr;

    // Starts at -1, which no copy of count within its described range of 0 to 100 can equal, so -1
    // means that Awake has not run.
    int countAtAwake = -1;
    bool peerAtAwake = false;
    int presses = 0;

    void Awake() override {
        // Copies are taken here because the fields are set by the time a test can look at them.
        // Only a value noted during Awake shows whether it was set before or after the call.
        countAtAwake = count;
        peerAtAwake = static_cast<bool>(peer);
    }
    void OnPress() { ++presses; }

    // The quoted names are the keys a data file must use, and the same names turn up in the
    // expected error messages. Renaming one here means changing the JSON and the messages below.
    static void Describe(Fields<TestHolder>& f) {
        f.Field("count", &TestHolder::count, Range::From(0, 100));
        f.Field("speed", &TestHolder::speed, Range::Above(0, 100));
        f.Field("label", &TestHolder::label);
        f.Field("point", &TestHolder::point, kPositionRange);
        f.Field("other", &TestHolder::other);
        f.Field("peer", &TestHolder::peer);
        f.Field("list", &TestHolder::list);
        f.Field("spawn", &TestHolder::spawn);
        // Listing the method by name is what lets an onClick entry find it. A name not listed,
        // such as "OnPlay" further down, is reported as a missing method.
        f.Method("OnPress", &TestHolder::OnPress);
    }
};

// Has no fields. It serves as a registered component of another kind, to stand ahead of a
// TestHolder where a lookup by kind must pass over it.
struct TestOther : Component {
    static void Describe(Fields<TestOther>&) {}
};

// Writes data files into a folder of its own under the system's temporary folder.
class TemplateTest : public ::testing::Test {
protected:
    // Runs before each test, and again for each input in some of them, so everything here must
    // bear repeating within one process. That includes the registrations, which go to the same
    // global registry each time.
    void SetUp() override {
        RegisterEngineTypes();
        TypeRegistry::Global().Register<TestHolder>("TestHolder");
        TypeRegistry::Global().Register<TestOther>("TestOther");
        static std::atomic<int> serial{0};
        // The process id keeps test programs running side by side apart, and the serial keeps
        // repeated SetUp calls within one test apart. The last part is "assets" because the
        // expected messages name files from there, as in "assets/resources/Bad.json".
        folder_ = fs::temp_directory_path() /
                  ("velkaro-template-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(serial++)) /
                  "assets";
        // Process ids are used again in time, so a run that was cut short may have left a folder
        // of this name. Clearing from the parent also takes away anything a test placed beside
        // "assets".
        fs::remove_all(folder_.parent_path());
        fs::create_directories(folder_);
        world_ = std::make_unique<World>();
        library_ = std::make_shared<ResourceLibrary>(folder_);
        world_->GetServices().resources = library_;
        // The lambda keeps its own shared pointer to the library, so the builder still works if
        // library_ is given a new value while this world is alive.
        world_->Scenes().SetBuilder([library = library_](const std::string& name, World& w) { return library->BuildScene(w, name); });
    }
    void TearDown() override {
        // Members are destroyed in reverse order of declaration, which would let go of library_
        // before world_. Resetting the world here makes it go first, while the library that its
        // objects' Template pointers came from is still held.
        world_.reset();
        fs::remove_all(folder_.parent_path());
    }

    void Write(const std::string& relative, const std::string& text) {
        fs::path file = folder_ / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before the library can read it.
        std::ofstream(file) << text;
    }
    // Takes the path as Load takes it, without folder or extension: "Things/Box" is written to
    // assets/resources/Things/Box.json.
    void WriteTemplate(const std::string& resourcePath, const std::string& text) {
        Write("resources/" + resourcePath + ".json", text);
    }
    // Loads and instantiates in one step. It uses EXPECT because gtest's ASSERT macros can't be
    // used in a function that returns a value; after a failed load it returns null, so callers
    // assert on the result before using it.
    GameObject* Make(const std::string& resourcePath) {
        const Template* t = library_->Load(resourcePath);
        EXPECT_NE(t, nullptr) << library_->LastError();
        return t ? library_->Instantiate(*world_, *t) : nullptr;
    }

    fs::path folder_;
    std::unique_ptr<World> world_;
    std::shared_ptr<ResourceLibrary> library_;
};

TEST_F(TemplateTest, InstanceHasTheTemplatesObjectsFieldsAndReferences) {
    // The file covers each way a reference can be written: a path from the template's root, the
    // empty path for the root itself, and null. Its spawn field names the template it stands in,
    // which is allowed because a template field only points at a template and does not place it.
    WriteTemplate("Things/Box", R"({
        "tag": "Crate", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "components": [{"type": "TestHolder", "fields": {
            "count": 7, "speed": 2.5, "label": "heavy", "point": [4, 5, 6],
            "other": {"ref": "Lid/Knob"}, "peer": {"ref": "Lid/Knob"}, "list": [{"ref": ""}, {"ref": "Lid"}, null],
            "spawn": "Things/Box"}}],
        "children": [{"name": "Lid", "active": false,
                      "children": [{"name": "Knob", "components": [{"type": "TestHolder"}]}]}]
    })");
    GameObject* box = Make("Things/Box");
    ASSERT_NE(box, nullptr);

    EXPECT_EQ(box->Name(), "Box(Clone)");
    EXPECT_EQ(box->Tag(), "Crate");
    EXPECT_EQ(box->GetTransform().Position(), (Vector3{1, 2, 3}));
    // The angle is given in degrees but read back from the stored rotation, so it is compared with
    // a small tolerance and not exactly.
    EXPECT_NEAR(box->GetTransform().EulerAngles().y, 90.0f, 1e-3f);
    GameObject* lid = box->FindChild("Lid");
    GameObject* knob = box->FindChild("Lid/Knob");
    ASSERT_TRUE(lid && knob);
    EXPECT_FALSE(lid->ActiveSelf());

    auto* h = box->GetComponent<TestHolder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->TypeName(), "TestHolder");
    EXPECT_EQ(h->count, 7);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_EQ(h->label, "heavy");
    EXPECT_EQ(h->point, (Vector3{4, 5, 6}));
    // Both fields hold the path "Lid/Knob". The type of the field decides the result: other gets
    // the object, peer gets the TestHolder on it. Knob is found although Lid above it is inactive.
    EXPECT_EQ(h->other.Get(), knob);
    EXPECT_EQ(h->peer.Get(), knob->GetComponent<TestHolder>());
    // The null entry keeps its place as an empty handle, so the list has three entries and the
    // positions match those in the file.
    ASSERT_EQ(h->list.size(), 3u);
    EXPECT_EQ(h->list[0].Get(), box);
    EXPECT_EQ(h->list[1].Get(), lid);
    EXPECT_EQ(h->list[2].Get(), nullptr);
    EXPECT_EQ(h->spawn, library_->Load("Things/Box"));
}

TEST_F(TemplateTest, AwakeSeesPlainFieldsAndReferencesAlreadySet) {
    // The peer sits on a child, so the whole tree of objects and components has to exist before
    // the root's Awake is called. Building and waking one object at a time would leave the peer
    // empty here.
    WriteTemplate("Pair", R"({"components": [{"type": "TestHolder", "fields": {"count": 3, "peer": {"ref": "B"}}}],
                             "children": [{"name": "B", "components": [{"type": "TestHolder"}]}]})");
    GameObject* pair = Make("Pair");
    ASSERT_NE(pair, nullptr);
    auto* h = pair->GetComponent<TestHolder>();
    EXPECT_EQ(h->countAtAwake, 3);
    EXPECT_TRUE(h->peerAtAwake);
}

TEST_F(TemplateTest, InstantiateAtAPlaceUnderAParentKeepsTheTemplatesName) {
    WriteTemplate("Enemies/Ninja", R"({"position": [9, 9, 9]})");
    const Template* t = library_->Load("Enemies/Ninja");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name(), "Ninja");
    GameObject* holder = world_->CreateObject("Holder");
    // The parent is moved away from the origin so that world and local positions differ. With the
    // parent at zero, a mix-up of the two would go unnoticed.
    holder->GetTransform().SetPosition({10, 0, 0});
    // The position passed here is a world position and replaces the template's (9, 9, 9). Under a
    // parent at x = 10 the object still reads (1, 0, 2) in the world.
    GameObject* a = library_->Instantiate(*world_, *t, {1, 0, 2}, Quaternion::Euler(0, 180, 0), holder);
    // No place is passed, so the template's (9, 9, 9) becomes the local position. With the holder
    // at x = 10 that is (19, 9, 9) in the world, which is why the check below reads LocalPosition.
    GameObject* b = Resources::Instantiate(*t, holder);
    EXPECT_EQ(a->Name(), "Ninja(Clone)");
    EXPECT_EQ(a->Parent(), holder);
    EXPECT_EQ(a->GetTransform().Position(), (Vector3{1, 0, 2}));
    EXPECT_NEAR(a->GetTransform().EulerAngles().y, 180.0f, 1e-3f);
    // Without a place the template's own placement is kept, relative to the parent.
    EXPECT_EQ(b->GetTransform().LocalPosition(), (Vector3{9, 9, 9}));
}

TEST_F(TemplateTest, NestedTemplatesAreBuiltWithTheirOverridesAndOwnReferences) {
    // Both templates have a reference to a Hub, but from different roots: "Hub" is looked up from
    // the wheel, "Front/Hub" from the cart. The wheel is placed twice, so each copy needs a Hub of
    // its own.
    WriteTemplate("Parts/Wheel", R"({"components": [{"type": "TestHolder", "fields": {"count": 4, "other": {"ref": "Hub"}}}],
                                    "children": [{"name": "Hub"}]})");
    WriteTemplate("Cart", R"({
        "components": [{"type": "TestHolder", "fields": {"other": {"ref": "Front/Hub"}, "peer": {"ref": "Back"}}}],
        "children": [{"template": "Parts/Wheel", "name": "Front", "position": [0, 0, 1]},
                     {"template": "Parts/Wheel", "name": "Back", "active": false}]
    })");
    GameObject* cart = Make("Cart");
    ASSERT_NE(cart, nullptr);
    GameObject* front = cart->FindChild("Front");
    GameObject* back = cart->FindChild("Back");
    ASSERT_TRUE(front && back);
    EXPECT_EQ(front->GetTransform().LocalPosition(), (Vector3{0, 0, 1}));
    EXPECT_FALSE(back->ActiveSelf());
    EXPECT_EQ(front->GetComponent<TestHolder>()->count, 4);
    // A nested template's references are its own, from its own root.
    EXPECT_EQ(front->GetComponent<TestHolder>()->other.Get(), front->FindChild("Hub"));
    auto* h = cart->GetComponent<TestHolder>();
    EXPECT_EQ(h->other.Get(), front->FindChild("Hub"));
    // The peer is on an inactive object. A reference is still filled in there, even though that
    // component has not had its Awake.
    EXPECT_EQ(h->peer.Get(), back->GetComponent<TestHolder>());
    // An inactive nested part has not woken.
    EXPECT_EQ(back->GetComponent<TestHolder>()->countAtAwake, -1);
}

TEST_F(TemplateTest, OnClickBindsTheButtonToTheNamedMethodOfTheTarget) {
    // The empty target leads to the root of the template, not to the object that holds the button.
    // PlayButton has no TestHolder, so only the root's can take the press.
    WriteTemplate("UI/StartUI", R"({
        "components": [{"type": "TestHolder"}],
        "children": [{"name": "PlayButton", "components": [{"type": "Button",
            "onClick": [{"target": "", "component": "TestHolder", "method": "OnPress"}]}]}]
    })");
    GameObject* ui = Make("UI/StartUI");
    ASSERT_NE(ui, nullptr);
    auto* button = ui->FindChild("PlayButton")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // A call can be asked for by the bare method name or with the component's name in front, and
    // both forms must match the same binding.
    EXPECT_TRUE(button->Calls("OnPress"));
    EXPECT_TRUE(button->Calls("TestHolder.OnPress"));
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(ui->GetComponent<TestHolder>()->presses, 1);
}

TEST_F(TemplateTest, SceneBuildsPlacedObjectsUnderTheirPlainNames) {
    WriteTemplate("Modes/Keeper", R"({"components": [{"type": "TestHolder", "fields": {"count": 2}}]})");
    // The path "/Keeper" starts with a slash, so it is looked up from the top of the scene and not
    // from Floor. A placed template takes the last part of its path as its name, here without the
    // "(Clone)" that Instantiate adds.
    Write("scenes/Arena.json", R"({"objects": [
        {"template": "Modes/Keeper"},
        {"name": "Floor", "components": [{"type": "TestHolder", "fields": {"other": {"ref": "/Keeper"}}}]}
    ]})");
    // Goes through the scene manager, and so through the builder that SetUp installed, where other
    // tests call BuildScene on the library directly.
    ASSERT_TRUE(world_->Scenes().LoadNow("Arena"));
    GameObject* keeper = world_->Find("Keeper");
    GameObject* floor = world_->Find("Floor");
    ASSERT_TRUE(keeper && floor);
    EXPECT_EQ(keeper->GetComponent<TestHolder>()->countAtAwake, 2);
    EXPECT_EQ(floor->GetComponent<TestHolder>()->other.Get(), keeper);
    EXPECT_FALSE(library_->BuildScene(*world_, "Nowhere"));
}

TEST_F(TemplateTest, ABrokenSceneBuildsNothingAndLogsWhy) {
    // Wall is sound and comes first. The world must still end up empty, so the whole scene has to
    // be checked before the first object is made.
    Write("scenes/Broken.json", R"({"objects": [{"name": "Wall"}, {"name": "Floor", "components": [{"type": "Flor"}]}]})");
    LogCapture log;
    EXPECT_FALSE(library_->BuildScene(*world_, "Broken"));
    EXPECT_EQ(world_->ObjectCount(), 0u);
    EXPECT_TRUE(log.Contains(R"(assets/scenes/Broken.json: object "Floor": component 0: unknown component kind "Flor")"));
}

TEST_F(TemplateTest, PeekReadsTheRootsComponentWithoutMakingAnObject) {
    // The TestHolder is the second component, so Peek has to search by kind and can't simply take
    // the first one.
    WriteTemplate("Enemies/Oni", R"({"components": [{"type": "TestOther"},
        {"type": "TestHolder", "fields": {"count": 12, "label": "big", "other": {"ref": ""}}}]})");
    const Template* t = library_->Load("Enemies/Oni");
    ASSERT_NE(t, nullptr);
    // The count is taken after Load, so the comparison below covers Peek alone.
    std::size_t objects = world_->ObjectCount();
    auto h = t->Peek<TestHolder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 12);
    EXPECT_EQ(h->label, "big");
    EXPECT_EQ(world_->ObjectCount(), objects);
    EXPECT_EQ(t->Peek<Button>(), nullptr);
}

// One row of the table below. The text is a view and not a plain pointer so that it can hold a NUL
// byte, and whatever it views must outlive the table.
struct BadFile {
    const char* what;
    std::string_view text;
    const char* message;  // the whole line, after the file's name
};

TEST_F(TemplateTest, EachKindOfMistakeIsReportedWithFileObjectAndField) {
    // Held in a named string because its row only views it; a temporary would be gone before the
    // loop ran. A million open brackets must give a plain refusal, where a reader that called
    // itself once per level could run out of stack.
    const std::string deepValue = R"({"components": [{"type": "TestHolder", "fields": {"point": )" + std::string(1000000, '[') +
                                  std::string(1000000, ']') + "}}]}";
    // Some rows sit just past a limit: 2147483648 is one more than an int holds, and 1e39 fits a
    // double but not a float. Bad counts are reported with the limits of int, not the 0 to 100
    // from Describe. The "sv" on the NUL row keeps the bytes after the NUL; without it the view
    // would end at "{}". Positions count from 1, so in "{}" followed by NUL the NUL is column 3.
    const std::vector<BadFile> cases = {
        {"wrong value type",
         R"({"children": [{"name": "PlayButton", "components": [{"type": "Button", "fields": {"interactable": 3}}]}]})",
         R"(object "Bad/PlayButton": component Button: field "interactable": expected true or false, got the number 3)"},
        {"a share past its range", R"({"components": [{"type": "AudioSource", "fields": {"duckVolume": 2}}]})",
         R"(object "Bad": component AudioSource: field "duckVolume": expected a number from 0 to 1, got the number 2)"},
        {"unknown component kind", R"({"components": [{"type": "Buton"}]})",
         R"(object "Bad": component 0: unknown component kind "Buton")"},
        {"unknown field", R"({"components": [{"type": "TestHolder", "fields": {"cuont": 1}}]})",
         R"(object "Bad": component TestHolder: unknown field "cuont")"},
        {"text for a number", R"({"components": [{"type": "TestHolder", "fields": {"count": "three"}}]})",
         R"(object "Bad": component TestHolder: field "count": expected a whole number, got the text "three")"},
        {"reference to no object", R"({"components": [{"type": "TestHolder", "fields": {"other": {"ref": "Lid"}}}]})",
         R"(object "Bad": component TestHolder: field "other": no object at path "Lid")"},
        {"reference to an object without the component",
         R"({"components": [{"type": "TestHolder", "fields": {"peer": {"ref": "Lid"}}}], "children": [{"name": "Lid"}]})",
         R"(object "Bad": component TestHolder: field "peer": the object at path "Lid" has no component of the kind this field takes)"},
        {"missing template field", R"({"components": [{"type": "TestHolder", "fields": {"spawn": "Gone"}}]})",
         R"(object "Bad": component TestHolder: field "spawn": no template at resource path "Gone")"},
        {"unknown method",
         R"({"components": [{"type": "TestHolder"}, {"type": "Button", "onClick": [{"target": "", "component": "TestHolder", "method": "OnPlay"}]}]})",
         R"(object "Bad": component Button: onClick entry 0: component TestHolder has no method "OnPlay")"},
        {"method of a component the target lacks",
         R"({"components": [{"type": "Button", "onClick": [{"target": "", "component": "TestHolder", "method": "OnPress"}]}]})",
         R"(object "Bad": component Button: onClick entry 0: the object at path "" has no component TestHolder)"},
        {"onClick off a button",
         R"({"components": [{"type": "TestHolder", "onClick": [{"target": "", "component": "TestHolder", "method": "OnPress"}]}]})",
         R"(object "Bad": component TestHolder: "onClick" belongs on a Button only)"},
        {"missing nested template", R"({"children": [{"template": "Nope", "name": "Part"}]})",
         R"(object "Bad/Part": no template at resource path "Nope")"},
        {"template inside itself", R"({"children": [{"template": "Bad"}]})",
         R"(object "Bad/Bad": the template "Bad" would contain itself)"},
        {"nameless child", R"({"children": [{"active": true}]})", R"(object "Bad/children[0]": an object needs a "name")"},
        {"misspelt object key", R"({"childs": []})", R"(object "Bad": unknown key "childs")"},
        {"unknown layer", R"({"layer": "NoSuchLayer"})", R"(object "Bad": "layer": no layer is named "NoSuchLayer")"},
        {"malformed json", "{\n  \"name\": \"Bad\",\n  \"active\" true\n}", "line 3, column 12: "},
        {"number too large for a double", "{\"components\": [{\"type\": \"TestHolder\",\n  \"fields\": {\"speed\": 1e400}}]}",
         "line 2, column 23: number overflow parsing '1e400'"},
        {"key given twice", R"({"name": "A", "components": [], "name": "B"})", R"(the key "name" is given twice in one object)"},
        {"NUL after the document", "{}\0JUNK"sv, "line 1, column 3: a NUL byte, which a data file can't hold"},
        {"a value nested a million deep", deepValue, "its objects and lists nest deeper than 64 levels, more than a data file may"},
        {"whole number past the field's range", R"({"components": [{"type": "TestHolder", "fields": {"count": 18446744073709551615}}]})",
         R"(object "Bad": component TestHolder: field "count": expected a whole number from -2147483648 to 2147483647, got the number 18446744073709551615)"},
        {"whole number just past the field's range", R"({"components": [{"type": "TestHolder", "fields": {"count": 2147483648}}]})",
         R"(object "Bad": component TestHolder: field "count": expected a whole number from -2147483648 to 2147483647, got the number 2147483648)"},
        {"number too large for a float", R"({"components": [{"type": "TestHolder", "fields": {"point": [0, 1e39, 0]}}]})",
         R"(object "Bad": component TestHolder: field "point": expected a number a float holds (up to 3.4e38 either way), got the number 1e+39)"},
        {"NUL inside a name", R"({"children": [{"name": "A\u0000B", "components": [{"type": "Buton"}]}]})",
         R"(object "Bad/A\u0000B": component 0: unknown component kind "Buton")"},
        {"absolute template path", R"({"children": [{"template": "/elsewhere/evil"}]})",
         R"(object "Bad/evil": "template": the resource path "/elsewhere/evil" is an absolute path; it must name a file inside the content folder)"},
        {"template path leaving the folder", R"({"children": [{"template": "UI/../../../../elsewhere/evil"}]})",
         R"(object "Bad/evil": "template": the resource path "UI/../../../../elsewhere/evil" has a ".." part; it must name a file inside the content folder)"},
        {"NUL inside a template path", R"({"children": [{"template": "evil\u0000", "name": "Part"}]})",
         R"(object "Bad/Part": "template": the resource path "evil\u0000" holds a NUL byte; it must name a file inside the content folder)"},
        {"template field leaving the folder", R"({"components": [{"type": "TestHolder", "fields": {"spawn": "../evil"}}]})",
         R"(object "Bad": component TestHolder: field "spawn": the resource path "../evil" has a ".." part; it must name a file inside the content folder)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // TearDown must come first, because SetUp gives folder_ a new value and the old folder
        // could then no longer be found and removed. The new library also has no memory of the
        // previous "Bad".
        TearDown();
        SetUp();
        WriteTemplate("Bad", std::string(c.text));
        LogCapture log;
        EXPECT_EQ(library_->Load("Bad"), nullptr);
        // The second call is deliberate: a failed load must go on returning null without adding
        // another line to the log, which the count at the end of the loop checks.
        EXPECT_EQ(library_->Load("Bad"), nullptr);
        std::string expected = std::string("assets/resources/Bad.json: ") + c.message;
        // Only the start of the error is compared. A row may therefore stop early, as the
        // malformed json row does after the line and column, leaving the rest of the wording open.
        EXPECT_EQ(library_->LastError().substr(0, expected.size()), expected) << library_->LastError();
        // Logged once, however often it is asked for.
        EXPECT_EQ(log.Count("assets/resources/Bad.json"), 1);
    }
}

// The system's own refusals (a name longer than a file's may be, a loop of links) are a template
// that is not there, named, and never a library's exception that stops the start check.
TEST_F(TemplateTest, ANameTooLongOrALoopOfLinksIsAMissingTemplateNamed) {
    // Far beyond the 255 bytes that common file systems allow for one name, so the system refuses
    // the lookup itself instead of answering that the file does not exist.
    const std::string longName(1000, 'A');
    WriteTemplate("Holder", R"({"children": [{"template": ")" + longName + R"(", "name": "Part"}]})");
    EXPECT_EQ(library_->Load("Holder"), nullptr);
    EXPECT_EQ(library_->LastError(), R"(assets/resources/Holder.json: object "Holder/Part": the template ")" + longName +
                                         "\" cannot be read from assets/resources/" + longName + ".json: File name too long");
    // The link's target is its own name, read relative to the folder it stands in, so following it
    // never ends. The resources folder exists by now only because WriteTemplate made it for Holder
    // above.
    fs::create_directory_symlink("Loop.json", folder_ / "resources" / "Loop.json");
    EXPECT_EQ(library_->Load("Loop"), nullptr);
    EXPECT_EQ(library_->LastError(),
              R"(no template at resource path "Loop" (no file assets/resources/Loop.json: Too many levels of symbolic links))");
}

// `levels` objects, each the only child of the one above, the root "Deep" first.
std::string Nested(int levels, const std::string& leaf = "") {
    std::string text = R"({"name": "Deep")";
    for (int i = 1; i < levels; ++i) text += R"(, "children": [{"name": "c")";
    // Goes inside the innermost object, straight after its name, so a leaf that is not empty has
    // to begin with a comma.
    text += leaf;
    for (int i = 1; i < levels; ++i) text += "}]";
    return text + "}";
}

TEST_F(TemplateTest, ObjectsNestedDeeperThanAnyRealTemplateAreRefusedNamingTheObject) {
    std::string tooDeep = "Deep";
    // Builds the path of the first object past the limit. With a limit of 29 the loop adds "/c" 29
    // times, which makes 30 names with the root.
    for (int i = 1; i < TemplateChecker::kMaxDepth + 1; ++i) tooDeep += "/c";
    {
        WriteTemplate("Deep", Nested(TemplateChecker::kMaxDepth + 1));
        // Thirty objects in a scene reach level 61 of the file, still within the 64 a file may
        // have, so it is the limit on objects that answers here and not the one on the file.
        Write("scenes/Deep.json", R"({"objects": [)" + Nested(TemplateChecker::kMaxDepth + 1) + "]}");
        LogCapture log;
        EXPECT_EQ(library_->Load("Deep"), nullptr);
        EXPECT_EQ(library_->LastError(), "assets/resources/Deep.json: object \"" + tooDeep + "\": objects nest deeper than 29 levels here");
        EXPECT_FALSE(library_->BuildScene(*world_, "Deep"));
        EXPECT_TRUE(log.Contains("assets/scenes/Deep.json: object \"" + tooDeep + "\": objects nest deeper than 29 levels here"));
    }
    // Deeper still, the file is refused as it is read: what is kept of it is copied level by level.
    for (int levels : {100, 3000, 20000}) {
        SCOPED_TRACE(levels);
        TearDown();
        SetUp();
        WriteTemplate("Deep", Nested(levels));
        Write("scenes/Deep.json", R"({"objects": [)" + Nested(levels) + "]}");
        LogCapture log;
        EXPECT_EQ(library_->Load("Deep"), nullptr);
        EXPECT_EQ(library_->LastError(), "assets/resources/Deep.json: its objects and lists nest deeper than 64 levels, more than a data file may");
        EXPECT_FALSE(library_->BuildScene(*world_, "Deep"));
        EXPECT_TRUE(log.Contains("assets/scenes/Deep.json: its objects and lists nest deeper than 64 levels"));
    }
    // The deepest object allowed still holds a list of references in a scene: the two limits agree.
    {
        TearDown();
        SetUp();
        // Counted out, the scene's outer object and its list make 2 levels, 29 objects with the 28
        // lists between them make 57, and the components list, component, fields, list and
        // reference make 5. That comes to exactly 64.
        const std::string leaf = R"(, "components": [{"type": "TestHolder", "fields": {"list": [{"ref": ""}]}}])";
        Write("scenes/Deep.json", R"({"objects": [)" + Nested(TemplateChecker::kMaxDepth, leaf) + "]}");
        EXPECT_TRUE(library_->BuildScene(*world_, "Deep")) << library_->LastError();
        // One list more, and the file holds 65 levels.
        const std::string deeper = R"(, "components": [{"type": "TestHolder", "fields": {"list": [[{"ref": ""}]]}}])";
        Write("scenes/Deeper.json", R"({"objects": [)" + Nested(TemplateChecker::kMaxDepth, deeper) + "]}");
        LogCapture log;
        EXPECT_FALSE(library_->BuildScene(*world_, "Deeper"));
        EXPECT_TRUE(log.Contains("assets/scenes/Deeper.json: its objects and lists nest deeper than 64 levels"));
    }

    // The deepest allowed builds; a template instanced too far down is refused where it is placed.
    WriteTemplate("Tall", Nested(TemplateChecker::kMaxDepth));
    EXPECT_NE(Make("Tall"), nullptr);
    // Tall is 29 deep and fits on its own, but two objects above it make 31. The placement gives
    // no name, so the path in the message ends with "Deep", the name Tall's root gives itself.
    WriteTemplate("Holder", Nested(2, R"(, "children": [{"template": "Tall"}])"));
    EXPECT_EQ(library_->Load("Holder"), nullptr);
    EXPECT_EQ(library_->LastError(), R"(assets/resources/Holder.json: object "Deep/c/Deep": with the template "Tall", objects nest deeper than 29 levels)");

    // A chain of templates, each placing the next, counts the same.
    for (int i = 0; i < 200; ++i)
        WriteTemplate("Chain" + std::to_string(i), R"({"children": [{"template": "Chain)" + std::to_string(i + 1) + R"("}]})");
    // Ends the chain with a template that places nothing. All the files are then valid and
    // shallow, and the depth of the 201 objects together is the only reason left to refuse.
    WriteTemplate("Chain200", "{}");
    LogCapture log;
    EXPECT_EQ(library_->Load("Chain0"), nullptr);
    // Looks for the wording alone and leaves open which file of the chain the message names.
    EXPECT_TRUE(log.Contains("nest deeper than 29 levels"));
}

TEST_F(TemplateTest, ResourceNamesCantReachOutsideTheContentFolder) {
    // A valid template just outside the folder, where each bad name would lead.
    fs::create_directories(folder_.parent_path() / "elsewhere");
    // Three copies are laid out because the extension could be handled in different ways:
    // "evil.json" if it is added to the name, "evil" if the name is cut off at a NUL byte, and
    // "evil.json.json" if it is added to a name that already ends in it.
    std::ofstream(folder_.parent_path() / "elsewhere" / "evil.json") << R"({"name": "Evil"})";
    std::ofstream(folder_.parent_path() / "elsewhere" / "evil") << R"({"name": "Evil"})";
    std::ofstream(folder_.parent_path() / "elsewhere" / "evil.json.json") << R"({"name": "Evil"})";
    // An absolute path. Joining one to a folder with std::filesystem drops the folder and keeps
    // the absolute path, so such a name has to be refused before it is joined.
    std::string outside = (folder_.parent_path() / "elsewhere" / "evil").string();
    for (std::string name : {outside, std::string("../../elsewhere/evil"), std::string("../elsewhere/evil"), outside + std::string(1, '\0') + ".json"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(library_->Load(name), nullptr);
        // Null alone would not prove much, since a file that is merely missing gives null as well.
        // The message shows that the name itself was refused.
        EXPECT_NE(library_->LastError().find("it must name a file inside the content folder"), std::string::npos)
            << library_->LastError();
        LogCapture log;
        // The extra "../" turns "../elsewhere/evil" into "../../elsewhere/evil", which from
        // assets/scenes does lead to the files laid out above.
        EXPECT_FALSE(library_->BuildScene(*world_, "../" + name));
        EXPECT_EQ(world_->RootObjects().size(), 0u);
    }
}

TEST_F(TemplateTest, ReferencesToTheTopOfTheSceneMustLeadToAnObjectSomeScenePlacesThere) {
    WriteTemplate("Lamp", R"({"components": [{"type": "TestHolder"}], "children": [{"name": "Bulb"}]})");
    // Provides the top-level objects that the cases refer to. A template can't settle a path such
    // as "/Floor" from its own tree, so it is checked against what the scene files place. Lamp
    // comes from a template, so "/Lamp/Bulb" has to be followed into that template's children.
    Write("scenes/Room.json", R"({"objects": [{"name": "Floor", "components": [{"type": "TestHolder"}]},
                                              {"template": "Lamp", "name": "Lamp"}]})");
    auto button = [](const std::string& target, const std::string& kind) {
        return R"({"components": [{"type": "Button", "onClick": [{"target": ")" + target + R"(", "component": ")" + kind +
               R"(", "method": "OnPress"}]}]})";
    };
    struct Case {
        std::string text;
        std::string problem;  // empty: accepted
    };
    // The path "/Lamp/Bulb" is refused in one row and accepted in another: the button needs a
    // TestHolder there and Bulb has none, while the field other takes any object.
    const Case cases[] = {
        {button("/Floor", "TestHolder"), ""},
        {button("/Lamp", "TestHolder"), ""},
        {button("/Lamp/Bulb", "TestHolder"), R"(the object at path "/Lamp/Bulb" has no component TestHolder)"},
        {button("/Nobody", "TestHolder"), R"(no object at path "/Nobody")"},
        {button("/Floor/Missing", "TestHolder"), R"(no object at path "/Floor/Missing")"},
        {R"({"components": [{"type": "TestHolder", "fields": {"other": {"ref": "/Lamp/Bulb"}}}]})", ""},
        {R"({"components": [{"type": "TestHolder", "fields": {"other": {"ref": "/Lamp/Wick"}}}]})",
         R"(no object at path "/Lamp/Wick")"},
    };
    int serial = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new name for each case makes the library read a new file, so one world and one library
        // can serve the whole loop.
        std::string name = "Switch" + std::to_string(serial++);
        WriteTemplate(name, c.text);
        LogCapture log;
        const Template* t = library_->Load(name);
        if (c.problem.empty()) EXPECT_NE(t, nullptr) << library_->LastError();
        else EXPECT_NE(library_->LastError().find(c.problem), std::string::npos) << library_->LastError();
    }
}

TEST_F(TemplateTest, CheckAllListsTheProblemsOfEveryTemplateAndScene) {
    WriteTemplate("Good", R"({"components": [{"type": "TestHolder"}]})");
    // Two mistakes in one component, and both must be listed: the check goes on after the first
    // instead of stopping there.
    WriteTemplate("UI/Broken", R"({"components": [{"type": "TestHolder", "fields": {"count": true, "label": 1}}]})");
    Write("scenes/Start.json", R"({"objects": [{"template": "Good"}, {"template": "Missing"},
        {"name": "Floor", "components": [{"type": "TestHolder", "fields": {"other": {"ref": "/Nobody"}}}]}]})");
    auto problems = library_->CheckAll();
    // The lists are compared entry by entry, so order counts: templates come before scenes, and
    // objects follow their order in the file. Good has no entry, and Floor is still checked after
    // the placement of Missing has failed.
    std::vector<std::string> expected = {
        R"(assets/resources/UI/Broken.json: object "Broken": component TestHolder: field "count": expected a whole number, got true)",
        R"(assets/resources/UI/Broken.json: object "Broken": component TestHolder: field "label": expected text, got the number 1)",
        R"(assets/scenes/Start.json: object "Missing": no template at resource path "Missing")",
        R"(assets/scenes/Start.json: object "Floor": component TestHolder: field "other": no object at path "/Nobody")",
    };
    EXPECT_EQ(problems, expected);
    // Checking everything, with faults found in other files, must leave a sound template loadable.
    EXPECT_NE(library_->Load("Good"), nullptr);
}

}  // namespace
}  // namespace engine
