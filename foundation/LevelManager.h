#pragma once
// Keeps the level number and swaps the level in play for the next one: the old level sinks out of
// view, the next is copied from its template under the level parent, glides into place and its
// cars start to appear. Levels sent away stay in the scene, inactive.
#include "foundation/BaseManager.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

#include <functional>
#include <vector>

class LevelManager : public BaseManager {
    ENGINE_COMPONENT(LevelManager)

public:
    // The levels in play order; level n is entry n - 1.
    std::vector<engine::Template> levels;
    // Where a level is created; a template keeps its own placement relative to it.
    engine::Ref<engine::Node> levelParent;
    engine::Ref<engine::Node> currentLevel;
    // The level being sent away.
    engine::Ref<engine::Node> lastLevel;
    // Seconds the new level takes to move into place.
    float showTime = 4.0f;
    // Seconds the old level takes to sink, which is also the wait before the new one is created.
    float hideTime = 2.0f;
    // From the moment a level is won until the next one has arrived.
    static inline bool loading = false;
    // What the screen shows of the flow: the level has been won (called once a win), and level n is
    // being brought in. The panels live in ui/, above this folder, so the scene sets these when it
    // builds them; unset, the flow runs unseen.
    static inline std::function<void()> onLevelCompleted;
    static inline std::function<void(int)> onLevelShown;

    // The stored level number, 1 when none is stored; setting it stores it at once.
    static int leveNo();
    static void setLeveNo(int value);

    // The level has been won: tells onLevelCompleted and counts the level, once.
    static void LevelCompleted();
    // Brings in the level whose number is stored, swapping out the current one if there is one.
    void LoadLevel();

protected:
    // Every run counts its levels from 1.
    void Start() override;

private:
    // Copies the stored level's template, moves it into place and starts its cars.
    void BringIn();
    void Arrived();
};
