#pragma once
// Which of SDL's renderers draws the window. On a GL that runs on the processor (Mesa's
// llvmpipe or softpipe, or no GPU at all) the GL renderer costs far more than it gives: loading
// the GL driver and its compiler takes most of the start and of the memory, and each frame is
// slower than SDL's own software renderer. With a real GPU the accelerated one wins, above all
// full screen on a large display.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

enum class RendererKind { Software, Accelerated };

// ZARN_RENDERER's value: "software" or "accelerated"; nothing for any other word.
std::optional<RendererKind> rendererNamed(std::string_view name);

// Whether a GL renderer string names a GL that runs on the processor.
bool processorGl(std::string_view glRenderer);

// The player's choice when there is one; otherwise software when the machine has no render
// node or its GL runs on the processor. The GL is asked (glRenderer, which may cost a few
// milliseconds) only when there is a render node; an empty answer (no GL at all) also means
// software.
RendererKind chooseRenderer(std::optional<RendererKind> chosen, bool renderNodeExists,
                            const std::function<std::string()>& glRenderer);

// Whether /dev/dri holds a render node (renderD128 and on), the GPU's device for drawing.
bool renderNodeExists();

// What the GL driver calls itself ("llvmpipe (LLVM 15.0.6, 256 bits)"), from a context on a
// hidden window of its own; empty when there is no GL. SDL's video must be started.
std::string glRendererName();
