/*
 * Polls the level manager and takes the loader through a hold, one placement on the arriving
 * level, and a release when loading ends.
 */
#include "vehicle/LevelSwapKeeper.h"

#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/PlayerController.h"

using engine::Node;

void LevelSwapKeeper::Update() {
    const LevelManager* m = manager.get();
    Node* p = player.get();
    if (!m || !p) return;
    Node* leaving = m->lastLevel.get();
    // The remembered level keeps a lastLevel left from the previous swap from starting another
    // hold.
    if (!held_ && LevelManager::loading && leaving && leaving != sentAway_) Hold(*p, *leaving);
    Node* arriving = m->currentLevel.get();
    // Remembering the level places the loader once, not on every frame of the hold.
    if (held_ && arriving && arriving != leaving && arriving != placedOn_) {
        placedOn_ = arriving;
        p->SetPositionAndRotation(start, engine::Quaternion::identity());
    }
    // Last in the frame, so a level that arrives just as loading ends still gets its placement
    // before the body moves freely again.
    if (held_ && !LevelManager::loading) Release(*p);
}

void LevelSwapKeeper::Hold(Node& p, Node& leaving) {
    held_ = true;
    sentAway_ = &leaving;
    if (Node* c = caption.get()) c->SetActive(true);
    if (auto* driver = p.GetComponent<PlayerController>()) driver->setEnabled(false);
    if (auto* body = p.GetComponent<engine::Rigidbody>()) {
        body->setVelocity(engine::Vector3::zero());
        body->setIsKinematic(true);
    }
}

void LevelSwapKeeper::Release(Node& p) {
    held_ = false;
    if (Node* c = caption.get()) c->SetActive(false);
    if (auto* body = p.GetComponent<engine::Rigidbody>()) body->setIsKinematic(false);
    if (auto* driver = p.GetComponent<PlayerController>()) driver->setEnabled(true);
}
