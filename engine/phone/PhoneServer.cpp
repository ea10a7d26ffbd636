/*
 * Serves a page to phones over HTTPS, takes their readings over a WebSocket, and offers the
 * authority's certificate over plain HTTP. Start prepares everything and launches one thread that
 * runs the io context. There a connection becomes a PhoneRequest or an AuthorityRequest, and an
 * accepted upgrade moves its stream into a PhoneSocket, which puts parsed messages into a queue.
 * The game's thread empties that queue in Poll. In the other direction Vibrate, ShowState and
 * ShowRound post work to the server's thread, since sockets and role holders are handled there,
 * while the mutex and atomics cover what both threads touch.
 */
#include "engine/phone/PhoneServer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "engine/Log.h"
#include "engine/phone/PhoneCertificate.h"
#include "engine/phone/PhoneMessage.h"

namespace engine {
namespace {

namespace net = boost::asio;
namespace ssl = net::ssl;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// The server's TLS stream, a type of its own for the socket's teardown below.
class PhoneTls : public beast::ssl_stream<beast::tcp_stream> {
public:
    using beast::ssl_stream<beast::tcp_stream>::ssl_stream;
};
using TlsStream = PhoneTls;

// Beast's own teardown of a socket over TLS reports the shutdown's failure in place of what broke
// the socket, and a browser answering the close frame always makes the shutdown fail: the shutdown
// is done, its outcome unheard, so that a broken frame is counted for what it was.
template <class Handler>
void async_teardown(beast::role_type, PhoneTls& stream, Handler&& handler) {
    // Beast finds this overload by argument-dependent lookup, as PhoneTls lives in this namespace.
    // The handler is moved into the lambda because it may not be copyable.
    stream.async_shutdown([h = std::forward<Handler>(handler)](beast::error_code) mutable { h(beast::error_code{}); });
}

// The values index the name tables, the counters and the first examples, so a new kind needs an
// entry at the same position in both tables and in Drops(). Count stays last, as it is the size of
// those arrays.
enum class Drop {
    Malformed, Oversized, Flood, WrongToken, WrongOrigin, Busy, Slow, Crowded, Handshake, BadRequest, BrokenFrame,
    BadText, HugeFrame, Count
};
constexpr std::array<const char*, static_cast<int>(Drop::Count)> kDropNames = {
    "a malformed message", "an oversized message", "a message beyond the sensors' rate",
    "a request with a wrong token", "a socket from another origin", "a second phone in a role taken",
    "a connection that sent no request with the token in 2 s", "a connection among too many from its address",
    "a failed TLS handshake", "a request that is not HTTP", "a frame against the WebSocket protocol",
    "a text frame that is not UTF-8", "a frame beyond a megabyte"};
// The count line's names.
constexpr std::array<const char*, static_cast<int>(Drop::Count)> kDropKeys = {
    "malformed", "oversized", "flood", "wrong-token", "wrong-origin", "busy", "slow", "crowded", "handshake",
    "bad-request", "broken-frame", "bad-text", "huge-frame"};

constexpr std::size_t kLargestFrame = 1024 * 1024;  // beyond this the socket is closed, not read
constexpr std::size_t kPiece = 4096;
// Bounds the memory used when the game does not poll for a while: further readings are then
// dropped and counted as Flood.
constexpr std::size_t kLongestQueue = 4096;
// Messages that may wait for one phone; Send discards newer ones beyond this.
constexpr std::size_t kLongestOutbox = 64;
// Answering a request once it has brought the token.
constexpr auto kAnswerTime = std::chrono::seconds(10);

// Raw ticks of the steady clock, a plain integer that fits the atomics below. They are not
// seconds; Recent converts its limit to the same unit.
std::int64_t Now() { return Clock::now().time_since_epoch().count(); }

int HexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Undoes URL encoding: "a%2Db+c" becomes "a-b c". A percent sign without two hexadecimal digits
// after it, as in "%4" or "%zz", is kept as it stands.
std::string Decoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        int hi = s[i] == '%' && i + 2 < s.size() ? HexDigit(s[i + 1]) : -1;
        int lo = hi >= 0 ? HexDigit(s[i + 2]) : -1;
        if (lo >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i] == '+' ? ' ' : s[i];
        }
    }
    return out;
}

// The path and the query's values of a request target.
struct Target {
    std::string path;
    std::optional<std::string> token;
    std::optional<std::string> role;

    // "/socket?k=abc&role=head" gives the path "/socket", the token "abc" and the role "head". A
    // key without "=" counts as given but empty, a repeated key takes its last value, and other
    // keys are ignored. Only values are decoded, neither path nor keys.
    explicit Target(std::string_view target) {
        auto q = target.find('?');
        path = std::string(target.substr(0, q));
        if (q == std::string_view::npos) return;
        std::string_view query = target.substr(q + 1);
        while (!query.empty()) {
            auto amp = query.find('&');
            std::string_view pair = query.substr(0, amp);
            auto eq = pair.find('=');
            std::string_view key = pair.substr(0, eq);
            std::string value = eq == std::string_view::npos ? std::string() : Decoded(pair.substr(eq + 1));
            if (key == "k") token = std::move(value);
            else if (key == "role") role = value;
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        }
    }
};

}  // namespace

