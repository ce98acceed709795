#ifdef ZARN_DESKTOP_PROGRAM
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/desktop/renderer_choice.h"
#include "support/required_tool.h"
#include "support/virtual_x_server.h"

namespace {

constexpr auto Software = RendererKind::Software;
constexpr auto Accelerated = RendererKind::Accelerated;

TEST(RendererChoice, NamesOnlyTheTwoKinds) {
  EXPECT_EQ(rendererNamed("software"), Software);
  EXPECT_EQ(rendererNamed("accelerated"), Accelerated);
  for (const char* name : {"", "Software", "gl", "opengl", "soft", "accelerated "})
    EXPECT_FALSE(rendererNamed(name)) << name;
}

TEST(RendererChoice, SoftwareWhereGlRunsOnTheProcessor) {
  struct Case {
    std::optional<RendererKind> chosen;
    bool renderNode;
    const char* glRenderer;  // null: the GL must not be asked
    RendererKind expected;
  };
  const Case cases[] = {
      {std::nullopt, false, nullptr, Software},
      {std::nullopt, true, "llvmpipe (LLVM 15.0.6, 256 bits)", Software},
      {std::nullopt, true, "softpipe", Software},
      {std::nullopt, true, "", Software},
      {std::nullopt, true, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", Accelerated},
      {std::nullopt, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Accelerated},
      // The player's word wins, and then the GL is not asked at all.
      {Software, true, nullptr, Software},
      {Accelerated, false, nullptr, Accelerated},
      {Accelerated, true, nullptr, Accelerated},
  };
  for (const Case& c : cases) {
    int asked = 0;
    RendererKind kind = chooseRenderer(c.chosen, c.renderNode, [&] {
      ++asked;
      return std::string(c.glRenderer != nullptr ? c.glRenderer : "");
    });
    const char* shown = c.glRenderer != nullptr ? c.glRenderer : "(not asked)";
    EXPECT_EQ(kind, c.expected) << shown;
    EXPECT_EQ(asked, c.glRenderer != nullptr ? 1 : 0) << shown;
  }
}

// Xvfb has no GPU: its GL is Mesa's, on the processor, and the probe must say so.
TEST(RendererChoice, TheProbeReadsTheGlOfAnXServerWithoutAGpu) {
  Xvfb xvfb;
  if (xvfb.display().empty()) ZARN_MISSING_TOOL("Xvfb cannot start here");
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  std::string name = glRendererName();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_TRUE(processorGl(name)) << "the GL is \"" << name << "\"";
}

}  // namespace
#endif
