// The real desktop program in a window on a virtual X server: what a player sees and what
// the game does with a click and a key.
#ifdef ZARN_DESKTOP_PROGRAM
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/desktop/picture_placement.h"
#include "sessions/session_fixture.h"
#include "support/desktop_window_close.h"
#include "support/program_window.h"
#include "support/required_tool.h"
#include "support/virtual_x_server.h"
#include "support/window_focus.h"
#include "support/window_hints.h"
#include "support/window_program.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// ZARN_SCALE=2: the window is 640 x 480, the 320 x 200 picture fills it, 2 x 2.4 pixels a dot.
constexpr int WindowWidth = 640;
constexpr int WindowHeight = 480;
// How long a test waits for the state it needs: a loaded machine, a sanitizer build and a slow
// X server together take their time, and a program that works gets there long before this.
constexpr std::chrono::seconds Deadline{90};

// The card's picture, 0x00RRGGBB row by row, as the machine renders it.
using Picture = std::vector<uint32_t>;

enum class Stage { Title, Board };

// The picture the card shows at a stage of a run, worked out on the headless PC from the same
// data files and the same sound setting: what the window must show at that stage.
Picture headlessPicture(Stage stage) {
  using namespace session;
  DataFolder folder;
  folder.write("zarn.inst", "2\r\n");
  HeadlessPc pc;
  Hand hand(pc);
  Picture picture;
  auto take = [&](Machine& m) { picture = m.renderFrame().pixels; };
  if (stage == Stage::Title)
    hand.when(pointerHidden, take);
  else
    hand.when(pointerHidden, hand.key(SpaceAscii, SpaceScan)).when(boardReady, take);
  pc.run(zarnProgram);
  EXPECT_EQ(picture.size(), 320u * 200u) << "the headless run did not reach the stage";
  return picture;
}

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  bool operator==(const Shot& other) const {
    return width == other.width && height == other.height && rgb == other.rgb;
  }
};

// A shot of the card's 320 x 200 picture is that picture, dot for dot.
bool sameAs(const Shot& shot, const Picture& picture) {
  if (shot.width != 320 || shot.height != 200 || picture.size() != 320u * 200u) return false;
  for (size_t i = 0; i < picture.size(); ++i) {
    const uint8_t* p = &shot.rgb[i * 3];
    if (p[0] != (picture[i] >> 16 & 0xFF) || p[1] != (picture[i] >> 8 & 0xFF) ||
        p[2] != (picture[i] & 0xFF))
      return false;
  }
  return true;
}

std::optional<Shot> readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Shot shot;
  shot.width = static_cast<int>(image.width);
  shot.height = static_cast<int>(image.height);
  shot.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  return shot;
}