class PhoneSocket;

// A connection that has not yet brought a request with the token: closed when a newer one needs
// its room.
class Waiting {
public:
    virtual ~Waiting() = default;
    virtual void Evict() = 0;
    // Turned false once a whole request has been read. Admit then forgets the entry when the next
    // connection comes, so it can no longer be evicted.
    bool waiting = true;
};

class PhoneServer::Impl {
public:
    // The TLS context outlives the streams that the io context's handlers still hold.
    ssl::context tls{ssl::context::tls_server};
    // From here to `authorityPort` the values are set in Start before the thread exists and not
    // changed afterwards, so the server's thread reads them without the mutex.
    std::string token;
    std::string host;
    std::string page;
    std::string unpairedPage;
    std::string authorityPage;
    std::string authorityDer;
    int port = 0;
    int authorityPort = 0;

    std::mutex mutex;  // guards queue, firstProblem, state, round and wake
    std::vector<PhoneMessage> queue;
    std::function<void()> wake;
    // One example for each kind, the first since the server was made; Poll takes it for the log.
    std::array<std::string, static_cast<int>(Drop::Count)> firstProblem;
    std::string state;
    // Totals that only grow, raised by the server's thread and read by the game's, hence atomic.
    std::array<std::atomic<std::size_t>, static_cast<int>(Drop::Count)> drops{};
    std::array<std::size_t, static_cast<int>(Drop::Count)> reported{};  // only on the game's thread
    std::array<std::atomic<std::int64_t>, 2> heardAt{};  // the last reading's time, 0 for none
    // Mirrors whether `holders` has a phone in each role, because Poll runs on the game's thread
    // and may not look at `holders`.
    std::array<std::atomic<bool>, 2> held{};
    std::array<std::int64_t, 2> joinedAt{};  // only on the server's thread

    // Only on the server's thread.
    std::array<std::weak_ptr<PhoneSocket>, 2> holders;
    // A weak pointer, so that the list does not keep a finished connection alive: its pending
    // handlers own it.
    struct WaitingOne {
        std::weak_ptr<Waiting> who;
        net::ip::address from;
    };
    std::deque<WaitingOne> waiting;  // oldest first
    std::string round;               // the last round message, for a page that comes

    // The hint of 1 tells Asio that a single thread runs this context. The acceptors and the timer
    // are declared after it because they refer to it and must be destroyed first.
    net::io_context io{1};
    tcp::acceptor acceptor{io};
    tcp::acceptor authorityAcceptor{io};
    net::steady_timer pause{io};
    std::thread thread;

    // The thread is stopped and joined before any member is destroyed, since its handlers use them
    // all. Handlers still pending are not run; they are destroyed with the context, along with the
    // connections they own.
    ~Impl() {
        io.stop();
        if (thread.joinable()) thread.join();
    }

    // Raises the total each time but takes the mutex only for the first of a kind. The text is cut
    // to 80 characters, as it may come from the client.
    void Count(Drop kind, std::string_view what) {
        if (drops[static_cast<int>(kind)]++ == 0) {
            std::lock_guard lock(mutex);
            firstProblem[static_cast<int>(kind)] = std::string(what.substr(0, 80));
        }
    }

    bool TokenMatches(const std::optional<std::string>& given) const {
        // The sizes are compared first because CRYPTO_memcmp reads the same length from both
        // sides. Its running time does not depend on where the bytes differ, so a reply's timing
        // tells nothing of how much was right.
        return given && given->size() == token.size() && CRYPTO_memcmp(given->data(), token.data(), token.size()) == 0;
    }

    // Browsers let a page of any site open a WebSocket, so the Origin header is checked here. It
    // must name either the configured host or the local address the connection arrived at, which
    // differs when the host is a wildcard address.
    bool OriginMatches(std::string_view origin, const tcp::endpoint& local) const {
        std::string suffix = ":" + std::to_string(port);
        auto address = local.address();
        // A listener for both IP versions sees an IPv4 connection under an IPv6-mapped address,
        // "::ffff:" before the IPv4 one. The browser wrote the plain IPv4 form, so it is unwrapped
        // before comparing.
        if (address.is_v6() && address.to_v6().is_v4_mapped())
            address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
        return origin == "https://" + PhoneServer::UrlHost(host) + suffix ||
               origin == "https://" + PhoneServer::UrlHost(address.to_string()) + suffix;
    }

    static bool Recent(std::int64_t at) {
        // Zero stands for "no time recorded" and is not recent, whatever the clock says.
        return at != 0 && Now() - at < std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSilentAfter)).count();
    }

    void Accept(tcp::acceptor& on, bool authority);
    void Admit(const std::shared_ptr<Waiting>& who, const net::ip::address& from);
    // Held by a phone still heard (or just come, not yet heard for a second).
    bool Taken(PhoneRole role);
    void Take(PhoneRole role, const std::shared_ptr<PhoneSocket>& socket);
    void Release(PhoneRole role, const PhoneSocket* socket);
    void Receive(PhoneRole role, std::string_view text);
    void SendToAll(const std::string& text);
};

