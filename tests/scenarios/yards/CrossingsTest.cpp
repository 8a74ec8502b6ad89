// Every bridge and every raft landing of the game's yards (the hand-made ones and a made yard of
// each plan), driven through at a slant with a scripted stick as a hurried player would: the
// loader slides along the rails and gets across.
#include "content/Game.h"
#include "content/LevelFile.h"
#include "content/MadeYards.h"

#include "foundation/DataManager.h"
#include "foundation/LevelMap.h"
#include "platform/core/Node.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "tests/support/TestScene.h"
#include "ui/GoalGuide.h"
#include "vehicle/CreateBridge.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

class Crossings : public TestScene {
protected:
    void Play(const std::shared_ptr<const content::LevelData>& level) {
        game = content::BuildGame(scene(), {}, {level});
        Frames(60);
    }
    // Holds the stick at `degrees` off straight ahead (+Z), or off straight back, from now on.
    void Hold(float degrees, bool back) {
        const float r = degrees * 3.14159265f / 180.0f;
        // Due at once: the script's clock has long passed 0.
        const float x = std::sin(r), z = std::cos(r);
        engine::Input::SetScript(engine::ParseInputScript("0 stick " + std::to_string(back ? -x : x) + " " +
                                                          std::to_string(back ? -z : z) + "\n"));
    }
    void Place(float x, float z, float yaw) {
        game.player->SetPositionAndRotation({x, 0.05f, z}, engine::Quaternion::Euler(0, yaw, 0));
    }
    engine::Vector3 At() const { return game.player->position(); }
    // Drives straight onto the raft from before its near stop and on off it at the far one; false
    // when the loader never rode or never got off within ten seconds.
    bool RideOver(const content::LevelFerry& f) {
        Place(f.x, f.nearZ - 4.0f, 0);
        Hold(0, false);
        bool rode = false;
        for (int i = 0; i < 600 && !(rode && !game.player->parent()); ++i) {
            Frames(1);
            rode = rode || game.player->parent();
        }
        return rode && !game.player->parent();
    }

    content::GameHandles game;
};

constexpr float kSlants[] = {-30.0f, 30.0f};

content::LevelSet Yards() {
    content::LevelSet yards = content::DefaultLevels().levels;
    // Yards 6 to 10 bring in the five plans one by one.
    for (int n = 6; n <= 10; ++n) yards.push_back(content::YardData(content::DefaultLevels().levels, n));
    return yards;
}

} // namespace

TEST_F(Crossings, EveryBridgeIsCrossedAtASlantBothWays) {
    for (const auto& level : Yards())
        for (std::size_t i = 0; i < level->bridges.size(); ++i)
            for (float slant : kSlants) {
                TearDown();
                SetUp();
                Play(level);
                const content::LevelBridge& b = level->bridges[i];
                engine::Node* zone = game.level->Find(b.zone);
                ASSERT_NE(zone, nullptr) << b.zone;
                DataManager::gameData->money = b.price + 10;
                Place(zone->position().x, zone->position().z, 0);
                Steps(b.price + 5);
                ASSERT_TRUE(zone->GetComponent<CreateBridge>()->bridge->activeSelf()) << b.zone;

                // From beside the road, aimed at the middle of the near end.
                const float run = 10.0f, r = slant * 3.14159265f / 180.0f;
                Place(b.x - std::sin(r) * run, b.nearZ - std::cos(r) * run, slant);
                Hold(slant, false);
                Seconds(6.0);
                EXPECT_GT(At().z, b.farZ + 2.0f) << level->name << " " << b.zone << " at " << slant
                                                 << " degrees, stopped at x " << At().x << " z " << At().z;
                EXPECT_GT(At().y, -1.0f);

                Place(b.x + std::sin(r) * run, b.farZ + std::cos(r) * run, 180 - slant);
                Hold(slant, true);
                Seconds(6.0);
                EXPECT_LT(At().z, b.nearZ - 2.0f) << level->name << " " << b.zone << " back at " << slant
                                                  << " degrees, stopped at x " << At().x << " z " << At().z;
            }
}

TEST_F(Crossings, EveryRaftIsBoardedAndLeftAtASlant) {
    for (const auto& level : Yards())
        for (const content::LevelFerry& f : level->ferries)
            for (float slant : {-25.0f, 25.0f}) {
                TearDown();
                SetUp();
                Play(level);
                // Aimed at the raft's middle, the stick held all the way: the ride stops the loader
                // on the deck, and off it goes on the far side.
                const float run = 8.0f, r = slant * 3.14159265f / 180.0f;
                const float deck = f.nearZ + f.size * 0.5f;
                Place(f.x - std::sin(r) * run, deck - std::cos(r) * run, slant);
                Hold(slant, false);
                Seconds(7.0);
                EXPECT_GT(At().z, f.farZ + 2.0f) << level->name << " " << f.name << " at " << slant
                                                 << " degrees, stopped at x " << At().x << " z " << At().z;
                EXPECT_GT(At().y, -1.0f);
            }
}

// Landed, the loader turned back over the deck, which does not ride again before it has left it:
// the raft's other end is shut, or it would drive off into the water (and on round under the gate
// of the bank the raft had left, where no way leads back).
TEST_F(Crossings, NoRaftIsLeftByItsBackIntoTheWater) {
    for (const auto& level : Yards())
        for (const content::LevelFerry& f : level->ferries) {
            TearDown();
            SetUp();
            Play(level);
            ASSERT_TRUE(RideOver(f)) << level->name << " " << f.name;
            Hold(0, true);
            Seconds(3.0);
            EXPECT_GT(At().y, -1.0f) << level->name << " " << f.name;
            EXPECT_GT(At().z, f.farZ - f.size - 1.0f)
                << level->name << " " << f.name << ", stopped at x " << At().x << " z " << At().z;
        }
}

// Landed, the guide knows the raft lies at this bank: its map is searched again under the raft's
// new stop, though the stop changed mid-water, where the loader is on no cell to search from. On
// the map of the stop it had left, the deck was shut and a drive back onto it looked astray.
TEST_F(Crossings, TheGuideSeesTheRaftAtTheBankItLandedOn) {
    for (const auto& level : Yards())
        for (std::size_t k = 0; k < level->ferries.size(); ++k) {
            const content::LevelFerry& f = level->ferries[k];
            TearDown();
            SetUp();
            Play(level);
            GoalGuide* guide = scene().Find("[Guide]")->GetComponent<GoalGuide>();
            LevelMap* plan = game.level->GetComponent<LevelMap>();
            ASSERT_TRUE(guide && plan && k < plan->ferries.size()) << level->name;
            ASSERT_TRUE(RideOver(f)) << level->name << " " << f.name;
            engine::Input::SetScript(engine::ParseInputScript("0 stick 0 0\n"));
            Seconds(1.5);
            const engine::Vector3 deck = plan->ferries[k].raft->position();
            float drive = 0.0f;
            ASSERT_TRUE(guide->ReachableNow(deck, drive)) << level->name << " " << f.name;
            EXPECT_LT(drive, 20.0f) << level->name << " " << f.name << ": the deck looks shut from x "
                                    << At().x << " z " << At().z;
        }
}
