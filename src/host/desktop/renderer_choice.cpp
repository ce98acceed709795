/*
 * Picks the renderer from the cheapest evidence to the dearest: the player's word, a look in
 * /dev/dri, then the name the GL gives itself. The last two come in as arguments, a value and a
 * function, so the choice itself touches no device.
 */
#include "host/desktop/renderer_choice.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

std::optional<RendererKind> rendererNamed(std::string_view name) {
  if (name == "software") return RendererKind::Software;
  if (name == "accelerated") return RendererKind::Accelerated;
  return std::nullopt;
}

bool processorGl(std::string_view glRenderer) {
  return glRenderer.find("llvmpipe") != std::string_view::npos ||
         glRenderer.find("softpipe") != std::string_view::npos;
}

RendererKind chooseRenderer(std::optional<RendererKind> chosen, bool renderNodeExists,
                            const std::function<std::string()>& glRenderer) {
  if (chosen) return *chosen;
  if (!renderNodeExists) return RendererKind::Software;
  // Called only here, past both early returns, to spare the cost of loading a GL driver.
  std::string name = glRenderer();
  if (name.empty() || processorGl(name)) return RendererKind::Software;
  return RendererKind::Accelerated;
}

bool renderNodeExists() {
  std::error_code error;
  // A missing or unreadable folder sets error, which ends the loop and means no node.
  for (std::filesystem::directory_iterator entry("/dev/dri", error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

std::string glRendererName() {
  constexpr unsigned GlRendererString = 0x1F01;  // GL_RENDERER
  using GetString = const unsigned char* (*)(unsigned);
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return {};
  std::string name;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    // Looked up at run time while the context is current.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString != nullptr ? getString(GlRendererString) : nullptr;
    // Copied into name before the context that owns the text is deleted.
    if (text != nullptr) name = reinterpret_cast<const char*>(text);
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return name;
}
