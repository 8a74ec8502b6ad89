/*
 * Exercises a car that is crushed while a moving vehicle overlaps its trigger, then replaced by a
 * broken version from a pool. Each physics step adds the player's weight to the deform amount;
 * once the limit is reached, the following step presses the car, deactivates it and puts the
 * pooled pieces in its place. Build must run before the fixture's helpers are used, since they
 * read the car and the pool it creates. The movement flag and the game data are static, so a test
 * changes them directly between steps.
 */
#include "economy/MeshChange.h"
#include "foundation/AudioManager.h"
#include "foundation/DataManager.h"
#include "foundation/LPoolManager.h"
#include "foundation/VibratorManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Vibration.h"
#include "platform/graphics/MeshBuilder.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Settings.h"
#include "tests/foundation/FoundationScene.h"
#include "vehicle/Attractable.h"
#include "vehicle/PlayerController.h"

#include <memory>
#include <vector>

using engine::Decimal;
using engine::Vector3;

namespace {

std::shared_ptr<engine::Mesh> BoxMesh(Vector3 size) {
    return std::make_shared<engine::Mesh>(engine::Shapes::Box(size));
}

// A broken car: three pieces, the first with a bolt of its own below it.
engine::Template BrokenCar(std::string poolName) {
    // The loop must come first, because the bolt hangs from child 0, which is Piece0. The pieces
    // are 1 wide and stand 1.5 apart, leaving gaps of 0.5.
    return engine::Template(std::move(poolName), [](engine::Node& root) {
        for (int i = 0; i < 3; ++i) {
            engine::Node* piece = root.scene().CreateNode("Piece" + std::to_string(i), &root);
            piece->setLocalPosition({static_cast<float>(i) * 1.5f, 1, 0});
            piece->AddComponent<engine::MeshFilter>(BoxMesh({1, 1, 1}));
            piece->AddComponent<engine::Rigidbody>();
            piece->AddComponent<engine::BoxCollider>();
        }
        root.scene().CreateNode("Bolt", root.GetChild(0));
    });
}

// A car standing under the vehicle: the vehicle's box overlaps the car's trigger every step.
class Crushing : public FoundationScene {
protected:
    void SetUp() override {
        FoundationScene::SetUp();
        engine::Vibration::SetBackend(nullptr);
        // A static outlives the scene, so it is set again for each test instead of relying on what
        // the last one left.
        PlayerController::moving = true;
    }

    void Build(int vibratorSwitch = 1) {
        // Written before the managers are created, so the switch is already in place when they
        // wake.
        engine::Settings::SetInt("vibrator", vibratorSwitch);
        scene().System<engine::AudioSystem>();
        BuildRegistry([&](engine::Node& registry) {
            AddManager<DataManager>(registry);
            engine::Node* audio = Node("Audio", &registry);
            audio->AddComponent<AudioManager>();
            Node("engine", audio)
                ->AddComponent<engine::AudioSource>()
                ->setClip(engine::AudioClip::Create("engine", std::vector<float>(100, 0.1f), 1000));
            auto* pools = AddManager<LPoolManager>(registry);
            pools->pools.emplace_back(BrokenCar("carJeepShatter"), 1);
            Node("Haptics")->AddComponent<VibratorManager>();

            // Named after its kind, tagged as a level spawner tags it: the pool follows the name.
            car = Node("carJeep");
            car->setTag("Car");
            car->setPosition({5, 0, 5});
            // The turn and the off-origin position let a test tell a copied pose from a default
            // one.
            car->setEulerAngles({0, 40, 0});
            car->AddComponent<engine::MeshFilter>(BoxMesh({2, 1, 4}));
            car->AddComponent<engine::MeltDeformer>();
            car->AddComponent<engine::BoxCollider>(
                engine::BoxCollider::Def{.size = {2, 1, 4}, .isTrigger = true});
            crush = car->AddComponent<MeshChange>();
            crush->coinCount = 4;
            crush->partCount = 2;

            engine::Node* player = Node("Player");
            player->setTag("Player");
            // The car's box is 1 high, so its top face is at y 0.5, level with the vehicle's node.
            // Being kinematic and without gravity, the vehicle stays there and the overlap lasts.
            player->setPosition({5, 0.5f, 5});
            player->AddComponent<engine::Rigidbody>(
                engine::Rigidbody::Def{.useGravity = false, .isKinematic = true});
            player->AddComponent<engine::BoxCollider>();
        });
    }

    float Amount() const { return crush->deformer()->amount(); }
    // Meaningful only after a swap, so the caller asserts Swapped() first.
    engine::Node* Broken() const { return LPoolManager::GetPool("carJeepShatter").queue.back().get(); }
    bool Swapped() const { return LPoolManager::GetPool("carJeepShatter").handedOut() > 0; }

    engine::Node* car = nullptr;
    MeshChange* crush = nullptr;
};

struct WeightCase {
    const char* weight;
    int stepsToLimit; // driven steps until the amount is at or past 100
    float amountThen;
};

class CrushingByWeight : public Crushing, public ::testing::WithParamInterface<WeightCase> {};

} // namespace