// Where the picture lies in the window, in window pixels.
struct Area {
  int x, y, width, height;
};
// A dot of the 320 x 200 picture.
struct Dot {
  int x = -100, y = -100;
};

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = std::make_unique<Xvfb>();
    if (xvfb_->display().empty()) ZARN_MISSING_TOOL("Xvfb cannot start here");
    folder_ = fs::temp_directory_path() /
              ("zarn-desktop-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }

  void TearDown() override {
    program_.stop();
    xvfb_.reset();
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  // The game's data folder as a player has it: the pictures and sounds, and a sound setting
  // (the card at 220h) so that the setup screen stays away.
  void copyGameData() {
    for (const auto& entry : fs::directory_iterator(ZARN_DATA_DIR)) {
      if (entry.is_regular_file()) fs::copy(entry.path(), folder_ / entry.path().filename());
    }
    std::ofstream(folder_ / "zarn.inst", std::ios::binary) << "2\r\n";
  }

  // The test's X server again, with a screen of the size given.
  void useScreen(const std::string& screen) {
    xvfb_ = std::make_unique<Xvfb>(screen);
    if (xvfb_->display().empty()) ZARN_MISSING_TOOL("Xvfb cannot start here");
  }

  void start(const char* integerScale = nullptr, bool withWindow = true) {
    std::map<std::string, std::string> environment = environment_;
    if (integerScale != nullptr) environment.emplace("ZARN_INTEGER_SCALE", integerScale);
    ASSERT_TRUE(program_.start(xvfb_->display(), folder_, environment));
    if (!withWindow) return;
    window_ = shownWindow(xvfb_->display(), program_.pid(), folder_ / "frames.log", Deadline);
    ASSERT_FALSE(window_.empty()) << "no window titled Zarn showed a picture: "
                                  << fileText("stderr.txt");
  }

  std::string x(const std::string& command, std::chrono::seconds within = ToolDeadline) const {
    return onDisplay(xvfb_->display(), command, within);
  }
  void moveTo(int windowX, int windowY) {
    toolAnswer(x("xdotool mousemove --window " + window_ + " " + std::to_string(windowX) + " " +
                 std::to_string(windowY)));
  }
  void click() { toolAnswer(x("xdotool click --window " + window_ + " 1")); }
  void key(const std::string& name) {
    toolAnswer(x("xdotool key --window " + window_ + " " + name));
  }

  std::optional<Shot> shot() {
    std::string path = (folder_ / "window.png").string();
    toolAnswer(x("import -window " + window_ + " png:" + path + " 2>/dev/null"));
    auto taken = readPng(path);
    fs::remove(path);
    return taken;
  }

  // The first shot of the window that passes the test, taken again and again until the
  // deadline; nothing if none does.
  template <typename Accept>
  std::optional<Shot> windowShowing(Accept accept) {
    const auto end = std::chrono::steady_clock::now() + Deadline;
    while (std::chrono::steady_clock::now() < end) {
      auto current = shot();
      if (current && accept(*current)) return current;
      std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
  }

  std::optional<int> exitCode(std::chrono::seconds within) { return program_.exitCode(within); }

  std::string fileText(const char* name) const {
    std::ifstream file(folder_ / name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Whether the driver's arrow is drawn with its tip at picture pixel (x, y), the picture
  // filling the window or the area given: its white body fills the dots below the tip.
  static bool arrowAt(const Shot& shot, int x, int y) {
    return arrowAt(shot, {0, 0, shot.width, shot.height}, x, y);
  }
  static bool arrowAt(const Shot& shot, Area area, int x, int y) {
    // White body dots and black edge dots of the arrow, as (column, row) from its tip.
    const int body[][2] = {{1, 4}, {2, 6}, {3, 8}, {1, 9}, {5, 9}, {2, 8}};
    const int edge[][2] = {{0, 6}, {6, 6}, {0, 9}, {9, 9}};
    auto pixel = [&](const int* dot) {
      int sx = area.x + static_cast<int>((x + dot[0] + 0.5) * area.width / 320);
      int sy = area.y + static_cast<int>((y + dot[1] + 0.5) * area.height / 200);
      return shot.at(sx, sy);
    };
    for (const auto& dot : body) {
      const uint8_t* p = pixel(dot);
      if (p[0] < 200 || p[1] < 200 || p[2] < 200) return false;
    }
    for (const auto& dot : edge) {
      const uint8_t* p = pixel(dot);
      if (p[0] > 60 || p[1] > 60 || p[2] > 60) return false;
    }
    return true;
  }

  // The name F12 saves its next copy under: one more than the copies saved so far.
  std::string nextShotName() const {
    int saved = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().extension() == ".png") ++saved;
    }
    char name[32];
    std::snprintf(name, sizeof name, "zarn%04d.png", saved + 1);
    return name;
  }

  // F12's copy of the picture the window shows, without the pointer: 320 x 200 in mode 13h,
  // 720 x 400 on the text screen. The file is whole once it reads as a PNG. A key pressed while
  // the window is still being set up can be lost: F12 again if no copy comes.
  std::optional<Shot> pictureShown() {
    const auto end = std::chrono::steady_clock::now() + Deadline;
    while (std::chrono::steady_clock::now() < end) {
      const fs::path path = folder_ / nextShotName();
      key("F12");
      const auto again = std::chrono::steady_clock::now() + 3s;
      while (std::chrono::steady_clock::now() < again) {
        if (auto frame = readPng(path.string())) return frame;
        std::this_thread::sleep_for(50ms);
      }
    }
    return std::nullopt;
  }

  // Waits until the window shows the card's picture, whole: a dissolve under way, a stalled
  // one or the start-up's text screen is not it.
  bool waitForPicture(const Picture& picture) {
    const auto end = std::chrono::steady_clock::now() + Deadline;
    while (std::chrono::steady_clock::now() < end) {
      auto shown = pictureShown();
      if (shown && sameAs(*shown, picture)) return true;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  }

  // Whether the window shows the picture in the area given, judged at the middle of dots whose
  // neighbours have the same colour, so that the scaling cannot blur them, and away from the
  // pointer when its tip is given.
  static bool showsPicture(const Shot& shot, Area area, const Picture& picture, Dot pointer = {}) {
    int compared = 0;
    for (int y = 1; y < 199; y += 7) {
      for (int x = 1; x < 319; x += 7) {
        const uint32_t colour = picture[static_cast<size_t>(y * 320 + x)];
        bool even = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            even = even && picture[static_cast<size_t>((y + dy) * 320 + x + dx)] == colour;
        if (!even) continue;
        if (x >= pointer.x - 2 && x <= pointer.x + 14 && y >= pointer.y - 2 && y <= pointer.y + 20)
          continue;
        const int sx = area.x + static_cast<int>((x + 0.5) * area.width / 320);
        const int sy = area.y + static_cast<int>((y + 0.5) * area.height / 200);
        if (sx >= shot.width || sy >= shot.height) return false;
        const uint8_t* p = shot.at(sx, sy);
        const int want[3] = {static_cast<int>(colour >> 16 & 0xFF),
                             static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour & 0xFF)};
        for (int c = 0; c < 3; ++c)
          if (std::abs(p[c] - want[c]) > 8) return false;
        ++compared;
      }
    }
    return compared > 100;
  }

  std::unique_ptr<Xvfb> xvfb_;
  fs::path folder_;
  std::map<std::string, std::string> environment_;  // set for the program (empty: unset)
  WindowProgram program_;
  std::string window_;
};

TEST_F(DesktopWindowTest, PlaysFromTheFirstScreenToTheEndWithAClickAndKeys) {
  const Picture title = headlessPicture(Stage::Title);
  const Picture board = headlessPicture(Stage::Board);
  copyGameData();
  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForPicture(title)) << "the title never came";
  auto window = shot();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->width, WindowWidth);
  EXPECT_EQ(window->height, WindowHeight);

  // The pointer over picture pixel (100, 100), the middle of the window's left half; the title
  // hides it, the board shows it.
  moveTo(200, 240);
  click();
  ASSERT_TRUE(waitForPicture(board)) << "the board never came";
  EXPECT_TRUE(windowShowing([](const Shot& s) { return arrowAt(s, 100, 100); }))
      << "the board does not show the pointer where the mouse is";
  key("Escape");
  // The closing message is the only text screen after the board.
  std::optional<Shot> frame;
  const auto end = std::chrono::steady_clock::now() + Deadline;
  while (std::chrono::steady_clock::now() < end && !(frame && frame->width == 720))
    frame = pictureShown();
  ASSERT_TRUE(frame && frame->width == 720) << "no text screen after Esc";
  EXPECT_EQ(frame->height, 400);
  EXPECT_FALSE(exitCode(1s)) << "F12 reached the closing message as a key";
  key("space");
  auto code = exitCode(Deadline);
  ASSERT_TRUE(code) << "the program did not end";
  EXPECT_EQ(*code, 0) << fileText("stderr.txt");
}

