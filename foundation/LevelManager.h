#pragma once
// Keeps the level number and swaps the level in play for the next one: the old level sinks out of
// view while the next is copied from its template under the level parent, a piece a frame and
// asleep (unseen), then wakes, glides into place and its cars start to appear. Levels sent away are
// destroyed once out of view.
#include "foundation/BaseManager.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

#include <cstdint>
#include <functional>
#include <vector>

struct YardResult;

class LevelManager : public BaseManager {
    ENGINE_COMPONENT(LevelManager)

public:
    // The levels in play order; level n is entry n - 1.
    std::vector<engine::Template> levels;
    // The levels after the last of `levels`, made from their number when they come; without it
    // the last of `levels` is played again.
    std::function<engine::Template(int number)> madeLevel;
    // Where every run's level count begins: 1 in the game; a developer's option may start a run
    // at another yard.
    int firstLevel = 1;
    // Where a level is created; a template keeps its own placement relative to it.
    engine::Ref<engine::Node> levelParent;
    engine::Ref<engine::Node> currentLevel;
    // The level being sent away.
    engine::Ref<engine::Node> lastLevel;
    // Seconds the new level takes to move into place.
    float showTime = 4.0f;
    // Seconds the old level takes to sink, which is also the wait before the new one appears.
    float hideTime = 2.0f;
    // From the moment a level is won until the next one has arrived.
    static inline bool loading = false;
    // Whether the level on its way was won, rather than chosen (PlayLevel).
    static inline bool wonLevel = false;
    // What the screen shows of the flow: the level has been won (called once a win), and level n is
    // being brought in. The panels live in ui/, above this folder, so the scene sets these when it
    // builds them; unset, the flow runs unseen.
    static inline std::function<void(const YardResult&)> onLevelCompleted;
    static inline std::function<void(int)> onLevelShown;

    // The stored level number, 1 when none is stored; setting it stores it at once.
    static int leveNo();
    static void setLeveNo(int value);

    // The level has been won: keeps the win with the yard's time and coins in the yard record,
    // tells onLevelCompleted and counts the level, once.
    static void LevelCompleted();
    // Brings in the level whose number is stored, swapping out the current one if there is one.
    void LoadLevel();
    // Stores `number` and brings that level in, as winning the one before would; refused (false)
    // while a level is on its way or when there is no such level.
    bool PlayLevel(int number);
    // How many levels there are to play: without end when levels are made.
    int levelCount() const;
    // The template of level `number` (1 and up, at most levelCount()).
    engine::Template LevelTemplate(int number) const;

    // The level in play so far: seconds since it arrived and coins earned in it.
    static inline double yardSeconds = 0;
    static inline std::int64_t yardCoins = 0;

    void Update() override;

protected:
    // Every run counts its levels from `firstLevel`.
    void Start() override;

private:
    // Copies the stored level's template, moves it into place and starts its cars.
    void BringIn();
    void Arrived();
    // The next level while it is being built, and what is left to build of it.
    engine::Ref<engine::Node> building_;
    engine::Template::Job buildJob_;
    std::int32_t lastMoney_ = 0;
    bool moneySeen_ = false;
};