TEST_P(CrushingByWeight, TheStepPastTheLimitPressesAndThatFrameSwaps) {
    const WeightCase& c = GetParam();
    Build();
    DataManager::gameData->weight = Decimal::Parse(c.weight);
    const float weight = DataManager::gameData->weight.ToFloat();

    // Stops one step short of the limit: for 2.5 that is 39 steps and an amount of 97.5.
    Steps(c.stepsToLimit - 1);
    EXPECT_FLOAT_EQ(Amount(), weight * static_cast<float>(c.stepsToLimit - 1));
    EXPECT_LT(Amount(), 100.0f);
    Steps(1);
    EXPECT_FLOAT_EQ(Amount(), c.amountThen);
    EXPECT_FALSE(crush->isPressed);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_FALSE(Swapped());

    // The amount was already at the limit when this step began, so it presses instead of adding
    // weight.
    Steps(1);
    EXPECT_TRUE(crush->isPressed);
    EXPECT_FALSE(car->activeSelf());
    EXPECT_TRUE(Swapped());
    EXPECT_FLOAT_EQ(Amount(), c.amountThen) << "the pressing step adds nothing";
}

INSTANTIATE_TEST_SUITE_P(Weights, CrushingByWeight,
                         ::testing::Values(WeightCase{"2.5", 40, 100.0f}, WeightCase{"3.5", 29, 101.5f},
                                           WeightCase{"6.5", 16, 104.0f}));

TEST_F(Crushing, AVehicleStandingStillCrushesNothing) {
    Build();
    PlayerController::moving = false;
    // At the default weight of 2.5 a moving vehicle would have reached 50 in these 20 steps.
    Steps(20);
    EXPECT_EQ(Amount(), 0.0f);
    PlayerController::moving = true;
    Steps(2);
    EXPECT_FLOAT_EQ(Amount(), 5.0f);
}

TEST_F(Crushing, TheBrokenVersionTakesTheCarsPlaceAndItsPiecesBecomeCargo) {
    Build();
    // Two steps of 2.5 reach this limit and the third presses, which is why Steps(3) is enough for
    // a swap.
    crush->maxAmount = 5;
    const Vector3 position = car->position();
    const engine::Quaternion rotation = car->rotation();
    Steps(3);
    ASSERT_TRUE(Swapped());
    engine::Node* broken = Broken();
    EXPECT_TRUE(broken->activeSelf());
    EXPECT_TRUE(broken->position() == position);
    EXPECT_TRUE(broken->rotation() == rotation);
    ASSERT_EQ(broken->childCount(), 3);
    for (engine::Node* piece : broken->children()) {
        SCOPED_TRACE(piece->name());
        EXPECT_EQ(piece->tag(), "Car");
        EXPECT_EQ(piece->layer(), 11);
        auto* cargo = piece->GetComponent<Attractable>();
        ASSERT_NE(cargo, nullptr);
        EXPECT_EQ(cargo->originTag, "Car");
        EXPECT_EQ(cargo->coinCount, 4);
        EXPECT_EQ(cargo->partCount, 2);
    }
    // Only the direct children are pieces.
    const engine::Node* bolt = broken->GetChild(0)->GetChild(0);
    EXPECT_NE(bolt->tag(), "Car");
    EXPECT_EQ(bolt->GetComponent<Attractable>(), nullptr);

    // Deactivated, the car swaps once only.
    Steps(5);
    EXPECT_EQ(LPoolManager::GetPool("carJeepShatter").handedOut(), 1);
}

TEST_F(Crushing, ReEnablingResetsTheCarForAnotherCrush) {
    Build();
    crush->maxAmount = 5;
    crush->standardTime = 30.0f;
    Steps(3);
    ASSERT_FALSE(car->activeSelf());
    // A value that is neither the default nor standardTime, so the check for 30 below can pass
    // only if enabling the car writes it.
    crush->reCreateTime = -1.0f;
    car->SetActive(true);
    // No step has run since SetActive, so the reset happens during activation itself.
    EXPECT_EQ(Amount(), 0.0f);
    EXPECT_FALSE(crush->isPressed);
    EXPECT_EQ(crush->reCreateTime, 30.0f);
    Steps(3);
    EXPECT_FALSE(car->activeSelf());
    // The first broken car was never given back, so the second crush brings the count to two.
    EXPECT_EQ(LPoolManager::GetPool("carJeepShatter").handedOut(), 2);
}

TEST_F(Crushing, TheSwapIsFeltOnlyWithTheVibrationSwitchOn) {
    struct Case {
        int vibratorSwitch;
        std::vector<engine::VibrationRequest> felt;
    };
    const Case cases[] = {{1, {engine::Vibration::DefaultPulse(2)}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vibratorSwitch);
        // Gives each case a fresh scene. The framework has already called SetUp and will call
        // TearDown after the body, so tearing down first keeps the pairs balanced.
        TearDown();
        SetUp();
        Build(c.vibratorSwitch);
        crush->maxAmount = 5;
        Steps(3);
        ASSERT_TRUE(Swapped());
        // The second case expects no requests at all, so the first case's pulse must not carry
        // over into it.
        EXPECT_EQ(engine::Vibration::recorded(), c.felt);
    }
}