TEST_F(DesktopWindowTest, F12SavesThePictureWithoutThePointer) {
  const Picture board = headlessPicture(Stage::Board);
  copyGameData();
  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForPicture(headlessPicture(Stage::Title))) << "the title never came";
  moveTo(320, 240);
  click();
  // The board in the window with the pointer over it at picture pixel (160, 100), judged from
  // the window itself: F12 must copy the picture under the pointer.
  const Area window{0, 0, WindowWidth, WindowHeight};
  ASSERT_TRUE(windowShowing([&](const Shot& s) {
    return arrowAt(s, 160, 100) && showsPicture(s, window, board, {160, 100});
  })) << "the board with the pointer never came";
  const std::string name = nextShotName();
  auto saved = pictureShown();
  ASSERT_TRUE(saved) << "no " << name << " in the current folder";
  EXPECT_EQ(saved->width, 320);
  EXPECT_EQ(saved->height, 200);
  EXPECT_TRUE(sameAs(*saved, board)) << "the saved picture is not the board on the screen";
  EXPECT_FALSE(arrowAt(*saved, 160, 100));
  // The line saying where comes once the file is written: waited for, not looked at once.
  const auto end = std::chrono::steady_clock::now() + Deadline;
  while (fileText("stdout.txt").find(name) == std::string::npos &&
         std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(50ms);
  EXPECT_NE(fileText("stdout.txt").find(name), std::string::npos);
  EXPECT_FALSE(exitCode(1s));
}

