/*
 * Drives the input layer through its feed calls, bot presses and timed scripts, and checks what
 * the polled state and a touch stick report after each frame. Fed events wait until a frame runs,
 * so the tests keep to one order: feed, run frames, read. The fixture puts a stretched stick on a
 * 1080 by 1920 canvas, and positions count from the bottom left. The last test ties the parts
 * together: it records a mixed session, builds the scene anew, plays the record back and compares
 * the text of all 120 frames.
 */
#include "platform/input/Input.h"
#include "platform/core/FrameTimes.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/TestScene.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace engine;

namespace {

class InputTest : public TestScene {
protected:
    void SetUp() override {
        TestScene::SetUp();
        // The size is set before the canvas and the stick are made. The pixel positions in the
        // tests rest on it, and so does the screen centre of (540, 960).
        Screen::SetSize(1080, 1920);
        canvasNode = Node("Canvas");
        canvasNode->AddComponent<Canvas>();
        engine::Node* stickNode = Node("Joystick", canvasNode);
        EnsureRectTransform(*stickNode).Stretch();
        stick = stickNode->AddComponent<Joystick>();
    }
    engine::Node* canvasNode = nullptr;
    Joystick* stick = nullptr;
};

TEST_F(InputTest, WentDownAndWentUpHoldForExactlyOneFrame) {
    Input::FeedKey(KeyCode::Space, true);
    Input::FeedMouseButton(1, true);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)); // nothing changes before the poll
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButton(1));
    Input::FeedKey(KeyCode::Space, false);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Frames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));

    // A press and release fed between two frames still shows as one press.
    Input::FeedKey(KeyCode::A, true);
    Input::FeedKey(KeyCode::A, false);
    Frames(1);
    // The down flag keeps the press while GetKey gives the state after the last fed event, so one
    // frame can show down as true and held as false.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

TEST_F(InputTest, ScriptPlaysKeysTapsAndTheStickAtTheirTimes) {
    frameTime = 0.1f;
    InputScript script =
        ParseInputScript("0.25 key Space\n0.5 stick 0.3 1\n0.75 tap 540 300\n1.05 stick 0 0\n");
    ASSERT_TRUE(script.ok());
    Input::SetScript(std::move(script));
    int spaceDownFrames = 0;
    // These frames end at 0.1, 0.2 and 0.3 s. The key line is due at 0.25 s, so it has to wait for
    // the third, and adding up the down flag over all three shows a single press.
    for (int i = 0; i < 3; ++i) Frames(1), spaceDownFrames += Input::GetKeyDown(KeyCode::Space);
    EXPECT_EQ(spaceDownFrames, 1); // fired at 0.3 s
    Frames(3);                     // 0.6 s
    EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-6f);
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-6f);
    Frames(2); // 0.8 s: the tap goes down at its place, and lifts a frame later
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(static_cast<Vector2>(Input::mousePosition()), Vector2(540, 300));
    EXPECT_EQ(Input::touchCount(), 1);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The last line, due at 1.05 s, has run by now, so the stick is back at rest and the script
    // has nothing left to play.
    Frames(2); // 1.1 s
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_TRUE(Input::scriptFinished());
}

