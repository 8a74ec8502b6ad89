#pragma once
// A headless scene with the managers the vehicle leans on (the record, sounds, haptics) and small
// builders for a loader, ground and zones. Build everything inside one BuildScope (Build) so each
// component wakes with the scene complete.
#include "foundation/AudioManager.h"
#include "foundation/DataManager.h"
#include "foundation/FuncManager.h"
#include "foundation/VibratorManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/TestScene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VehicleScene : public TestScene {
protected:
    // The managers, then whatever `fill` adds, woken together.
    void Build(const std::function<void()>& fill) {
        engine::Scene::BuildScope scope(scene());
        engine::Node* registry = Node("Managers");
        registry->AddComponent<FuncManager>();
        Node("DataManager", registry)->AddComponent<DataManager>();
        engine::Node* audio = Node("AudioManager", registry);
        audio->AddComponent<AudioManager>();
        for (const char* sound : {"engine", "pickup"}) Sound(sound, audio);
        Node("Vibrator")->AddComponent<VibratorManager>();
        fill();
    }

    GameData& data() { return *DataManager::gameData; }

    // A box-shaped solid or trigger with a tag.
    engine::Node* Box(std::string name, std::string tag, engine::Vector3 position, engine::Vector3 size,
                      bool trigger, engine::Node* parent = nullptr) {
        engine::Node* n = Node(std::move(name), parent);
        n->setTag(std::move(tag));
        n->setLocalPosition(position);
        n->AddComponent<engine::BoxCollider>(engine::BoxCollider::Def{.size = size, .isTrigger = trigger});
        return n;
    }

    // A mesh whose bounds span `size` from its own origin.
    static std::shared_ptr<engine::Mesh> BoxMesh(engine::Vector3 size) {
        auto mesh = std::make_shared<engine::Mesh>();
        const engine::Vector3 corners[] = {engine::Vector3::zero(), size};
        mesh->SetVertices(corners);
        return mesh;
    }

    // A visible piece: mesh, renderer with its own material, tag "Car".
    engine::Node* Piece(std::string name, engine::Node* parent, engine::Vector3 localPosition) {
        engine::Node* n = Node(std::move(name), parent);
        n->setTag("Car");
        n->setLocalPosition(localPosition);
        n->AddComponent<engine::MeshFilter>(BoxMesh({1, 1, 1}));
        n->AddComponent<engine::MeshRenderer>(engine::Material::Create());
        return n;
    }

private:
    void Sound(const char* name, engine::Node* parent) {
        auto* source = Node(name, parent)->AddComponent<engine::AudioSource>();
        source->setClip(engine::AudioClip::Create(name, std::vector<float>(4410, 0.0f), 44100));
    }
};
