/*
 * Builds small node trees around a ContextMemuDemo component, runs its commands and checks which
 * nodes each one touches. The fixture supplies a yard node that carries the component and a marker
 * template; a test hangs cars, crates or meshes below it, calls a command directly or through a
 * function key, then reads the tree or the captured log. Nodes that must be left alone stand
 * beside the ones that must change: switched off, without the car tag, too deep or outside the
 * subtree. The log captures are opened after the tree is built and just before the command or key
 * press, so their line counts belong to that command.
 */
#include "devtools/ContextMemuDemo.h"

#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/graphics/MeltDeformer.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/input/Input.h"
#include "tests/support/TestScene.h"

#include <memory>
#include <string>
#include <vector>

using engine::Vector3;

namespace {

class ContextMemuDemoTest : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        // Some tests read a command's result from the log, so logging is on for the whole fixture.
        engine::Log::setEnabled(true);
        root = Node("Yard");
        demo = root->AddComponent<ContextMemuDemo>();
        // The template adds nothing to its node; the name "Marker" is what MarkersUnder recognizes
        // a copy by.
        demo->template_ = engine::Template("Marker", [](engine::Node&) {});
    }
    // The commands pick cars by this tag and not by name, so a car here may be called "idle" or
    // "bare".
    engine::Node* Car(const char* name, engine::Node* parent) {
        engine::Node* n = Node(name, parent);
        n->setTag("Car");
        return n;
    }
    // Looks at direct children only. With one copy each under root, a and c, root counts 1 and not
    // the 3 of its whole subtree.
    static int MarkersUnder(const engine::Node& n) {
        int count = 0;
        for (const engine::Node* child : n.children()) count += child->name() == "Marker";
        return count;
    }

    engine::Node* root = nullptr;
    ContextMemuDemo* demo = nullptr;
};

} // namespace

TEST_F(ContextMemuDemoTest, AddPutsOneCopyUnderEveryActiveNodeOfTheSubtreeAndNoneUnderItsCopies) {
    engine::Node* a = Node("a", root);
    engine::Node* c = Node("c", a);
    engine::Node* off = Node("off", root);
    engine::Node* belowOff = Node("belowOff", off);
    // belowOff is not switched off itself; it drops out because its parent is inactive.
    off->SetActive(false);
    engine::Node* outside = Node("outside");

    demo->Add();

    for (const engine::Node* n : {root, a, c}) EXPECT_EQ(MarkersUnder(*n), 1) << n->name();
    for (const engine::Node* n : {off, belowOff, outside}) EXPECT_EQ(MarkersUnder(*n), 0) << n->name();
    EXPECT_EQ(scene().FindObjectsOfType<ContextMemuDemo>().size(), 1u);

    // With an empty template there is nothing to copy, and Add reports that by throwing.
    demo->template_ = engine::Template();
    EXPECT_THROW(demo->Add(), engine::MissingObject);
}

// Despite its name, remove destroys nothing here: the child is moved under the demo's Parent node
// and switched off, while its later siblings stay where they are.
TEST_F(ContextMemuDemoTest, RemoveTakesTheFirstChildOfEachActiveCarOutAndLogsIt) {
    engine::Node* bin = Node("Bin");
    engine::Node* car = Car("car", root);
    engine::Node* first = Node("door", car);
    engine::Node* second = Node("wheel", car);
    engine::Node* idle = Car("idle", root);
    engine::Node* idleChild = Node("idleDoor", idle);
    idle->SetActive(false);
    engine::Node* crate = Node("crate", root);
    engine::Node* crateChild = Node("lid", crate);
    // A car with no children has no first child to take; the command must pass over it without a
    // log line.
    Car("bare", root);
    demo->Parent = bin;

    engine::LogCapture log;
    demo->remove();

    EXPECT_EQ(first->parent(), bin);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(log.Contains("door"));
    EXPECT_EQ(second->parent(), car);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(idleChild->parent(), idle);
    EXPECT_EQ(crateChild->parent(), crate);
    // One line for the door and none for the idle car, the untagged crate or the bare car.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ContextMemuDemoTest, ReflashCommandsSetStreamingAndHideMarkersOnActiveCarsOnly) {
    struct Case {
        void (ContextMemuDemo::*command)();
        bool dynamicMesh;
    };
    engine::MeltDeformer* onCar = Car("car", root)->AddComponent<engine::MeltDeformer>();
    engine::MeltDeformer* onCrate = Node("crate", root)->AddComponent<engine::MeltDeformer>();
    engine::Node* idle = Car("idle", root);
    engine::MeltDeformer* onIdle = idle->AddComponent<engine::MeltDeformer>();
    idle->SetActive(false);
    // Tagged as a car but without a deformer: the commands have to get past it.
    Car("noDeformer", root);

    for (const Case c : {Case{&ContextMemuDemo::Reflash2, false}, Case{&ContextMemuDemo::Reflash, true}}) {
        for (engine::MeltDeformer* d : {onCar, onCrate, onIdle}) {
            // Each pass starts from the opposite of what the command sets. Reflash2 should leave
            // false, so all three deformers begin at true; a skipped one is then told apart from a
            // changed one.
            d->setDynamicMesh(!c.dynamicMesh);
            d->setDrawGizmos(true);
        }
        (demo->*c.command)();
        EXPECT_EQ(onCar->dynamicMesh(), c.dynamicMesh);
        EXPECT_FALSE(onCar->drawGizmos());
        for (engine::MeltDeformer* d : {onCrate, onIdle}) {
            EXPECT_EQ(d->dynamicMesh(), !c.dynamicMesh) << d->node().name();
            EXPECT_TRUE(d->drawGizmos()) << d->node().name();
        }
    }
}