TEST_F(InputTest, JoystickFollowsADragInTheLowerTwoThirds) {
    Input::FeedMousePosition({300, 400});
    Input::FeedMouseButton(0, true);
    Frames(1);
    EXPECT_TRUE(stick->dragging());
    EXPECT_TRUE(stick->baseImage()->node().activeInHierarchy());
    // The press only sets the point that drags are measured from, so the axes stay at zero until
    // the pointer moves away from it.
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    struct DragCase {
        Vector2 to, axes;
    };
    // Offsets are from the press at (300, 400), not from the previous case. 75 pixels to the right
    // give 0.5, 300 down are capped at -1, and (10, 5) is a move of about 11 pixels, too short to
    // count.
    for (const DragCase c : {DragCase{{375, 400}, {0.5f, 0}}, DragCase{{300, 100}, {0, -1}},
                             DragCase{{310, 405}, {0, 0}} /* inside the dead zone */}) {
        Input::FeedMousePosition(c.to);
        Frames(1);
        EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-5f);
        EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-5f);
    }
    Input::FeedMouseButton(0, false);
    Frames(1);
    EXPECT_FALSE(stick->baseImage()->node().activeInHierarchy());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));

    // The top third belongs to the HUD.
    Input::FeedMousePosition({300, 1500});
    Input::FeedMouseButton(0, true);
    // Two thirds of the 1920 pixel height is 1280, so a press at 1500 starts above the stick's
    // area and is not taken.
    Frames(1);
    EXPECT_FALSE(stick->dragging());
    Input::FeedMouseButton(0, false);
    Frames(1);
}

TEST_F(InputTest, APressAndItsFirstMoveInOneFrameAlreadyDeflectTheStick) {
    // A quick thumb: the press and the drag after it reach one poll, by mouse and by finger.
    Input::FeedMousePosition({300, 400});
    Input::FeedMouseButton(0, true);
    Input::FeedMousePosition({375, 400});
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
    // The base stands where the press began, not where the drag got to: (300, 400) less the screen
    // centre is (-240, -560) in local coordinates.
    EXPECT_EQ(static_cast<Vector2>(stick->baseImage()->node().localPosition()),
              static_cast<Vector2>(Vector3(300 - 540, 400 - 960, 0)));
    Input::FeedMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));

    Input::FeedTouch(3, TouchPhase::Began, {600, 300});
    Input::FeedTouch(3, TouchPhase::Moved, {600, 150});
    Frames(1);
    // From 300 down to 150 is 150 pixels, just enough for full deflection, in line with the 75
    // pixels that gave 0.5 above.
    EXPECT_NEAR(stick->Vertical(), -1.0f, 1e-5f);
    // A press that starts up in the HUD and slides down into the stick's area is not the stick's.
    Input::FeedTouch(3, TouchPhase::Ended, {600, 150});
    // Finger 3 is lifted in a frame of its own, so the stick is free again and the next check
    // depends only on where finger 4 began.
    Frames(1);
    Input::FeedTouch(4, TouchPhase::Began, {600, 1500});
    Input::FeedTouch(4, TouchPhase::Moved, {600, 300});
    Frames(1);
    EXPECT_FALSE(stick->dragging());
}

TEST_F(InputTest, PressOnAButtonClicksItAndLeavesTheJoystickAlone) {
    engine::Node* buttonNode = Node("Buy", canvasNode);
    auto& rt = EnsureRectTransform(*buttonNode);
    // With anchors and pivot at the bottom left, the button covers x 100 to 300 and y 100 to 200.
    // The tap at (150, 150) lands on it, and the one at (600, 150) misses it but is still in the
    // stick's area.
    rt.SetAnchors({0, 0}, {0, 0});
    rt.setPivot({0, 0});
    rt.setSizeDelta({200, 100});
    rt.setAnchoredPosition({100, 100});
    buttonNode->AddComponent<Image>();
    int clicks = 0;
    buttonNode->AddComponent<Button>()->AddListener([&] { ++clicks; });
    Input::Tap({150, 150});
    // A tap goes down in one frame and lifts in the next, so the click needs both frames to
    // complete.
    Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(stick->dragging());
    Input::Tap({600, 150});
    // Only one frame runs here, so the tap is still held down when dragging is read.
    Frames(1);
    EXPECT_TRUE(stick->dragging());
}

