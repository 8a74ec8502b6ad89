#pragma once
// A headless yard for the economy: the record, the coin, part and iron pools, a recycle sound, a
// HUD root with its three icons, a main camera, and a kinematic loader named and tagged "Player".
// Zones and the loader's trigger sit on their own layers so only they meet, as in the game; cargo
// meets nothing.
#include "economy/IronCollect.h"
#include "foundation/AudioManager.h"
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/LPoolManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Settings.h"
#include "platform/ui/Canvas.h"
#include "tests/support/TestScene.h"
#include "ui/UIManager.h"
#include "vehicle/Attractable.h"
#include "vehicle/LoadCarManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class EconomyScene : public TestScene {
protected:
    static constexpr int kLoaderLayer = 8;
    static constexpr int kZoneLayer = 9;
    static constexpr int kPieceLayer = 3;
    static inline const engine::Vector3 kCoinIcon{180, 1820, 0};
    static inline const engine::Vector3 kIronIcon{540, 1820, 0};
    static inline const engine::Vector3 kPartIcon{900, 1820, 0};

    // The managers, HUD, camera and loader, then whatever `fill` adds, woken together.
    void Build(const std::function<void()>& fill = [] {}) {
        for (int layer = 0; layer < 32; ++layer) {
            engine::Physics::IgnoreLayerCollision(kPieceLayer, layer, true);
            engine::Physics::IgnoreLayerCollision(kZoneLayer, layer, layer != kLoaderLayer);
        }
        engine::Scene::BuildScope scope(scene());
        engine::Node* registry = Node("Managers");
        registry->AddComponent<FuncManager>();
        Node("DataManager", registry)->AddComponent<DataManager>();
        auto* pools = Node("LPoolManager", registry)->AddComponent<LPoolManager>();
        for (const char* name : {"Coin", "Part", "Iron"})
            pools->pools.emplace_back(engine::Template(name, [](engine::Node&) {}), 1);
        engine::Node* audio = Node("AudioManager", registry);
        audio->AddComponent<AudioManager>();
        for (const char* sound : {"engine", "recycle", "pickup"})
            Node(sound, audio)
                ->AddComponent<engine::AudioSource>()
                ->setClip(engine::AudioClip::Create(sound, std::vector<float>(100, 0.0f), 1000));

        hud = Node("[UIManager]");
        hud->AddComponent<engine::Canvas>()->FitToScreen();
        hud->AddComponent<UIManager>();
        IronCollect::hudRoot = hud;
        coinIcon = Icon("CoinsIcon", kCoinIcon);
        ironIcon = Icon("IronIcon", kIronIcon);
        partIcon = Icon("PartsIcon", kPartIcon);

        camera = Node("Main Camera");
        camera->setTag("MainCamera");
        camera->setPosition({0, 10, -10});
        camera->setEulerAngles({45, 0, 0});
        camera->AddComponent<engine::Camera>();

        loader = Node("Player");
        loader->setTag("Player");
        loader->setLayer(kLoaderLayer);
        loader->AddComponent<engine::BoxCollider>(
            engine::BoxCollider::Def{.center = {0, 1, 0}, .size = {2, 2, 2}, .isTrigger = true});
        loader->AddComponent<engine::Rigidbody>(
            engine::Rigidbody::Def{.useGravity = false, .isKinematic = true});
        fill();
    }

    GameData& data() { return *DataManager::gameData; }

    // A trigger zone with a tag, 4 across, standing at `at`.
    engine::Node* Zone(std::string name, std::string tag, engine::Vector3 at) {
        engine::Node* zone = Node(std::move(name));
        zone->setTag(std::move(tag));
        zone->setLayer(kZoneLayer);
        zone->setPosition(at);
        zone->AddComponent<engine::BoxCollider>(
            engine::BoxCollider::Def{.center = {0, 1, 0}, .size = {4, 2, 4}, .isTrigger = true});
        return zone;
    }

    // A piece of cargo aboard the loader in slot `slot`, worth the given coins and parts.
    engine::Node* Cargo(std::string name, engine::Vector3 slot, int coins = 0, int parts = 0) {
        engine::Node* piece = Node(std::move(name), loader);
        piece->setTag("Car");
        piece->setLayer(kPieceLayer);
        piece->setLocalPosition(slot);
        piece->AddComponent<engine::MeshFilter>(UnitMesh());
        piece->AddComponent<engine::BoxCollider>(engine::BoxCollider::Def{.isTrigger = true});
        auto* worth = piece->AddComponent<Attractable>();
        worth->coinCount = coins;
        worth->partCount = parts;
        ++LoadCarManager::carCount;
        return piece;
    }

    // Every object the named pool has handed out that now carries a collect flight.
    static std::vector<IronCollect*> Flights(const std::string& pool) {
        std::vector<IronCollect*> out;
        for (const auto& ref : LPoolManager::GetPool(pool).queue)
            if (engine::Node* n = ref.get())
                if (auto* flight = n->GetComponent<IronCollect>()) out.push_back(flight);
        return out;
    }

    static std::string Stored() { return engine::Settings::GetString("CarData"); }

    engine::Node* hud = nullptr;
    engine::Node* coinIcon = nullptr;
    engine::Node* ironIcon = nullptr;
    engine::Node* partIcon = nullptr;
    engine::Node* camera = nullptr;
    engine::Node* loader = nullptr;

private:
    engine::Node* Icon(std::string name, engine::Vector3 at) {
        engine::Node* icon = Node(std::move(name), hud);
        icon->setPosition(at);
        return icon;
    }

    static std::shared_ptr<engine::Mesh> UnitMesh() {
        auto mesh = std::make_shared<engine::Mesh>();
        const engine::Vector3 corners[] = {engine::Vector3::zero(), engine::Vector3::one()};
        mesh->SetVertices(corners);
        return mesh;
    }
};
