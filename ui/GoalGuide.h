#pragma once
// Leads the player to the next sensible goal: a chevron on the ground just ahead of the loader,
// turned along the way there. The goals are found in the level in play by what its nodes carry
// (the machinery's zone tags and components, the bridge sites, the car container of its LevelInit,
// the finish's tag), so any layout of a level is guided alike; the way is found on the level's
// walk map, round fences, through bridge gaps and onto a raft, and a car counts as beyond a closed
// bridge when only an open one would reach it. The first time the player stands still on a car, a
// short hint says to keep driving.
#include "foundation/WalkMap.h"
#include "foundation/WayField.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"
#include "platform/ui/Sprite.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Attractable;
class CreateBridge;
class LevelInit;
class LevelManager;
class LevelMap;
class UpgradePanel;
namespace engine {
class Image;
}

enum class Goal {
    None,
    Car,
    Fragment,
    Recycler,
    IronFactory,
    PartFactory,
    SellPoint,
    Upgrade,
    Bridge,
    Finish
};

// "car", "recycler", ... for logs and reports.
const char* GoalName(Goal goal);
// The picture that stands for the goal, on the marker over it, over the chevron and in the edge
// arrow: the same as on the machine's pad.
engine::SpriteIcon GoalIcon(Goal goal);

// On a place the guide leads to, such as a machine's zone: the goal it is. The level's builder
// marks each machine's zone so; a yard may leave any machine out.
class GuideSite : public engine::Component {
    ENGINE_COMPONENT(GuideSite)
public:
    Goal goal = Goal::None;
};

// What the level and the record hold, as the guide weighs it.
struct GuideView {
    std::int32_t cargo = 0;
    std::int32_t capacity = 0;
    // The recycler was the goal: it stays so until the cargo is empty (and with an empty cargo it
    // says the loader has just unloaded, by the machinery).
    bool emptying = false;
    // The goal led to so far, while the trip there is still worth it: a machine while something
    // waits there for the loader, a car until the next one is crushed. Kept over the machines'
    // thresholds, so the pointer does not swing to and fro as pieces trickle in and out.
    Goal heading = Goal::None;
    // The recycler's stock is full: it takes nothing more until the iron factory has made room.
    bool recyclerFull = false;
    // Finished pieces waiting beside the iron factory and the part factory.
    int ironWaiting = 0;
    int partsWaiting = 0;
    // The yard has a recycler to unload into.
    bool recyclerInYard = true;
    // The record's iron and parts, ready to hand in or sell (counted only where the yard has a
    // part factory or a sell point to take them).
    std::int32_t iron = 0;
    std::int32_t parts = 0;
    bool upgradeAffordable = false;
    // Cars still to crush on the loader's side of every closed bridge, and beyond one.
    int carsReachable = 0;
    int carsBeyondBridge = 0;
    // Loose fragments on the loader's side, left behind when the cargo filled; counted only once
    // no car is left on this side.
    int fragmentsReachable = 0;
    // A closed bridge within reach whose remaining price the money covers.
    bool bridgePayable = false;
    // The part factory's stock is full: it takes iron only as fast as it makes parts, so the iron
    // held is no reason to go there or to wait there.
    bool partFactoryFull = false;
};

// The next goal. A full cargo goes to the recycler first, and stays on its way there until it is
// empty (unless the recycler's stock is full); with every car crushed the finish comes next. While
// there is room aboard and a car within reach, the nearest car comes first: the machines are
// visited on the way back from unloading when enough waits there to be worth the round, from out
// among the cars only when a great deal waits, and with every reachable car crushed the fragments
// left lying and whatever waits at all; a trip under way is finished first.
// This is the one place that decides where to go next: the pointer shows it and the autopilot
// drives it.
Goal ChooseGoal(const GuideView& view);

class GoalGuide : public engine::Component {
    ENGINE_COMPONENT(GoalGuide)
public:
    engine::Ref<engine::Node> player;
    // The chevron, shown and turned by the guide.
    engine::Ref<engine::Node> arrow;
    // Knows the level in play.
    engine::Ref<LevelManager> levels;
    // Tells whether a purchase is affordable.
    engine::Ref<UpgradePanel> upgrades;
    // An arrow on the screen canvas (pointing up in its own frame), shown at the screen's edge
    // toward a goal that is out of sight.
    engine::Ref<engine::Node> edgeArrow;
    // The hint for a player standing still on a car; shown once a run.
    engine::Ref<engine::Node> hint;
    // The marker bobbing over the goal itself in the world (the car, the pad, the zone).
    engine::Ref<engine::Node> marker;
    // The boards on world-space canvases (on the marker, over the chevron) kept facing the camera.
    std::vector<engine::Ref<engine::Node>> boards;
    // The images that show the goal's icon; the edge arrow's is its child, kept upright.
    std::vector<engine::Ref<engine::Image>> icons;
    engine::Ref<engine::Node> edgeIcon;

