// Bot players for a zarn-server under load: ROOMS rooms of two players each, all on one thread,
// playing as a pair at one table would for SECONDS: the holder moves the pointer ten times a
// second and clicks every two seconds, the other seat moves its own pointer and takes the
// mouse every five, both type a key now and then and hand in a digest at each whole second of
// the room's clock; then each room's game is declared over and saved.
//
//   zarn_room_bots PORT ROOMS SECONDS
//
// Prints one line of KEY=VALUE figures: rooms seated, bytes each way, messages, desyncs and
// refusals (both must be 0).
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/common/net_message.h"
#include "host/common/recording_writer.h"
#include "host/common/time_text.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

struct Tally {
  std::atomic<uint64_t> seated = 0, bytesIn = 0, bytesOut = 0, messagesIn = 0, desyncs = 0,
                        refusals = 0, errors = 0, overs = 0, closed = 0, marks = 0, lateMarks = 0,
                        longestGapMicros = 0;
};

class Bot : public std::enable_shared_from_this<Bot> {
 public:
  Bot(asio::io_context& io, Tally& tally, std::string room, int seat, uint32_t seed)
      : ws_(io), timer_(io), tally_(tally), room_(std::move(room)), seat_(seat), random_(seed) {}

  void start(uint16_t port, std::function<void()> onSeated) {
    onSeated_ = std::move(onSeated);
    beast::get_lowest_layer(ws_).async_connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), port),
        [self = shared_from_this(), port](beast::error_code failure) {
          if (failure) return self->fail();
          // As the window does: a line goes out when it is written, not with the next one.
          beast::error_code ignored;
          beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ignored);
          self->ws_.async_handshake(
              "127.0.0.1:" + std::to_string(port), "/room/" + self->room_,
              [self](beast::error_code result) {
                if (result) return self->fail();
                self->ws_.text(true);
                self->send(self->seat_ == 1 ? "create\n" + RecordingWriter().header(MachineConfig{})
                                            : std::string("join\n"));
                self->read();
              });
        });
  }

  // Runs work on the bot's own thread.
  template <typename Work>
  void post(Work work) {
    asio::post(ws_.get_executor(), std::move(work));
  }

  void play() {
    playing_ = true;
    tick();
  }
  void finish() {
    playing_ = false;
    if (seat_ == 1) send("over " + timeText(mark_) + "\n");
  }

 private:
  void fail() { ++tally_.closed; }

  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code failure, size_t size) {
      if (failure) {
        self->timer_.cancel();
        return self->fail();
      }
      self->tally_.bytesIn += size;
      ++self->tally_.messagesIn;
      self->heard(beast::buffers_to_string(self->buffer_.data()));
      self->buffer_.consume(self->buffer_.size());
      self->read();
    });
  }

  void heard(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string_view line(text.data() + start, end - start);
      start = end + 1;
      if (line.starts_with("mark ")) {
        // How long since the last mark came, on this side's clock, while the game is played.
        const auto now = std::chrono::steady_clock::now();
        if (playing_ && lastMarkAt_) {
          const auto gap =
              std::chrono::duration_cast<std::chrono::microseconds>(now - *lastMarkAt_).count();
          ++tally_.marks;
          if (gap > 50'000) ++tally_.lateMarks;
          uint64_t longest = tally_.longestGapMicros;
          while (
              static_cast<uint64_t>(gap) > longest &&
              !tally_.longestGapMicros.compare_exchange_weak(longest, static_cast<uint64_t>(gap))) {
          }
        }
        lastMarkAt_ = now;
        if (std::optional<MachineTime> time = timeFromText(line.substr(5))) {
          const auto second = std::chrono::duration_cast<std::chrono::seconds>(*time);
          if (second > lastDigest_ && playing_) {
            lastDigest_ = second;
            send("digest " + timeText(second) + " 0123456789abcdef\n");
          }
          mark_ = *time;
        }
      } else if (line.starts_with("seat ")) {
        ++tally_.seated;
        if (onSeated_) onSeated_();
      } else if (line.starts_with("desync ")) {
        ++tally_.desyncs;
      } else if (line.starts_with("refused ")) {
        ++tally_.refusals;
      } else if (line.starts_with("error ")) {
        ++tally_.errors;
      } else if (line.starts_with("over ")) {
        ++tally_.overs;
      }
    }
  }

  // What a person at the table does in a tenth of a second.
  void tick() {
    if (!playing_) return;
    ++ticks_;
    std::string lines =
        "move " + std::to_string(random_() % 320) + " " + std::to_string(random_() % 200) + "\n";
    const int clickEvery = seat_ == 1 ? 20 : 50;
    if (ticks_ % clickEvery == 0) lines += "buttons left\n";
    if (ticks_ % clickEvery == 1) lines += "buttons none\n";
    if (ticks_ % 37 == 0) lines += "keycode 1E61\n";
    send(lines);
    timer_.expires_after(std::chrono::milliseconds(100));
    timer_.async_wait([self = shared_from_this()](beast::error_code failure) {
      if (!failure) self->tick();
    });
  }

  void send(std::string text) {
    tally_.bytesOut += text.size();
    queue_.push_back(std::move(text));
    if (queue_.size() == 1) writeNext();
  }
  void writeNext() {
    ws_.async_write(asio::buffer(queue_.front()),
                    [self = shared_from_this()](beast::error_code failure, size_t) {
                      if (failure) return;
                      self->queue_.pop_front();
                      if (!self->queue_.empty()) self->writeNext();
                    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  asio::steady_timer timer_;
  Tally& tally_;
  std::string room_;
  int seat_;
  std::minstd_rand random_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  std::function<void()> onSeated_;
  bool playing_ = false;
  uint64_t ticks_ = 0;
  MachineTime mark_{0};
  std::chrono::seconds lastDigest_{0};
  std::optional<std::chrono::steady_clock::time_point> lastMarkAt_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zarn_room_bots PORT ROOMS SECONDS\n");
    return 2;
  }
  const auto port = static_cast<uint16_t>(std::stoi(argv[1]));
  const int rooms = std::stoi(argv[2]);
  const int seconds = std::stoi(argv[3]);
  // The bots' own work spread over a few threads, each with its rooms, so that the bots keep
  // their pace and the server is what is measured.
  constexpr int Threads = 4;
  std::vector<std::unique_ptr<asio::io_context>> ios;
  for (int i = 0; i < Threads; ++i)
    ios.push_back(std::make_unique<asio::io_context>());
  asio::io_context& io = *ios[0];
  Tally tally;
  std::vector<std::shared_ptr<Bot>> bots;
  for (int i = 0; i < rooms; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "bench%05d", i);
    asio::io_context& own = *ios[i % Threads];
    auto first = std::make_shared<Bot>(own, tally, name, 1, static_cast<uint32_t>(2 * i + 1));
    auto second = std::make_shared<Bot>(own, tally, name, 2, static_cast<uint32_t>(2 * i + 2));
    bots.push_back(first);
    bots.push_back(second);
    // The second player joins once the room is made, on its own thread.
    first->start(port,
                 [second, port] { second->post([second, port] { second->start(port, {}); }); });
  }
  asio::steady_timer seated(io);
  const auto began = std::chrono::steady_clock::now();
  std::function<void()> waitSeated = [&] {
    if (tally.seated >= static_cast<uint64_t>(2 * rooms) ||
        std::chrono::steady_clock::now() - began > std::chrono::seconds(60)) {
      std::printf("seated=%llu ", static_cast<unsigned long long>(tally.seated.load() / 2));
      std::fflush(stdout);
      for (auto& bot : bots)
        bot->post([bot] { bot->play(); });
      return;
    }
    seated.expires_after(std::chrono::milliseconds(50));
    seated.async_wait([&](beast::error_code) { waitSeated(); });
  };
  waitSeated();
  asio::steady_timer end(io);
  end.expires_after(std::chrono::seconds(seconds) + std::chrono::seconds(2));
  end.async_wait([&](beast::error_code) {
    for (auto& bot : bots)
      bot->post([bot] { bot->finish(); });
  });
  asio::steady_timer stop(io);
  stop.expires_after(std::chrono::seconds(seconds) + std::chrono::seconds(6));
  stop.async_wait([&](beast::error_code) {
    for (auto& each : ios)
      each->stop();
  });
  std::vector<std::thread> threads;
  for (int i = 1; i < Threads; ++i)
    threads.emplace_back([&ios, i] { ios[i]->run(); });
  io.run();
  for (std::thread& thread : threads)
    thread.join();
  std::printf(
      "rooms=%d seconds=%d bytes_in=%llu bytes_out=%llu messages_in=%llu desyncs=%llu "
      "refusals=%llu errors=%llu overs=%llu marks=%llu late_marks=%llu longest_gap_us=%llu\n",
      rooms, seconds, static_cast<unsigned long long>(tally.bytesIn),
      static_cast<unsigned long long>(tally.bytesOut),
      static_cast<unsigned long long>(tally.messagesIn),
      static_cast<unsigned long long>(tally.desyncs),
      static_cast<unsigned long long>(tally.refusals),
      static_cast<unsigned long long>(tally.errors), static_cast<unsigned long long>(tally.overs),
      static_cast<unsigned long long>(tally.marks),
      static_cast<unsigned long long>(tally.lateMarks),
      static_cast<unsigned long long>(tally.longestGapMicros));
  return tally.desyncs == 0 && tally.refusals == 0 ? 0 : 1;
}
