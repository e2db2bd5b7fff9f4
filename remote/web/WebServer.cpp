/*
 * Runs one HTTP or HTTPS server per configured address, all on the same port, each with its own
 * listening thread and connection pool. Start stops any earlier run, resolves the document folder,
 * loads the TLS credentials once and shares them, binds every address before any thread starts,
 * and then waits briefly for each server to accept. Stop and the destructor end the servers and
 * join their threads. Each request goes through one handler: session admission first, then files
 * for GET and HEAD and commands for POST. Every reply passes through send, which compresses the
 * body and fixes its length.
 */
#include "remote/web/WebServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>

#include "remote/web/WebCommands.h"
#include "remote/web/WebCompression.h"
#include "remote/web/WebPages.h"
#include "remote/web/WebTls.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr std::size_t kConnectionThreads = 30;  // simultaneous connections per address
constexpr std::size_t kKeepAliveRequests = 100;
constexpr std::size_t kMaxRequestBody = 64 * 1024;  // commands carry no body worth more
// Four characters is the limit below which SealCertificatePassword stores nothing, so a password
// of 3 characters or less never turns TLS on.
constexpr std::size_t kMinPasswordLength = 4;
constexpr std::chrono::seconds kListenStartWait{2};

// Sends `body` as the response: compressed by the request's Accept-Encoding, with a fixed length
// so that the HTTP library adds no compression of its own.
void send(const httplib::Request& request, httplib::Response& response, int status, std::string body,
          const std::string& contentType) {
    EncodedBody encoded = EncodeBody(std::move(body), request.get_header_value("Accept-Encoding"));
    response.status = status;
    response.set_header("Vary", "Accept-Encoding");
    if (!encoded.contentEncoding.empty()) {
        response.set_header("Content-Encoding", encoded.contentEncoding);
    }
    // An empty body, such as the 405 reply, skips the content provider, so its Content-Type has to
    // be set as a plain header.
    if (encoded.body.empty()) {
        response.set_header("Content-Type", contentType);
        return;  // the library sends an empty body with its length
    }
    // The shared pointer keeps the bytes alive inside the provider, which the library calls after
    // send has returned. The offset and length the library passes stay within the declared size.
    auto shared = std::make_shared<const std::string>(std::move(encoded.body));
    response.set_content_provider(shared->size(), contentType,
                                  [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                      return sink.write(shared->data() + offset, length);
                                  });
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a read error (badbit) rejects the file; reaching the end of the file is the normal
    // stop.
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// `file` when it is a regular file inside `root` (both canonical), after following links.
std::optional<std::filesystem::path> insideRoot(const std::filesystem::path& root,
                                                const std::filesystem::path& file) {
    std::error_code error;
    // canonical follows every link and fails for a missing file. A link in the folder that points
    // elsewhere therefore resolves to its real target and is then refused by the prefix test
    // below.
    const std::filesystem::path real = std::filesystem::canonical(file, error);
    if (error || !std::filesystem::is_regular_file(real, error)) {
        return std::nullopt;
    }
    const auto [rootEnd, realAt] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    if (rootEnd != root.end()) {
        return std::nullopt;
    }
    return real;
}

}  // namespace

WebServer::WebServer(WebStateBoard& board, WebRemotePort& remote, ServedFiles files, WebLog log)
    : m_board(board), m_remote(remote), m_files(std::move(files)), m_log(std::move(log)) {}

WebServer::~WebServer() {
    // Stopping here joins the listening threads before the members their handlers use (board,
    // sessions, root) are destroyed.
    Stop();
}

bool WebServer::WantsTls(const WebServerConfig& config) {
    std::error_code error;
    // TLS needs all three: the setting, a password of at least 4 characters and an existing
    // regular certificate file. Otherwise the plain port is used.
    return config.useSsl && config.certPassword.size() >= kMinPasswordLength &&
           std::filesystem::is_regular_file(config.certFile, error);
}

