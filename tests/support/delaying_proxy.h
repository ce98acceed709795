#pragma once
// A TCP proxy of the test's own on the loopback interface that holds every piece of every
// connection back for a while, both ways, as a long way across the net would: a delay of its own
// for each piece, drawn between the shortest and the longest, but never so that a piece passes
// the one before it (TCP keeps the order). It can cut every connection it carries at once, as a
// dropped line does.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

class DelayingProxy {
 public:
  // Passes connections on to target (on 127.0.0.1); each piece is held back from shortest to
  // longest one way. It listens on listen, or on any free port; a proxy that takes the port of
  // one gone before it is the same address coming back.
  DelayingProxy(uint16_t target, std::chrono::milliseconds shortest,
                std::chrono::milliseconds longest, uint16_t listen = 0);
  ~DelayingProxy();  // every connection closed, every thread joined
  DelayingProxy(const DelayingProxy&) = delete;
  DelayingProxy& operator=(const DelayingProxy&) = delete;

  uint16_t port() const { return port_; }  // 0: it could not listen
  // Closes every connection it carries now; new ones are taken as before.
  void cutAll();

 private:
  struct Link;
  void accept();

  uint16_t target_;
  std::chrono::milliseconds shortest_, longest_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Link>> links_;
  std::mt19937 random_{20261225};
  bool stopping_ = false;
};
