#pragma once
// The window and what is drawn in it: the card's picture at 4:3, scaled sharp by whole factors
// and then fitted to the window smoothly, with the mouse driver's pointer over it.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/desktop/desktop_settings.h"
#include "host/desktop/picture_placement.h"
#include "host/desktop/renderer_choice.h"
#include "host/desktop/window_settings.h"
#include "machine/frame.h"

class DesktopVideo {
 public:
  // Opens the window at the size and in the full-screen state the settings give; check
  // opened() and problem().
  explicit DesktopVideo(const DesktopSettings& settings);
  ~DesktopVideo();
  DesktopVideo(const DesktopVideo&) = delete;
  DesktopVideo& operator=(const DesktopVideo&) = delete;

  bool opened() const { return renderer_ != nullptr; }
  const std::string& problem() const { return problem_; }
  Uint32 windowId() const { return windowId_; }
  // The renderer chosen for the window (ZARN_RENDERER, or by the machine's GL).
  RendererKind rendererKind() const { return rendererKind_; }

  void present(const Frame& frame);
  // In a game over the net, where the other seats' pointers are (320 x 200), drawn in outline
  // over the picture at the next present.
  void setPeerPointers(std::vector<PicturePoint> pointers) { peerPointers_ = std::move(pointers); }
  // Draws the last frame again (the window was resized, uncovered, made full screen).
  void redraw();
  void toggleFullscreen();
  // A line over the picture, shown until clearMessage; the frame itself is left as it is.
  void showMessage(const std::string& text);
  void clearMessage();
  // A page in the middle of the picture (the help, the pause's note), shown until clearPage,
  // over the picture and under the line.
  void showPage(const std::vector<std::string>& lines);
  void clearPage();
  // The window's size changed: kept, when it is not full screen, for the next start.
  void noteResize();
  // Full screen or not, and the size of the window when it is not.
  WindowSettings placement() const;
  void setTitle(const std::string& title);
  // The picture's pixel under a window position (in window coordinates, as mouse events
  // give them), clamped to the picture; whether the position is on the picture at all.
  PicturePoint pictureUnder(int windowX, int windowY);
  bool overPicture(int windowX, int windowY);
  void close();

 private:
  PictureArea area();
  void windowToOutput(int& x, int& y);
  bool prepareTextures(int width, int height, const PictureArea& area);
  void drawMessage(const PictureArea& area);
  void drawPage(const PictureArea& area);

  bool integerScale_ = false;
  WindowSettings placement_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  Uint32 windowId_ = 0;
  RendererKind rendererKind_ = RendererKind::Accelerated;
  SDL_Texture* picture_ = nullptr;  // the frame with the pointer over it, streamed every frame
  SDL_Texture* sharp_ = nullptr;    // the frame scaled up by whole factors
  int pictureWidth_ = 0, pictureHeight_ = 0;
  int sharpWidth_ = 0, sharpHeight_ = 0;
  int maxTextureSize_ = 4096;
  bool targetsWork_ = true;
  bool shown_ = false;              // the picture texture holds a frame
  bool iconSet_ = false;            // the window has its icon
  SDL_Texture* message_ = nullptr;  // the line over the picture, when one is shown
  int messageWidth_ = 0, messageHeight_ = 0;
  std::vector<PicturePoint> peerPointers_;
  SDL_Texture* page_ = nullptr;  // the page in the middle, when one is shown
  int pageWidth_ = 0, pageHeight_ = 0;
  std::string problem_;
};