TEST_F(DesktopWindowTest, ClosingTheWindowEndsTheProgramAtOnceWell) {
  const Picture title = headlessPicture(Stage::Title);
  copyGameData();
  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForPicture(title)) << "the title never came";
  ASSERT_TRUE(askWindowToClose(xvfb_->display(), std::stoul(window_)));
  auto code = exitCode(Deadline);
  ASSERT_TRUE(code) << "the program went on after its window was closed";
  EXPECT_EQ(*code, 0);
}

TEST_F(DesktopWindowTest, CtrlCAndKillEndTheProgramWellWithTheCodesShellsExpect) {
  copyGameData();
  for (auto [signal, expected] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    fs::remove(folder_ / "frames.log");
    start();
    if (HasFatalFailure()) return;
    // The window has drawn a frame: the game is under way.
    auto end = std::chrono::steady_clock::now() + Deadline;
    while (fileText("frames.log").empty() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(20ms);
    ASSERT_FALSE(fileText("frames.log").empty()) << "the window drew nothing";
    program_.signal(signal);
    auto code = exitCode(Deadline);
    ASSERT_TRUE(code) << "the program went on after signal " << signal;
    EXPECT_EQ(*code, expected) << "signal " << signal << ": " << fileText("stderr.txt");
  }
}

TEST_F(DesktopWindowTest, AResizedWindowKeepsThePictureAt43AndThePointerOnIt) {
  const Picture title = headlessPicture(Stage::Title);
  copyGameData();
  start("1");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForPicture(title)) << "the title never came";
  // At the screen's corner first: the grab takes only what is on the screen.
  toolAnswer(x("xdotool windowmove " + window_ + " 0 0 windowsize " + window_ + " 1000 700"));
  // Whole multiples only: twice 320 x 240, centred, black all round. The program has taken the
  // new size once the title is drawn there.
  const Area area{180, 110, 640, 480};
  auto resized = windowShowing([&](const Shot& s) {
    return s.width == 1000 && s.height == 700 && showsPicture(s, area, title);
  });
  ASSERT_TRUE(resized) << "the window did not show the title at its new size";
  const uint8_t* corner = resized->at(5, 5);
  EXPECT_LT(corner[0] + corner[1] + corner[2], 30) << "the border is not black";
  // The pointer over picture pixel (40, 150), with a click to leave the title, which hides it;
  // then in the bar to the left of the picture.
  moveTo(area.x + 40 * 2, area.y + 150 * 480 / 200);
  click();
  auto pointed = windowShowing([&](const Shot& s) { return arrowAt(s, area, 40, 150); });
  ASSERT_TRUE(pointed) << "the pointer is not where the mouse is";
  moveTo(20, area.y + 60 * 480 / 200);
  auto clamped = windowShowing([&](const Shot& s) { return arrowAt(s, area, 0, 60); });
  EXPECT_TRUE(clamped) << "a pointer in the bar does not stay at the picture's left edge";
}

TEST_F(DesktopWindowTest, AProgramThatStopsWithAnErrorLeavesItsMessageOnStandardError) {
  // A sound setting but no pictures: the first picture the program loads is missing.
  std::ofstream(folder_ / "zarn.inst", std::ios::binary) << "0\r\n";
  start(nullptr, false);
  if (HasFatalFailure()) return;
  auto code = exitCode(Deadline);
  ASSERT_TRUE(code) << "the program did not stop";
  EXPECT_EQ(*code, 1);
  std::string errors = fileText("stderr.txt");
  EXPECT_NE(errors.find("Unable to find"), std::string::npos) << errors;
  EXPECT_NE(errors.find("zarn.pc5"), std::string::npos) << errors;
}

