#include "host/server/session_server.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

#include "host/server/game_shelf.h"
#include "host/server/lobby.h"
#include "host/server/shared_limits.h"
#include "host/server/site_files.h"
#include "host/server/upgrade_check.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {
std::string_view view(beast::string_view text) {
  return {text.data(), text.size()};
}

// The processor time this thread has had: a round that took long on the clock but not here
// waited for the processor, not for its own work.
int64_t threadMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1000;
}
}  // namespace

// The network's side of the server. The rooms are shared among a few threads, each with its own
// wing: an io_context run by that thread alone, a lobby with that wing's rooms, the connections to
// them and one timer that marks them all. A room's wing is chosen by its name, so that everyone
// of a room meets on one thread; rooms are independent, so the wings share nothing but the
// limits and need no lock. One more thread takes the connections, serves the site and reads each
// upgrade's request, then hands the socket to its room's wing.
class SessionServer::Impl {
 public:
  explicit Impl(ServerOptions options)
      : options_(std::move(options)),
        limits_(std::make_shared<SharedLimits>(options_.rules)),
        front_(1),
        acceptor_(front_) {}

  bool start(std::string& error);
  void stop();
  uint16_t port() const { return port_; }
  size_t roomCount() const { return limits_->rooms(); }
  size_t connectionCount() const { return limits_->connections(); }
  MarkRounds markRounds() const;

 private:
  class Http;
  class Player;
  struct Wing;
  friend class Http;
  friend class Player;

  void accept();
  Wing& wingOf(std::string_view room);
  void tick(Wing& wing);
  void ping(Wing& wing);
  // Hands what a wing's lobby answered to its connections, on the wing's thread.
  void deliver(Wing& wing, Outbox& out);
  void saveGame(const std::string& room, const RecordingChunks& recording);
  void say(const std::string& text) {
    if (!options_.log) return;
    std::lock_guard lock(logLock_);
    options_.log(text);
  }

  ServerOptions options_;
  std::shared_ptr<SharedLimits> limits_;
  SiteFiles site_;
  asio::io_context front_;
  tcp::acceptor acceptor_;
  std::vector<std::unique_ptr<Wing>> wings_;
  std::atomic<ConnectionId> lastId_{0};
  std::mutex httpLock_;
  std::set<Http*> https_;
  std::mutex logLock_;
  std::atomic<size_t> sockets_{0};  // every open socket, upgraded or not
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread frontThread_;
  std::vector<std::thread> threads_;
};

struct SessionServer::Impl::Wing {
  Wing(Impl& server)
      : io(1),
        lobby(
            server.options_.rules,
            [&server](const std::string& room, const RecordingChunks& recording) {
              server.saveGame(room, recording);
            },
            server.limits_),
        markTimer(io),
        pingTimer(io) {}

  asio::io_context io;
  Lobby lobby;
  asio::steady_timer markTimer, pingTimer;
  Clock::time_point nextMark;
  // Touched on the wing's thread only.
  std::unordered_map<ConnectionId, std::shared_ptr<Player>> players;
  // How the marks' rounds kept to their times: written on the wing's thread, read from any.
  std::atomic<uint64_t> rounds{0}, lateRounds{0};
  std::atomic<int64_t> latestMicros{0}, longestMicros{0}, longestWorkMicros{0};
};

// A connection that upgraded to a room: its lines go to its wing's lobby, the lobby's to it.
// Everything it does runs on its wing's thread.
class SessionServer::Impl::Player : public std::enable_shared_from_this<Player> {
 public:
  // The socket bound to its wing's own io_context: no executor of any kind to look up at every
  // read and write.
  using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;
  Player(Impl& server, Wing& wing, ConnectionId id, Socket socket, std::string room)
      : server_(server), wing_(wing), id_(id), ws_(std::move(socket)), room_(std::move(room)) {}

