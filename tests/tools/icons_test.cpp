// The icons the menus show, drawn by zarn-icons: the star board with a gold and a blue stone at
// every size from 16 to 256, and the same drawing as an SVG.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/icon_drawing.h"
#include "host/common/icon_pixels.h"
#include "host/common/icon_svg.h"
#include "host/desktop/window_icon.h"

namespace {

// Each size becomes one run of the IconFile tests; the line width test walks the same list.
constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The file's pixels as 0xAARRGGBB; empty when it is no PNG.
std::vector<uint32_t> readIcon(const std::string& path, int& width, int& height) {
  // libpng's simplified reader wants the struct zeroed and its version set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  // Set between the two calls because PNG_IMAGE_SIZE depends on it: four bytes a pixel here,
  // whatever layout the file itself uses.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  std::vector<uint32_t> pixels(rgba.size() / 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // libpng hands over R, G, B, A in that order: 11 22 33 FF becomes 0xFF112233.
    pixels[i] = uint32_t{rgba[4 * i + 3]} << 24 | uint32_t{rgba[4 * i]} << 16 |
                uint32_t{rgba[4 * i + 1]} << 8 | rgba[4 * i + 2];
  }
  return pixels;
}

// A file that can't be opened gives an empty string, which the SVG test reports as missing.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int red(uint32_t p) {
  return static_cast<int>(p >> 16 & 0xFF);
}
int green(uint32_t p) {
  return static_cast<int>(p >> 8 & 0xFF);
}
int blue(uint32_t p) {
  return static_cast<int>(p & 0xFF);
}
bool opaque(uint32_t p) {
  return (p >> 24) == 0xFF;
}
// A stone's lit body and face, as no line or socket of the board is coloured.
bool gold(uint32_t p) {
  // The gap between red and blue keeps out white and grey: E0 B0 40 passes with a gap of A0, while
  // FF FF FF has none.
  return opaque(p) && red(p) >= 0xC0 && green(p) >= 0x80 && red(p) - blue(p) >= 0x60;
}
bool blueStone(uint32_t p) {
  // No bound on green is needed, as the gap between blue and red already rules out white and grey.
  return opaque(p) && blue(p) >= 0xC0 && blue(p) - red(p) >= 0x60;
}

class IconFile : public testing::TestWithParam<int> {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test goes on to index an empty
  // pixel list.
  void SetUp() override {
    size = GetParam();
    name = std::to_string(size) + "x" + std::to_string(size);
    pixels = readIcon(std::string(ZARN_ICON_DIR) + "/" + name + "/apps/zarn.png", width, height);
    ASSERT_FALSE(pixels.empty()) << name << " is missing or no PNG";
  }
  // Takes size as the length of a row, so it holds for a PNG that really is size pixels wide.
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * size + x]; }
  int size = 0, width = 0, height = 0;
  std::string name;
  std::vector<uint32_t> pixels;
};

TEST_P(IconFile, IsTheDrawingAtItsSize) {
  EXPECT_EQ(width, size);
  EXPECT_EQ(height, size);
  EXPECT_EQ(pixels, iconPixels(size));
}

TEST_P(IconFile, IsTransparentAroundTheBoard) {
  // The star's tips stay a pixel inside the icon: its edges and its corners are the desktop's.
  const int corner = size / 8;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
      // At 16 the corner squares are 2 pixels wide, so columns 0, 1, 14 and 15 count; at 256 they
      // are 32 wide.
      bool inCorner = (x < corner || x >= size - corner) && (y < corner || y >= size - corner);
      if (edge || inCorner) {
        ASSERT_EQ(at(x, y) >> 24, 0u) << name << " at " << x << "," << y;
      }
    }
  }
  // Without this an entirely transparent icon would pass.
  EXPECT_TRUE(opaque(at(size / 2, size / 2))) << name;
}

TEST_P(IconFile, ShowsAGoldAndABlueStone) {
  int golds = 0, blues = 0;
  for (uint32_t p : pixels) {
    // The bool adds 0 or 1, so this counts the matching pixels.
    golds += gold(p);
    blues += blueStone(p);
  }
  // Each stone's lit part covers a good part of the icon, on the smallest too.
  const int least = size * size / 80;
  // The least count grows with the area: 256 / 80 = 3 pixels at size 16, and 819 at size 256.
  EXPECT_GE(golds, least) << name;
  EXPECT_GE(blues, least) << name;
  // The gold stone is to the top left, the blue one to the bottom right.
  const int q = size * 29 / 100;
  // At size 16, q is 4 and the blue stone is looked for at 11, its mirror image through the
  // centre; at 256 the two are 74 and 181.
  EXPECT_TRUE(gold(at(q, q))) << name;
  EXPECT_TRUE(blueStone(at(size - 1 - q, size - 1 - q))) << name;
}

INSTANTIATE_TEST_SUITE_P(EverySize, IconFile, testing::ValuesIn(Sizes),
                         [](const testing::TestParamInfo<int>& param) {
                           // gtest takes only letters, digits and underscores in a test name; this
                           // gives names such as Size16.
                           return "Size" + std::to_string(param.param);
                         });

TEST(IconDrawing, SmallerIconsShowLessOfTheBoard) {
  size_t before = 0;
  for (int size : {16, 24, 48, 256}) {
    // The count must rise strictly at each step, and starting from 0 means that even the smallest
    // icon needs a mark.
    size_t marks = iconDrawing(size).size();
    EXPECT_GT(marks, before) << size;
    before = marks;
  }
}

