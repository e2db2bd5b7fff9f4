#pragma once
// The web interface's HTTP(S) server: the files of the document folder by GET (checked against
// their built digests), the command API by POST, every request inside a browser session (at most
// 10 at a time). One listening socket per enabled address, each with its own pool of connection
// threads; HTTPS with a PKCS#12 certificate, TLS 1.2 and 1.3 only.
//
// Thread affinity: Start, Stop and the destructor on one thread (the user-interface thread in the
// desktop); requests run on the server's threads, which read the state board, the session list
// and the files and call the remote port. ActiveSessions from any thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Result.h"
#include "remote/web/WebFiles.h"
#include "remote/web/WebRemotePort.h"
#include "remote/web/WebSessions.h"
#include "remote/web/WebState.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace dezimo {

struct WebServerConfig {
    std::vector<std::string> addresses;  // IPv4 addresses to listen on
    int port = 8080;                     // plain HTTP
    int tlsPort = 8443;                  // HTTPS
    bool useSsl = false;
    std::filesystem::path certFile;      // PKCS#12 (.pfx) with the certificate and its key
    std::string certPassword;            // never logged
    std::filesystem::path documentRoot;  // the htmlDocs folder
};

// How the server listens after a successful start.
struct WebListening {
    bool tls = false;  // false also when TLS was asked for but the certificate or password is missing
    int port = 0;
    std::size_t bindings = 0;  // 0: no address enabled, the server stays off
};

// Where the server's problems go (any thread; must not block for long).
using WebLog = std::function<void(const std::string&)>;

class WebServer {
public:
    WebServer(WebStateBoard& board, WebRemotePort& remote, ServedFiles files, WebLog log);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Stops a running server and starts it with `config`. An error (the port taken, an address
    // not available, an unreadable certificate) leaves the server stopped.
    Result<WebListening> Start(const WebServerConfig& config);
    void Stop();
    bool Running() const { return !m_servers.empty(); }

    // Browser sessions open now.
    std::size_t ActiveSessions();

    // HTTPS is used when it is switched on, the certificate file exists and the password has more
    // than 3 characters.
    static bool WantsTls(const WebServerConfig& config);

private:
    void handle(const httplib::Request& request, httplib::Response& response);
    void serveFile(const httplib::Request& request, httplib::Response& response);
    void answerCommand(const httplib::Request& request, httplib::Response& response);

    WebStateBoard& m_board;
    WebRemotePort& m_remote;
    const ServedFiles m_files;
    const WebLog m_log;
    WebSessions m_sessions;
    std::filesystem::path m_root;  // canonical document folder while running
    std::vector<std::unique_ptr<httplib::Server>> m_servers;
    std::vector<std::thread> m_threads;
};

}  // namespace dezimo
