#include "host/desktop/net_client.h"

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
// How long a server that does not answer is waited for before the join gives up.
constexpr std::chrono::seconds ConnectDeadline{20};
// A late joiner gets the room's stream so far in one message: a long evening's game is a few
// megabytes of lines.
constexpr size_t MostMessageBytes = 64 * 1024 * 1024;
// How long the end of a game waits for the connection's thread to finish its close.
constexpr std::chrono::seconds QuitWait{2};
}  // namespace

struct NetClient::Connection : std::enable_shared_from_this<NetClient::Connection> {
  Connection(const RoomAddress& address, std::string first, Received received, Closed closed)
      : address_(address),
        received_(std::move(received)),
        closed_(std::move(closed)),
        socket_(io_) {
    outbox_.push_back(std::move(first));
  }

  void run() {
    beast::error_code error;
    tcp::resolver resolver(io_);
    auto found = resolver.resolve(address_.host, std::to_string(address_.port), error);
    if (error) return end("cannot find the server " + address_.host + ": " + error.message());
    beast::get_lowest_layer(socket_).expires_after(ConnectDeadline);
    beast::get_lowest_layer(socket_).connect(found, error);
    if (error)
      return end("cannot reach the server " + address_.host + ":" + std::to_string(address_.port) +
                 ": " + error.message());
    beast::get_lowest_layer(socket_).socket().set_option(tcp::no_delay(true), error);
    socket_.read_message_max(MostMessageBytes);
    socket_.handshake(address_.host + ":" + std::to_string(address_.port), "/room/" + address_.room,
                      error);
    if (error)
      return end("the server " + address_.host + ":" + std::to_string(address_.port) +
                 " would not open the room's connection: " + error.message());
    // From here the stream's own keep-alive watches the connection, not a fixed deadline.
    beast::get_lowest_layer(socket_).expires_never();
    websocket::stream_base::timeout timeouts =
        websocket::stream_base::timeout::suggested(beast::role_type::client);
    socket_.set_option(timeouts);
    socket_.text(true);
    open_ = true;
    read();
    if (!outbox_.empty()) write();
    io_.run();
  }

  void read() {
    socket_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, size_t) {
      if (error) return self->end(self->closedWhy(error));
      std::string message = beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      self->received_(message);
      self->read();
    });
  }

  void write() {
    socket_.async_write(asio::buffer(outbox_.front()),
                        [self = shared_from_this()](beast::error_code error, size_t) {
                          if (error) return self->end(self->closedWhy(error));
                          self->outbox_.pop_front();
                          self->written();
                          if (!self->outbox_.empty()) self->write();
                        });
  }

  std::string closedWhy(const beast::error_code& error) const {
    if (error == websocket::error::closed) {
      std::string reason(socket_.reason().reason.c_str());
      return reason.empty() ? "the server closed the connection"
                            : "the server closed the connection: " + reason;
    }
    if (error == asio::error::operation_aborted) return "the connection was closed";
    return "the connection to the server was lost: " + error.message();
  }

  void written() {
    {
      std::lock_guard lock(sentMutex_);
      if (unsent_ > 0) --unsent_;
    }
    sent_.notify_all();
  }

  bool waitSent(std::chrono::milliseconds within) {
    std::unique_lock lock(sentMutex_);
    return sent_.wait_for(lock, within, [this] { return unsent_ == 0 || gone_; }) && !gone_;
  }

  // On the connection's thread only.
  void end(const std::string& why) {
    if (ended_) return;
    ended_ = true;
    open_ = false;
    {
      std::lock_guard lock(sentMutex_);
      gone_ = true;
    }
    sent_.notify_all();
    beast::error_code ignored;
    beast::get_lowest_layer(socket_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(socket_).close();
    if (!quitting_) closed_(why);
  }

  void send(std::string message) {
    {
      std::lock_guard lock(sentMutex_);
      ++unsent_;
    }
    asio::post(io_, [self = shared_from_this(), message = std::move(message)]() mutable {
      if (self->ended_) return;
      self->outbox_.push_back(std::move(message));
      if (self->open_ && self->outbox_.size() == 1) self->write();
    });
  }

  void quit() {
    quitting_ = true;
    asio::post(io_, [self = shared_from_this()] {
      self->end("the connection was closed");
      self->io_.stop();
    });
  }

  RoomAddress address_;
  Received received_;
  Closed closed_;
  asio::io_context io_;
  websocket::stream<beast::tcp_stream> socket_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;  // the front is being written while open_
  bool open_ = false;
  bool ended_ = false;
  std::atomic<bool> quitting_ = false;  // the client is gone: closed() is called no more
  std::thread thread_;
  std::promise<void> finished_;  // the thread's run is over
  // Messages handed to send() and not written yet; the first message counts as one.
  std::mutex sentMutex_;
  std::condition_variable sent_;
  size_t unsent_ = 1;
  bool gone_ = false;
};

NetClient::NetClient(const RoomAddress& address, std::string first, Received received,
                     Closed closed)
    : connection_(std::make_shared<Connection>(address, std::move(first), std::move(received),
                                               std::move(closed))) {
  connection_->thread_ = std::thread([connection = connection_] {
    connection->run();
    connection->finished_.set_value();
  });
}

NetClient::~NetClient() {
  std::future<void> finished = connection_->finished_.get_future();
  connection_->quit();
  if (!connection_->thread_.joinable()) return;
  // A connect still under way ends at its deadline; the thread is not waited for so long.
  if (finished.wait_for(QuitWait) != std::future_status::ready) {
    connection_->thread_.detach();
    return;
  }
  connection_->thread_.join();
  // The handlers left in the queue hold the connection: run out, they let it go.
  connection_->io_.restart();
  connection_->io_.poll();
}

bool NetClient::waitSent(std::chrono::milliseconds within) {
  return connection_->waitSent(within);
}

void NetClient::send(std::string message) {
  connection_->send(std::move(message));
}