  void start(http::request<http::string_body> request) {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(server_.options_.rules.maxMessageBytes * 4);
    ws_.text(true);
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind != websocket::frame_type::pong || !pingSent_) return;
      const auto rtt =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *pingSent_);
      pingSent_.reset();
      wing_.lobby.roundTrip(id_, rtt);
    });
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code failure) {
      self->accepted(failure);
    });
  }

  // On the wing's thread, from the lobby's answers: queued, to be written by writeNext once the
  // lobby's answers are all queued. What waits behind a write under way counts against the
  // queue's bound; a drop waits for the lobby's call to be over. True when it was queued.
  bool queue(std::shared_ptr<const std::string> text, bool closeAfter) {
    if (gone_ || closing_) return false;
    if (!text->empty()) {
      waiting_ += text->size();
      queue_.push_back(std::move(text));
      if (waiting_ > server_.options_.maxQueuedBytes && writing_) {
        // A client that does not read: what it is owed would only pile up.
        server_.say("connection " + std::to_string(id_) + " dropped: it does not read");
        closing_ = true;
        queue_.clear();
        waiting_ = 0;
        dropSoon();
        return false;
      }
    }
    closing_ = closeAfter;
    return true;
  }

  // Everything waiting goes out as one message, written from the texts where they are (a
  // room's chunks are shared by all its late joiners, never copied for one): lines are lines,
  // however they are split.
  void writeNext() {
    if (writing_ || gone_) return;
    if (queue_.empty()) {
      if (closing_ && open_) {
        writing_ = true;
        ws_.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](beast::error_code) { self->finish(); });
      } else if (closing_) {
        dropSoon();
      }
      return;
    }
    outgoing_.swap(queue_);
    queue_.clear();
    waiting_ = 0;
    pieces_.clear();
    for (const std::shared_ptr<const std::string>& text : outgoing_)
      pieces_.push_back(asio::buffer(*text));
    writing_ = true;
    ws_.async_write(pieces_, [self = shared_from_this()](beast::error_code failure, size_t) {
      self->written(failure);
    });
  }

  void ping() {
    // Not while a write is under way: the ping would wait inside the stream for it, and a
    // connection cut meanwhile could leave it waiting there for good.
    if (gone_ || closing_ || pingSent_ || !open_ || writing_) return;
    pingSent_ = Clock::now();
    ws_.async_ping({}, [self = shared_from_this()](beast::error_code) {});
  }

  void drop() {
    if (gone_) return;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).close(ignored);
    finish();
  }

 private:
  void dropSoon() {
    asio::post(wing_.io, [self = shared_from_this()] { self->drop(); });
  }

  void accepted(beast::error_code failure) {
    if (failure) return finish();
    open_ = true;
    Outbox out;
    wing_.lobby.opened(id_, room_, Clock::now(), out);
    server_.deliver(wing_, out);
    read();
  }

  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code failure, size_t) {
      self->received(failure);
    });
  }

  void received(beast::error_code failure) {
    if (failure) return finish();
    {
      const std::string_view text(static_cast<const char*>(buffer_.cdata().data()), buffer_.size());
      Outbox out;
      if (ws_.got_text()) {
        wing_.lobby.message(id_, text, Clock::now(), out);
      } else {
        ServerLine error;
        error.kind = ServerLine::Error;
        error.text = "the game's lines come as text messages";
        out.send(id_, serverLineText(error));
      }
      server_.deliver(wing_, out);
    }
    buffer_.consume(buffer_.size());
    if (!gone_) read();
  }

  void written(beast::error_code failure) {
    writing_ = false;
    // What was written is let go at once: a chunk is freed when its last reader is done.
    outgoing_.clear();
    pieces_.clear();
    if (failure) return finish();
    writeNext();
  }

  // The connection is over, whichever way: the lobby hears of it once.
  void finish() {
    if (gone_) return;
    gone_ = true;
    --server_.sockets_;
    Outbox out;
    wing_.lobby.closed(id_, Clock::now(), out);
    // The last hold on this connection may be the wing's: it goes once this call is over.
    auto self = shared_from_this();
    wing_.players.erase(id_);
    server_.deliver(wing_, out);
  }

  Impl& server_;
  Wing& wing_;
  ConnectionId id_;
  websocket::stream<Socket> ws_;
  std::string room_;
  beast::flat_buffer buffer_;
  std::vector<std::shared_ptr<const std::string>> queue_;
  // What is being written, and where its bytes are; kept until the write is done.
  std::vector<std::shared_ptr<const std::string>> outgoing_;
  std::vector<asio::const_buffer> pieces_;
  size_t waiting_ = 0;  // bytes in queue_
  bool writing_ = false, closing_ = false, gone_ = false, open_ = false;
  std::optional<Clock::time_point> pingSent_;
};

