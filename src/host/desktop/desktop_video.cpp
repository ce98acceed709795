#include "host/desktop/desktop_video.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "host/common/message_pixels.h"
#include "host/common/peer_pointer.h"
#include "host/common/pointer_arrow.h"
#include "host/desktop/renderer_choice.h"
#include "host/desktop/start_size.h"
#include "host/desktop/window_icon.h"

namespace {
void setIcon(SDL_Window* window) {
  std::vector<uint32_t> pixels = windowIconPixels();
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), WindowIconSize, WindowIconSize, 32,
                                         WindowIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The desktop less its panels and docks; 0 x 0 when the display does not say.
WindowSize usableDesktop() {
  SDL_Rect desktop;
  if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return {};
  return {desktop.w, desktop.h};
}

SDL_Renderer* createRenderer(SDL_Window* window, RendererKind kind) {
  if (kind == RendererKind::Software) {
    // Without this SDL would draw the software renderer's surface to the window through GL
    // again, and load the very driver the choice avoids.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  return renderer != nullptr ? renderer : SDL_CreateRenderer(window, -1, 0);
}
}  // namespace

DesktopVideo::DesktopVideo(const DesktopSettings& settings) : integerScale_(settings.integerScale) {
  // What the window manager adds round the window is known only once the window is up: the
  // first size counts none, and is taken again below with the frame it has.
  const WindowSize kept{settings.windowWidth, settings.windowHeight};
  WindowSize usable = usableDesktop();
  WindowSize size = startWindowSize(usable, {}, settings.scale, kept);
  const int width = size.width, height = size.height;
  placement_.fullscreen = settings.fullscreen;
  placement_.width = width;
  placement_.height = height;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Zarn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             flags);
  if (window_ == nullptr) {
    problem_ = std::string("cannot open a window: ") + SDL_GetError();
    return;
  }
  windowId_ = SDL_GetWindowID(window_);
  // No vertical sync: the machine paces its own frames at the card's 70 a second, and a
  // present that waited for a 60 Hz monitor would slow the program's drawing loops.
  rendererKind_ = chooseRenderer(settings.renderer, renderNodeExists(), glRendererName);
  renderer_ = createRenderer(window_, rendererKind_);
  if (renderer_ == nullptr) {
    problem_ = std::string("cannot draw in the window: ") + SDL_GetError();
    return;
  }
  // Only now: a renderer that needs OpenGL makes the window again, and the new one has
  // forgotten a minimum size set before.
  SDL_SetWindowMinimumSize(window_, SmallestWindowWidth, SmallestWindowHeight);
  WindowFrame frame;
  if (!settings.fullscreen && SDL_GetWindowBordersSize(window_, &frame.top, &frame.left,
                                                       &frame.bottom, &frame.right) == 0) {
    WindowSize framed = startWindowSize(usable, frame, settings.scale, kept);
    if (framed != size) {
      SDL_SetWindowSize(window_, framed.width, framed.height);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      placement_.width = framed.width;
      placement_.height = framed.height;
    }
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    if (info.max_texture_width > 0) {
      maxTextureSize_ = std::min(info.max_texture_width, info.max_texture_height);
    }
    targetsWork_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  }
  // Nothing is presented before the program's first frame, which comes within milliseconds:
  // a black picture first would cost as much as that frame and hold it back.
}

DesktopVideo::~DesktopVideo() {
  close();
}

void DesktopVideo::close() {
  if (message_ != nullptr) SDL_DestroyTexture(message_);
  if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  message_ = nullptr;
  if (page_ != nullptr) SDL_DestroyTexture(page_);
  page_ = nullptr;
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  sharp_ = picture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

PictureArea DesktopVideo::area() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return placePicture(width, height, integerScale_);
}

bool DesktopVideo::prepareTextures(int width, int height, const PictureArea& place) {
  if (picture_ == nullptr || width != pictureWidth_ || height != pictureHeight_) {
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (picture_ == nullptr) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    pictureWidth_ = width;
    pictureHeight_ = height;
  }
  if (!targetsWork_) return true;
  SharpFactors factors = sharpFactors(width, height, place, maxTextureSize_);
  int sharpWidth = width * factors.x, sharpHeight = height * factors.y;
  if (sharp_ == nullptr || sharpWidth != sharpWidth_ || sharpHeight != sharpHeight_) {
    if (sharp_ != nullptr) SDL_DestroyTexture(sharp_);
    sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                               sharpWidth, sharpHeight);
    if (sharp_ == nullptr) {
      targetsWork_ = false;
      return true;
    }
    SDL_SetTextureScaleMode(sharp_, SDL_ScaleModeLinear);
    sharpWidth_ = sharpWidth;
    sharpHeight_ = sharpHeight;
  }
  return true;
}

void DesktopVideo::present(const Frame& frame) {
  if (renderer_ == nullptr || frame.width <= 0 || frame.height <= 0) return;
  if (!prepareTextures(frame.width, frame.height, area())) return;
  // The texture's format is the frame's own (0x00RRGGBB): the one copy of a frame is into the
  // texture, the pointer drawn over it there. The frame itself stays as the card made it.
  void* texture = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture_, nullptr, &texture, &pitch) != 0) return;
  const auto width = static_cast<std::size_t>(frame.width);
  const auto rowPixels = static_cast<std::size_t>(pitch) / sizeof(uint32_t);
  auto* pixels = static_cast<uint32_t*>(texture);
  for (std::size_t y = 0; y < static_cast<std::size_t>(frame.height); ++y)
    std::memcpy(pixels + y * rowPixels, frame.pixels.data() + y * width, width * sizeof(uint32_t));
  auto plot = [&](int x, int y, uint32_t colour) {
    pixels[static_cast<std::size_t>(y) * rowPixels + static_cast<std::size_t>(x)] = colour;
  };
  for (const PicturePoint& peer : peerPointers_)
    forEachPeerPointerPixel(frame, peer.x, peer.y, plot);
  forEachPointerPixel(frame, plot);
  SDL_UnlockTexture(picture_);
  shown_ = true;
  redraw();
  // Drawing the icon takes as long as a frame: it comes once the first picture is up.
  if (!iconSet_) {
    setIcon(window_);
    iconSet_ = true;
  }
}

