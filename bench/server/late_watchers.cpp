// The server's memory when many watchers join a long game: a zarn-server in a process of its own
// (forked from this one before any thread starts, with no rate limit on lines so that its one
// room's recording fills in seconds), a player who types until the recording holds MIB MiB, then
// WATCHERS watchers who join at once and read the whole recording so far. The server's resident
// memory (VmRSS) and its peak (VmHWM) are read from /proc at each stage.
//
//   zarn_late_watchers [WATCHERS] [MIB]      (default 100 watchers, 16 MiB)
//
// 16 MiB is a room's longest recording; the room is filled to a little under it, so that its
// game goes on.
//
// Each watcher's copy of the recording is checked to be as long as the room's (the player's
// echo of it); a watcher whose copy differs makes the run fail.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdio>
#include <fstream>
#include <latch>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/common/net_message.h"
#include "host/common/recording_writer.h"
#include "host/server/session_server.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr char Room[] = "latewatch1";

// VmRSS and VmHWM of a process, in KiB.
std::pair<long, long> memoryKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  long rss = 0, hwm = 0;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) rss = std::stol(line.substr(6));
    if (line.starts_with("VmHWM:")) hwm = std::stol(line.substr(6));
  }
  return {rss, hwm};
}

ServerOptions options() {
  ServerOptions options;
  options.address = "127.0.0.1";
  options.port = 0;
  options.rules.linesPerSecond = 1e12;
  options.rules.lineBurst = 1e12;
  options.rules.maxRooms = 10;
  return options;
}

// Runs the server until the parent closes its end of the pipe.
[[noreturn]] void serve(int portOut, int stopIn) {
  SessionServer server(options());
  std::string error;
  if (!server.start(error)) {
    std::fprintf(stderr, "late_watchers: %s\n", error.c_str());
    _exit(1);
  }
  const uint16_t port = server.port();
  if (write(portOut, &port, sizeof port) != sizeof port) _exit(1);
  char byte;
  while (read(stopIn, &byte, 1) > 0) {
  }
  server.stop();
  _exit(0);
}

struct Client {
  asio::io_context io;
  websocket::stream<tcp::socket> ws{io};
  beast::flat_buffer buffer;

  void connect(uint16_t port) {
    ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    ws.read_message_max(64u << 20);
    ws.handshake("127.0.0.1:" + std::to_string(port), std::string("/room/") + Room);
    ws.text(true);
  }
  void send(const std::string& text) { ws.write(asio::buffer(text)); }
  // A part of a message, however much came.
  std::string readSome() {
    buffer.consume(buffer.size());
    ws.read_some(buffer, 1u << 16);
    return beast::buffers_to_string(buffer.data());
  }
};

