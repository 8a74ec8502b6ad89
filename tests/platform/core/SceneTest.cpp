/*
 * Tests the scene tree and its searches: how many physics steps a stretch of frames gives, how
 * references end after a destroy, what is found by name, path, tag or component kind, and how
 * sibling order, reparenting and activity behave. Small marker components carry a number, so a
 * search result can be compared as a list of ids that shows both what was found and in which
 * order. The last test covers the seeded random numbers and needs no nodes.
 */
#include "tests/support/TestScene.h"

using namespace engine;

namespace {
struct Marker : Component {
    ENGINE_COMPONENT(Marker)
    explicit Marker(int value = 0) : id(value) {}
    int id;
};
struct Special : Marker {
    ENGINE_COMPONENT(Special)
    using Marker::Marker;
};
// A kind that is no component, and a component whose Component part is not at its start.
struct Touchable {
    virtual ~Touchable() = default;
    int touches = 7;
};
struct Knob : Touchable, Component {
    ENGINE_COMPONENT(Knob)
};
} // namespace

class SceneTests : public TestScene {};

TEST_F(SceneTests, PhysicsStepsFollowScaledFrameTime) {
    struct Case {
        float frameTime;
        int frames;
        float timeScale;
        std::int64_t steps;
    };
    // The expected counts follow from a step of 0.02 s: 60 frames of 1/60 s make 1 s and 50 steps,
    // or at half scale 0.5 s and 25. The single frame of 1 s is cut to a third of a second, and
    // 0.333 / 0.02 leaves 16 whole steps.
    const Case cases[] = {
        {1.0f / 60.0f, 60, 1.0f, 50}, // a second of 60 fps frames
        {1.0f, 1, 1.0f, 16},          // one long frame: no more than a third of a second
        {0.02f, 10, 1.0f, 10},        {0.05f, 4, 1.0f, 10},
        {1.0f / 30.0f, 30, 1.0f, 50}, {1.0f / 60.0f, 60, 0.0f, 0}, // paused
        {1.0f / 60.0f, 60, 0.5f, 25},
    };
    for (const Case& c : cases) {
        // The counters are read through Time, not through the scene, and each case expects them to
        // count from zero, so a new scene has to start them afresh.
        Scene fresh;
        Time::setTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) fresh.RunFrame(c.frameTime);
        EXPECT_EQ(Time::physicsStepCount(), c.steps)
            << c.frameTime << " x " << c.frames << " @" << c.timeScale;
        EXPECT_EQ(Time::frameCount(), c.frames);
    }
}

TEST_F(SceneTests, RefsGoAbsentAfterTheFrameOfTheDestroy) {
    engine::Node* n = Node("n");
    auto* m = n->AddComponent<Marker>();
    Ref<engine::Node> nodeRef = n;
    Ref<Marker> compRef = m;
    scene().Destroy(n);
    EXPECT_TRUE(nodeRef); // deferred to the end of the frame
    Frames(1);
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(compRef);
    // An absent reference can still be asked: it tests false and get() gives null. Going through
    // the arrow throws instead of following a dead pointer.
    EXPECT_EQ(nodeRef.get(), nullptr);
    EXPECT_THROW((void)nodeRef->name(), MissingObject);
    // A new object in the freed slot does not revive the old handle.
    engine::Node* other = Node("other");
    EXPECT_FALSE(nodeRef);
    EXPECT_TRUE(Ref<engine::Node>(other));
}