// A connection before it upgrades: the site's files, or the upgrade to a room.
class SessionServer::Impl::Http : public std::enable_shared_from_this<Http> {
 public:
  Http(Impl& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {
    std::lock_guard lock(server_.httpLock_);
    server_.https_.insert(this);
  }
  ~Http() {
    std::lock_guard lock(server_.httpLock_);
    server_.https_.erase(this);
    if (!moved_) --server_.sockets_;
  }
  // At the server's stop: whatever it waits for ends now.
  void postCut() {
    asio::post(stream_.get_executor(), [self = shared_from_this()] {
      if (self->moved_) return;
      beast::error_code ignored;
      self->stream_.socket().close(ignored);
    });
  }

  void read() {
    parser_.emplace();
    parser_->header_limit(8192);
    parser_->body_limit(8192);
    stream_.expires_after(std::chrono::seconds(30));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code failure, size_t) {
                       self->received(failure);
                     });
  }

 private:
  void received(beast::error_code failure) {
    if (failure) return close();
    http::request<http::string_body> request = parser_->release();
    if (websocket::is_upgrade(request)) return upgrade(std::move(request));
    if (request.method() != http::verb::get && request.method() != http::verb::head)
      return answer(request, http::status::method_not_allowed, "GET only\n");
    const SiteFile* file = server_.site_.find(view(request.target()));
    if (!file) return answer(request, http::status::not_found, "no such page\n");
    auto response =
        std::make_shared<http::response<http::string_body>>(http::status::ok, request.version());
    response->set(http::field::content_type, file->type);
    response->set(http::field::cache_control, "no-cache");
    if (request.method() == http::verb::get) response->body() = file->bytes;
    response->prepare_payload();
    if (request.method() == http::verb::head) response->content_length(file->bytes.size());
    response->keep_alive(request.keep_alive());
    write(response);
  }

  void upgrade(http::request<http::string_body> request) {
    std::optional<std::string> room = roomOfTarget(view(request.target()));
    if (!room)
      return answer(request, http::status::not_found,
                    "a room's address is /room/NAME, NAME 6 to 32 of a-z and 0-9\n");
    std::optional<std::string_view> origin;
    if (auto found = request.find(http::field::origin); found != request.end())
      origin = view(found->value());
    if (!originAllowed(origin, view(request[http::field::host]), server_.options_.allowedOrigins))
      return answer(request, http::status::forbidden, "a page of another site may not play here\n");
    // The socket moves to its room's wing. It goes without the front's deadline for the
    // request's read, or every game would be cut 30 s after its upgrade; from here the
    // WebSocket's own timeouts watch the connection.
    beast::error_code failure;
    stream_.expires_never();
    const tcp::endpoint local = stream_.socket().local_endpoint(failure);
    const tcp::socket::native_handle_type native =
        failure ? tcp::socket::native_handle_type(-1) : stream_.socket().release(failure);
    if (failure) return close();
    moved_ = true;
    Wing& wing = server_.wingOf(*room);
    asio::post(wing.io, [&server = server_, &wing, protocol = local.protocol(), native,
                         room = std::move(*room), request = std::move(request)]() mutable {
      Player::Socket socket(wing.io.get_executor());
      beast::error_code problem;
      socket.assign(protocol, native, problem);
      if (problem) {
        ::close(native);
        --server.sockets_;
        return;
      }
      if (server.stopping_) {
        socket.close(problem);
        --server.sockets_;
        return;
      }
      const ConnectionId id = ++server.lastId_;
      auto player = std::make_shared<Player>(server, wing, id, std::move(socket), std::move(room));
      wing.players[id] = player;
      player->start(std::move(request));
    });
  }

  void answer(const http::request<http::string_body>& request, http::status status,
              std::string text) {
    auto response = std::make_shared<http::response<http::string_body>>(status, request.version());
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    response->body() = std::move(text);
    response->prepare_payload();
    response->keep_alive(false);
    write(response);
  }

  void write(const std::shared_ptr<http::response<http::string_body>>& response) {
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code failure, size_t) {
                        if (failure || !response->keep_alive()) return self->close();
                        self->read();
                      });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  Impl& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  bool moved_ = false;
};

