// zarn-icons FOLDER: the game's icon in the desktop's icon theme layout: FOLDER/NxN/apps/zarn.png
// for every size the menus and docks ask for, and FOLDER/scalable/apps/zarn.svg.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/common/icon_pixels.h"
#include "host/common/icon_svg.h"
#include "host/common/png_file.h"

namespace {
constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The folder made, or a message saying why not.
std::string makeFolder(const std::filesystem::path& folder) {
  // With an error code the call reports failure instead of throwing, and a folder that already
  // exists is no error. An empty string means success here and in the other helpers.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return error ? "cannot make " + folder.string() + ": " + error.message() : "";
}

std::string writeSvg(const std::filesystem::path& file) {
  std::string svg = iconSvg();
  {
    std::ofstream out(file, std::ios::binary);
    // The flush is tested too, since a full disk may show up only when buffered bytes are written
    // out.
    if (out.write(svg.data(), static_cast<std::streamsize>(svg.size())) && out.flush()) return "";
  }
  std::error_code ignored;
  // The block above has closed the stream by now, so the partial file can be removed. A failure to
  // remove it is ignored, and the write error is the one reported.
  std::filesystem::remove(file, ignored);
  return "cannot write " + file.string();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zarn-icons FOLDER\n");
    return 2;
  }
  const std::filesystem::path theme = argv[1];
  std::string problem;
  for (int size : Sizes) {
    std::filesystem::path folder =
        theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    problem = makeFolder(folder);
    if (problem.empty()) problem = writeArgbPng(folder / "zarn.png", size, size, iconPixels(size));
    // The first problem ends the run and skips the SVG; icons already written stay in place.
    if (!problem.empty()) break;
  }
  if (problem.empty()) {
    std::filesystem::path folder = theme / "scalable" / "apps";
    problem = makeFolder(folder);
    if (problem.empty()) problem = writeSvg(folder / "zarn.svg");
  }
  if (!problem.empty()) {
    std::fprintf(stderr, "zarn-icons: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