Result<WebListening> WebServer::Start(const WebServerConfig& config) {
    // Start may be called again: the previous servers are stopped and joined first.
    Stop();
    WebListening listening;
    listening.tls = WantsTls(config);
    listening.port = listening.tls ? config.tlsPort : config.port;
    if (config.addresses.empty()) {
        // With no address, Start reports success and the chosen port without creating any server,
        // checking the folder or reading the certificate.
        return listening;
    }
    std::error_code error;
    // m_root is made canonical so that insideRoot can compare it with canonical file paths.
    m_root = std::filesystem::canonical(config.documentRoot, error);
    if (error) {
        return Error{"the web pages' folder " + config.documentRoot.string() + " is missing"};
    }
    std::shared_ptr<const TlsCredentials> credentials;
    if (listening.tls) {
        Result<std::shared_ptr<const TlsCredentials>> read =
            TlsCredentials::FromPkcs12(config.certFile, config.certPassword);
        if (!read) {
            return Error{read.error()};
        }
        credentials = std::move(read).value();
    }
    for (const std::string& address : config.addresses) {
        std::unique_ptr<httplib::Server> server;
        if (credentials) {
            auto tls = std::make_unique<httplib::SSLServer>(
                [credentials](SSL_CTX& context) { return credentials->Configure(context); });
            if (!tls->is_valid()) {
                // Stop tears down the servers bound so far, so a failed start leaves nothing
                // listening.
                Stop();
                return Error{"the certificate cannot be used for TLS"};
            }
            server = std::move(tls);
        } else {
            server = std::make_unique<httplib::Server>();
        }
        server->new_task_queue = [] { return new httplib::ThreadPool(kConnectionThreads); };
        server->set_keep_alive_max_count(kKeepAliveRequests);
        server->set_payload_max_length(kMaxRequestBody);
        // Address reuse after a restart, but no port sharing: a port another server listens on
        // fails the start instead of splitting the connections between the two. No Nagle delay:
        // headers and body go out in separate writes, and the accepted sockets inherit this.
        server->set_socket_options([](int socket) {
            const int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        });
        // The pre-routing handler answers every request and reports it handled. No route table is
        // consulted, so every method, including unusual ones, reaches handle.
        server->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            handle(request, response);
            return httplib::Server::HandlerResponse::Handled;
        });
        // All addresses are bound before any listening thread starts, so a port conflict on a
        // later address fails the start before anything accepts.
        if (!server->bind_to_port(address, listening.port)) {
            Stop();
            return Error{"cannot listen on " + address + " port " + std::to_string(listening.port)};
        }
        m_servers.push_back(std::move(server));
    }
    for (const auto& server : m_servers) {
        // Each thread blocks in listen_after_bind until its server is stopped.
        m_threads.emplace_back([s = server.get()] { s->listen_after_bind(); });
    }
    // Stop only reaches a server that has begun to accept: wait for that here.
    const auto deadline = std::chrono::steady_clock::now() + kListenStartWait;
    for (const auto& server : m_servers) {
        // The wait is at most 2 seconds in total across all servers, polled every millisecond. A
        // server still not running at the deadline does not fail the start.
        while (!server->is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // After a successful start, bindings equals the number of configured addresses.
    listening.bindings = m_servers.size();
    return listening;
}

void WebServer::Stop() {
    for (const auto& server : m_servers) {
        // All servers are stopped before any join, so they shut down together rather than one
        // after another.
        server->stop();
    }
    for (std::thread& thread : m_threads) {
        thread.join();
    }
    // The server objects are destroyed only after the threads that ran them have been joined.
    m_threads.clear();
    m_servers.clear();
}

std::size_t WebServer::ActiveSessions() {
    return m_sessions.ActiveCount(std::chrono::steady_clock::now());
}

void WebServer::handle(const httplib::Request& request, httplib::Response& response) {
    try {
        response.set_header("X-Content-Type-Options", "nosniff");
        const WebSessions::Visit visit =
            m_sessions.Enter(SessionIdFromCookies(request.get_header_value("Cookie")), request.remote_addr,
                             std::chrono::steady_clock::now());
        // The cookie is set before the admission check, so a refused visit with a new id receives
        // it too.
        if (visit.newId) {
            response.set_header("Set-Cookie", std::string(kWebSessionCookie) + "=" + visit.sessionId +
                                                  "; Path=/; HttpOnly; SameSite=Strict");
        }
        if (!visit.admitted) {
            // A refused browser gets 403 with the page in the language of the current snapshot.
            send(request, response, 403,
                 RefusedSessionPage(m_board.Current()->lang, static_cast<int>(kWebSessionLimit)),
                 "text/html; charset=utf-8");
            return;
        }
        // The Server header always carries the German product name, whatever the snapshot's
        // language.
        response.set_header("Server", GetTextLang(kTextProductName, kLangGerman));
        if (request.method == "GET" || request.method == "HEAD") {
            serveFile(request, response);
        } else if (request.method == "POST") {
            answerCommand(request, response);
        } else {
            response.set_header("Allow", "GET, HEAD, POST");
            send(request, response, 405, {}, "text/plain; charset=utf-8");
        }
    } catch (const std::exception& e) {
        if (m_log) {
            m_log(std::string("web request ") + request.method + " failed: " + e.what());
        }
        // Replacing the response drops every header already set, including a new session cookie,
        // so nosniff is set again before the 500 is written.
        response = httplib::Response();
        response.set_header("X-Content-Type-Options", "nosniff");
        send(request, response, 500, "Internal Server Error", "text/plain; charset=utf-8");
    }
}

void WebServer::serveFile(const httplib::Request& request, httplib::Response& response) {
    const std::optional<std::filesystem::path> relative = DocumentPath(request.path);
    // A refused path, a file outside the root or not regular, a missing file and a read error all
    // end in the same 404.
    const std::optional<std::filesystem::path> file =
        relative ? insideRoot(m_root, m_root / *relative) : std::nullopt;
    const std::optional<std::string> content = file ? readFile(*file) : std::nullopt;
    if (!content) {
        send(request, response, 404, NotFoundBody(), "text/html; charset=utf-8");
        return;
    }
    // The name for the digest check comes from the request's relative path, not from the
    // link-resolved file.
    const std::string name = relative->filename().string();
    // A listed file whose bytes have changed, or any file not in the built list, gets 403 instead
    // of its content.
    if (!m_files.Matches(name, *content)) {
        send(request, response, 403, AlteredFileBody(name), "text/html; charset=utf-8");
        return;
    }
    // Only a verified file gets Cache-Control; the 404 and 403 replies above carry none.
    response.set_header("Cache-Control", CacheControlFor(*relative));
    send(request, response, 200, *content, ContentTypeFor(*relative));
}

void WebServer::answerCommand(const httplib::Request& request, httplib::Response& response) {
    // The snapshot is taken once and kept alive for the whole command, so every check in
    // AnswerCommand reads the same state.
    const std::shared_ptr<const WebSnapshot> snapshot = m_board.Current();
    // Command replies are never cached, unlike files, which are mostly cached for a year.
    response.set_header("Cache-Control", "no-cache");
    send(request, response, 200, AnswerCommand(request.path, *snapshot, m_remote),
         "text/plain; charset=utf-8");
}

}  // namespace dezimo