TEST(DesktopProgram, WithoutADisplaySaysWhatIsMissing) {
  // A display number nobody answers on.
  int free = 4711;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(free)))
    ++free;
  const std::string silent = ":" + std::to_string(free);
  struct Case {
    std::string environment;
    std::string message;
  };
  const Case cases[] = {
      {"-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
       "neither DISPLAY (X11) nor WAYLAND_DISPLAY is set"},
      {"-u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY=",
       "neither DISPLAY (X11) nor WAYLAND_DISPLAY is set"},
      // SDL fell back to drawing into memory: it gave no reason, and none is made up.
      {"-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + silent,
       "the X11 display '" + silent + "' (DISPLAY) could not be opened. Is"},
      // The driver asked for failed: SDL's reason follows.
      {"-u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 DISPLAY=" + silent,
       "the X11 display '" + silent + "' (DISPLAY) could not be opened ("},
      {"-u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=zarn-nowhere",
       "the Wayland display 'zarn-nowhere' (WAYLAND_DISPLAY) could not be opened"},
      {"-u SDL_VIDEODRIVER DISPLAY=" + silent + " WAYLAND_DISPLAY=zarn-nowhere",
       "neither the X11 display '" + silent +
           "' (DISPLAY) nor the Wayland display 'zarn-nowhere' (WAYLAND_DISPLAY) could be opened"},
  };
  // In a folder of the test's own, gone with it whichever check stops the test.
  TempFolder temp;
  const std::string errors = (temp / "stderr.txt").string();
  for (const Case& c : cases) {
    // A runtime folder that is not there, inside the test's own: a sound client that makes its
    // folder under it leaves nothing behind.
    int status =
        std::system(("env " + c.environment + " XDG_RUNTIME_DIR=" + (temp / "no-runtime").string() +
                     " " + std::string(ZARN_DESKTOP_PROGRAM) + " 2>" + errors + " >/dev/null")
                        .c_str());
    std::ifstream file(errors);
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_TRUE(WIFEXITED(status)) << c.environment;
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.environment;
    EXPECT_NE(text.str().find(c.message), std::string::npos) << c.environment << ": " << text.str();
  }
}

TEST_F(DesktopWindowTest, TheWindowKeepsItsMinimumSizeOnceTheRendererHasIt) {
  const Picture title = headlessPicture(Stage::Title);
  copyGameData();
  start();
  if (HasFatalFailure()) return;
  // The renderer is made once the title is drawn in the window.
  ASSERT_TRUE(waitForPicture(title)) << "the title never came";
  auto smallest = minimumWindowSize(xvfb_->display(), std::stoul(window_));
  ASSERT_TRUE(smallest) << "the window tells no minimum size";
  EXPECT_EQ(smallest->first, 320);
  EXPECT_EQ(smallest->second, 240);
}

TEST_F(DesktopWindowTest, VolumeKeysShowTheVolumeInTheTitleForAMoment) {
  const Picture title = headlessPicture(Stage::Title);
  copyGameData();
  start();
  if (HasFatalFailure()) return;
  // Keys pressed before the window is all set up may be lost: first the title.
  ASSERT_TRUE(waitForPicture(title)) << "the title never came";
  auto titled = [&](const std::string& name) {
    return toolAnswer(x("xdotool search --sync --name '^" + name + "$'", Deadline)) == window_;
  };
  key("ctrl+minus");
  EXPECT_TRUE(titled("Zarn - volume 90%"));
  key("ctrl+minus");
  EXPECT_TRUE(titled("Zarn - volume 80%"));
  key("ctrl+m");
  EXPECT_TRUE(titled("Zarn - sound off"));
  key("ctrl+plus");
  EXPECT_TRUE(titled("Zarn - volume 90%"));
  EXPECT_TRUE(titled("Zarn")) << "the title did not come back";
  EXPECT_FALSE(exitCode(1s));
}