void DesktopVideo::redraw() {
  // The texture keeps the last frame: drawn again, it needs no new upload.
  if (renderer_ == nullptr || !shown_) return;
  PictureArea place = area();
  if (!prepareTextures(pictureWidth_, pictureHeight_, place)) return;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect target{place.x, place.y, place.width, place.height};
  if (targetsWork_ && sharp_ != nullptr && SDL_SetRenderTarget(renderer_, sharp_) == 0) {
    // Whole factors first, every dot the same size, then one smooth step to the window.
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, sharp_, nullptr, &target);
  } else {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, picture_, nullptr, &target);
  }
  drawPage(place);
  drawMessage(place);
  SDL_RenderPresent(renderer_);
}

void DesktopVideo::showMessage(const std::string& text) {
  if (renderer_ == nullptr) return;
  clearMessage();
  MessagePixels box = messagePixels(text);
  if (box.width == 0) return;
  message_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                               box.width, box.height);
  if (message_ == nullptr) return;
  SDL_UpdateTexture(message_, nullptr, box.pixels.data(), box.width * 4);
  SDL_SetTextureBlendMode(message_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(message_, SDL_ScaleModeNearest);
  messageWidth_ = box.width;
  messageHeight_ = box.height;
  redraw();
}

void DesktopVideo::clearMessage() {
  if (message_ == nullptr) return;
  SDL_DestroyTexture(message_);
  message_ = nullptr;
  redraw();
}

void DesktopVideo::drawMessage(const PictureArea& place) {
  if (message_ == nullptr) return;
  // Whole steps, as the picture's own dots: one for every 480 rows of the picture, and never
  // wider than the picture.
  int scale = std::max(1, place.height / 480);
  while (scale > 1 && messageWidth_ * scale > place.width)
    --scale;
  const int margin = MessageMargin * scale;
  SDL_Rect box{place.x + margin, place.y + place.height - margin - messageHeight_ * scale,
               messageWidth_ * scale, messageHeight_ * scale};
  SDL_RenderCopy(renderer_, message_, nullptr, &box);
}

void DesktopVideo::showPage(const std::vector<std::string>& lines) {
  if (renderer_ == nullptr) return;
  if (page_ != nullptr) SDL_DestroyTexture(page_);
  page_ = nullptr;
  MessagePixels box = messagePixels(lines, PagePaper);
  if (box.width > 0) {
    page_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                              box.width, box.height);
  }
  if (page_ != nullptr) {
    SDL_UpdateTexture(page_, nullptr, box.pixels.data(), box.width * 4);
    SDL_SetTextureBlendMode(page_, SDL_BLENDMODE_BLEND);
    pageWidth_ = box.width;
    pageHeight_ = box.height;
  }
  redraw();
}

void DesktopVideo::clearPage() {
  if (page_ == nullptr) return;
  SDL_DestroyTexture(page_);
  page_ = nullptr;
  redraw();
}

void DesktopVideo::drawPage(const PictureArea& place) {
  if (page_ == nullptr) return;
  // Whole steps while it fits, as the line below; in a window too small for it, smoothly
  // smaller, so that it is read whole rather than cut.
  int scale = 1;
  while ((scale + 1) * pageWidth_ <= place.width && (scale + 1) * pageHeight_ <= place.height)
    ++scale;
  int width = pageWidth_ * scale, height = pageHeight_ * scale;
  bool smaller = width > place.width || height > place.height;
  if (smaller) {
    const double fit = std::min(static_cast<double>(place.width) / pageWidth_,
                                static_cast<double>(place.height) / pageHeight_);
    width = static_cast<int>(pageWidth_ * fit);
    height = static_cast<int>(pageHeight_ * fit);
  }
  SDL_SetTextureScaleMode(page_, smaller ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_Rect box{place.x + (place.width - width) / 2, place.y + (place.height - height) / 2, width,
               height};
  SDL_RenderCopy(renderer_, page_, nullptr, &box);
}

void DesktopVideo::toggleFullscreen() {
  if (window_ == nullptr) return;
  bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw();
}

void DesktopVideo::windowToOutput(int& x, int& y) {
  // On a high-density display the renderer has more pixels than the window has points.
  int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  if (windowWidth > 0 && windowHeight > 0) {
    x = x * outputWidth / windowWidth;
    y = y * outputHeight / windowHeight;
  }
}

PicturePoint DesktopVideo::pictureUnder(int windowX, int windowY) {
  if (renderer_ == nullptr) return {};
  windowToOutput(windowX, windowY);
  return ::pictureUnder(area(), windowX, windowY);
}

bool DesktopVideo::overPicture(int windowX, int windowY) {
  if (renderer_ == nullptr) return false;
  windowToOutput(windowX, windowY);
  return insidePicture(area(), windowX, windowY);
}

void DesktopVideo::noteResize() {
  if (window_ == nullptr) return;
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  SDL_GetWindowSize(window_, &placement_.width, &placement_.height);
}

WindowSettings DesktopVideo::placement() const {
  WindowSettings placement = placement_;
  if (window_ != nullptr) {
    placement.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  return placement;
}

void DesktopVideo::setTitle(const std::string& title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}