// One phone's WebSocket.
class PhoneSocket : public std::enable_shared_from_this<PhoneSocket> {
public:
    PhoneSocket(PhoneServer::Impl& server, TlsStream&& stream, PhoneRole role)
        : server_(server), ws_(std::move(stream)), role_(role), refilled_(Clock::now()) {}

    void Accept(http::request<http::string_body> request) {
        // The stream still carries the deadline set for answering the request, which would cut the
        // socket off in mid-play. The WebSocket's own timeouts take over on the next line.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.read_message_max(kLargestFrame);
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->Closed();
            {
                // A page that has just connected gets the current state and round at once instead
                // of waiting for the next change. The mutex is needed because the game's thread
                // writes both strings.
                std::lock_guard lock(self->server_.mutex);
                if (!self->server_.state.empty()) self->Send(self->server_.state);
                if (!self->server_.round.empty()) self->Send(self->server_.round);
            }
            self->Read();
        });
    }

    // Must run on the server's thread. A WebSocket allows one write at a time, so a write is
    // started only when the queue was empty; otherwise the handler of the running one goes on to
    // this message.
    void Send(std::string text) {
        if (outbox_.size() >= kLongestOutbox) return;  // a phone that reads nothing is not waited for
        outbox_.push_back(std::move(text));
        if (outbox_.size() == 1) Write();
    }

    // Closes the TCP connection without a closing handshake; the operations still pending then
    // fail.
    void Drop() { beast::get_lowest_layer(ws_).close(); }

private:
    // In pieces, so that a message too long for any reading is dropped as it comes, unkept.
    void Read() {
        ws_.async_read_some(buffer_, kPiece,
                            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec) {
            // The stream has closed the socket with the code that fits; what broke is counted.
            if (ec == websocket::error::message_too_big || ec == websocket::error::buffer_overflow)
                server_.Count(engine::Drop::HugeFrame, "a frame beyond " + std::to_string(kLargestFrame) + " bytes");
            else if (ec == websocket::error::bad_frame_payload)
                server_.Count(engine::Drop::BadText, ec.message());
            else if (ec == websocket::condition::protocol_violation)
                server_.Count(engine::Drop::BrokenFrame, ec.message());
            return Closed();
        }
        // Once the message read so far is too long it is thrown away and only its length kept. The
        // last piece may be short enough to stay in the buffer, so `skipped_`, not the final size,
        // marks the message as oversized below.
        if (buffer_.size() > PhoneServer::kLargestMessage) {
            skipped_ += buffer_.size();
            buffer_.consume(buffer_.size());
        }
        // Until the message ends, its pieces gather in the buffer and the next read appends to
        // them.
        if (!ws_.is_message_done()) return Read();
        std::string text = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        // The order matters: an oversized message uses up no allowance, while any other does, even
        // a binary or malformed one. A reading is thus parsed only after it has passed the rate
        // limit.
        if (skipped_) {
            server_.Count(engine::Drop::Oversized, "a message of " + std::to_string(skipped_ + text.size()) + " bytes");
            skipped_ = 0;
        } else if (!Allowed()) {
            server_.Count(engine::Drop::Flood, text);
        } else if (!ws_.got_text()) {
            server_.Count(engine::Drop::Malformed, "a binary message");
        } else {
            server_.Receive(role_, text);
        }
        Read();
    }

    // A bucket of readings refilled at the sensors' rate.
    bool Allowed() {
        auto now = Clock::now();
        // Time passed times the rate is added, up to one burst, so a long silence saves up no more
        // than that. With 0.4 left and a gap worth 0.5 there is 0.9: the message is refused, but
        // the 0.9 stays. Another gap worth 0.2 makes 1.1, and the next message passes, leaving
        // 0.1.
        tokens_ = std::min(PhoneServer::kSensorBurst,
                           tokens_ + std::chrono::duration<double>(now - refilled_).count() * PhoneServer::kSensorRate);
        refilled_ = now;
        if (tokens_ < 1) return false;
        tokens_ -= 1;
        return true;
    }

    void Write() {
        ws_.text(true);
        // The buffer only refers to the string, so the message stays at the front of the queue
        // until the write has ended. Appending to a deque does not move its elements, which lets
        // Send add more meanwhile.
        ws_.async_write(net::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->outbox_.pop_front();
            if (!self->outbox_.empty()) self->Write();
        });
    }

    void Closed() { server_.Release(role_, this); }

    PhoneServer::Impl& server_;
    websocket::stream<TlsStream> ws_;
    PhoneRole role_;
    beast::flat_buffer buffer_;
    std::size_t skipped_ = 0;  // bytes of the message being read, dropped as too many
    std::deque<std::string> outbox_;
    double tokens_ = PhoneServer::kSensorBurst;
    Clock::time_point refilled_;
};

