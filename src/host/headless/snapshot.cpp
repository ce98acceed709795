#include "host/headless/snapshot.h"

#include <fstream>
#include <vector>

#include "host/headless/png_writer.h"
#include "host/headless/pointer_overlay.h"
#include "machine/cp437.h"
#include "machine/machine.h"

namespace {
std::string writeBytes(const std::filesystem::path& file, const void* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) return "cannot write " + file.string();
  return {};
}
}  // namespace

std::string textScreenUtf8(const uint8_t* cells) {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column)
      text += cp437ToUtf8(cells[(row * 80 + column) * 2]);
    text += '\n';
  }
  return text;
}

std::string writeSnapshot(Machine& machine, const std::filesystem::path& folder,
                          std::string_view name) {
  const std::string base(name);
  Frame frame = machine.renderFrame();
  drawPointer(frame);
  std::string error = writePng(folder / (base + ".png"), frame.width, frame.height, frame.pixels);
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
  std::copy(dac.begin(), dac.end(), state.begin() + 64000);
  return writeBytes(folder / (base + ".vga"), state.data(), state.size());
}