bool SessionServer::Impl::start(std::string& error) {
  if (!options_.site.empty() && !site_.load(options_.site, error)) return false;
  if (!options_.games.empty()) {
    std::error_code failure;
    std::filesystem::create_directories(options_.games, failure);
    if (!std::filesystem::is_directory(options_.games, failure)) {
      error = options_.games.string() + ": cannot make the games folder";
      return false;
    }
  }
  beast::error_code failure;
  const asio::ip::address address = asio::ip::make_address(options_.address, failure);
  if (failure) {
    error = options_.address + ": not an address to listen on";
    return false;
  }
  const tcp::endpoint endpoint(address, options_.port);
  acceptor_.open(endpoint.protocol(), failure);
  if (!failure) acceptor_.set_option(asio::socket_base::reuse_address(true), failure);
  if (!failure) acceptor_.bind(endpoint, failure);
  if (!failure) acceptor_.listen(asio::socket_base::max_listen_connections, failure);
  if (failure) {
    error = "port " + std::to_string(options_.port) + ": " + failure.message();
    return false;
  }
  port_ = acceptor_.local_endpoint().port();
  accept();
  const unsigned wings = std::clamp(options_.threads, 1u, 64u);
  for (unsigned i = 0; i < wings; ++i)
    wings_.push_back(std::make_unique<Wing>(*this));
  for (const std::unique_ptr<Wing>& wing : wings_) {
    wing->nextMark = Clock::now();
    tick(*wing);
    ping(*wing);
    threads_.emplace_back([&io = wing->io] { io.run(); });
  }
  frontThread_ = std::thread([this] { front_.run(); });
  return true;
}

void SessionServer::Impl::stop() {
  if (threads_.empty()) return;
  stopping_ = true;
  // The front first, so that no socket is handed to a wing after the wing stopped.
  asio::post(front_, [this] {
    beast::error_code ignored;
    acceptor_.close(ignored);
    std::lock_guard lock(httpLock_);
    for (Http* waiting : https_)
      waiting->postCut();
  });
  frontThread_.join();
  for (const std::unique_ptr<Wing>& wing : wings_)
    asio::post(wing->io, [&wing = *wing] {
      wing.markTimer.cancel();
      wing.pingTimer.cancel();
      // Every socket closed: each waiting handler runs once with its error, and the wing's run
      // ends when none is left.
      std::vector<std::shared_ptr<Player>> players;
      for (auto& [id, player] : wing.players)
        players.push_back(player);
      for (const std::shared_ptr<Player>& player : players)
        player->drop();
      // What the drops set going runs first; whatever still waits after that (an operation a
      // cut connection left waiting inside its stream) is let go with the wing.
      asio::post(wing.io, [&wing] { wing.io.stop(); });
    });
  for (std::thread& thread : threads_)
    thread.join();
  threads_.clear();
}

void SessionServer::Impl::accept() {
  acceptor_.async_accept(asio::make_strand(front_),
                         [this](beast::error_code failure, tcp::socket socket) {
                           if (failure == asio::error::operation_aborted || stopping_) return;
                           if (!failure) {
                             // Beyond the connections the rooms take, a few more for the site's
                             // files and for the refusals; anything past that is closed unheard.
                             if (sockets_ >= options_.rules.maxConnections + 64) {
                               beast::error_code ignored;
                               socket.close(ignored);
                             } else {
                               ++sockets_;
                               beast::error_code ignored;
                               socket.set_option(tcp::no_delay(true), ignored);
                               std::make_shared<Http>(*this, std::move(socket))->read();
                             }
                           }
                           accept();
                         });
}