// Why a request on its way in failed, when it is worth counting: a timeout is a slow client, a
// broken handshake or request junk; a client that only closes is no one's fault.
void CountFailure(PhoneServer::Impl& server, beast::error_code ec, bool evicted, bool handshaking) {
    // An evicted connection was already counted as Crowded by Admit, so the error that closing it
    // causes is not counted again.
    if (evicted || ec == net::error::operation_aborted) return;
    if (ec == beast::error::timeout) return server.Count(Drop::Slow, "no request with the token within 2 s");
    if (ec == http::error::end_of_stream || ec == net::error::eof || ec == net::error::connection_reset ||
        ec == ssl::error::stream_truncated)
        return;
    if (ec == http::error::header_limit || ec == http::error::body_limit || ec == http::error::buffer_overflow)
        return server.Count(Drop::Oversized, "a request beyond its limits");
    if (handshaking) return server.Count(Drop::Handshake, ec.message());
    server.Count(Drop::BadRequest, ec.message());
}

// The headers every answer carries.
template <class Response>
void Prepare(Response& response, http::status status, const char* type) {
    response.result(status);
    response.version(11);
    response.set(http::field::content_type, type);
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    response.keep_alive(false);
    // Sets Content-Length from the body, so the body must be in place before Prepare is called, as
    // both Respond methods do.
    response.prepare_payload();
}

// One HTTPS request: the page, the state of a role, or a socket's upgrade.
class PhoneRequest : public Waiting, public std::enable_shared_from_this<PhoneRequest> {
public:
    PhoneRequest(PhoneServer::Impl& server, tcp::socket socket) : server_(server), stream_(std::move(socket), server.tls) {}

    void Run() {
        // One deadline for the handshake and the request: a client that trickles either in is
        // closed when it is up, however little it sends at a time.
        beast::get_lowest_layer(stream_).expires_after(PhoneServer::kTokenTime);
        // The shared pointer in the handler is what keeps the request alive between steps. When a
        // handler returns without starting another operation, the object goes and its connection
        // closes.
        stream_.async_handshake(ssl::stream_base::server, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return CountFailure(self->server_, ec, self->evicted_, true);
            self->ReadRequest();
        });
    }

    void Evict() override {
        // Set before closing, so that the handler of the interrupted operation finds it and
        // CountFailure stays silent.
        evicted_ = true;
        beast::error_code ignored;
        beast::get_lowest_layer(stream_).socket().close(ignored);
    }

private:
    void ReadRequest() {
        // A parser serves one message only, and its limits must be set before reading starts. A
        // header beyond 8 KB or a body beyond 1 KB ends the read with an error counted as
        // Oversized.
        parser_.emplace();
        parser_->header_limit(8 * 1024);
        parser_->body_limit(1024);
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return CountFailure(self->server_, ec, self->evicted_, false);
            self->OnRequest(self->parser_->release());
        });
    }

    void OnRequest(http::request<http::string_body> request) {
        // From here on the connection is no longer one that newcomers may evict, and its deadline
        // starts anew for the answer.
        waiting = false;
        beast::get_lowest_layer(stream_).expires_after(kAnswerTime);
        auto t = request.target();
        Target target(std::string_view(t.data(), t.size()));
        if (websocket::is_upgrade(request)) {
            if (target.path != "/socket") return Respond(http::status::not_found, "Not found");
            // The token is checked before the origin, the role and whether the role is taken, so
            // that these answers go only to a client that holds it.
            if (!server_.TokenMatches(target.token)) return Refuse(Drop::WrongToken, "a socket without the token");
            beast::error_code ec;
            auto local = beast::get_lowest_layer(stream_).socket().local_endpoint(ec);
            auto o = request[http::field::origin];
            std::string origin(o.data(), o.size());
            if (ec || !server_.OriginMatches(origin, local)) return Refuse(Drop::WrongOrigin, "origin '" + origin + "'");
            // A missing role means the sword; an unknown one is refused here, whereas "/state"
            // treats anything but "head" as the sword.
            std::string role = target.role.value_or("sword");
            if (role != "sword" && role != "head") return Refuse(Drop::Malformed, "role '" + role + "'");
            PhoneRole r = role == "head" ? PhoneRole::Head : PhoneRole::Sword;
            // A role is free when nobody holds it, but also when its holder has gone silent; Take
            // then cuts that older socket off.
            if (server_.Taken(r)) {
                server_.Count(Drop::Busy, "a second " + role);
                return Respond(http::status::conflict, "Another phone is the " + role);
            }
            // The stream moves into the socket, so this request must not answer or read any more
            // after this.
            auto socket = std::make_shared<PhoneSocket>(server_, std::move(stream_), r);
            // The role is taken before the upgrade has finished, so a second phone arriving
            // meanwhile finds it busy. If the upgrade fails, Closed gives it back.
            server_.Take(r, socket);
            return socket->Accept(std::move(request));
        }
        if (request.method() != http::verb::get) return Respond(http::status::method_not_allowed, "Not allowed");
        if (target.path == "/state") {
            // Whether a role is taken is told only to a page that has the token. It asks without
            // taking the role itself.
            if (!server_.TokenMatches(target.token)) return Refuse(Drop::WrongToken, "a state asked without the token");
            PhoneRole r = target.role.value_or("sword") == "head" ? PhoneRole::Head : PhoneRole::Sword;
            return Respond(http::status::ok, server_.Taken(r) ? R"({"taken":true})" : R"({"taken":false})",
                           "application/json");
        }
        if (target.path != "/") return Respond(http::status::not_found, "Not found");
        if (!server_.TokenMatches(target.token)) {
            // What to do, for a player whose phone kept an address the game no longer pairs.
            server_.Count(Drop::WrongToken, "a page without the token");
            if (server_.unpairedPage.empty()) return Respond(http::status::forbidden, "Forbidden");
            response_.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
            return Respond(http::status::forbidden, server_.unpairedPage, "text/html; charset=utf-8");
        }
        // The page's own inline script and style, its socket back here, and nothing else: no other
        // site framing it, and its address, which holds the token, sent to none.
        response_.set("Content-Security-Policy",
                      "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; connect-src 'self'; "
                      "frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
        response_.set("Referrer-Policy", "no-referrer");
        Respond(http::status::ok, server_.page, "text/html; charset=utf-8");
    }

    // The client gets the same plain 403 whatever was wrong; the reason goes only to the counters.
    void Refuse(Drop kind, const std::string& what) {
        server_.Count(kind, what);
        Respond(http::status::forbidden, "Forbidden");
    }

    void Respond(http::status status, std::string body, const char* type = "text/plain; charset=utf-8") {
        waiting = false;
        response_.body() = std::move(body);
        Prepare(response_, status, type);
        http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            // Ends the TLS session properly once the answer is out. The inner handler holds `self`
            // because the stream must live until the shutdown ends, and its result changes
            // nothing.
            if (!ec) self->stream_.async_shutdown([self](beast::error_code) {});
        });
    }

    PhoneServer::Impl& server_;
    TlsStream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    bool evicted_ = false;
};

