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
#include "host/desktop/screenshot.h"
#include "machine/machine.h"

void DesktopHost::replayFrom(std::unique_ptr<SessionReplay> replay) {
  replay_ = std::move(replay);
  replaying_.store(replay_ != nullptr);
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
  if (recordedName.empty())
    std::printf("zarn: screenshot saved as %s\n", path.c_str());
  else
    std::printf("zarn: the recording's snapshot %.*s saved as %s\n",
                static_cast<int>(recordedName.size()), recordedName.data(), path.c_str());
  std::fflush(stdout);
  if (recording_)
    recording_->picture(now, std::filesystem::path(path).stem().string(), pointerDrawn);
}

std::optional<InputEvent> DesktopHost::replayedInput(MachineTime now) {
  while (const ScriptEvent* event = replay_->take(now)) {
    std::optional<InputEvent> input;
    switch (event->kind) {
      case ScriptEvent::Move:
        input = InputEvent::pointer(event->x, event->y);
        break;
      case ScriptEvent::Buttons:
        input = InputEvent::buttonMask(event->buttons);
        break;
      case ScriptEvent::Key:
        input = InputEvent::key(event->key.ascii, event->key.scan);
        break;
      case ScriptEvent::Snapshot:
        saveScreenshot(now, event->name, event->pointerDrawn);
        break;
    }
    if (input) {
      if (recording_) recording_->input(now, *input);
      return input;
    }
  }
  if (replay_->over()) {
    // From here on the game is the player's.
    replay_.reset();
    replaying_.store(false);
    std::fprintf(stderr, "zarn: the recording is over; the game is yours\n");
  }
  return std::nullopt;
}

MachineTime DesktopHost::replayIdleEnd(MachineTime now, MachineTime deadline) {
  // As zarn-sim idles: up to the deadline, or to the recording's next event if that comes
  // first. The player's input does not end it; the recording's time does.
  MachineTime end = std::clamp(replay_->nextTime(), now, deadline);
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
