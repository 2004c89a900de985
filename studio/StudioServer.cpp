#include "StudioServer.h"

#include "Assets.h"

#include <httplib.h>

#include <charconv>
#include <cstdio>
#include <mutex>
#include <random>

namespace studio {

namespace {

constexpr const char* kTokenHeader = "X-Curvicraft-Token";

// A length difference already sets diff, and the loop covers only the shorter text; "abcd" against
// "abce" gives diff 1 from the last byte alone.
bool sameText(const std::string& a, const std::string& b)
{
    // Compares every byte whatever differs first, so the time taken tells nothing about the token.
    unsigned diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Takes the first table entry whose ending matches, in table order: "/app.js" gives
// text/javascript, and "/data.bin" falls through to application/octet-stream.
std::string contentTypeOf(std::string_view path)
{
    struct Type {
        std::string_view ext, type;
    };
    static constexpr Type kTypes[] = {{".html", "text/html; charset=utf-8"},
                                      {".js", "text/javascript; charset=utf-8"},
                                      {".mjs", "text/javascript; charset=utf-8"},
                                      {".css", "text/css; charset=utf-8"},
                                      {".svg", "image/svg+xml"},
                                      {".png", "image/png"},
                                      {".json", "application/json"},
                                      {".ico", "image/x-icon"}};
    for (const Type& t : kTypes)
        if (path.ends_with(t.ext))
            return std::string(t.type);
    return "application/octet-stream";
}

// A linear search for an exact path among the embedded assets; it returns null when none matches,
// which the catch-all route turns into a 404.
const Asset* findAsset(std::string_view path)
{
    for (const Asset& a : assets())
        if (path == a.path)
            return &a;
    return nullptr;
}

// A missing, empty or non-numeric since stays 0, because from_chars leaves the value untouched
// when it fails; "12abc" reads as 12.
std::uint64_t sinceOf(const httplib::Request& req)
{
    std::uint64_t since = 0;
    if (req.has_param("since")) {
        const std::string v = req.get_param_value("since");
        std::from_chars(v.data(), v.data() + v.size(), since);
    }
    return since;
}

// Copies status, body and type; Content-Disposition is added only when downloadName is set, so the
// browser saves the body under that name.
void send(httplib::Response& res, const Reply& r)
{
    res.status = r.status;
    if (!r.downloadName.empty())
        res.set_header("Content-Disposition", "attachment; filename=\"" + r.downloadName + "\"");
    res.set_content(r.body, r.contentType.c_str());
}

// A refusal sent before the request's body was read closes the connection: the unread body would
// otherwise be taken for the next request on it.
void refuseUnread(httplib::Response& res, int status, const std::string& message);

// Builds {"error": message} by hand, escaping only quotes and backslashes: the message say "no"
// becomes {"error":"say \"no\""}.
void sendError(httplib::Response& res, int status, const std::string& message)
{
    std::string body = "{\"error\":\"";
    for (char c : message) {
        if (c == '"' || c == '\\')
            body += '\\';
        body += c;
    }
    body += "\"}";
    res.status = status;
    res.set_content(body, "application/json");
}

void refuseUnread(httplib::Response& res, int status, const std::string& message)
{
    sendError(res, status, message);
    res.set_header("Connection", "close");
}

} // namespace

// Four draws from std::random_device, each printed as zero-padded hexadecimal of at least eight
// digits, so a draw of 0x1f adds 0000001f.
std::string randomToken()
{
    std::random_device source;
    std::string token;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        token += part;
    }
    return token;
}

// port is written by StudioServer::bind and read by hostAllowed, so the Host check only passes the
// intended address once bind has succeeded.
struct StudioServer::Impl {
    Studio& studio;
    httplib::Server server;
    std::mutex lock; // one request at a time reaches the studio
    std::string token;
    int port = 0;

    Impl(Studio& s, std::string t) : studio(s), token(std::move(t)) {}

    bool hostAllowed(const httplib::Request& req) const
    {
        // A page of another site can reach 127.0.0.1 under a name it controls (DNS rebinding); its
        // requests then carry that name.
        const std::string host = req.get_header_value("Host");
        std::string suffix = ":"; // appended, not ":" + text: GCC 12 at -O3 warns falsely about operator+
        suffix += std::to_string(port);
        return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
    }

    // The header takes precedence: when it is present, its value alone decides, and a token query
    // parameter is not consulted.
    bool tokenGiven(const httplib::Request& req) const
    {
        if (req.has_header(kTokenHeader))
            return sameText(req.get_header_value(kTokenHeader), token);
        return req.has_param("token") && sameText(req.get_param_value("token"), token);
    }

    // Checks the body that actually arrived against this route's limit before taking the lock, so
    // an oversized request gets a 413 without waiting for the studio; the mutex then holds while f
    // builds the Reply.
    template <class F>
    void locked(httplib::Response& res, F&& f, std::size_t bodyLimit, std::size_t bodySize)
    {
        if (bodySize > bodyLimit) {
            sendError(res, 413, "the request is larger than " + std::to_string(bodyLimit) + " bytes");
            return;
        }
        std::lock_guard<std::mutex> guard(lock);
        send(res, f());
    }