SessionServer::Impl::Wing& SessionServer::Impl::wingOf(std::string_view room) {
  // FNV-1a: the same room's name gives the same wing at every start.
  uint64_t hash = 14695981039346656037ull;
  for (char c : room) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return *wings_[hash % wings_.size()];
}

void SessionServer::Impl::tick(Wing& wing) {
  if (stopping_) return;
  const Clock::time_point now = Clock::now();
  const int64_t behindMicros = std::max<int64_t>(
      0, std::chrono::duration_cast<std::chrono::microseconds>(now - wing.nextMark).count());
  const int64_t workFrom = threadMicros();
  {
    Outbox out;
    wing.lobby.tick(now, out);
    deliver(wing, out);
  }
  wing.longestWorkMicros = std::max<int64_t>(wing.longestWorkMicros, threadMicros() - workFrom);
  // How late this round began, and how late its last mark was handed to its socket.
  const int64_t doneMicros =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - wing.nextMark).count();
  ++wing.rounds;
  if (doneMicros > MarkRounds::LateMicros) ++wing.lateRounds;
  wing.latestMicros = std::max<int64_t>(wing.latestMicros, behindMicros);
  wing.longestMicros = std::max<int64_t>(wing.longestMicros, doneMicros);
  wing.nextMark += options_.rules.room.markInterval;
  // A server that fell behind (stopped a while) starts again from now, not with a burst.
  if (wing.nextMark < Clock::now()) wing.nextMark = Clock::now() + options_.rules.room.markInterval;
  wing.markTimer.expires_at(wing.nextMark);
  wing.markTimer.async_wait([this, &wing](beast::error_code failure) {
    if (!failure) tick(wing);
  });
}

void SessionServer::Impl::ping(Wing& wing) {
  if (stopping_) return;
  for (auto& [id, player] : wing.players)
    player->ping();
  wing.pingTimer.expires_after(options_.pingInterval);
  wing.pingTimer.async_wait([this, &wing](beast::error_code failure) {
    if (!failure) ping(wing);
  });
}

void SessionServer::Impl::deliver(Wing& wing, Outbox& out) {
  // Everything for a connection is queued before its write starts, so that what one answer
  // holds (a joiner's seat, the recording's chunks and its mark) goes out as one message.
  std::vector<Player*> written;
  for (Outgoing& message : out.messages()) {
    auto found = wing.players.find(message.to);
    if (found != wing.players.end() &&
        found->second->queue(std::move(message.text), message.closeAfter))
      written.push_back(found->second.get());
  }
  out.messages().clear();
  for (Player* player : written)
    player->writeNext();
}

MarkRounds SessionServer::Impl::markRounds() const {
  MarkRounds all;
  for (const std::unique_ptr<Wing>& wing : wings_) {
    all.rounds += wing->rounds;
    all.lateRounds += wing->lateRounds;
    all.latestStart = std::max(all.latestStart, std::chrono::microseconds(wing->latestMicros));
    all.longestRound = std::max(all.longestRound, std::chrono::microseconds(wing->longestMicros));
    all.longestWork = std::max(all.longestWork, std::chrono::microseconds(wing->longestWorkMicros));
  }
  return all;
}

void SessionServer::Impl::saveGame(const std::string& room, const RecordingChunks& recording) {
  if (options_.games.empty()) return;
  std::string error;
  if (std::optional<std::filesystem::path> path =
          GameShelf(options_.games)
              .save(room, recording.pieces(), std::chrono::system_clock::now(), error))
    say("saved the game of room " + room + " as " + path->string());
  else
    say("the game of room " + room + " was not saved: " + error);
}

SessionServer::SessionServer(ServerOptions options)
    : impl_(std::make_shared<Impl>(std::move(options))) {}

SessionServer::~SessionServer() {
  stop();
}

bool SessionServer::start(std::string& error) {
  return impl_->start(error);
}

uint16_t SessionServer::port() const {
  return impl_->port();
}

void SessionServer::stop() {
  impl_->stop();
}

size_t SessionServer::roomCount() const {
  return impl_->roomCount();
}

size_t SessionServer::connectionCount() const {
  return impl_->connectionCount();
}

MarkRounds SessionServer::markRounds() const {
  return impl_->markRounds();
}
