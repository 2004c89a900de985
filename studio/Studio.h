// The studio's side of `curvicraft serve`: one host with the plug-in and one document, driven by the
// session commands a page sends, and the state the page shows. Every action is a session command run by
// minihost's Session, so the page reaches the plug-in through PluginMain exactly as a script does.
//
// Not thread-safe: the server hands it one request at a time.
#pragma once

#include "Host.h"
#include "Session.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace studio {

// The studio cannot start: the plug-in does not load or start, or the file cannot be read.
class StudioError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct StudioOptions {
    minihost::HostOptions host;
    std::filesystem::path file; // the document served and saved back; empty: a new document
};

// An answer to one request: an HTTP status, a body and its type; a download names its file.
struct Reply {
    Reply() = default;
    Reply(int s, std::string b) : status(s), body(std::move(b)) {}
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::string downloadName; // non-empty: sent as an attachment of that name
};

class Studio {
  public:
    // Starts the plug-in and opens the file. Throws StudioError with a message naming the file.
    explicit Studio(StudioOptions options);
    ~Studio(); // shuts the plug-in down
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // GET /api/state?since=N
    Reply state(std::uint64_t since);
    // POST /api/command with {"command": NAME, "args": [WORD...]}
    Reply command(std::string_view body, std::uint64_t since);
    // POST /api/open?name=NAME with the file's bytes
    Reply open(const std::string& name, std::string bytes, std::uint64_t since);
    // GET /api/save?format=svg|json
    Reply download(const std::string& format);
    // POST /api/save: back to the file served
    Reply saveBack(std::uint64_t since);

    // The commands a page may send; files go through open, download and saveBack instead.
    static bool commandAllowed(std::string_view name);

    const std::optional<std::filesystem::path>& file() const { return file_; }
    minihost::Host& host() { return *host_; }

  private:
    struct Logged {
        std::uint64_t seq;
        std::string type, command, payload; // an event; a line has only `payload`
    };
    StudioOptions options_;
    std::unique_ptr<minihost::Host> host_;
    std::ostringstream out_, err_;
    std::unique_ptr<minihost::Session> session_;
    std::optional<std::filesystem::path> file_;
    std::string documentName_;
    std::uint64_t seq_ = 0;
    std::deque<Logged> events_, lines_;
    std::int32_t cursor_ = 0;

    void log(std::deque<Logged>& to, Logged item);
    void collect(); // moves what the host and the session wrote since the last call into the logs
    std::string stateJson(std::uint64_t since);
    Reply withState(int status, std::uint64_t since, const std::string& error = {});
};

} // namespace studio