TEST_F(ContextMemuDemoTest, FilterSizeListsDirectChildrenWithNoSideAboveTheBound) {
    struct Case {
        const char* name;
        Vector3 size;
        bool listed;
    };
    // The largest float under 0.6f, about 0.59999996. The bound falls between the two neighbours,
    // so 0.6f is refused and this value is listed.
    const float belowBound = std::nextafter(0.6f, 0.0f);
    const Case cases[] = {
        {"small", {0.5f, 0.5f, 0.5f}, true},
        {"wide", {0.61f, 0.5f, 0.5f}, false},
        {"tall", {0.5f, 0.61f, 0.5f}, false},
        {"deep", {0.5f, 0.5f, 0.61f}, false},
        // The single-precision 0.6 lies just above the bound.
        {"nearest", {0.6f, 0.6f, 0.6f}, false},
        {"justBelow", {belowBound, belowBound, belowBound}, true},
    };
    // Two vertices are enough: the box around the origin and `size` measures exactly `size`, and
    // no triangles are needed.
    auto mesh = [](Vector3 size) {
        auto m = std::make_shared<engine::Mesh>();
        const std::vector<Vector3> corners{{0, 0, 0}, size};
        m->SetVertices(corners);
        return m;
    };
    for (const Case& c : cases) Node(c.name, root)->AddComponent<engine::MeshFilter>(mesh(c.size));
    // FilterSize, unlike the other commands, also lists a child that is switched off.
    engine::Node* asleep = Node("asleep", root);
    asleep->AddComponent<engine::MeshFilter>(mesh({0.1f, 0.1f, 0.1f}));
    asleep->SetActive(false);
    // Small enough to be listed, but one level too deep.
    Node("grandchild", scene().Find("small"))->AddComponent<engine::MeshFilter>(mesh({0.1f, 0.1f, 0.1f}));
    Node("empty", root);

    engine::LogCapture log;
    demo->FilterSize();

    for (const Case& c : cases) EXPECT_EQ(log.Contains(std::string("item:") + c.name), c.listed) << c.name;
    EXPECT_TRUE(log.Contains("item:asleep"));
    EXPECT_FALSE(log.Contains("item:grandchild"));
    // small, justBelow and asleep; the node without a mesh adds no line.
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(ContextMemuDemoTest, FunctionKeysRunTheCommandsOfTheFirstDemoOnly) {
    engine::Node* other = Node("Other");
    auto* second = other->AddComponent<ContextMemuDemo>();
    // The second demo gets a working template, so a missing marker under its node means its
    // command did not run.
    second->template_ = demo->template_;
    // A mesh with no vertices has no side above the bound, so it counts as small.
    Node("tiny", root)->AddComponent<engine::MeshFilter>(std::make_shared<engine::Mesh>());

    engine::LogCapture log;
    engine::Input::PressKey(engine::KeyCode::F5);
    engine::Input::PressKey(engine::KeyCode::F9);
    // Both keys go down in the same frame and both commands must run; the second frame lets the
    // keys come up again.
    Frames(2);

    EXPECT_EQ(MarkersUnder(*root), 1);
    EXPECT_EQ(MarkersUnder(*other), 0);
    EXPECT_TRUE(log.Contains("item:tiny"));
}
