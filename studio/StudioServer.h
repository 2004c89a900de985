// The studio's HTTP server: the page and its panels, and the JSON interface of studio/PROTOCOL.md, on
// 127.0.0.1 only, behind a random token, with bounded requests. Requests reach the Studio one at a time.
#pragma once

#include "Studio.h"

#include <memory>
#include <string>

namespace studio {

// Largest request bodies: a document upload, and everything else.
inline constexpr std::size_t kMaxUploadBytes = 64u << 20;
inline constexpr std::size_t kMaxRequestBytes = 1u << 20;

// 32 random hexadecimal digits from the system's random source.
std::string randomToken();

class StudioServer {
  public:
    StudioServer(Studio& studio, std::string token = randomToken());
    ~StudioServer();
    StudioServer(const StudioServer&) = delete;
    StudioServer& operator=(const StudioServer&) = delete;

    // Binds 127.0.0.1:port (0: any free port) and returns the port. Throws StudioError when it cannot.
    int bind(int port);
    // Serves until stop(); call after bind.
    void run();
    void stop();

    int port() const { return port_; }
    const std::string& token() const { return token_; }
    std::string url() const; // http://127.0.0.1:PORT/?token=TOKEN

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string token_;
    int port_ = 0;
};

} // namespace studio