    // How far ahead of the loader the chevron lies.
    static constexpr float kArrowDistance = 5.5f;
    // Closer than this to its goal, in plain sight, the chevron hides: the player has arrived.
    static constexpr float kArrivedDistance = 4.0f;
    // How far along the way the chevron looks for the next point to head for.
    static constexpr float kLookAhead = 12.0f;
    // How high over its goal the marker floats, and how far it bobs.
    static constexpr float kMarkerHeight = 3.2f;
    static constexpr float kMarkerBob = 0.35f;
    // The edge arrow keeps this far (canvas units) from the middle of the joystick's ring while the
    // stick is held, beyond the ring's own radius, so the thumb never hides it.
    static constexpr float kClearOfRing = 110.0f;
    // Standing still this long on a car brings the hint, which then stays this long.
    static constexpr float kStillSeconds = 1.5f;
    static constexpr float kHintSeconds = 3.5f;

    Goal goal() const { return goal_; }
    engine::Vector3 goalPosition() const { return goalAt_; }
    // The point on the way to the goal the chevron turns to (the goal itself when in plain sight).
    engine::Vector3 leadPosition() const { return leadAt_; }
    const GuideView& view() const { return view_; }
    // Whether the lead is where the way ends for now: the goal in plain sight, a closed bridge's
    // zone on the way to a goal beyond it, or a raft to board. A driver arrived there waits.
    bool leadIsStop() const { return leadIsStop_; }
    // Whether `at` can be driven to from the loader now, and about how far the drive is: to the
    // goal by its way, to anything else straight where a straight drive is clear (and far where
    // it is not: the detour is not worked out); without a walk map everything is near, straight
    // ahead.
    bool ReachableNow(engine::Vector3 at, float& drive) const;
    // The machine of the level in play (recycler, factories, sell point) nearest to `from` within
    // `reach`, on the ground; false when none is that close.
    bool NearestMachine(engine::Vector3 from, float reach, engine::Vector3& at) const;

    void Awake() override;
    void LateUpdate() override;

