#pragma once

#include <optional>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace engine::tests {

// A phone's browser as far as the server sees it, on a loopback address: a page request, or a
// socket that sends readings.
class PhoneClient {
public:
    using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

    explicit PhoneClient(int port, std::string host = "127.0.0.1")
        : port_(port), host_(std::move(host)), tls_(boost::asio::ssl::context::tls_client) {
        tls_.set_verify_mode(boost::asio::ssl::verify_none);
    }

    // The status of a GET of `target`.
    int Get(const std::string& target) {
        namespace http = boost::beast::http;
        TlsStream stream(io_, tls_);
        Connect(stream);
        http::request<http::empty_body> request(http::verb::get, target, 11);
        request.set(http::field::host, Host());
        http::write(stream, request);
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        body_ = response.body();
        return static_cast<int>(response.result_int());
    }
    const std::string& Body() const { return body_; }

    // Opens a socket; false when the server refused it.
    bool Open(const std::string& target, std::optional<std::string> origin = std::nullopt) {
        namespace websocket = boost::beast::websocket;
        ws_.emplace(io_, tls_);
        Connect(ws_->next_layer());
        std::string o = origin.value_or("https://" + Host());
        ws_->set_option(websocket::stream_base::decorator([o](websocket::request_type& r) {
            r.set(boost::beast::http::field::origin, o);
        }));
        boost::beast::error_code ec;
        ws_->handshake(Host(), target, ec);
        return !ec;
    }
    // False once the server has closed the socket.
    bool Send(const std::string& text) {
        boost::beast::error_code ec;
        ws_->text(true);
        ws_->write(boost::asio::buffer(text), ec);
        return !ec;
    }
    std::optional<std::string> Receive() {
        boost::beast::flat_buffer buffer;
        boost::beast::error_code ec;
        ws_->read(buffer, ec);
        if (ec) return std::nullopt;
        return boost::beast::buffers_to_string(buffer.data());
    }
    // Bytes straight onto the TLS stream, past the socket's framing: a frame the browser would never send.
    bool SendRaw(const std::string& bytes) {
        boost::beast::error_code ec;
        boost::asio::write(ws_->next_layer(), boost::asio::buffer(bytes), ec);
        return !ec;
    }
    void Close() {
        boost::beast::error_code ec;
        ws_->close(boost::beast::websocket::close_code::normal, ec);
    }

private:
    std::string Host() const {
        return (host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_) + ":" + std::to_string(port_);
    }

    void Connect(TlsStream& stream) {
        boost::asio::ip::tcp::endpoint to(boost::asio::ip::make_address(host_), static_cast<unsigned short>(port_));
        boost::beast::get_lowest_layer(stream).connect(to);
        stream.handshake(boost::asio::ssl::stream_base::client);
    }

    int port_;
    std::string host_;
    // The streams refer to the context and the TLS settings, so both stand before the socket and
    // outlive it.
    boost::asio::io_context io_;
    boost::asio::ssl::context tls_;
    std::optional<boost::beast::websocket::stream<TlsStream>> ws_;
    std::string body_;
};

}  // namespace engine::tests