// One plain-HTTP request for the local authority: its page of steps, or the certificate itself.
// It holds nothing secret, and so needs no token.
class AuthorityRequest : public Waiting, public std::enable_shared_from_this<AuthorityRequest> {
public:
    AuthorityRequest(PhoneServer::Impl& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {}

    void Run() {
        // This listener has no handshake, so the deadline covers the request alone.
        stream_.expires_after(PhoneServer::kTokenTime);
        parser_.header_limit(8 * 1024);
        parser_.body_limit(1024);
        http::async_read(stream_, buffer_, parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return CountFailure(self->server_, ec, self->evicted_, false);
            // Passes a reference into the parser, which lives as long as `self`, where
            // PhoneRequest moves the message out instead.
            self->OnRequest(self->parser_.get());
        });
    }

    void Evict() override {
        evicted_ = true;
        beast::error_code ignored;
        stream_.socket().close(ignored);
    }

private:
    void OnRequest(const http::request<http::string_body>& request) {
        waiting = false;
        stream_.expires_after(kAnswerTime);
        auto t = request.target();
        Target target(std::string_view(t.data(), t.size()));
        if (request.method() != http::verb::get) return Respond(http::status::method_not_allowed, "Not allowed", "text/plain");
        if (target.path == "/") return Respond(http::status::ok, server_.authorityPage, "text/html; charset=utf-8");
        if (target.path == "/velkaro-authority.crt")
            return Respond(http::status::ok, server_.authorityDer, "application/x-x509-ca-cert");
        Respond(http::status::not_found, "Not found", "text/plain");
    }

