/*
 * Runs one WebSocket connection over Boost.Beast and offers blocking calls on top of it, plus a
 * separate one-shot HTTP request. The handshake and each read are started as asynchronous
 * operations, then the private io_context is turned by runUntil until the handler has set its flag
 * or the wait is over. Sends are plain synchronous writes. The open flag is shared by the calls:
 * connect sets it, a failed or overdue read or close() clears it, and sends and reads give up at
 * once while it is false.
 */
#include "support/room_client.h"

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <sstream>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// io is declared before ws because the stream is built on it and must be destroyed first.
struct RoomClient::Parts {
  asio::io_context io;
  websocket::stream<beast::tcp_stream> ws{io};
  beast::flat_buffer buffer;
  bool open = false;

  // Runs the io until done is set or the wait is over; false when it was not done in time.
  bool runUntil(const bool& done, Wait wait) {
    // An io_context that has run out of work stays stopped, so without a restart the next
    // operation's handler would not run.
    io.restart();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!done && std::chrono::steady_clock::now() < deadline)
      io.run_one_until(deadline);
    if (done) return true;
    beast::error_code ignored;
    // Closing the socket makes the pending operation finish with an error, so a wait that runs out
    // also costs the connection.
    beast::get_lowest_layer(ws).socket().close(ignored);
    io.restart();
    // The handler holds references to the caller's locals (done, failure, response), so it has to
    // run before this returns and they go out of scope.
    while (!done)
      io.run_one();
    open = false;
    return false;
  }
};

RoomClient::RoomClient() : parts_(std::make_unique<Parts>()) {}

// Defined here, where Parts is complete, as unique_ptr needs to delete it.
RoomClient::~RoomClient() {
  close();
}

bool RoomClient::connect(uint16_t port, const std::string& target,
                         const RoomClientOptions& options) {
  Parts& p = *parts_;
  beast::error_code failure;
  tcp::socket& socket = beast::get_lowest_layer(p.ws).socket();
  socket.open(tcp::v4(), failure);
  // Set between open and connect, so that the small buffer already counts when TCP agrees on its
  // window.
  if (options.receiveBufferBytes > 0)
    socket.set_option(asio::socket_base::receive_buffer_size(options.receiveBufferBytes), failure);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), failure);
  if (failure) {
    error_ = failure.message();
    return false;
  }
  // The stream keeps the decorator after this call, hence options is captured by copy.
  p.ws.set_option(websocket::stream_base::decorator([options](websocket::request_type& request) {
    if (options.origin) request.set(http::field::origin, *options.origin);
  }));
  websocket::response_type response;
  bool done = false;
  const std::string host = options.host.value_or("127.0.0.1:" + std::to_string(port));
  p.ws.async_handshake(response, host, target, [&](beast::error_code result) {
    failure = result;
    done = true;
  });
  if (!p.runUntil(done, Patience)) {
    error_ = "no answer to the upgrade";
    return false;
  }
  if (failure) {
    error_ = response.result_int() ? std::to_string(response.result_int()) : failure.message();
    return false;
  }
  p.ws.text(true);
  p.open = true;
  return true;
}

bool RoomClient::send(const std::string& text) {
  if (!parts_->open) return false;
  beast::error_code failure;
  parts_->ws.text(true);
  parts_->ws.write(asio::buffer(text), failure);
  return !failure;
}

bool RoomClient::sendBinary(const std::string& bytes) {
  if (!parts_->open) return false;
  beast::error_code failure;
  parts_->ws.binary(true);
  parts_->ws.write(asio::buffer(bytes), failure);
  // The message type stays set on the stream until changed.
  parts_->ws.text(true);
  return !failure;
}

std::optional<std::string> RoomClient::receive(Wait wait) {
  Parts& p = *parts_;
  if (!p.open) return std::nullopt;
  bool done = false;
  beast::error_code failure;
  p.ws.async_read(p.buffer, [&](beast::error_code result, size_t) {
    failure = result;
    done = true;
  });
  if (!p.runUntil(done, wait)) return std::nullopt;
  if (failure) {
    p.open = false;
    return std::nullopt;
  }
  std::string text = beast::buffers_to_string(p.buffer.data());
  // Reads append to the buffer; left unconsumed, this message would be returned again in front of
  // the next.
  p.buffer.consume(p.buffer.size());
  heard += text;
  return text;
}

std::optional<std::string> RoomClient::receiveLine(const std::string& prefix, Wait wait) {
  // The wait is for the whole search: marks keep coming, the line may never.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto left = [&] {
    // The cast drops fractions: 0.4 ms left would become 0, so at least 1 ms is given.
    return std::max(Wait(1),
                    std::chrono::duration_cast<Wait>(deadline - std::chrono::steady_clock::now()));
  };
  while (std::chrono::steady_clock::now() < deadline) {
    std::optional<std::string> message = receive(left());
    if (!message) break;
    std::istringstream lines(*message);
    std::string line;
    // One message may hold several lines; those after the match are not searched by a later call,
    // but remain in heard.
    while (std::getline(lines, line))
      if (line.starts_with(prefix)) return line;
  }
  return std::nullopt;
}

bool RoomClient::receiveUntilClosed(Wait wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < deadline &&
         receive(std::max(Wait(1), std::chrono::duration_cast<Wait>(
                                       deadline - std::chrono::steady_clock::now())))) {
  }
  return !parts_->open;
}

// Drops the TCP connection without a WebSocket closing handshake; errors are ignored, so a
// repeated call does no harm.
void RoomClient::close() {
  Parts& p = *parts_;
  beast::error_code ignored;
  beast::get_lowest_layer(p.ws).socket().close(ignored);
  p.open = false;
}

HttpAnswer httpGet(uint16_t port, const std::string& target, bool head) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  HttpAnswer answer;
  beast::error_code failure;
  stream.expires_after(RoomClient::Patience);
  stream.socket().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), failure);
  // On each failure the answer goes back with status 0, which no HTTP response carries.
  if (failure) return answer;
  http::request<http::empty_body> request(head ? http::verb::head : http::verb::get, target, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  http::write(stream, request, failure);
  if (failure) return answer;
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // A HEAD response may announce a Content-Length but sends no body; without this the read would
  // wait for one.
  parser.skip(head);
  // 64 << 20 is 67,108,864 bytes; a longer body makes the read fail.
  parser.body_limit(size_t{64} << 20);
  http::read(stream, buffer, parser, failure);
  if (failure) return answer;
  answer.status = parser.get().result_int();
  answer.body = parser.get().body();
  answer.contentType = std::string(parser.get()[http::field::content_type]);
  return answer;
}
