/*
 * Runs the include check twice over: on the real source tree, which must give no complaints, and
 * on small made-up trees whose complaints are known word for word. The made-up trees go straight
 * to CheckIncludes as text, so they need no files on disk.
 */
#include "tests/tree/IncludeOrder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Puts each complaint on its own line, for the failure message.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

} // namespace

// The tree as it stands keeps the order; a failure names each offending file and line.
TEST(IncludeOrder, TheTreeKeepsTheFolderOrder) {
    // The variable must name the source root. The null check has to be a fatal ASSERT, since
    // building a path from a null pointer is undefined.
    const char* source = std::getenv("SCRAPYARD_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::vector<tree::SourceFile> files = tree::ReadTree(source);
    // A reader that found nothing would pass any tree.
    ASSERT_GT(files.size(), 100u);
    const std::vector<std::string> complaints = tree::CheckIncludes(files);
    EXPECT_TRUE(complaints.empty()) << Joined(complaints);
}

TEST(IncludeOrder, ComplaintsNameTheFileLineAndWhy) {
    struct Case {
        const char* why;
        std::vector<tree::SourceFile> files;
        // Compared as a whole list, so both the wording and the order of the complaints count.
        std::vector<std::string> expected;
    };
    // The line numbers come from the "\n" in the texts: the spaced-out include follows two lines
    // and a blank one, hence Shop.cpp:4. In the last case world/ is complained of once as
    // unplaced, its own include of ui/ draws no complaint, and the include from ui/ does, yet both
    // directions appear in the circle.
    const std::vector<Case> cases = {
        {"downward includes, the folder's own, a header beside the file and a library's are all fine",
         {{"ui/Panel.cpp",
           "#include \"ui/Panel.h\"\n#include \"economy/Shop.h\"\n#include \"platform/core/Node.h\"\n"
           "#include \"Local.h\"\n#include \"epoxy/gl.h\"\n"},
          {"economy/Shop.h", "#pragma once\n#include \"foundation/Names.h\"\n"}},
         {}},
        {"an include of a floor above, even spaced out or under a condition",
         {{"economy/Shop.cpp",
           "#include \"economy/Shop.h\"\n\n#if WITH_PANEL\n  #  include \"ui/Panel.h\"\n#endif\n"}},
         {"economy/Shop.cpp:4: includes ui/Panel.h, but ui/ stands above economy/"}},
        {"platform/ reaches no game folder",
         {{"platform/core/Scene.cpp",
           "#include \"platform/math/Vector.h\"\n#include \"foundation/Names.h\"\n"}},
         {"platform/core/Scene.cpp:2: includes foundation/Names.h, but foundation/ stands above platform/"}},
        {"a game folder never reaches into the tests",
         {{"content/Game.cpp", "#include \"tests/support/TestScene.h\"\n"}},
         {"content/Game.cpp:1: includes tests/support/TestScene.h, but tests/ stands outside the game"}},
        {"the tests may include anything",
         {{"tests/ui/PanelTest.cpp", "#include \"app/GameRun.h\"\n#include \"content/Game.h\"\n"}},
         {}},
        {"two folders that reach each other: the upward half and the circle",
         {{"foundation/Level.cpp", "#include \"vehicle/Car.h\"\n"},
          {"vehicle/Car.h", "#include \"foundation/Pool.h\"\n"}},
         {"foundation/Level.cpp:1: includes vehicle/Car.h, but vehicle/ stands above foundation/",
          "circle between folders; foundation/ -> vehicle/ at foundation/Level.cpp:1; vehicle/ -> "
          "foundation/ at "
          "vehicle/Car.h:1"}},
        {"a new folder needs a place before anything counts on it",
         {{"world/Sky.cpp", "#include \"world/Sky.h\"\n#include \"ui/Panel.h\"\n"},
          {"ui/Panel.cpp", "#include \"world/Sky.h\"\n"}},
         {"world/Sky.cpp: world/ has no place in the folder order",
          "ui/Panel.cpp:1: includes world/Sky.h, but world/ stands outside the game",
          "circle between folders; ui/ -> world/ at ui/Panel.cpp:1; world/ -> ui/ at world/Sky.cpp:2"}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, as the lists alone do not say which rule was tried.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(tree::CheckIncludes(c.files), c.expected);
    }
}
