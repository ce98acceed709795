// Starts a program and watches the X screen from outside it: how long from the exec until a
// pixel on the screen is not black, and the program's resident memory a while after that.
// The screen must start black (Xvfb -br). Prints "first picture MS ms", "processor MS ms, run
// queue MS ms" (the program's threads until then) and "VmRSS KIB kB".
//   first_picture SETTLE_SECONDS PROGRAM [ARGUMENT...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {
bool anyLit(Display* display, Window root, int width, int height) {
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
  if (anyLit(display, root, width, height)) {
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
    seen = anyLit(display, root, width, height);
    // As it was when the screen was read: what the picture seen had cost.
    if (seen) atFirstPicture = before;
    if (waitpid(pid, nullptr, WNOHANG) == pid) break;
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
  XCloseDisplay(display);
  return 0;
}