TEST_F(DesktopWindowTest, TheWindowOpensAsItWasLeftUnlessZarnScaleSaysOtherwise) {
  const Picture title = headlessPicture(Stage::Title);
  // The program has taken a size once it draws the title there, laid out for that size.
  auto titleAt = [&](int width, int height) {
    const PictureArea place = placePicture(width, height, false);
    const Area area{place.x, place.y, place.width, place.height};
    return windowShowing([&](const Shot& s) {
      return s.width == width && s.height == height && showsPicture(s, area, title);
    });
  };
  copyGameData();
  environment_["ZARN_SCALE"] = "";
  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForPicture(title)) << "the title never came";
  toolAnswer(x("xdotool windowsize " + window_ + " 700 500"));
  ASSERT_TRUE(titleAt(700, 500)) << "the window did not show the title at its new size";
  ASSERT_TRUE(askWindowToClose(xvfb_->display(), std::stoul(window_)));
  ASSERT_TRUE(exitCode(Deadline));
  EXPECT_EQ(fileText(".config/zarn/window.ini"), "[window]\nfullscreen=0\nwidth=700\nheight=500\n");

  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(titleAt(700, 500)) << "the window did not open at its kept size";
  ASSERT_TRUE(askWindowToClose(xvfb_->display(), std::stoul(window_)));
  ASSERT_TRUE(exitCode(Deadline));

  environment_["ZARN_SCALE"] = "1";
  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(titleAt(320, 240)) << "ZARN_SCALE did not win over window.ini";
}

TEST_F(DesktopWindowTest, TheWindowOpensAtTheLargestWholeScaleTheScreenHolds) {
  struct Case {
    const char* screen;
    int keptWidth, keptHeight;  // 0: no window.ini
    int width, height;
  };
  // Without a window manager the window has no frame: the screen itself is what must hold it.
  const Case cases[] = {
      {"1280x720x24", 0, 0, 960, 720},
      {"1920x1080x24", 0, 0, 1280, 960},
      {"1280x720x24", 1600, 1200, 960, 720},  // a size kept on a larger desktop
      {"1920x1080x24", 700, 500, 700, 500},   // a kept size that fits stays
  };
  copyGameData();
  environment_["ZARN_SCALE"] = "";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " kept " + std::to_string(c.keptWidth));
    program_.stop();
    useScreen(c.screen);
    if (HasFatalFailure()) return;
    fs::remove(folder_ / ".config/zarn/window.ini");
    if (c.keptWidth > 0) {
      fs::create_directories(folder_ / ".config/zarn");
      std::ofstream(folder_ / ".config/zarn/window.ini")
          << "[window]\nfullscreen=0\nwidth=" << c.keptWidth << "\nheight=" << c.keptHeight << "\n";
    }
    start();
    if (HasFatalFailure()) return;
    auto opened =
        windowShowing([&](const Shot& s) { return s.width == c.width && s.height == c.height; });
    EXPECT_TRUE(opened) << "the window did not open at " << c.width << " x " << c.height;
  }
}

TEST_F(DesktopWindowTest, TheVolumeIsKeptForTheNextStartUnlessZarnVolumeSaysOtherwise) {
  const Picture title = headlessPicture(Stage::Title);
  copyGameData();
  auto titled = [&](const std::string& name) {
    return toolAnswer(x("xdotool search --sync --name '^" + name + "$'", Deadline)) == window_;
  };
  auto closeWindow = [&] {
    ASSERT_TRUE(askWindowToClose(xvfb_->display(), std::stoul(window_)));
    ASSERT_TRUE(exitCode(Deadline));
  };
  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForPicture(title)) << "the title never came";
  key("ctrl+minus");
  ASSERT_TRUE(titled("Zarn - volume 90%"));
  key("ctrl+minus");
  ASSERT_TRUE(titled("Zarn - volume 80%"));
  closeWindow();
  if (HasFatalFailure()) return;
  EXPECT_NE(fileText(".config/zarn/window.ini").find("\nvolume=80\n"), std::string::npos)
      << fileText(".config/zarn/window.ini");

  // The next start goes on from 80.
  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForPicture(title)) << "the title never came again";
  key("ctrl+plus");
  EXPECT_TRUE(titled("Zarn - volume 90%")) << "the kept volume was not taken";
  closeWindow();
  if (HasFatalFailure()) return;

  environment_["ZARN_VOLUME"] = "30";
  start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitForPicture(title)) << "the title never came a third time";
  key("ctrl+plus");
  EXPECT_TRUE(titled("Zarn - volume 40%")) << "ZARN_VOLUME did not win over window.ini";
}

// The dots of a line over the picture in the shot: the host's yellow, which the game's
// pictures do not use.
int messageDots(const Shot& shot) {
  int dots = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const uint8_t* p = shot.at(x, y);
      if (p[0] > 240 && p[1] > 240 && std::abs(p[2] - 0x55) < 16) ++dots;
    }
  return dots;
}