    // The guide's maps of a level, what the loader can reach now and with every bridge open: the
    // level's map narrowed by the berth below, made by the level's build (a piece each, `maps` of
    // them by then), so that the frame the level comes into play does not make them.
    static constexpr std::size_t kMaps = 2;
    static void PrepareMaps(LevelMap& plan, std::size_t maps);
    // The level's map keeps the loader's half width off walls; a player steering by the chevron
    // passes corners less closely, and the loader's wall guard reaches farther than its body.
    static constexpr float kBerth = 0.8f;

private:
    struct Sites {
        engine::Ref<engine::Node> level;
        // The marked site of each goal, by the goal's number; the finish by its tag.
        engine::Ref<engine::Node> of[static_cast<int>(Goal::Finish) + 1];
        engine::Ref<engine::Node> finish;
        engine::Ref<LevelInit> cars;
        std::vector<engine::Ref<CreateBridge>> bridges;
        engine::Ref<LevelMap> map;
    };
    // Things to fetch that come and go (the cars, the loose fragments), by their label in the
    // field: where each was when the field was begun (NaN x: not in it), for the field answering
    // and for one being built.
    struct Targets {
        WayField field;
        std::vector<engine::Ref<engine::Node>> nodes, pendingNodes;
        std::vector<engine::Vector2> at, pendingAt;
        // The fragments worth fetching at the last count, to search from.
        std::vector<engine::Ref<engine::Node>> counted;
        bool stale = true;
    };
    // A goal that stays put (a machine's pad, the finish, a bridge's zone) and the way to it.
    struct SiteWay {
        engine::Ref<engine::Node> site;
        WayField field;
    };
    // The level's walk map (a copy of the level's own, with a wider berth off walls) and what is
    // worked out on it. What the loader can reach, as things stand and with every bridge open, is
    // flooded from where it stands when a bridge opens or a raft moves, or when it has left what
    // the last flood reached. How far each goal is and the way there are read off the loader's
    // cell in fields searched from the goals, again when the map changes or what they lead to
    // does. All of it a slice a frame, one search at a time; meanwhile the last finished answers.
    struct Ways {
        WalkMap now, open;
        bool nowFlooded = false, openFlooded = false;
        WalkMap::Passage passage;
        bool passageKnown = false;
        std::vector<SiteWay> sites;
        Targets cars, fragments;
        WayBuild build;
        const WayField* building = nullptr;
        std::vector<WayField::Source> sources;
        // A repair's points gone (by label) and come.
        std::vector<int> gone;
        std::vector<WayField::Source> added;
        // Goes up whenever a flood is begun or carried on, or the maps are laid anew: what was
        // judged reachable before may not be any more.
        std::uint64_t floods = 0;
    };
    enum class Reach { Now, BeyondBridge, Astray };
    void FindSites(engine::Node& level);
    void UpdateWays(engine::Vector3 from);
    // Begins the field that is wanted most and not up to date; false when all are.
    bool BeginNextField();
    void BeginTargets(Targets& targets);
    // The way to a site that stays put; nullptr for none.
    const WayField* SiteField(const engine::Node* site) const;
    const engine::Node* NearestClosedBridge() const;
    Reach Reachable(engine::Vector2 at) const;
    engine::Vector2 OnMap(engine::Vector3 world) const;
    // Whether `at` can be driven to now, only over a closed bridge, or neither (by the map; without
    // one, everything is near), and about how far the drive is: by `field` when it is the way to
    // `at` and answers, else straight.
    Reach Judge(engine::Vector3 from, engine::Vector3 at, float& drive,
                const WayField* field = nullptr) const;
    void Look(engine::Vector3 from);
    void CountCars(engine::Vector3 from);
    void CountFragments(engine::Vector3 from);
    void FollowTheWay(engine::Vector3 from);
    void PlaceArrow(engine::Vector3 from);
    void PlaceEdgeArrow();
    // Moves the edge arrow at `at` (canvas units from the middle) along the screen's edge out from
    // under the held stick's ring.
    engine::Vector2 ClearOfTheStick(engine::Vector2 at, engine::Vector2 canvasSize) const;
    void PlaceMarker(engine::Vector3 from);
    // Whether the marker over `goal` would be seen behind the HUD at the top of the screen: it
    // is hidden then rather than shown half covered by the bar, and the chevron (or the edge
    // arrow, for a goal under the bar) leads there instead.
    bool BehindTheTopBar(engine::Vector3 goal) const;
    // Turns the icon boards to the camera and shows the goal's icon on every icon.
    void ShowIcon();
    void WatchForStandingStill(float nearestCar);
    engine::Vector3 SitePosition(Goal goal) const;
    const engine::Node* Site(Goal goal) const { return sites_.of[static_cast<int>(goal)].get(); }

    Sites sites_;
    Ways ways_;
    GuideView view_;
    Goal goal_ = Goal::None;
    engine::Vector3 goalAt_{};
    engine::Vector3 leadAt_{};
    // Where the way to the goal leaves the screen, for the edge arrow; whether the goal is in
    // plain sight of the loader.
    engine::Vector3 edgeAt_{};
    bool inPlainSight_ = true;
    bool leadIsStop_ = true;
    engine::Vector3 nearestCar_{};
    engine::Vector3 nearestFragment_{};
    float nearestCarDistance_ = 0.0f;
    // Whether the nearest car and fragment are the ones their fields lead to; the drive to the goal.
    bool carByField_ = false, fragmentByField_ = false;
    float goalDrive_ = 0.0f;
    bool goalReachable_ = true;
    const WayField* goalField_ = nullptr;
    Reach goalReach_ = Reach::Now;
    // The cargo and the cars near when the pointer turned to a car: either changing ends the trip.
    std::int32_t tripCargo_ = 0;
    int tripCars_ = 0;
    // Each car as last looked at, by its place among the container's children: most stand still,
    // and one that has not moved since (nor has the level, nor any flood run) is where it was and
    // as reachable as it was.
    struct CarLook {
        const engine::Node* car = nullptr;
        std::uint64_t stamp = 0;
        engine::Vector3 at;
        engine::Vector2 onMap;
        Reach reach = Reach::Now;
    };
    std::vector<CarLook> carLooks_;
    // The floods and the level's placement the looks were judged under.
    std::uint64_t carLooksFloods_ = 0;
    std::uint64_t carLooksLevel_ = 0;
    // Reused by every count of the fragments, so counting allocates nothing.
    std::vector<Attractable*> foundFragments_;
    float stillOnCar_ = 0.0f;
    float hintLeft_ = 0.0f;
    bool hintShown_ = false;
    // The goal whose icon is shown.
    Goal iconOf_ = Goal::None;
};