TEST_F(InputTest, KeysAndBotsDriveTheStickAndHidingItLetsGo) {
    Input::FeedKey(KeyCode::W, true);
    Input::FeedKey(KeyCode::LeftArrow, true);
    Frames(1);
    // Each axis reaches its full value by itself. The diagonal is (-1, 1), not shortened to length
    // one.
    EXPECT_EQ(stick->Direction(), Vector2(-1, 1));
    Input::FeedKey(KeyCode::W, false);
    Input::FeedKey(KeyCode::LeftArrow, false);
    stick->SetScriptedAxes(0.6f, -0.2f);
    Frames(1);
    EXPECT_EQ(stick->Direction(), Vector2(0.6f, -0.2f));
    EXPECT_EQ(Joystick::main(), stick);

    // A ferry ride hides the stick's node: the axes drop to rest and the bot's hold is let go.
    Input::FeedMousePosition({300, 400});
    Input::FeedMouseButton(0, true);
    Frames(1);
    stick->node().SetActive(false);
    // Read without running a frame: the axes must drop as soon as the node goes inactive, not at
    // the next poll.
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_EQ(Joystick::main(), stick);
    stick->node().SetActive(true);
    // The mouse button is still held and nothing new was pressed, so neither the old drag nor the
    // scripted axes may come back with the node.
    Frames(1);
    EXPECT_FALSE(stick->dragging());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
}

// What the game can read of input in one frame, as text.
std::string Observe(const Joystick& stick) {
    std::ostringstream o;
    // Nine significant digits tell any two different floats apart, so even the smallest drift in a
    // position or an axis changes the text.
    o.precision(9);
    o << Time::frameCount() << " t=" << Time::unscaledTimeAsDouble() << " screen=" << Screen::width() << "x"
      << Screen::height();
    // The three flags follow the key code as held, down, up: a key in the first frame of its press
    // ends in 110, and in 100 while it stays held.
    for (KeyCode k : {KeyCode::Space, KeyCode::W, KeyCode::F5})
        o << " k" << static_cast<int>(k) << Input::GetKey(k) << Input::GetKeyDown(k) << Input::GetKeyUp(k);
    for (int b = 0; b < Input::kMouseButtons; ++b)
        o << " b" << b << Input::GetMouseButton(b) << Input::GetMouseButtonDown(b)
          << Input::GetMouseButtonUp(b);
    o << " mouse=" << Input::mousePosition().x << "," << Input::mousePosition().y;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        o << " touch" << t.fingerId << ":" << static_cast<int>(t.phase) << "@" << t.position.x << ","
          << t.position.y;
    }
    o << " stick=" << stick.Horizontal() << "," << stick.Vertical();
    return o.str();
}

// Uneven frames: a slow one now and then, one of no time at all, some past the frame's limit.
float UnevenFrame(int i) {
    static constexpr float times[] = {0.016f, 0.0171f, 0.0329f, 0.0089f, 0.4f, 0.0166f, 0.05f, 0.0f};
    // The table repeats every 8 frames, so 120 frames go through it 15 times. Even without the 0.4
    // entries that is about 2.1 s, past the script's last line at 1.25 s.
    return times[static_cast<std::size_t>(i) % std::size(times)];
}