// Without a window manager the X window keeps its size in full screen while the program
// draws for the whole screen: the window is kept at the screen's size, so that the two agree.
TEST_F(DesktopWindowTest, AMessageShowsOverThePictureInFullScreenButNotInTheSavedOne) {
  const Picture title = headlessPicture(Stage::Title);
  copyGameData();
  fs::create_directories(folder_ / ".config/zarn");
  std::ofstream(folder_ / ".config/zarn/window.ini")
      << "[window]\nfullscreen=1\nwidth=1024\nheight=768\n";
  environment_["ZARN_SCALE"] = "";
  start();
  if (HasFatalFailure()) return;
  // F12 saves the title as the card shows it, and says so over the picture for a moment.
  ASSERT_TRUE(waitForPicture(title)) << "F12 did not save the title as the card shows it";
  auto told = windowShowing([](const Shot& s) { return messageDots(s) > 100; });
  ASSERT_TRUE(told) << "the window did not say where the picture went";
  EXPECT_EQ(told->width, 1024);
  EXPECT_EQ(told->height, 768);
  // The message goes again; Ctrl+M brings one of its own.
  EXPECT_TRUE(windowShowing([](const Shot& s) { return messageDots(s) == 0; }))
      << "the message stayed";
  key("ctrl+m");
  EXPECT_TRUE(windowShowing([](const Shot& s) { return messageDots(s) > 100; }))
      << "the window did not say the sound is off";
  auto saved = pictureShown();
  ASSERT_TRUE(saved);
  EXPECT_TRUE(sameAs(*saved, title)) << "the message went into F12's picture";
}

