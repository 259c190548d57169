// The screenshot keys: numbered captures that never write over a kept picture, the menus key, the
// automatic captures stopped by a second press, the number kept across runs, and the bad inputs
// (a folder that cannot be written, a key character that names no key).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "services/RenderTexScreenshot.h"
#include "services/ScreenShotUtility.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

namespace fs = std::filesystem;
using platform::Key;

// Presses simulated keys on a ScreenShotUtility and checks which files it asks for. Make swaps the
// real capture for a callback that notes the file name in written_ and writes a small file, so the
// choice of a free number works on real files. Preferences live in one temporary folder and
// pictures in another, both fresh for each test; a test that needs a stored number puts it in
// before Make. A separate test at the end checks the render target that RenderTexScreenshot gives
// its camera.
class ScreenShotUtilityTest : public RuntimeFixture {
protected:
    ScreenShotUtilityTest() {
        // EXPECT rather than ASSERT: a fatal assertion returns from the function, which GoogleTest
        // does not allow in a constructor.
        std::string error;
        EXPECT_TRUE(platform::Prefs::Open(store_.Path(), &error)) << error;
    }
    // The destructor body runs before the members are destroyed, so the preferences are closed
    // before store_ removes their folder.
    ~ScreenShotUtilityTest() override { platform::Prefs::Close(); }

    /// A utility writing into the temporary folder; each capture writes a small file.
    ScreenShotUtility& Make(const fs::path& folder, char takeKey = 'A') {
        object_ = platform::SceneObject::Create("ScreenShotUtility");
        auto* shots = object_->AddComponent<ScreenShotUtility>();
        shots->folder = folder;
        shots->takeScreenshotKey = takeKey;
        // Writes "new" where the kept pictures hold "kept", so an overwritten picture shows up
        // when it is read back. The stream is a temporary and closes at the end of its statement,
        // so the file is complete before the next press.
        shots->capture = [this](const fs::path& file, std::string&) {
            written_.push_back(file.filename().string());
            std::ofstream(file) << "new";
            return true;
        };
        Frames(1);
        return *shots;
    }
    // One frame with the key down and one with it up. The second frame puts a release between two
    // calls, so pressing the same key twice counts as two presses.
    void Press(Key key) {
        platform::Input::SetKey(key, true);
        Frames(1);
        platform::Input::SetKey(key, false);
        Frames(1);
    }
    // Gives the first line only, and an empty string when the file cannot be opened.
    static std::string Read(const fs::path& file) {
        std::ifstream in(file);
        std::string text;
        std::getline(in, text);
        return text;
    }

    TempDir store_, data_;
    platform::SceneObject* object_ = nullptr;
    std::vector<std::string> written_;
};

TEST_F(ScreenShotUtilityTest, CapturesAreNumberedAndNeverWriteOverAKeptPicture) {
    const fs::path folder = data_.Path() / "Screenshots";
    fs::create_directories(folder);
    std::ofstream(folder / "Screenshot-0.png") << "kept";
    std::ofstream(folder / "Screenshot-1.png") << "kept";
    Make(folder);  // the stored number is 0
    // The search starts at the stored 0, finds 0 and 1 taken and settles on 2; the next press goes
    // on to 3.
    Press(Key::A);
    Press(Key::A);
    EXPECT_EQ(written_, (std::vector<std::string>{"Screenshot-2.png", "Screenshot-3.png"}));
    EXPECT_EQ(Read(folder / "Screenshot-0.png"), "kept");
    EXPECT_EQ(Read(folder / "Screenshot-1.png"), "kept");
}

TEST_F(ScreenShotUtilityTest, TheFolderIsMadeAndTheNumberIsKeptWhenTheToolGoes) {
    const fs::path folder = data_.Path() / "Screenshots";
    platform::Prefs::SetInt(ScreenShotUtility::kIndexKey, 7);
    ScreenShotUtility& shots = Make(folder);
    EXPECT_TRUE(fs::is_directory(folder));
    Press(Key::A);
    EXPECT_EQ(written_, std::vector<std::string>{"Screenshot-7.png"});
    Press(Key::A);
    // The index is the last number used, not the next free one: from a stored 7, the first press
    // takes 7 and the second takes 8.
    EXPECT_EQ(shots.index, 8);
    object_->SetActive(false);
    EXPECT_EQ(platform::Prefs::GetInt(ScreenShotUtility::kIndexKey), 8);
}

TEST_F(ScreenShotUtilityTest, TheMenusKeyHidesAndShowsEveryChosenMenu) {
    ScreenShotUtility& shots = Make(data_.Path());
    platform::SceneObject* hud = platform::SceneObject::Create("hud");
    platform::SceneObject* bar = platform::SceneObject::Create("bar");
    shots.menus = {hud, bar};
    Press(Key::Q);
    EXPECT_FALSE(hud->activeSelf());
    EXPECT_FALSE(bar->activeSelf());
    Press(Key::Q);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_TRUE(bar->activeSelf());
    EXPECT_TRUE(written_.empty());
}