TEST_F(InputTest, ARecordedSessionPlaysBackFrameForFrameAsItWasTaken) {
    // The process id keeps test processes running side by side from writing to the same file.
    const auto file =
        std::filesystem::temp_directory_path() / ("scrapyard-record-" + std::to_string(::getpid()));
    // The session plays a script of its own while a player feeds keys, the mouse and two fingers,
    // a bot presses a key and taps, and the screen turns halfway.
    InputScript own =
        ParseInputScript("0.1 key Space\n0.2 tap 540 300\n0.3 stick 0.5 -0.25\n0.9 mouse right\n"
                         "1.2 stick 0 0\n1.25 tap 100 1800\n");
    ASSERT_TRUE(own.ok());
    Input::SetScript(std::move(own));
    InputScript start;
    start.screenWidth = Screen::width();
    start.screenHeight = Screen::height();
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(file, start, 0.0, error)) << error;
    Input::SetRecorder(&recorder);
    std::vector<std::string> seen;
    std::vector<float> frames;
    for (int i = 0; i < 120; ++i) {
        switch (i) {
        case 3:
            Input::FeedKey(KeyCode::W, true);
            Input::FeedTouch(7, TouchPhase::Began, {300.5f, 200.25f});
            break;
        case 5:
            Input::FeedTouch(7, TouchPhase::Moved, {350.125f, 260.0f});
            Input::FeedTouch(9, TouchPhase::Began, {900, 100});
            Input::FeedMousePosition({10.5f, 20.5f});
            break;
        case 6:
            // Two moves of one finger, and a release and new press of a held key, all fall into
            // one poll. Playback must reach the same flags and the last position, (361, 271).
            Input::FeedTouch(7, TouchPhase::Moved, {360, 270});
            Input::FeedTouch(7, TouchPhase::Moved, {361, 271});
            Input::FeedKey(KeyCode::W, false);
            Input::FeedKey(KeyCode::W, true);
            break;
        case 9:
            Input::FeedTouch(7, TouchPhase::Ended, {361, 271});
            Input::FeedTouch(9, TouchPhase::Canceled, {900, 100});
            Input::FeedMouseButton(2, true);
            break;
        case 11:
            Input::FeedMouseButton(2, false);
            Input::FeedKey(KeyCode::W, false);
            Input::PressKey(KeyCode::F5);
            break;
        case 60:
            // The screen turns before the tap, as x 1800 only exists at the new width of 1920.
            Screen::SetSize(1920, 1080);
            Input::Tap({1800, 1000});
            break;
        }
        frames.push_back(UnevenFrame(i));
        scene().RunFrame(frames.back());
        seen.push_back(Observe(*stick));
    }
    // The recorder is detached before it is closed, so no later frame can reach it.
    Input::SetRecorder(nullptr);
    recorder.Close();
    ASSERT_FALSE(recorder.failed());
    EXPECT_EQ(recorder.frames(), 120u);

    InputScript record = LoadInputScript(file);
    {
        // The script's own input must be in the record, because playback runs the record in place
        // of that script. The bot's must not be, or its key and tap would come twice when the loop
        // below makes them again.
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        EXPECT_EQ(text.str().find("F5"), std::string::npos) << "a bot's key is in the record";
        EXPECT_EQ(text.str().find(" 1800 1000"), std::string::npos) << "a bot's tap is in the record";
        EXPECT_NE(text.str().find("press -1 540 300"), std::string::npos) << "the script's tap is not";
    }
    std::filesystem::remove(file);
    ASSERT_TRUE(record.ok()) << record.ErrorText();
    FrameTimes times;
    // The record keeps frame times as runs of a length and a count. They are copied out here,
    // before the record is moved into Input.
    for (const InputScriptFrames& run : record.frames) times.Add(run.seconds, run.count);
    ASSERT_EQ(times.remaining(), 120u);

    // Builds the scene a second time within one test. Observe prints the frame count and the
    // clock, so both have to start from the same values as in the recorded session.
    TearDown();
    SetUp();
    Screen::SetSize(record.screenWidth, record.screenHeight);
    Input::SetScript(std::move(record));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The game's own presses are not in the record: its bots press again as they did.
        if (i == 11) Input::PressKey(KeyCode::F5);
        // Only the tap is repeated at frame 60. The turn to 1920 by 1080 has to come out of the
        // record, and Observe would show it if it did not.
        if (i == 60) Input::Tap({1800, 1000});
        float dt = -1;
        ASSERT_TRUE(times.Next(dt));
        // The record holds the time a frame really got, after the limit, and not the raw 0.4. The
        // comparison is exact, so the text must give back each float bit for bit.
        EXPECT_EQ(dt, std::clamp(frames[i], 0.0f, Time::kMaximumDeltaTime)) << i;
        scene().RunFrame(dt);
        // Stops at the first frame that differs, since the later ones would mostly repeat the same
        // error.
        ASSERT_EQ(Observe(*stick), seen[i]) << "frame " << i;
    }
    EXPECT_TRUE(Input::scriptFinished());
}

} // namespace