    void Respond(http::status status, std::string body, const char* type) {
        response_.body() = std::move(body);
        response_.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
        Prepare(response_, status, type);
        http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            beast::error_code ignored;
            // Closes only the sending side, which tells the client that the answer is complete;
            // the socket itself closes when this object goes.
            if (!ec) self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    PhoneServer::Impl& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    http::request_parser<http::string_body> parser_;
    http::response<http::string_body> response_;
    bool evicted_ = false;
};

// The newcomer always gets in and, when there is no room, an older connection makes way. Entries
// that have finished are removed first, so that they neither count against the limits nor get
// evicted.
void PhoneServer::Impl::Admit(const std::shared_ptr<Waiting>& who, const net::ip::address& from) {
    std::erase_if(waiting, [](const WaitingOne& w) {
        auto p = w.who.lock();
        return !p || !p->waiting;
    });
    auto evict = [this](auto at) {
        if (auto p = at->who.lock()) p->Evict();
        waiting.erase(at);
        Count(Drop::Crowded, "a connection waiting among too many");
    };
    auto oldestFrom = [this](const net::ip::address& a) {
        return std::find_if(waiting.begin(), waiting.end(), [&a](const WaitingOne& w) { return w.from == a; });
    };
    auto fromOne = [this](const net::ip::address& a) {
        return static_cast<std::size_t>(std::count_if(waiting.begin(), waiting.end(), [&a](const WaitingOne& w) { return w.from == a; }));
    };
    // One eviction is enough because one connection is added at a time: the list stays within
    // kMostWaiting and each address within kMostWaitingFromOne. An address at its own limit loses
    // its own oldest, even while the list has room.
    if (fromOne(from) >= PhoneServer::kMostWaitingFromOne) {
        evict(oldestFrom(from));
    } else if (waiting.size() >= PhoneServer::kMostWaiting) {
        // From the address that holds the most: a crowd spread over many addresses still leaves
        // alone a phone that waits for one answer.
        net::ip::address most = waiting.front().from;
        // Only a greater count replaces the choice, so a tie goes to the address met first. With A
        // holding 3, B 3 and C 1, and A's the oldest of all, A's oldest connection is closed.
        std::size_t mostCount = 0;
        for (const auto& w : waiting)
            if (std::size_t n = fromOne(w.from); n > mostCount) most = w.from, mostCount = n;
        evict(oldestFrom(most));
    }
    waiting.push_back({who, from});
}

void PhoneServer::Impl::Accept(tcp::acceptor& on, bool authority) {
    // Handles one connection and then calls itself again, so each acceptor has one accept pending
    // at a time.
    on.async_accept([this, &on, authority](beast::error_code ec, tcp::socket socket) {
        if (!on.is_open()) return;
        if (ec) {
            // Out of descriptors, most likely: a moment's pause, not a busy loop.
            pause.expires_after(std::chrono::milliseconds(50));
            // Both acceptors share this timer, and setting it anew cancels the other's wait. The
            // handler ignores its error code for that reason: a cancelled wait simply resumes
            // accepting early rather than not at all.
            pause.async_wait([this, &on, authority](beast::error_code) { Accept(on, authority); });
            return;
        }
        beast::error_code peerError;
        // A peer already gone leaves `peerError` set and an empty address. The connection goes on
        // as usual and fails at its first read.
        auto from = socket.remote_endpoint(peerError).address();
        if (authority) {
            auto request = std::make_shared<AuthorityRequest>(*this, std::move(socket));
            // The local pointer keeps the request alive across Admit, which stores only a weak
            // one; after Run its handler does.
            Admit(request, from);
            request->Run();
        } else {
            auto request = std::make_shared<PhoneRequest>(*this, std::move(socket));
            Admit(request, from);
            request->Run();
        }
        Accept(on, authority);
    });
}

bool PhoneServer::Impl::Taken(PhoneRole role) {
    int r = static_cast<int>(role);
    // A live socket alone does not hold a role: it must have sent a valid reading, or joined,
    // within kSilentAfter. A phone that fell asleep with its connection open can thus be replaced.
    return !holders[r].expired() && (Recent(heardAt[r]) || Recent(joinedAt[r]));
}

void PhoneServer::Impl::Take(PhoneRole role, const std::shared_ptr<PhoneSocket>& socket) {
    int r = static_cast<int>(role);
    // The former holder is closed here, and when its read fails later, Release sees that another
    // socket has the role and leaves it alone.
    if (auto holder = holders[r].lock()) holder->Drop();
    holders[r] = socket;
    held[r] = true;
    // A newcomer holds the role for a second before its first reading.
    joinedAt[r] = Now();
    // Cleared so that Poll does not report the newcomer as connected on the strength of its
    // predecessor's last reading.
    heardAt[r] = 0;
}

void PhoneServer::Impl::Release(PhoneRole role, const PhoneSocket* socket) {
    int r = static_cast<int>(role);
    auto holder = holders[r].lock();
    // Only the present holder can free the role. Without this check a replaced socket, ending
    // late, would free the role of the one that replaced it.
    if (holder.get() != socket) return;
    holders[r].reset();
    held[r] = false;
    heardAt[r] = 0;
}

void PhoneServer::Impl::Receive(PhoneRole role, std::string_view text) {
    // Parsed before the mutex is taken, so that the game's thread waits only for the short push
    // below.
    auto message = PhoneMessage::Parse(text, role);
    if (!message) return Count(Drop::Malformed, text);
    {
        std::lock_guard lock(mutex);
        if (queue.size() >= kLongestQueue) {
            // Raised directly and not through Count, which may lock the mutex already held here
            // and would then deadlock.
            drops[static_cast<int>(Drop::Flood)]++;
            return;
        }
        queue.push_back(*message);
        // The callback runs on the server's thread with the mutex held, so it must be short and
        // must not call Poll, ShowState, ShowRound or WakeOnArrival, which lock the same mutex.
        if (wake) wake();
    }
    // Only a reading that was parsed and queued counts as being heard; malformed messages do not
    // keep a role.
    heardAt[static_cast<int>(role)] = Now();
}

void PhoneServer::Impl::SendToAll(const std::string& text) {
    for (auto& h : holders)
        if (auto s = h.lock()) s->Send(text);
}

PhoneServer::PhoneServer() : impl_(std::make_unique<Impl>()) {}
PhoneServer::~PhoneServer() = default;

// Sixteen random bytes written as 32 hexadecimal digits, so 0xAB becomes "ab". Empty when the
// random source fails, which callers must test for.
std::string PhoneServer::NewToken() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Between 1 and 128 letters, digits, "-" or "_": characters that need no encoding, as Address puts
// the token into the URL unchanged.
bool PhoneServer::TokenAllowed(const std::string& token) {
    bool plain = !token.empty() && token.size() <= 128;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // have.
    for (char c : token) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
    return plain;
}

// An IPv6 address needs brackets in a URL, or its colons could not be told from the one before the
// port.
std::string PhoneServer::UrlHost(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

namespace {
// Each step runs only if those before it succeeded, and the options must be set before bind. On
// failure the acceptor is closed again, so is_open tells Start the outcome and a second attempt
// can open it anew.
bool Listen(tcp::acceptor& acceptor, const tcp::endpoint& endpoint, beast::error_code& ec) {
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    // Lets an IPv6 listener on the wildcard address accept IPv4 connections too.
    if (!ec && endpoint.address().is_v6()) acceptor.set_option(net::ip::v6_only(false), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        beast::error_code ignored;
        acceptor.close(ignored);
    }
    return !ec;
}
}  // namespace

bool PhoneServer::Start(const Settings& settings) {
    Impl& s = *impl_;
    if (s.thread.joinable()) return error_ = "the phone server is already listening", false;
    std::string host = settings.host;
    // Accepts an IPv6 address in its URL form: "[::1]" becomes "::1", while "[]" is left alone and
    // then refused as no address.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    beast::error_code ec;
    auto address = net::ip::make_address(host, ec);
    if (ec) return error_ = "'" + settings.host + "' is not an IP address", false;
    // The library's own spelling of the address is used from here on, so that the certificate, the
    // origin check and the shown URL agree however the setting was written.
    host = address.to_string();
    if (settings.port < 0 || settings.port > 65535) return error_ = std::to_string(settings.port) + " is not a port", false;
    token_ = settings.token.empty() ? NewToken() : settings.token;
    if (token_.empty()) return error_ = "no pairing token: the system's random source failed", false;
    auto certificate = PhoneCertificate::LoadOrCreate(settings.certificateFolder, host, error_);
    if (!certificate) return error_ = "the phone server's certificate: " + error_, false;
    s.tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                      ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    // The chain up to the authority, so that a phone with the authority installed needs nothing more.
    s.tls.use_certificate_chain(net::buffer(certificate->certificatePem + certificate->authorityPem), ec);
    if (!ec) s.tls.use_private_key(net::buffer(certificate->keyPem), ssl::context::pem, ec);
    if (ec) return error_ = "the phone server's certificate: " + ec.message(), false;

    tcp::endpoint endpoint(address, static_cast<unsigned short>(settings.port));
    if (!Listen(s.acceptor, endpoint, ec))
        return error_ = "cannot listen on " + UrlHost(host) + ":" + std::to_string(settings.port) + ": " + ec.message(), false;
    // Asked of the socket because port 0 in the settings lets the system choose one.
    s.port = s.acceptor.local_endpoint().port();
    fingerprint_ = PhoneCertificate::Fingerprint(certificate->certificatePem);
    authorityFingerprint_ = PhoneCertificate::Fingerprint(certificate->authorityPem);
    if (settings.authorityPort) {
        tcp::endpoint at(address, static_cast<unsigned short>(*settings.authorityPort));
        // Its port taken, another: the panel's code names whichever it has.
        if (!Listen(s.authorityAcceptor, at, ec) && *settings.authorityPort != 0) Listen(s.authorityAcceptor, {address, 0}, ec);
        // This listener is optional: if neither port could be opened, Start still succeeds and
        // AuthorityAddress returns an empty string.
        if (s.authorityAcceptor.is_open()) {
            s.authorityPort = s.authorityAcceptor.local_endpoint().port();
            s.authorityDer = PhoneCertificate::Der(certificate->authorityPem);
            s.authorityPage = settings.authorityPage;
            // Replaces each mark, which is 13 characters long. The search goes on from the same
            // place and still ends, since a fingerprint holds only hexadecimal digits and spaces
            // and so adds no new mark.
            for (auto i = s.authorityPage.find("{fingerprint}"); i != std::string::npos;
                 i = s.authorityPage.find("{fingerprint}", i))
                s.authorityPage.replace(i, 13, authorityFingerprint_);
        }
    }
    made_ = certificate->made;
    s.host = host_ = host;
    s.token = token_;
    s.page = settings.page;
    s.unpairedPage = settings.unpairedPage;
    // The first accepts are queued before the thread starts, because run() returns at once when it
    // has no work.
    s.Accept(s.acceptor, false);
    if (s.authorityAcceptor.is_open()) s.Accept(s.authorityAcceptor, true);
    s.thread = std::thread([&s] { s.io.run(); });
    return true;
}

int PhoneServer::Port() const { return impl_->port; }

std::string PhoneServer::Address() const {
    // Holds the token, so the result is as secret as the token itself.
    return "https://" + UrlHost(host_) + ":" + std::to_string(impl_->port) + "/?k=" + token_;
}

std::string PhoneServer::AuthorityAddress() const {
    if (!impl_->authorityPort) return "";
    return "http://" + UrlHost(host_) + ":" + std::to_string(impl_->authorityPort) + "/";
}

PhoneLink::Readings PhoneServer::Poll() {
    Impl& s = *impl_;
    // What Start noted about certificates waits in `made_` and is logged once, by the first Poll
    // after it.
    for (const auto& m : made_) Log::Write(m.problem ? LogLevel::Error : LogLevel::Info, {"Phone: ", m.text}, nullptr);
    made_.clear();
    std::vector<PhoneMessage> batch;
    std::array<std::string, static_cast<int>(Drop::Count)> problems;
    {
        // Swapping the queue and the examples out keeps the lock short; logging and choosing
        // readings happen outside it.
        std::lock_guard lock(s.mutex);
        batch.swap(s.queue);
        problems.swap(s.firstProblem);
    }
    // A browser leaves sockets it opened ahead of need idle, and gives up a handshake with a
    // certificate it does not trust yet: such connections are counted, and told as news, not errors.
    for (std::size_t i = 0; i < problems.size(); ++i) {
        // Filled at most once for each kind, so a client that repeats a fault does not fill the
        // log; repeats show only in the totals.
        if (problems[i].empty()) continue;
        Drop kind = static_cast<Drop>(i);
        bool routine = kind == Drop::Slow || kind == Drop::Crowded || kind == Drop::Handshake;
        Log::Write(routine ? LogLevel::Info : LogLevel::Error, {"Phone: dropped ", kDropNames[i], ": ", problems[i]}, nullptr);
    }
    if (auto now = Clock::now(); now - reportedAt_ >= std::chrono::seconds(1)) {
        reportedAt_ = now;
        ReportDrops();
    }

    Readings r;
    // All motion readings are compared with the last one of the previous batch. If that was 1
    // along an axis and 1.2, 5 and 1.1 arrive, their distances are 0.2, 4 and 0.1, so 5 is kept.
    // For touches and the head the newest reading wins.
    for (const PhoneMessage& m : batch) {
        switch (m.kind) {
            case PhoneMessage::Kind::Motion:
                // A swing may last less than a frame: the reading furthest from the last one is kept.
                if (!r.acceleration || Vector3::Distance(m.value, lastAcceleration_) >
                                           Vector3::Distance(*r.acceleration, lastAcceleration_))
                    r.acceleration = m.value;
                break;
            case PhoneMessage::Kind::Touches: r.touches = m.touches; break;
            case PhoneMessage::Kind::Head: r.head = m.value; break;
        }
    }
    // Updated only after the loop, so that the whole batch is measured from one point. Without a
    // motion reading the old value stays.
    if (r.acceleration) lastAcceleration_ = *r.acceleration;
    // Index 0 is the sword and 1 the head, as in PhoneRole. A phone counts as connected only after
    // its first valid reading and until it has been silent for kSilentAfter.
    r.swordConnected = s.held[0] && s.Recent(s.heardAt[0]);
    r.headConnected = s.held[1] && s.Recent(s.heardAt[1]);
    return r;
}

PhoneDrops PhoneServer::Drops() const {
    const auto& d = impl_->drops;
    auto at = [&d](Drop k) { return d[static_cast<int>(k)].load(); };
    // The values go in by position, so this order must match that of PhoneDrops. Each is loaded on
    // its own, so a count may rise while the others are read.
    return {at(Drop::Malformed),   at(Drop::Oversized), at(Drop::Flood),      at(Drop::WrongToken), at(Drop::WrongOrigin),
            at(Drop::Busy),        at(Drop::Slow),      at(Drop::Crowded),    at(Drop::Handshake),  at(Drop::BadRequest),
            at(Drop::BrokenFrame), at(Drop::BadText),   at(Drop::HugeFrame)};
}

void PhoneServer::ReportDrops() {
    std::string line;
    bool changed = false;
    for (int i = 0; i < static_cast<int>(Drop::Count); ++i) {
        // Totals since the server was made, for example "malformed 3, slow 1". Kinds at zero are
        // left out, and nothing is written when no total has changed since the last report.
        std::size_t n = impl_->drops[i].load();
        changed = changed || n != impl_->reported[i];
        impl_->reported[i] = n;
        if (n) line += (line.empty() ? "" : ", ") + std::string(kDropKeys[i]) + " " + std::to_string(n);
    }
    if (changed) Log::Info("Phone: dropped in all: " + line);
}

void PhoneServer::Vibrate() {
    // Posted because `holders` and a socket's outbox belong to the server's thread. Without a
    // sword phone the request is simply lost.
    net::post(impl_->io, [&s = *impl_] {
        if (auto sword = s.holders[0].lock()) sword->Send(R"({"vibrate":1})");
    });
}

void PhoneServer::WakeOnArrival(std::function<void()> wake) {
    // As the callback is also called under this mutex, the old one is no longer running once this
    // returns. An empty function turns the wake-up off.
    std::lock_guard lock(impl_->mutex);
    impl_->wake = std::move(wake);
}

void PhoneServer::ShowState(const std::string& text) {
    // The JSON library escapes quotes and line breaks in the text. It throws on text that is not
    // valid UTF-8, so callers must pass UTF-8.
    std::string message = nlohmann::json{{"state", text}}.dump();
    {
        std::lock_guard lock(impl_->mutex);
        // The game may call this every frame: an unchanged text sends nothing. The new one is
        // stored before it is posted, so a phone connecting in between still gets it from
        // PhoneSocket::Accept.
        if (impl_->state == message) return;
        impl_->state = message;
    }
    net::post(impl_->io, [&s = *impl_, message] { s.SendToAll(message); });
}

void PhoneServer::ShowRound(bool running) {
    std::string message = running ? R"({"round":true})" : R"({"round":false})";
    {
        std::lock_guard lock(impl_->mutex);
        // Since `round` starts empty, the first call always sends, even for a round not running.
        // After that only changes go out, by the same path as ShowState.
        if (impl_->round == message) return;
        impl_->round = message;
    }
    net::post(impl_->io, [&s = *impl_, message] { s.SendToAll(message); });
}

}  // namespace engine
