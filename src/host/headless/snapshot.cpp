/*
 * Saves the screen as a PNG first, then the video state behind it in the form the current mode
 * calls for: cells and their UTF-8 text in text mode, pixels and DAC bytes otherwise. The first
 * write that gives an error ends the snapshot, so files written before it stay and later ones are
 * not tried.
 */
#include "host/headless/snapshot.h"

#include <fstream>
#include <vector>

#include "host/common/frame_rgba.h"
#include "host/common/png_file.h"
#include "host/common/text_screen_text.h"
#include "machine/machine.h"

namespace {
std::string writeBytes(const std::filesystem::path& file, const void* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Closing pushes out the buffered bytes, so a full disk may show only here; the stream is tested
  // after it.
  out.close();
  if (!out) return "cannot write " + file.string();
  return {};
}
}  // namespace

std::string writeSnapshot(Machine& machine, const std::filesystem::path& folder,
                          std::string_view name, bool pointerDrawn) {
  const std::string base(name);
  Frame frame = machine.renderFrame();
  std::string error = writePng(folder / (base + ".png"), frame.width, frame.height,
                               pointerDrawn ? framePixelsWithPointer(frame) : frame.pixels);
  if (!error.empty()) return error;

  if (machine.vga.textMode()) {
    std::vector<uint8_t> cells(TextCellBytes);
    machine.vga.copyTextCells(cells.data());
    error = writeBytes(folder / (base + ".cells"), cells.data(), cells.size());
    if (!error.empty()) return error;
    std::string text = textScreenUtf8(cells.data());
    return writeBytes(folder / (base + ".txt"), text.data(), text.size());
  }
  std::vector<uint8_t> state(VgaSnapshotBytes);
  machine.vga.copyPixels(state.data());
  const auto& dac = machine.vga.dac();
  // The DAC entries must fit the 768 bytes left behind the 64,000 pixels.
  std::copy(dac.begin(), dac.end(), state.begin() + 64000);
  return writeBytes(folder / (base + ".vga"), state.data(), state.size());
}