class DesktopPauseTest : public DesktopWindowTest {
 protected:
  // The title, once the game has shown it: keys before may be lost.
  void startAtTheTitle() {
    title_ = headlessPicture(Stage::Title);
    copyGameData();
    start();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForPicture(title_)) << "the title never came";
  }
  bool titled(const std::string& name) {
    return toolAnswer(x("xdotool search --sync --name '^" + name + "$'", Deadline)) == window_;
  }
  // F12 while the game stands: its picture is taken at the program's next turn, so none comes
  // until the game goes on. Returns the file it will be.
  fs::path screenshotAskedWhileStanding() {
    const fs::path file = folder_ / nextShotName();
    key("F12");
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (std::chrono::steady_clock::now() < end) {
      EXPECT_FALSE(fs::exists(file)) << "F12 was taken: the game went on";
      if (fs::exists(file)) break;
      std::this_thread::sleep_for(100ms);
    }
    return file;
  }
  bool takenOnceGoingOn(const fs::path& file) {
    const auto end = std::chrono::steady_clock::now() + Deadline;
    while (std::chrono::steady_clock::now() < end) {
      if (auto picture = readPng(file.string())) return sameAs(*picture, title_);
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  Picture title_;
};

TEST_F(DesktopPauseTest, F1ShowsThePageOverThePictureButNotInTheSavedOne) {
  startAtTheTitle();
  if (HasFatalFailure()) return;
  key("F1");
  EXPECT_TRUE(titled("Zarn - help \\(F1 or Esc: back to the game\\)"));
  EXPECT_TRUE(windowShowing([](const Shot& s) { return messageDots(s) > 3000; }))
      << "no page over the picture";
  const fs::path file = screenshotAskedWhileStanding();
  key("F1");
  EXPECT_TRUE(titled("Zarn"));
  EXPECT_TRUE(windowShowing([](const Shot& s) { return messageDots(s) == 0; }))
      << "the page stayed";
  EXPECT_TRUE(takenOnceGoingOn(file)) << "F12's picture is not the title alone";
}

TEST_F(DesktopPauseTest, PauseStopsTheGameAndSaysSoUntilPressedAgain) {
  startAtTheTitle();
  if (HasFatalFailure()) return;
  key("Pause");
  EXPECT_TRUE(titled("Zarn - paused"));
  EXPECT_TRUE(windowShowing([](const Shot& s) { return messageDots(s) > 100; }))
      << "the window did not say it stands still";
  const fs::path file = screenshotAskedWhileStanding();
  key("Pause");
  EXPECT_TRUE(titled("Zarn"));
  EXPECT_TRUE(takenOnceGoingOn(file));
  EXPECT_FALSE(exitCode(1s));
}

TEST_F(DesktopPauseTest, WithZarnPauseUnfocusedTheGameStandsWhileTheWindowIsNotInFront) {
  environment_["ZARN_PAUSE_UNFOCUSED"] = "1";
  environment_["ZARN_MUTE_UNFOCUSED"] = "1";
  startAtTheTitle();
  if (HasFatalFailure()) return;
  toolAnswer(x("xdotool windowfocus --sync " + window_));
  focusAway(xvfb_->display());
  EXPECT_TRUE(titled("Zarn - paused"));
  const fs::path file = screenshotAskedWhileStanding();
  toolAnswer(x("xdotool windowfocus --sync " + window_));
  EXPECT_TRUE(titled("Zarn"));
  EXPECT_TRUE(takenOnceGoingOn(file));
}

TEST_F(DesktopPauseTest, WithoutZarnPauseUnfocusedTheGameGoesOnBehindAnotherWindow) {
  startAtTheTitle();
  if (HasFatalFailure()) return;
  toolAnswer(x("xdotool windowfocus --sync " + window_));
  focusAway(xvfb_->display());
  // F12 reaches an unfocused window only when sent to it, as xdotool does.
  auto saved = pictureShown();
  ASSERT_TRUE(saved) << "the game stood still unasked";
  EXPECT_TRUE(sameAs(*saved, title_));
  EXPECT_EQ(toolAnswer(x("xdotool getwindowname " + window_)), "Zarn");
}

// The first start's setup screen asks for the card's port: the terminal and the title tell it,
// and the title is the game's again once the setting is saved.
TEST_F(DesktopWindowTest, TheFirstSetupTellsTheCardsPortUntilTheSettingIsSaved) {
  copyGameData();
  fs::remove(folder_ / "zarn.inst");
  environment_["BLASTER"] = "A240 I5 D1";
  start();
  if (HasFatalFailure()) return;
  auto titled = [&](const std::string& name) {
    return toolAnswer(x("xdotool search --sync --name '^" + name + "$'", Deadline)) == window_;
  };
  EXPECT_TRUE(titled("Zarn - sound setup: the sound card is at port 240h"));
  EXPECT_NE(fileText("stderr.txt").find("the emulated sound card is at port 240h"),
            std::string::npos)
      << fileText("stderr.txt");
  // A picture pixel in the 640 x 480 window: two window pixels across, 2.4 down.
  auto clickOn = [&](int px, int py) {
    moveTo(px * 2 + 1, py * 12 / 5 + 1);
    click();
  };
  const auto saved = [&] { return fs::exists(folder_ / "zarn.inst"); };
  // A click before the setup screen has come whole is lost: first a steady picture, and not
  // the black of the start.
  std::optional<Shot> previous;
  ASSERT_TRUE(windowShowing([&](const Shot& now) {
    int lit = 0;
    for (uint8_t value : now.rgb)
      lit += value > 40 ? 1 : 0;
    const bool steady = previous && *previous == now && lit > 10000;
    previous = now;
    std::this_thread::sleep_for(300ms);
    return steady;
  })) << "no steady setup screen";
  // The 240h row, then SAVE until the setting is there; then the confirmation clicked away.
  for (int tries = 0; tries < 60 && !saved(); ++tries) {
    clickOn(150, 106);
    std::this_thread::sleep_for(500ms);  // the pace of a hand, not a wait for the game
    clickOn(190, 130);
    for (int look = 0; look < 20 && !saved(); ++look)
      std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(saved()) << "the setting was never saved";
  EXPECT_EQ(fileText("zarn.inst"), "4\r\n") << "not the 240h row";
  std::string title;
  for (int tries = 0; tries < 60 && title != "Zarn"; ++tries) {
    clickOn(160, 100);
    std::this_thread::sleep_for(500ms);
    title = toolAnswer(x("xdotool getwindowname " + window_));
  }
  EXPECT_EQ(title, "Zarn");
}

TEST_F(DesktopWindowTest, AStartWithASettingSaysNothingOfThePort) {
  copyGameData();
  start();
  if (HasFatalFailure()) return;
  EXPECT_EQ(toolAnswer(x("xdotool getwindowname " + window_)), "Zarn");
  EXPECT_EQ(fileText("stderr.txt").find("sound setup"), std::string::npos);
}

}  // namespace
#endif
