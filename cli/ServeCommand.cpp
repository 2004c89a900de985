// `curvicraft serve [FILE] [--port N]`: the studio, a web page on this computer that drives the plug-in
// through minihost. The first line printed is the page's address; Ctrl+C (or SIGTERM) stops the server and
// shuts the plug-in down. Nothing is written to FILE unless the page's Save is used.
#include "Command.h"

#include "StudioServer.h"

#include <pthread.h>

#include <csignal>
#include <iostream>
#include <thread>

namespace cli {

Command addServeCommand(CLI::App& app)
{
    struct Options {
        std::string file, pluginsDir, appDir;
        int port = 8765;
    };
    auto o = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "serve", "Open the studio: a page on this computer (127.0.0.1) where the tools, panels and Smart Rounding are "
                 "used with the mouse; prints its address. Exit 1 when the file cannot be read, the plug-in does "
                 "not start or the port is taken");
    cmd->add_option("FILE", o->file, "The document (.svg or .json) to open and save back to; none: a new one");
    cmd->add_option("--port", o->port, "The port on 127.0.0.1 (0: any free port)")->check(CLI::Range(0, 65535));
    cmd->add_option("--plugins", o->pluginsDir, "Folder searched for the plug-in");
    cmd->add_option("--app", o->appDir, "The host's application folder");
    return {cmd, [o]() {
                return runReporting("serve", [&] {
                    studio::StudioOptions options;
                    if (!o->pluginsDir.empty())
                        options.host.pluginsDir = o->pluginsDir;
                    if (!o->appDir.empty())
                        options.host.appDir = o->appDir;
                    options.file = o->file;
                    // Ctrl+C and SIGTERM are awaited by this thread alone; the server's threads never see them.
                    sigset_t stopSignals;
                    sigemptyset(&stopSignals);
                    sigaddset(&stopSignals, SIGINT);
                    sigaddset(&stopSignals, SIGTERM);
                    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
                    try {
                        studio::Studio studio(options);
                        studio::StudioServer server(studio);
                        server.bind(o->port);
                        std::cout << server.url() << '\n'
                                  << "Curvicraft studio: open the address above in a browser; Ctrl+C stops it"
                                  << (o->file.empty() ? "" : " (" + o->file + " is written only by Save)") << '\n'
                                  << std::flush;
                        std::thread serving([&] { server.run(); });
                        int received = 0;
                        sigwait(&stopSignals, &received);
                        server.stop();
                        serving.join();
                        return kExitOk;
                    } catch (const studio::StudioError& e) {
                        std::cerr << "curvicraft serve: " << e.what() << '\n';
                        return kExitFailed;
                    }
                });
            }};
}

} // namespace cli
