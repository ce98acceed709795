// The program's thread of the desktop host, where recordings and pictures meet the machine:
// F12's pictures are taken at a machine time, a recording's inputs are handed over at theirs,
// and the logs that compare a run here with one in zarn-sim are written.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "host/common/audio_block_line.h"
#include "host/common/frame_rgba.h"
#include "host/common/png_file.h"
#include "host/common/text_screen_text.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/net_session.h"
#include "host/desktop/screenshot.h"
#include "machine/machine.h"

void DesktopHost::replayFrom(std::unique_ptr<SessionReplay> replay) {
  replay_ = std::move(replay);
  replaying_.store(replay_ != nullptr);
  if (video_) video_->setTitle(title());
  if (replay_) announce("replaying a recording - Esc takes the game over");
}

std::string DesktopHost::title() const {
  if (helpShown_.load()) return "Zarn - help (F1 or Esc: back to the game)";
  if (net_) return net_->title();
  if (pause_.held()) return "Zarn - paused";
  if (replaying_.load()) return "Zarn - replaying a recording (Esc takes the game over)";
  if (replayEnded_.load()) return "Zarn - the replay is over, the game is yours";
  if (!setupTitle_.empty()) return setupTitle_;
  return "Zarn";
}

void DesktopHost::endReplay(const char* why) {
  if (!replay_) return;
  replay_.reset();
  replaying_.store(false);
  replayEnded_.store(true);
  std::fprintf(stderr, "zarn: %s; the game is yours\n", why);
  announce(std::string(why) + "; the game is yours");
  // The title is the window's thread's to change.
  titleChanged_.store(true);
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

void DesktopHost::saveScreenshot(MachineTime now, std::string_view recordedName,
                                 bool pointerDrawn) {
  if (machine_ == nullptr) return;
  // A recording's picture under its own name when that is free, else as F12 names it.
  std::string path;
  std::error_code made;
  if (!picturesFolder_.empty()) std::filesystem::create_directories(picturesFolder_, made);
  if (!recordedName.empty()) {
    std::filesystem::path named = picturesFolder_ / (std::string(recordedName) + ".png");
    std::error_code error;
    if (!std::filesystem::exists(named, error) && !error) path = named.string();
  }
  if (path.empty()) path = nextScreenshotName(picturesFolder_);
  // The picture the card shows at this moment, as zarn-sim's screenshot makes it; a recording's
  // snapshot with the pointer over it, as zarn-sim's snapshot.
  Frame frame = machine_->renderFrame();
  if (path.empty() || !writePng(path, frame.width, frame.height,
                                pointerDrawn ? framePixelsWithPointer(frame) : frame.pixels)
                           .empty()) {
    std::string where = picturesFolder_.empty() ? "here" : "in " + picturesFolder_.string();
    std::fprintf(stderr, "zarn: could not save a screenshot %s\n", where.c_str());
    return;
  }
  if (recordedName.empty()) {
    std::printf("zarn: screenshot saved as %s\n", path.c_str());
    announce("saved " + std::filesystem::path(path).filename().string());
  } else {
    std::printf("zarn: the recording's snapshot %.*s saved as %s\n",
                static_cast<int>(recordedName.size()), recordedName.data(), path.c_str());
  }
  std::fflush(stdout);
  if (recording_)
    recording_->recorder().picture(now, std::filesystem::path(path).stem().string(), pointerDrawn);
}

std::optional<InputEvent> DesktopHost::replayedInput(MachineTime now) {
  std::optional<InputEvent> input =
      replay_->cursor().nextInput(now, [this, now](const ScriptEvent& event) {
        saveScreenshot(now, event.name, event.pointerDrawn);
      });
  if (!input && replay_->cursor().over()) endReplay("the recording is over");
  return input;
}

MachineTime DesktopHost::replayIdleEnd(MachineTime now, MachineTime deadline) {
  // As zarn-sim idles: up to the deadline, or to the recording's next event if that comes
  // first. The player's input does not end it; the recording's time does.
  MachineTime end = std::clamp(replay_->cursor().nextTime(), now, deadline);
  waitUntil(end);
  return end;
}

void DesktopHost::logAudioBlock(MachineTime now, uint32_t rate, std::span<const uint8_t> samples) {
  std::string line = audioBlockLine(now, rate, samples) + "\n";
  std::fputs(line.c_str(), audioLog_);
  std::fflush(audioLog_);
}

void DesktopHost::logFinalScreen(std::span<const uint8_t> textCells) {
  if (finalScreenFile_.empty() || textCells.size() != TextScreenColumns * TextScreenRows * 2)
    return;
  std::string text = textScreenUtf8(textCells.data());
  if (FILE* file = std::fopen(finalScreenFile_.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
}
