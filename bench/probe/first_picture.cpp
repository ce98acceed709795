// Starts a program and watches the X screen from outside it: how long from the exec until a
// pixel on the screen is not black, and the program's resident memory a while after that.
// The screen must start black (Xvfb -br). Prints "first picture MS ms", "processor MS ms, run
// queue MS ms" (the program's threads until then) and "VmRSS KIB kB".
//   first_picture SETTLE_SECONDS PROGRAM [ARGUMENT...]
// The screen is read through shared memory (MIT-SHM) when the server has it: a read over the
// socket moves the whole screen, 5 MB at 1280 x 1024, through the X server for every look,
// which holds up the program's own requests to the same server and looks only every 10-20 ms.
// ZARN_PROBE_SOCKET=1 reads over the socket all the same, for figures taken that way before.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {
bool anyLitOverTheSocket(Display* display, Window root, int width, int height) {
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  for (int y = 0; y < height && !lit; y += 2)
    for (int x = 0; x < width && !lit; x += 2)
      lit = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(image);
  return lit;
}

// The root window's picture in a segment shared with the server, taken again at each look.
class SharedScreen {
 public:
  SharedScreen(Display* display, Window root) : display_(display), root_(root) {
    if (std::getenv("ZARN_PROBE_SOCKET") != nullptr || !XShmQueryExtension(display)) return;
    const int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen),
                             static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, nullptr,
                             &segment_, static_cast<unsigned>(DisplayWidth(display, screen)),
                             static_cast<unsigned>(DisplayHeight(display, screen)));
    // 32 bits a pixel, as Xvfb's 24-bit screens are kept: the look below reads words.
    if (image_ == nullptr || image_->bits_per_pixel != 32) {
      drop();
      return;
    }
    segment_.shmid =
        shmget(IPC_PRIVATE,
               static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(image_->height),
               IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
      drop();
      return;
    }
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    if (segment_.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &segment_)) {
      shmctl(segment_.shmid, IPC_RMID, nullptr);
      drop();
      return;
    }
    XSync(display, False);
    // Gone with the last detach, whatever ends this process.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    attached_ = true;
  }
  ~SharedScreen() { close(); }
  bool shared() const { return attached_; }
  // Before the display closes.
  void close() { drop(); }
  SharedScreen(const SharedScreen&) = delete;
  SharedScreen& operator=(const SharedScreen&) = delete;

  bool anyLit(int width, int height) {
    if (!attached_) return anyLitOverTheSocket(display_, root_, width, height);
    if (!XShmGetImage(display_, root_, image_, 0, 0, AllPlanes)) return false;
    const auto words = static_cast<size_t>(image_->bytes_per_line) / 4;
    const auto* pixels = reinterpret_cast<const uint32_t*>(image_->data);
    for (size_t y = 0; y < static_cast<size_t>(height); y += 2)
      for (size_t x = 0; x < static_cast<size_t>(width); x += 2)
        if ((pixels[y * words + x] & 0xFFFFFF) != 0) return true;
    return false;
  }

 private:
  void drop() {
    if (attached_) XShmDetach(display_, &segment_);
    if (segment_.shmaddr != nullptr && segment_.shmaddr != reinterpret_cast<char*>(-1))
      shmdt(segment_.shmaddr);
    if (image_ != nullptr) {
      image_->data = nullptr;
      XDestroyImage(image_);
    }
    image_ = nullptr;
    segment_.shmaddr = nullptr;
    attached_ = false;
  }
  Display* display_;
  Window root_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
};

std::string residentMemory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return line;
  return "VmRSS: unknown";
}
// What the program's threads had run on a processor, and waited in its run queue, so far, from
// /proc/PID/task/*/schedstat: on a loaded machine the wait tells how much of the time to the
// first picture was the machine's, not the program's.
struct Scheduled {
  std::chrono::nanoseconds ran{0}, waited{0};
};
Scheduled scheduled(pid_t pid) {
  Scheduled total;
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    std::ifstream stat(task.path() / "schedstat");
    long long ran = 0, waited = 0;  // nanoseconds, as the kernel counts them
    if (stat >> ran >> waited) {
      total.ran += std::chrono::nanoseconds(ran);
      total.waited += std::chrono::nanoseconds(waited);
    }
  }
  return total;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first_picture SETTLE_SECONDS PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "first_picture: no X display\n");
    return 1;
  }
  Window root = DefaultRootWindow(display);
  int width = DisplayWidth(display, DefaultScreen(display));
  int height = DisplayHeight(display, DefaultScreen(display));
  SharedScreen screen(display, root);
  if (screen.anyLit(width, height)) {
    std::fprintf(stderr, "first_picture: the screen is not black to begin with\n");
    return 1;
  }
  const int settleSeconds = std::atoi(argv[1]);
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  const auto limit = started + std::chrono::seconds(20);
  bool seen = false;
  Scheduled atFirstPicture;
  while (!seen && std::chrono::steady_clock::now() < limit) {
    Scheduled before = scheduled(pid);
    seen = screen.anyLit(width, height);
    // As it was when the screen was read: what the picture seen had cost.
    if (seen) atFirstPicture = before;
    if (waitpid(pid, nullptr, WNOHANG) == pid) break;
    // A look costs the server a copy of the screen, about a millisecond: a pause as long
    // leaves it most of its time for the program's requests.
    if (!seen && screen.shared()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto millis =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
  if (!seen) {
    std::fprintf(stderr, "first_picture: nothing was drawn\n");
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 1;
  }
  std::printf("first picture %.1f ms\n", millis.count());
  using Millis = std::chrono::duration<double, std::milli>;
  std::printf("processor %.1f ms, run queue %.1f ms\n", Millis(atFirstPicture.ran).count(),
              Millis(atFirstPicture.waited).count());
  std::this_thread::sleep_for(std::chrono::seconds(settleSeconds));
  std::printf("%s\n", residentMemory(pid).c_str());
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  screen.close();
  XCloseDisplay(display);
  return 0;
}
