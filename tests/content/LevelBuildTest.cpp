// A yard built a piece a frame, as the level flow builds the next one, is the yard built at once.
#include "content/Level.h"
#include "content/LevelFile.h"

#include "economy/CarWorth.h"
#include "platform/graphics/MeshFilter.h"
#include "platform/physics/BoxCollider.h"
#include "tests/support/TestScene.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

using namespace engine;

namespace {

std::uint64_t Hash(const std::vector<Vector3>& points) {
    std::uint64_t h = 14695981039346656037ull;
    for (const Vector3& p : points)
        for (float f : {p.x, p.y, p.z}) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    return h;
}

// Every node of the tree, depth first, one line each: what a player or the game could tell apart.
void Describe(const engine::Node& n, std::vector<std::string>& lines, int depth = 0) {
    std::ostringstream s;
    const Vector3 p = n.localPosition();
    const Quaternion q = n.localRotation();
    s << depth << " " << n.name() << " tag " << n.tag() << " layer " << n.layer() << " active "
      << n.activeSelf() << " at " << p.x << "," << p.y << "," << p.z << " turned " << q.x << "," << q.y << ","
      << q.z << "," << q.w;
    for (const auto& c : n.components()) {
        const Component& component = *c;
        s << " | " << typeid(component).name();
        if (const auto* f = dynamic_cast<const MeshFilter*>(c.get()); f && f->mesh())
            s << " mesh " << f->mesh()->vertexCount() << "/" << f->mesh()->triangles().size() << " #"
              << Hash(f->mesh()->vertices());
        if (const auto* b = dynamic_cast<const BoxCollider*>(c.get()))
            s << " box " << b->size().x << "," << b->size().y << "," << b->size().z << " trigger "
              << b->isTrigger();
        if (const auto* w = dynamic_cast<const CarWorth*>(c.get())) s << " near " << w->nearOf;
    }
    lines.push_back(s.str());
    for (const engine::Node* child : n.children()) Describe(*child, lines, depth + 1);
}

class YardBuild : public TestScene {
protected:
    std::vector<std::string> AtOnce(const Template& level) {
        engine::Node* root = scene().Instantiate(level);
        std::vector<std::string> lines;
        Describe(*root, lines);
        scene().DestroyImmediate(root);
        return lines;
    }
    // Built as the level flow builds the next yard: a piece a frame, asleep until finished.
    std::vector<std::string> OverFrames(const Template& level, int& pieces) {
        Template::Job job;
        engine::Node* root = scene().BeginInstantiate(level, nullptr, job);
        pieces = 1;
        while (!job()) {
            EXPECT_FALSE(root->activeInHierarchy());
            Frames(1);
            ++pieces;
        }
        scene().FinishInstantiate(root, job);
        EXPECT_TRUE(root->activeInHierarchy());
        std::vector<std::string> lines;
        Describe(*root, lines);
        scene().DestroyImmediate(root);
        return lines;
    }
};

TEST_F(YardBuild, OverFramesEqualsAtOnceForEveryLayout) {
    const content::LevelLoad& files = content::DefaultLevels();
    ASSERT_TRUE(files.ok()) << files.error;
    std::vector<std::pair<std::string, Template>> yards;
    for (const auto& level : files.levels) yards.emplace_back(level->file, content::LevelTemplate(level));
    // Made yards 6 to 10 bring in the five plans, one each (bridges, two bridges, rafts).
    for (int n = 6; n <= 10; ++n)
        yards.emplace_back("made " + std::to_string(n),
                           content::MadeLevelTemplate(n, {}, content::LevelTemplate(files.levels.front())));
    for (const auto& [what, level] : yards) {
        const std::vector<std::string> whole = AtOnce(level);
        int pieces = 0;
        const std::vector<std::string> pieced = OverFrames(level, pieces);
        // A yard is far too much for one frame: it comes in many small pieces.
        EXPECT_GT(pieces, 20) << what;
        ASSERT_EQ(whole.size(), pieced.size()) << what;
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_EQ(whole[i], pieced[i]) << what << ", line " << i;
    }
}

} // namespace
