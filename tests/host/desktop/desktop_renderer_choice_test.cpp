#ifdef ZARN_DESKTOP_PROGRAM
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "host/desktop/renderer_choice.h"
#include "support/pipe_text.h"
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

// Xvfb has no GPU: its GL is Mesa's, on the processor, and the probe must say so. The probe
// runs in a child of its own that ends without the exit's clean-up: Mesa's driver keeps a few
// allocations until its process ends, and once SDL has unloaded it the leak check cannot even
// name whose they are.
TEST(RendererChoice, TheProbeReadsTheGlOfAnXServerWithoutAGpu) {
  Xvfb xvfb;
  if (xvfb.display().empty()) ZARN_MISSING_TOOL("Xvfb cannot start here");
  int answer[2];
  ASSERT_EQ(pipe(answer), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(answer[0]);
    setenv("DISPLAY", xvfb.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string name = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0
                           ? glRendererName()
                           : std::string("no video: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ssize_t written = write(answer[1], name.data(), name.size());
    _exit(written == static_cast<ssize_t>(name.size()) ? 0 : 1);
  }
  close(answer[1]);
  std::string name = readToEnd(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
  EXPECT_TRUE(processorGl(name)) << "the GL is \"" << name << "\"";
}

}  // namespace
#endif