    void routes()
    {
        // The library-wide cap is the upload limit, the largest any route accepts; the smaller
        // limit for every other route is enforced in pre-routing and again in locked.
        server.set_payload_max_length(kMaxUploadBytes);
        server.set_keep_alive_timeout(5);
        server.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                                    {"Referrer-Policy", "no-referrer"},
                                    {"Cache-Control", "no-store"},
                                    {"Content-Security-Policy", "frame-ancestors 'self'"}});

        // Runs before the body is read and checks in order Host, token, announced size; every
        // refusal here also closes the connection.
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            if (!hostAllowed(req)) {
                refuseUnread(res, 403, "the studio answers only requests to 127.0.0.1 or localhost");
                return httplib::Server::HandlerResponse::Handled;
            }
            // Only the page itself and the API require the token; other asset paths load without
            // it.
            const bool guarded = req.path == "/" || req.path.starts_with("/api/");
            if (guarded && !tokenGiven(req)) {
                refuseUnread(res, 403, "a wrong or missing token: open the address curvicraft serve printed");
                return httplib::Server::HandlerResponse::Handled;
            }
            // The body is not read yet: its announced length decides, and the handlers check what came.
            std::uint64_t announced = 0;
            // A missing or malformed Content-Length leaves announced at 0, so only the check in
            // locked limits such a body.
            const std::string length = req.get_header_value("Content-Length");
            std::from_chars(length.data(), length.data() + length.size(), announced);
            // /api/open is exempt here and is bounded by the library's upload cap instead.
            if (req.path != "/api/open" && announced > kMaxRequestBytes) {
                refuseUnread(res, 413, "the request is larger than " + std::to_string(kMaxRequestBytes) + " bytes");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });

        server.Get("/api/state", [this](const httplib::Request& req, httplib::Response& res) {
            locked(res, [&] { return studio.state(sinceOf(req)); }, kMaxRequestBytes, req.body.size());
        });
        server.Post("/api/command", [this](const httplib::Request& req, httplib::Response& res) {
            locked(res, [&] { return studio.command(req.body, sinceOf(req)); }, kMaxRequestBytes, req.body.size());
        });
        server.Post("/api/open", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.has_param("name") ? req.get_param_value("name") : "";
            locked(res, [&] { return studio.open(name, req.body, sinceOf(req)); }, kMaxUploadBytes, req.body.size());
        });
        server.Get("/api/save", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string format = req.has_param("format") ? req.get_param_value("format") : "";
            locked(res, [&] { return studio.download(format); }, kMaxRequestBytes, req.body.size());
        });
        server.Post("/api/save", [this](const httplib::Request& req, httplib::Response& res) {
            locked(res, [&] { return studio.saveBack(sinceOf(req)); }, kMaxRequestBytes, req.body.size());
        });
        // Catches the GETs that the routes above do not take; "/" serves /index.html.
        server.Get(".*", [](const httplib::Request& req, httplib::Response& res) {
            const std::string path = req.path == "/" ? "/index.html" : req.path;
            if (const Asset* a = findAsset(path)) {
                res.set_content(std::string(a->bytes()), contentTypeOf(path).c_str());
                return;
            }
            sendError(res, 404, "no such page");
        });
        // Gives errors raised by the library, such as a payload over the upload cap (413) or an
        // unmatched route, a JSON body; a response that already has a body is left as it is.
        server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
            if (res.body.empty())
                sendError(res, res.status, res.status == 413 ? "the request is too large" : "the request failed");
        });
        // An exception from a handler becomes a 500 carrying its what() text; anything not derived
        // from std::exception gets the generic message.
        server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr e) {
            std::string what = "an internal error";
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                what = x.what();
            } catch (...) {
            }
            sendError(res, 500, what);
        });
    }
};

// impl_ is declared before token_, so it is built first and copies the token before token_ takes
// it by move; with the declarations swapped, Impl would receive an emptied string.
StudioServer::StudioServer(Studio& studio, std::string token)
    : impl_(std::make_unique<Impl>(studio, token)), token_(std::move(token))
{
    impl_->routes();
}

// Stops a running server so that a thread blocked in run returns.
StudioServer::~StudioServer()
{
    stop();
}

int StudioServer::bind(int port)
{
    if (port < 0 || port > 65535)
        throw StudioError("port " + std::to_string(port) + " is not one from 0 to 65535");
    // Port 0 asks the library for any free port and returns it, or a negative value on failure; a
    // fixed port yields itself when binding succeeds, otherwise -1.
    int bound = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1")
                          : (impl_->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        throw StudioError("cannot listen on 127.0.0.1:" + std::to_string(port) +
                          (port ? " (is another program using that port? try --port 0)" : ""));
    // Both copies are needed: port_ serves url and port(), and impl_->port serves the Host check.
    port_ = impl_->port = bound;
    return bound;
}

void StudioServer::run()
{
    // Blocks, serving requests, until stop is called from another thread or by the destructor.
    impl_->server.listen_after_bind();
}

void StudioServer::stop()
{
    // Stops only a running server, so calling stop a second time, as the destructor does after an
    // explicit stop, does nothing.
    if (impl_->server.is_running())
        impl_->server.stop();
}

std::string StudioServer::url() const
{
    // Before bind, port_ is 0 and the address names port 0.
    return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

} // namespace studio