TEST_F(ScreenShotUtilityTest, AutomaticCapturesRunUntilTheKeyIsPressedAgain) {
    ScreenShotUtility& shots = Make(data_.Path());
    shots.autoScreenshotWaitTime_Seconds = 0.5f;
    Press(Key::Z);
    EXPECT_TRUE(shots.autoScreenshotRunning);
    // 72 frames at an interval of 0.5 s. Three captures fit only if the first comes at about the
    // time of the press, with the others near 0.5 s and 1.0 s.
    RunFor(1.2);
    const std::size_t taken = written_.size();
    EXPECT_GE(taken, 3u);
    Press(Key::Z);
    EXPECT_FALSE(shots.autoScreenshotRunning);
    RunFor(1.5);
    EXPECT_EQ(written_.size(), taken) << "the second press stops the captures";
    // Started again, one run at a time: one capture per interval, not two.
    Press(Key::Z);
    // 63 frames hold about three captures of a single run, and the limit of 4 leaves room for one
    // more. A second run still going beside it would make about six.
    RunFor(1.05);
    EXPECT_LE(written_.size(), taken + 4u);
}

TEST_F(ScreenShotUtilityTest, AKeyCharacterThatNamesNoKeyKeepsTheDefault) {
    ScreenShotUtility& shots = Make(data_.Path(), '#');
    EXPECT_EQ(shots.kc_TakeScreenshot, Key::A);
    // Changed on a running tool: the character has to be turned into a key again on a later frame,
    // not just at the start.
    shots.takeScreenshotKey = 'P';
    Frames(1);
    EXPECT_EQ(shots.kc_TakeScreenshot, Key::P);
    Press(Key::P);
    EXPECT_EQ(written_.size(), 1u);
}

TEST_F(ScreenShotUtilityTest, AFolderThatCannotBeMadeTakesNothingAndSaysSoOnce) {
    std::vector<std::string> lines;
    // In place before Make, so a message from the tool's first frame is counted too. The callback
    // refers to the local lines, so it is removed before the test ends.
    const auto sink = platform::Log::AddSink([&](platform::LogLevel, std::string_view line) { lines.emplace_back(line); });
    // A plain file under this name makes it impossible to create a folder below it.
    const fs::path blocked = data_.Path() / "file";
    std::ofstream(blocked) << "in the way";
    Make(blocked / "Screenshots");
    Press(Key::A);
    Press(Key::A);
    platform::Log::RemoveSink(sink);
    EXPECT_TRUE(written_.empty());
    int about = 0;
    // The comparison adds 1 for a matching line and 0 otherwise. One message is expected in total,
    // although the key is pressed twice.
    for (const std::string& line : lines) about += line.find("Screenshots:") != std::string::npos;
    EXPECT_EQ(about, 1);
}

}  // namespace
}  // namespace torvalo::test

namespace torvalo::test {
namespace {

class RenderTexScreenshotTest : public RuntimeFixture {};

TEST_F(RenderTexScreenshotTest, EachCaptureAimsTheCameraAtAFreshFloatTargetOfItsSize) {
    auto* camera = platform::SceneObject::Create("Camera")->AddComponent<platform::Camera>();
    auto* tool = platform::SceneObject::Create("RenderTexScreenshot")->AddComponent<RenderTexScreenshot>();
    tool->renderCamera = camera;
    // The layer is a mask with bit 9 set, not a layer number; the camera's culling mask must come
    // out equal to it.
    tool->renderLayer = 1u << 9;
    Frames(1);
    ASSERT_NE(tool->render, nullptr);
    tool->TakeScreenshot();
    // Holding a shared pointer keeps the first target alive through the second capture, so its
    // address cannot be reused and the final comparison really tells two targets apart.
    const std::shared_ptr<platform::RenderTexture> first = camera->targetTexture;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), camera->pixelWidth());
    EXPECT_EQ(first->height(), camera->pixelHeight());
    EXPECT_EQ(first->format(), platform::RenderTextureFormat::ARGBFloat);
    EXPECT_EQ(first->antiAliasing(), RenderTexScreenshot::kSamples);
    EXPECT_EQ(camera->cullingMask, 1u << 9);
    EXPECT_EQ(camera->clearFlags, platform::CameraClearFlags::SolidColor);
    tool->TakeScreenshot();
    EXPECT_NE(camera->targetTexture, first) << "each capture gets a fresh target";
}

}  // namespace
}  // namespace torvalo::test
