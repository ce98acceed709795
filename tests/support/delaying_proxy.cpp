/*
 * Each accepted client gets a connection to the target, and two links carry the bytes between the
 * pair, one for each direction. In a link the reader queues what it reads with a due time, and the
 * writer sends the front piece once that time has come, so a delay does not hold up reading. A
 * link's mutex guards its queue and end flag; the proxy's mutex guards the list of links, the stop
 * flag and the random generator. Connections end in a fixed order: sockets shut down, threads
 * joined, descriptors closed.
 */
#include "support/delaying_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <string>

namespace {
// Port 0 asks for any free port; the port really bound is written back through the reference,
// which stays as it was on failure.
int listenOnLoopback(uint16_t& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The port of a proxy just gone is taken again at once, whatever its connections left behind.
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t size = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

int connectTo(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

// One direction of one connection: a reader that stamps each piece with its moment to go, and
// a writer that lets it go then.
struct DelayingProxy::Link {
  using Clock = std::chrono::steady_clock;
  struct Piece {
    Clock::time_point due;
    std::string bytes;
  };
  int from = -1, to = -1;
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Piece> pieces;
  bool ended = false;
  std::thread reader, writer;

  void cut() {
    shutdown(from, SHUT_RDWR);
    shutdown(to, SHUT_RDWR);
    {
      std::lock_guard lock(mutex);
      ended = true;
      pieces.clear();  // a cut line delivers nothing more
    }
    arrived.notify_all();
  }
  void join() {
    if (reader.joinable()) reader.join();
    if (writer.joinable()) writer.join();
  }
};

DelayingProxy::DelayingProxy(uint16_t target, std::chrono::milliseconds shortest,
                             std::chrono::milliseconds longest, uint16_t listen)
    : target_(target), shortest_(shortest), longest_(longest), port_(listen) {
  listener_ = listenOnLoopback(port_);
  if (listener_ < 0) port_ = 0;
  if (listener_ >= 0) acceptor_ = std::thread([this] { accept(); });
}

DelayingProxy::~DelayingProxy() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // The shutdown wakes the poll, but the close waits for the join, so the acceptor cannot use a
  // descriptor number given out again. Joining it before cutAll() means no link is added after the
  // last cut.
  if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  cutAll();
  if (listener_ >= 0) close(listener_);
}

void DelayingProxy::cutAll() {
  std::vector<std::shared_ptr<Link>> links;
  {
    std::lock_guard lock(mutex_);
    links.swap(links_);
  }
  for (auto& link : links)
    link->cut();
  for (auto& link : links) {
    link->join();
    // Each socket belongs to the two directions; the reader of each closes its own.
  }
  // Links are stored in pairs, up then down, over the same two sockets, so taking every second one
  // closes each descriptor once.
  for (size_t i = 0; i < links.size(); i += 2) {
    close(links[i]->from);
    close(links[i]->to);
  }
}

void DelayingProxy::accept() {
  while (true) {
    pollfd ready{listener_, POLLIN, 0};
    if (poll(&ready, 1, 200) < 0) return;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    if ((ready.revents & POLLIN) == 0) continue;
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    int server = connectTo(target_);
    if (server < 0) {
      close(client);
      continue;
    }
    for (int fd : {client, server}) {
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    auto up = std::make_shared<Link>(), down = std::make_shared<Link>();
    up->from = client, up->to = server;
    down->from = server, down->to = client;
    for (const auto& link : {up, down}) {
      Link* self = link.get();
      link->reader = std::thread([this, self] {
        char buffer[16384];
        while (true) {
          ssize_t got = read(self->from, buffer, sizeof buffer);
          std::lock_guard lock(self->mutex);
          if (got <= 0 || self->ended) {
            self->ended = true;
            self->arrived.notify_all();
            return;
          }
          std::chrono::milliseconds delay;
          {
            // One generator serves the readers of all links, hence the proxy's mutex. It is taken
            // while the link's mutex is held, so code holding it must not lock a link; cutAll()
            // releases it before cutting.
            std::lock_guard shared(mutex_);
            delay = std::chrono::milliseconds(
                std::uniform_int_distribution<long>(shortest_.count(), longest_.count())(random_));
          }
          auto due = Link::Clock::now() + delay;
          // A piece read at 0 ms with a delay of 80 is due at 80; one read at 10 with a delay of
          // 20 would be due at 30 and is moved to 80.
          if (!self->pieces.empty() && self->pieces.back().due > due) due = self->pieces.back().due;
          self->pieces.push_back({due, std::string(buffer, static_cast<size_t>(got))});
          self->arrived.notify_all();
        }
      });
      link->writer = std::thread([self] {
        std::unique_lock lock(self->mutex);
        while (true) {
          self->arrived.wait(lock, [self] { return self->ended || !self->pieces.empty(); });
          if (self->pieces.empty()) {
            // What came before the end has gone; the other side hears of the end now.
            shutdown(self->to, SHUT_WR);
            return;
          }
          auto due = self->pieces.front().due;
          if (Link::Clock::now() < due) {
            // A new piece or a cut can end this wait early, so the loop looks at the queue afresh:
            // a cut may have emptied it.
            self->arrived.wait_until(lock, due);
            continue;
          }
          std::string bytes = std::move(self->pieces.front().bytes);
          self->pieces.pop_front();
          // send() may block, so the lock is let go for the reader to queue more and for cut() to
          // get in; the bytes were moved out first because cut() clears the queue.
          lock.unlock();
          for (size_t sent = 0; sent < bytes.size();) {
            // A side already gone must not end the test's process with SIGPIPE.
            ssize_t put = send(self->to, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) break;
            sent += static_cast<size_t>(put);
          }
          lock.lock();
        }
      });
    }
    std::lock_guard lock(mutex_);
    links_.push_back(up);
    links_.push_back(down);
  }
}
