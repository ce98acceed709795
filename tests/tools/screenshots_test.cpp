// The software centre's screenshots: the pictures the metainfo names, taken by zarn-sim from the
// newcomer's session at build time and widened to 4:3.
#ifdef ZARN_SCREENSHOT_DIR
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names of the pictures the published metainfo points at.
std::vector<std::string> namedScreenshots() {
  std::string metainfo = readText(ZARN_METAINFO_WITH_SCREENSHOTS);
  static const std::regex Image(
      R"re(<image type="source" width="960" height="720">[^<]*/([^/<]+)</image>)re");
  std::vector<std::string> names;
  for (std::sregex_iterator i(metainfo.begin(), metainfo.end(), Image), end; i != end; ++i)
    names.push_back((*i)[1].str());
  return names;
}

TEST(Screenshots, EveryOneTheMetainfoNamesIsTakenAt4By3) {
  std::vector<std::string> names = namedScreenshots();
  EXPECT_EQ(names, (std::vector<std::string>{"board.png", "result.png"}));
  for (const std::string& name : names) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::string path = std::string(ZARN_SCREENSHOT_DIR) + "/" + name;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << path;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << path;
    EXPECT_EQ(image.width, 960u) << name;
    EXPECT_EQ(image.height, 720u) << name;
    // A picture of the game, not a black screen: the board's many colours.
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      colours.insert(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
    EXPECT_GT(colours.size(), 64u) << name;
    // Each of the card's pixels is three wide: columns 3k, 3k + 1 and 3k + 2 agree.
    for (size_t row = 0; row < 720; row += 37) {
      for (size_t x = 0; x < 960; x += 3) {
        const uint8_t* p = &rgb[(row * 960 + x) * 3];
        ASSERT_TRUE(p[0] == p[3] && p[3] == p[6] && p[1] == p[4] && p[2] == p[5])
            << name << " row " << row << " column " << x;
      }
    }
  }
}

}  // namespace
#endif