// Reads until a line that starts with prefix has come; the bytes of the recording's lines (all
// but the control lines) are added to recordingBytes.
void readTo(const char* prefix, Client& client, std::string& pending, size_t& recordingBytes) {
  for (;;) {
    pending += client.readSome();
    size_t start = 0;
    bool marked = false;
    for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string_view line(pending.data() + start, end - start);
      if (!isControlLine(line)) recordingBytes += line.size() + 1;
      if (line.starts_with(prefix)) marked = true;
    }
    pending.erase(0, start);
    if (marked) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int watchers = argc > 1 ? std::atoi(argv[1]) : 100;
  const int wantedMib = argc > 2 ? std::atoi(argv[2]) : 16;
  if (watchers < 1 || watchers > 1000 || wantedMib < 1 || wantedMib > 16) {
    std::fprintf(stderr, "usage: zarn_late_watchers [WATCHERS 1..1000] [MIB 1..16]\n");
    return 2;
  }
  int portPipe[2], stopPipe[2];
  if (pipe(portPipe) != 0 || pipe(stopPipe) != 0) return 1;
  const pid_t server = fork();
  if (server < 0) return 1;
  if (server == 0) {
    close(portPipe[0]);
    close(stopPipe[1]);
    serve(portPipe[1], stopPipe[0]);
  }
  close(portPipe[1]);
  close(stopPipe[0]);
  uint16_t port = 0;
  if (read(portPipe[0], &port, sizeof port) != sizeof port) return 1;
  const auto [idleRss, idleHwm] = memoryKib(server);

  // The player types until the room's recording holds what was asked for.
  Client player;
  player.connect(port);
  player.send("create\n" + RecordingWriter().header(MachineConfig{}));
  std::string pending;
  size_t recording = 0;
  readTo("mark ", player, pending, recording);
  std::string keys;
  while (keys.size() + 13 < (60u << 10))
    keys += "keycode 1E61\n";
  const size_t wanted =
      std::min(size_t(wantedMib) << 20, options().rules.room.maxRecordingBytes - (128u << 10));
  while (recording < wanted) {
    player.send(keys);
    readTo("mark ", player, pending, recording);
  }
  // A pong comes after everything stamped before it: the player's count is the room's.
  player.send("ping 1\n");
  readTo("pong ", player, pending, recording);
  const auto [filledRss, filledHwm] = memoryKib(server);
  // From here the player only listens, so that the room's live marks never pile up for it.
  std::atomic<bool> done{false};
  std::thread listener([&] {
    size_t ignored = 0;
    try {
      while (!done)
        readTo("mark ", player, pending, ignored);
    } catch (const std::exception&) {
    }
  });

  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < watchers; ++i) {
    clients.push_back(std::make_unique<Client>());
    clients.back()->connect(port);
  }
  std::latch ready(watchers + 1), caughtUp(watchers + 1);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < watchers; ++i)
    threads.emplace_back([&, &client = *clients[i]] {
      std::string heard;
      size_t got = 0;
      ready.arrive_and_wait();
      try {
        client.send("watch\n");
        readTo("mark ", client, heard, got);
      } catch (const std::exception&) {
        got = 0;
      }
      if (got != recording && wrong++ == 0)
        std::fprintf(stderr, "late_watchers: a watcher got %zu bytes of %zu\n", got, recording);
      caughtUp.count_down();
      // Live marks go on coming; read on until the end.
      try {
        while (!done)
          readTo("mark ", client, heard, got);
      } catch (const std::exception&) {
      }
    });
  const auto joined = std::chrono::steady_clock::now();
  ready.arrive_and_wait();
  caughtUp.arrive_and_wait();
  const double catchUpSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - joined).count();
  const auto [watchedRss, watchedHwm] = memoryKib(server);

  done = true;
  close(stopPipe[1]);
  int status = 0;
  waitpid(server, &status, 0);
  for (std::thread& thread : threads)
    thread.join();
  listener.join();
  auto mib = [](long kib) { return static_cast<double>(kib) / 1024; };
  const auto perWatcher = [watchers](long kib) {
    return static_cast<double>(kib) / static_cast<double>(watchers);
  };
  std::printf("late_watchers: a room of %.2f MiB, %d watchers joined at once\n",
              static_cast<double>(recording) / 1048576.0, watchers);
  std::printf(
      "late_watchers: server VmRSS idle %.1f MiB, filled %.1f MiB, all caught up %.1f MiB\n",
      mib(idleRss), mib(filledRss), mib(watchedRss));
  std::printf(
      "late_watchers: server VmHWM (peak) idle %.1f MiB, filled %.1f MiB, all caught up "
      "%.1f MiB\n",
      mib(idleHwm), mib(filledHwm), mib(watchedHwm));
  std::printf(
      "late_watchers: per watcher over the filled server: %.1f KiB resident, %.1f KiB "
      "at the peak\n",
      perWatcher(watchedRss - filledRss), perWatcher(watchedHwm - filledHwm));
  std::printf("late_watchers: caught up in %.2f s; %d copies of a wrong length\n", catchUpSeconds,
              wrong.load());
  return wrong == 0 ? 0 : 1;
}