TEST(IconDrawing, NoMarkIsThinnerThanAPixelAtItsSize) {
  for (int size : Sizes) {
    // One pixel expressed in the drawing's own units, since mark widths and radii are compared in
    // them.
    const float pixel = IconUnits / static_cast<float>(size);
    for (const IconMark& mark : iconDrawing(size)) {
      if (mark.kind == MarkKind::Outline || mark.kind == MarkKind::Line ||
          mark.kind == MarkKind::Ring) {
        // The small allowance keeps float rounding from failing a line that is exactly one pixel
        // wide.
        EXPECT_GE(mark.width, pixel * 0.999f) << size;
      }
      if (mark.kind == MarkKind::Disc) {
        // A disc has no stroke to measure, so its diameter is held to the limit.
        EXPECT_GE(2 * mark.radius, pixel) << size;
      }
    }
  }
}

TEST(IconDrawing, TheWindowShowsTheSameDrawing) {
  EXPECT_EQ(windowIconPixels(), iconPixels(WindowIconSize));
}

// The SVG's elements read back: their names and the numbers of their attributes.
struct SvgElement {
  std::string name;
  std::vector<float> numbers;
  std::string colour;  // of its fill, or of its stroke when it has no fill
};

// Finds each self-closing polygon, line or circle, then gathers its numbers in the order the
// attributes are written. The caller compares by position, so that order matters.
std::vector<SvgElement> svgElements(const std::string& svg) {
  std::vector<SvgElement> out;
  static const std::regex Element(R"(<(polygon|line|circle)\s([^>]*)/>)");
  static const std::regex Number(R"((?:points|x1|y1|x2|y2|cx|cy|r|stroke-width)="([^"]*)\")");
  static const std::regex Value(R"(-?[0-9]+(?:\.[0-9]+)?)");
  static const std::regex Colour(R"re((?:fill|stroke)="(#[0-9a-f]{6})")re");
  for (std::sregex_iterator e(svg.begin(), svg.end(), Element), end; e != end; ++e) {
    SvgElement element{(*e)[1].str(), {}, {}};
    // Kept in a named string because regex iterators and matches point into the text they search;
    // a temporary would be gone while the loop still reads it.
    std::string attributes = (*e)[2].str();
    std::smatch colour;
    // Takes the first fill or stroke with a hex value, so fill="none" is passed over and the
    // stroke colour is found.
    if (std::regex_search(attributes, colour, Colour)) element.colour = colour[1].str();
    for (std::sregex_iterator a(attributes.begin(), attributes.end(), Number); a != end; ++a) {
      std::string values = (*a)[1].str();
      // One attribute may hold many numbers: points="1,2 3.5,4" yields 1, 2, 3.5 and 4.
      for (std::sregex_iterator v(values.begin(), values.end(), Value); v != end; ++v)
        element.numbers.push_back(std::stof(v->str()));
    }
    out.push_back(element);
  }
  return out;
}

TEST(IconSvg, IsInstalledBesideThePngs) {
  std::string file = readText(std::string(ZARN_ICON_DIR) + "/scalable/apps/zarn.svg");
  ASSERT_FALSE(file.empty()) << "scalable/apps/zarn.svg is missing";
  EXPECT_EQ(file, iconSvg());
  EXPECT_NE(file.find("viewBox=\"0 0 256 256\""), std::string::npos);
}

TEST(IconSvg, HoldsEveryMarkOfTheWholeBoard) {
  std::vector<IconMark> marks = iconDrawing(256);
  std::vector<SvgElement> elements = svgElements(iconSvg());
  // Must stop here on a mismatch, as the loop uses the same index for both lists.
  ASSERT_EQ(elements.size(), marks.size());
  for (size_t i = 0; i < marks.size(); ++i) {
    const IconMark& mark = marks[i];
    // Built in the order the SVG writes its attributes: a Ring at 10, 20 with radius 5 and width 2
    // expects 10, 20, 5, 2, a Disc drops the width, and an Area has only its places.
    std::vector<float> expected;
    for (const IconPlace& p : mark.places) {
      expected.push_back(p.x);
      expected.push_back(p.y);
    }
    if (mark.kind == MarkKind::Disc || mark.kind == MarkKind::Ring) expected.push_back(mark.radius);
    if (mark.kind != MarkKind::Area && mark.kind != MarkKind::Disc) expected.push_back(mark.width);
    const char* name = mark.kind == MarkKind::Line                                  ? "line"
                       : mark.kind == MarkKind::Disc || mark.kind == MarkKind::Ring ? "circle"
                                                                                    : "polygon";
    EXPECT_EQ(elements[i].name, name) << "mark " << i;
    char colour[8];
    // Seven characters and the closing null fill the buffer: 255, 0, 16 gives #ff0010.
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", mark.colour.red, mark.colour.green,
                  mark.colour.blue);
    EXPECT_EQ(elements[i].colour, colour) << "mark " << i;
    ASSERT_EQ(elements[i].numbers.size(), expected.size()) << "mark " << i;
    // The tolerance leaves room for numbers written to two decimals, which are off by at most
    // 0.005.
    for (size_t n = 0; n < expected.size(); ++n)
      EXPECT_NEAR(elements[i].numbers[n], expected[n], 0.006f) << "mark " << i << " number " << n;
  }
}

}  // namespace