TEST_F(SceneTests, LookupsByNameAndKind) {
    engine::Node* root = Node("root");
    engine::Node* a = Node("a", root);
    engine::Node* b = Node("b", root);
    engine::Node* a1 = Node("a1", a);
    engine::Node* hidden = Node("hidden", b);
    // The ids number the tree from the top down, parent before child and a before b, while the
    // components are added in the order 0, 2, 1, 4, 3. A result of 0, 1, 2, 3 thus shows that the
    // search walks the hierarchy and not the order of creation.
    root->AddComponent<Marker>(0);
    a1->AddComponent<Special>(2);
    a->AddComponent<Marker>(1);
    hidden->AddComponent<Marker>(4);
    b->AddComponent<Marker>(3);
    hidden->SetActive(false);

    auto ids = [](const std::vector<Marker*>& v) {
        std::vector<int> out;
        for (auto* m : v) out.push_back(m->id);
        return out;
    };
    EXPECT_EQ(ids(root->GetComponentsInChildren<Marker>()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(ids(root->GetComponentsInChildren<Marker>(true)), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(root->GetComponentInChildren<Special>()->id, 2);
    // The search begins at the node itself, so it finds the Special with id 2 on a1 and not the
    // Marker with id 1 on its parent.
    EXPECT_EQ(a1->GetComponentInParent<Marker>()->id, 2);
    // A bare name is found below the direct children too, here a grandchild; a slash spells out
    // the path step by step.
    EXPECT_EQ(root->Find("a1"), a1);
    EXPECT_EQ(root->Find("a/a1"), a1);
    EXPECT_EQ(root->Find("hidden"), hidden);    // Find among descendants sees inactive ones
    EXPECT_EQ(scene().Find("hidden"), nullptr); // the scene-wide search only active ones
    EXPECT_EQ(scene().Find("a1"), a1);
    EXPECT_EQ(scene().FindObjectsOfType<Marker>().size(), 4u);
    EXPECT_EQ(scene().FindObjectsOfType<Marker>(true).size(), 5u);
    EXPECT_EQ(std::string(a1->GetComponent<Special>()->typeName()), "Special");
    EXPECT_EQ(Special::TypeName, "Special");
}

// Each class is asked once whether it is of a kind; the answer must hold for every other object of
// it, in any scene, and the component found must be the object itself, whatever its layout.
TEST_F(SceneTests, LookupsByKindAnswerAlikeForEveryObjectOfAClass) {
    for (int round = 0; round < 2; ++round) {
        Scene fresh;
        engine::Node* plain = fresh.CreateNode("plain");
        engine::Node* special = fresh.CreateNode("special");
        engine::Node* knob = fresh.CreateNode("knob");
        plain->AddComponent<Marker>(1);
        auto* s = special->AddComponent<Special>(2);
        auto* k = knob->AddComponent<Knob>();
        // Asking twice checks that an answer given again is the same as the first, and the outer
        // loop does so across two scenes.
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(plain->GetComponent<Special>(), nullptr);
            EXPECT_EQ(plain->GetComponent<Marker>()->id, 1);
            EXPECT_EQ(special->GetComponent<Marker>(), s);
            EXPECT_EQ(knob->GetComponent<Marker>(), nullptr);
            EXPECT_EQ(knob->GetComponent<Knob>(), k);
            // The cast gives the address of the Touchable part. Handing back the Component address
            // unconverted would give another pointer, as the two parts lie at different offsets.
            ASSERT_EQ(knob->GetComponent<Touchable>(), static_cast<Touchable*>(k));
            EXPECT_EQ(knob->GetComponent<Touchable>()->touches, 7);
            EXPECT_EQ(plain->GetComponent<Touchable>(), nullptr);
            EXPECT_EQ(fresh.FindObjectOfType<Knob>(), k);
            EXPECT_EQ(fresh.FindObjectsOfType<Marker>().size(), 2u);
        }
    }
}

// Searches by kind answer from the registry of each class, yet in the order the components were
// made, subclasses merged in; destroyed and inactive ones drop out.
TEST_F(SceneTests, SearchesByKindKeepTheOrderComponentsWereMadeIn) {
    engine::Node* n = Node("n");
    n->AddComponent<Marker>(0);
    // Markers and Specials are added in mixed order, so the two classes must be interleaved to
    // give 0, 1, 2, 3, 4. Listing one class after the other would give 0, 2, 1, 3, 4.
    n->AddComponent<Special>(1);
    auto* dying = n->AddComponent<Marker>(2);
    engine::Node* off = Node("off");
    off->AddComponent<Special>(3);
    off->SetActive(false);
    n->AddComponent<Special>(4);
    off->setTag("Spare");
    Node("tagged", n)->setTag("Spare");

    std::vector<Marker*> found;
    auto ids = [&] {
        std::vector<int> out;
        for (auto* m : found) out.push_back(m->id);
        return out;
    };
    scene().FindObjectsOfType(found);
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 4}));
    // The vector is filled anew on each call, not added to: the same one is passed again and the
    // exact lists must still match.
    scene().FindObjectsOfType(found, true);
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(scene().FindObjectOfType<Special>()->id, 1);
    EXPECT_EQ(scene().FindObjectOfType<Special>(true)->id, 1);

    scene().Destroy(dying);
    scene().FindObjectsOfType(found);
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 4})) << "a destroy pending already hides it";
    Frames(1);
    // Ids 0, 1, 3 and 4 are left: the count includes the component on the inactive node.
    EXPECT_EQ(scene().componentCount(), 4u);
    EXPECT_EQ(scene().FindWithTag("Spare"), n->Find("tagged")) << "the inactive one is passed over";
    EXPECT_EQ(scene().FindWithTag("None"), nullptr);
}

TEST_F(SceneTests, SiblingOrderAndReparenting) {
    engine::Node* p = Node("p");
    engine::Node* x = Node("x", p);
    engine::Node* y = Node("y", p);
    engine::Node* z = Node("z", p);
    x->SetAsLastSibling();
    EXPECT_EQ(p->children(), (std::vector<engine::Node*>{y, z, x}));
    EXPECT_EQ(x->GetSiblingIndex(), 2);
    z->SetSiblingIndex(0);
    EXPECT_EQ(p->children(), (std::vector<engine::Node*>{z, y, x}));
    // x is a child of p, so the move would close a loop in the tree and is refused with an
    // exception.
    EXPECT_THROW(p->SetParent(x), std::invalid_argument);
    y->SetParent(nullptr);
    EXPECT_EQ(y->parent(), nullptr);
    EXPECT_EQ(p->childCount(), 2);
}

TEST_F(SceneTests, ActivityFollowsTheHierarchy) {
    engine::Node* p = Node("p");
    engine::Node* c = Node("c", p);
    p->SetActive(false);
    // The child's own flag is untouched by its parent. Only the combined state changes, and it
    // turns true again once the child moves under an active node.
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    engine::Node* loose = Node("loose");
    c->SetParent(loose);
    EXPECT_TRUE(c->activeInHierarchy());
}

TEST(RandomTests, SeededSequencesRepeatAndStayInRange) {
    Scene scene;
    Random::InitState(42);
    std::vector<int> first;
    // Integer arguments pick the overload that leaves out the top, so Range(0, 3) gives 0, 1 or 2.
    // Equal bounds return that bound, and the float checks below allow both ends.
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 3));
    Random::InitState(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 3), first[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(std::count(first.begin(), first.end(), 2) > 0);
    EXPECT_TRUE(std::count(first.begin(), first.end(), 3) == 0); // top excluded
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        const float f = Random::Range(-1.5f, 2.5f);
        EXPECT_GE(f, -1.5f);
        EXPECT_LE(f, 2.5f);
        EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.0f + 1e-6f);
    }
}
