// The web server on loopback, spoken to by curl and openssl: file serving with its headers and
// cache rules, the checksum refusal, path traversal attempts, compression by Accept-Encoding,
// the command API, the session limit with real cookie jars, HTTPS with a PKCS#12 certificate and
// its protocol versions, a taken port, and an exception inside a request.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "remote/web/WebServer.h"
#include "remote/web/WebTestPeers.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using namespace webtest;

// Counts the actions; throws on the search signal to show what an exception in a request does.
class CountingPort final : public WebRemotePort {
public:
    // Every search-signal request throws, so STARTPINK runs the server's path for an exception
    // inside a request.
    void SetSearchSignal(bool) override { throw std::runtime_error("test signal unavailable"); }
    void ResetSearchMaxima() override { ++resets; }
    void Calibration(CalibrationRemoteAction) override {}
    void Correction(CorrectionRemoteAction) override {}
    void SetCorrectionLevel(int) override {}
    // Counts PEAKRESET actions; the command test expects exactly one.
    std::atomic<int> resets{0};
};

// Reports a failed inflate as an empty string instead of an expectation, and gives it a 1 MiB
// buffer for whole pages.
std::string inflated(const std::string& packed) {
    z_stream stream{};
    inflateInit2(&stream, 15 + 32);  // gzip or zlib wrapper
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    // Anything short of Z_STREAM_END gives an empty string, so a comparison with the expected body
    // fails rather than matching partial output.
    out.resize(result == Z_STREAM_END ? stream.total_out : 0);
    inflateEnd(&stream);
    return out;
}

// Each test gets its own copy of the documents and a published snapshot, then changes config or
// files as it needs before it starts the server.
class WebServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A copy, so that tests can change, add or link files without touching the source tree.
        std::filesystem::copy(std::filesystem::path(DEZIMO_SOURCE_DIR) / "htmlDocs", docs());
        config.addresses = {"127.0.0.1"};
        // Separate ports for plain HTTP and TLS.
        config.port = FreePort();
        config.tlsPort = FreePort();
        config.documentRoot = docs();
        WebSnapshot s;
        s.valueSlots[2].value = "95;dB";
        s.valueSlots[2].caption = "LCpeak";
        // In search status PEAKRESET acts, and STARTPINK reaches SetSearchSignal, which throws.
        s.statusMessung = kWebStatusSearch;
        s.lang = kLangEnglish;
        board.Publish(s);
    }

    std::filesystem::path docs() const { return folder.path() / "htmlDocs"; }
    // curl with the fixture's cookie jar: every request of one browser session.
    CurlResponse browser(const std::string& extra, const std::string& path) const {
        // The jar is both read (-b) and written (-c), so the cookie set on the first request goes
        // with every later one, as in a browser.
        const std::string jar = (folder.path() / "jar").string();
        return Curl(extra + " -b '" + jar + "' -c '" + jar + "'", url(path));
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(config.port) + path;
    }
    // Start must succeed and bind exactly one listener, for the single loopback address.
    void start() {
        const Result<WebListening> started = server.Start(config);
        ASSERT_TRUE(started) << started.error();
        ASSERT_EQ(started.value().bindings, 1u);
    }

    TempFolder folder;
    WebStateBoard board;
    CountingPort port;
    std::vector<std::string> logged;
    // Declared after board, port and logged, so the server is constructed after them and destroyed
    // before them.
    WebServer server{board, port, ServedFiles::Built(),
                     [this](const std::string& line) { logged.push_back(line); }};
    WebServerConfig config;
};

TEST_F(WebServerTest, ServesFilesWithTheirTypesCacheRulesAndCommonHeaders) {
    DEZIMO_REQUIRE_TOOL("curl");
    start();
    const CurlResponse index = browser("", "/");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(index.body, ReadAll(docs() / "index.html"));
    EXPECT_EQ(index.header("Cache-Control"), "no-cache");
    EXPECT_EQ(index.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(index.header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(index.header("Server"), "Dezimo 2026");
    // The session cookie: named DEZIMO, HttpOnly and SameSite=Strict, and without Secure over
    // plain HTTP.
    const std::string cookie = index.header("Set-Cookie");
    EXPECT_EQ(cookie.find("DEZIMO="), 0u) << cookie;
    EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << cookie;

    const struct {
        const char* path;
        const char* type;
    } files[] = {
        {"/display.js", "application/javascript; charset=utf-8"},
        {"/dzStyle.css", "text/css; charset=utf-8"},
        {"/favicon.ico", "image/x-icon"},
        {"/nightLogo.svg", "image/svg+xml; charset=utf-8"},
    };
    for (const auto& f : files) {
        const CurlResponse r = browser("", f.path);
        EXPECT_EQ(r.status, 200) << f.path;
        EXPECT_EQ(r.header("Content-Type"), f.type) << f.path;
        EXPECT_EQ(r.header("Cache-Control"), "public,max-age=31536000,immutable") << f.path;
        // f.path + 1 drops the leading slash to give the file's name in the folder.
        EXPECT_EQ(r.body, ReadAll(docs() / std::string(f.path + 1))) << f.path;
    }
}

TEST_F(WebServerTest, AlteredOrUnlistedFilesAreRefusedWithTheChecksumMessage) {
    DEZIMO_REQUIRE_TOOL("curl");
    std::string script = ReadAll(docs() / "display.js");
    // XOR 0x20 changes one bit, so the content no longer matches the built digest.
    script[script.size() / 2] ^= 0x20;  // one byte changed
    WriteAll(docs() / "display.js", script);
    // extra.js has no entry in the built list at all.
    WriteAll(docs() / "extra.js", "alert(1)");
    start();
    for (const char* path : {"/display.js", "/extra.js"}) {
        const CurlResponse r = browser("", path);
        EXPECT_EQ(r.status, 403) << path;
        EXPECT_EQ(r.body, std::string("<h2>Verify the integrity of ") + (path + 1) +
                              " on this server </h2></br></br>");
    }
    // Files that still match are served as usual.
    EXPECT_EQ(browser("", "/index.html").status, 200);
}

TEST_F(WebServerTest, PathsOutsideTheFolderAreNotFoundAndNameNoLocalPath) {
    DEZIMO_REQUIRE_TOOL("curl");
    // A file beside the folder and a link from inside to outside it.
    WriteAll(folder.path() / "secret.txt", "secret");
    // link.js lies inside the folder but points to secret.txt outside it.
    std::filesystem::create_symlink(folder.path() / "secret.txt", docs() / "link.js");
    start();
    std::vector<std::string> paths = {
        "/../secret.txt",     "/js/../../secret.txt",
        "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
        "/..%2fsecret.txt",   "/%252e%252e/secret.txt",
        "/..%5csecret.txt",   "/%5c..%5csecret.txt",
        "/..\\secret.txt",    "/link.js",
        "/index.html%00.js",  "/nothing-here.js",
    };
    // The absolute path of secret.txt with the URL's slash in place of its own, e.g.
    // /tmp/x/secret.txt becomes "/" + "tmp/x/secret.txt".
    paths.push_back("/" + (folder.path() / "secret.txt").string().substr(1));  // an absolute path
    // The same absolute path with its leading slash percent-encoded.
    paths.push_back("/%2f" + (folder.path() / "secret.txt").string().substr(1));
    for (const std::string& path : paths) {
        // --path-as-is keeps curl from collapsing "../" itself, so the server sees the raw path.
        const CurlResponse r = browser("--path-as-is", path);
        EXPECT_EQ(r.status, 404) << path;
        // The 404 reply must neither show the file's content nor reveal the local folder, in its
        // body or its headers.
        EXPECT_EQ(r.body.find("secret"), std::string::npos) << path;
        EXPECT_EQ(r.body.find(folder.path().string()), std::string::npos) << path;
        EXPECT_EQ(r.headers.find(folder.path().string()), std::string::npos) << path;
    }
}

TEST_F(WebServerTest, CompressionFollowsAcceptEncoding) {
    DEZIMO_REQUIRE_TOOL("curl");
    start();
    const std::string index = ReadAll(docs() / "index.html");
    // The page must exceed the 200-byte limit, or it would be sent uncompressed.
    ASSERT_GT(index.size(), 200u);
    const struct {
        const char* accept;
        const char* encoding;
    } cases[] = {
        {"gzip, deflate, br", "gzip"},
        {"deflate", "deflate"},
        {"br", ""},
        {"identity", ""},
    };
    for (const auto& c : cases) {
        const CurlResponse r = browser(std::string("-H 'Accept-Encoding: ") + c.accept + "'", "/");
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.header("Content-Encoding"), c.encoding) << c.accept;
        // Only an encoded body is inflated before the comparison.
        EXPECT_EQ(std::string(c.encoding).empty() ? r.body : inflated(r.body), index) << c.accept;
        if (std::string(c.encoding) == "gzip") {
            EXPECT_EQ(r.body.substr(0, 2), "\x1f\x8b");
        }
    }
    // A short reply stays as it is; a long one is compressed like a file.
    EXPECT_EQ(browser("-X POST -H 'Accept-Encoding: gzip'", "/GETWERT2").header("Content-Encoding"), "");
    WebSnapshot s = *board.Current();
    // A 300-character event name takes the GETHEADER reply over the limit.
    s.eventName = std::string(300, 'E');
    board.Publish(s);
    const CurlResponse header = browser("-X POST -H 'Accept-Encoding: deflate'", "/GETHEADER");
    EXPECT_EQ(header.header("Content-Encoding"), "deflate");
    EXPECT_EQ(inflated(header.body), s.eventName);
}

TEST_F(WebServerTest, CommandsAnswerAsPlainTextWithoutCaching) {
    DEZIMO_REQUIRE_TOOL("curl");
    start();
    const CurlResponse value = browser("-X POST", "/js/GETWERT2");
    EXPECT_EQ(value.status, 200);
    EXPECT_EQ(value.body, "95;dB");
    EXPECT_EQ(value.header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(value.header("Cache-Control"), "no-cache");
    EXPECT_EQ(browser("-X POST", "/GETLABEL2").body, "LCpeak");
    EXPECT_EQ(browser("-X POST", "/PEAKRESET").body, "---");
    // PEAKRESET acted exactly once, because the published status is search.
    EXPECT_EQ(port.resets, 1);
    EXPECT_EQ(browser("-X POST", "/GETSTATUS").body, StatusList(*board.Current()));
    // An exception inside the request is logged and answered with 500.
    const CurlResponse failed = browser("-X POST", "/STARTPINK");
    EXPECT_EQ(failed.status, 500);
    // The thrown message is logged as the only line.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("test signal unavailable"), std::string::npos);
    // DELETE is not allowed.
    EXPECT_EQ(browser("-X DELETE", "/").status, 405);
}

TEST_F(WebServerTest, EleventhCookieJarRefusedUntilOneBrowserStopsPolling) {
    DEZIMO_REQUIRE_TOOL("curl");
    start();
    std::vector<std::string> jars;
    // Eleven jars act as eleven separate browsers.
    for (int i = 0; i < 11; ++i) {
        jars.push_back((folder.path() / ("jar" + std::to_string(i))).string());
    }
    const auto poll = [&](int browser) {
        return Curl("-X POST -b '" + jars[browser] + "' -c '" + jars[browser] + "'", url("/GETSTATUS"));
    };
    // Browser 0 comes last, so that its only request is the newest when the eleventh asks.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        EXPECT_EQ(poll(i).status, 200) << i;
    }
    // Browser 0 polled last, just before this moment.
    const auto stopped = std::chrono::steady_clock::now();
    const CurlResponse refused = poll(10);
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(refused.body.find("supports only 10 clients at a time."), std::string::npos) << refused.body;
    EXPECT_NE(refused.body.find("<title>Dezimo webinterface 1.1</title>"), std::string::npos);
    EXPECT_EQ(refused.body.substr(refused.body.size() - 20), "</div></body></html>");
    // The refused browser holds no session.
    EXPECT_EQ(server.ActiveSessions(), 10u);
    // Browser 0 stops; the others and the refused one poll every second.
    int admittedAfterMs = -1;
    // For at most 8 s, the nine remaining browsers and the refused one poll once a second.
    while (std::chrono::steady_clock::now() - stopped < std::chrono::seconds(8)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        for (int i = 1; i < 10; ++i) {
            EXPECT_EQ(poll(i).status, 200) << i;
        }
        if (poll(10).status == 200) {
            admittedAfterMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::steady_clock::now() - stopped)
                                                   .count());
            break;
        }
    }
    // Browser 0's session outlives at least 5 s without a request.
    EXPECT_GE(admittedAfterMs, 5000);  // not before browser 0's session ended
    // Browser 0 now waits in turn, while the ten others hold their slots (a machine too busy to
    // poll them every second may have let one of theirs end).
    if (server.ActiveSessions() == kWebSessionLimit) {
        // Browser 0's session has ended, so while ten are held it is refused like a newcomer.
        EXPECT_EQ(poll(0).status, 403);
    }
}

TEST_F(WebServerTest, TakenPortFailsTheStartAndLeavesTheServerOff) {
    start();
    WebStateBoard otherBoard;
    // Same config, hence the same port, with its own board and no log callback.
    WebServer second(otherBoard, port, ServedFiles::Built(), nullptr);
    const Result<WebListening> result = second.Start(config);
    ASSERT_FALSE(result);
    // The error names the taken port.
    EXPECT_NE(result.error().find(std::to_string(config.port)), std::string::npos);
    EXPECT_FALSE(second.Running());
    // No address enabled: nothing to listen on, and that is no failure.
    config.addresses.clear();
    const Result<WebListening> none = second.Start(config);
    ASSERT_TRUE(none);
    EXPECT_EQ(none.value().bindings, 0u);
    EXPECT_FALSE(second.Running());
}

// A missing certificate file does not fail the start; the server falls back to plain HTTP on
// config.port.
TEST_F(WebServerTest, TlsAskedForWithoutCertificateRunsPlainHttp) {
    DEZIMO_REQUIRE_TOOL("curl");
    config.useSsl = true;
    config.certFile = folder.path() / "missing.pfx";
    config.certPassword = "longenough";
    const Result<WebListening> started = server.Start(config);
    ASSERT_TRUE(started);
    EXPECT_FALSE(started.value().tls);
    EXPECT_EQ(started.value().port, config.port);
    EXPECT_EQ(browser("", "/").status, 200);
}

// A PKCS#12 file made by openssl with `password`.
std::filesystem::path makeCertificate(const std::filesystem::path& dir, const std::string& password) {
    const std::string d = dir.string();
    const CommandOutput made =
        Run("cd '" + d +
            "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 "
            "-subj /CN=127.0.0.1 >/dev/null 2>&1 && openssl pkcs12 -export -inkey key.pem -in cert.pem "
            "-out cert.pfx -passout pass:" +
            password + " >/dev/null 2>&1");
    // A failure is recorded, but the path is returned anyway.
    EXPECT_EQ(made.exitCode, 0);
    return dir / "cert.pfx";
}

// Whether a handshake of openssl's client with these options completes.
bool handshake(int port, const std::string& options) {
    // s_client prints a line starting with "New, TLS" only after a finished handshake, and grep -q
    // turns that into the exit code; the empty input from echo makes s_client end.
    return Run("echo | openssl s_client -connect 127.0.0.1:" + std::to_string(port) + " " + options +
               " 2>&1 | grep -q '^New, TLS'")
               .exitCode == 0;
}

// Sends an SSL 3.0 ClientHello and reports whether the server answered with an SSL 3.0
// ServerHello (a handshake record of version 3.0).
bool acceptsSsl3(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return false;
    }
    std::vector<unsigned char> body = {0x03, 0x00};  // client version SSL 3.0
    for (int i = 0; i < 32; ++i) {
        body.push_back(static_cast<unsigned char>(i));  // random
    }
    body.push_back(0);                                              // no session id
    // A 2-byte length of 4, then the suites 0x002F and 0x000A.
    body.insert(body.end(), {0x00, 0x04, 0x00, 0x2F, 0x00, 0x0A});  // AES128-SHA, DES-CBC3-SHA
    body.insert(body.end(), {0x01, 0x00});                          // null compression
    // Handshake type 1 (ClientHello) and a 3-byte length; the 43-byte body fits in the last byte.
    std::vector<unsigned char> hello = {0x01, 0x00, 0x00, static_cast<unsigned char>(body.size())};
    hello.insert(hello.end(), body.begin(), body.end());
    // Record type 0x16 (handshake), version 3.0, and a 2-byte length of 47.
    std::vector<unsigned char> record = {0x16, 0x03, 0x00, 0x00, static_cast<unsigned char>(hello.size())};
    record.insert(record.end(), hello.begin(), hello.end());
    // A 3-second receive timeout, so a server that stays silent makes read fail instead of
    // blocking the test.
    const timeval timeout{3, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    (void)!write(fd, record.data(), record.size());
    unsigned char answer[16] = {};
    const ssize_t got = read(fd, answer, sizeof answer);
    close(fd);
    // 0x16 = handshake record, 0x02 = ServerHello, then its version 3.0.
    return got >= 11 && answer[0] == 0x16 && answer[5] == 0x02 && answer[9] == 0x03 && answer[10] == 0x00;
}

TEST_F(WebServerTest, HttpsWithPkcs12AcceptsOnlyTls12And13) {
    DEZIMO_REQUIRE_TOOL("openssl");
    DEZIMO_REQUIRE_TOOL("curl");
    config.useSsl = true;
    config.certFile = makeCertificate(folder.path(), "pfx-secret");
    config.certPassword = "pfx-secret";
    const Result<WebListening> started = server.Start(config);
    ASSERT_TRUE(started) << started.error();
    EXPECT_TRUE(started.value().tls);
    // With TLS running, the reported port is tlsPort rather than port.
    EXPECT_EQ(started.value().port, config.tlsPort);
    const std::string https = "https://127.0.0.1:" + std::to_string(config.tlsPort);
    // -k because the certificate is self-signed.
    const CurlResponse page = Curl("-k", https + "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, ReadAll(docs() / "index.html"));
    EXPECT_EQ(Curl("-k -X POST", https + "/GETWERT2").body, "95;dB");

    EXPECT_TRUE(handshake(config.tlsPort, "-tls1_2"));
    EXPECT_TRUE(handshake(config.tlsPort, "-tls1_3"));
    // The client is allowed the old versions at security level 0, so that only the server refuses.
    EXPECT_FALSE(handshake(config.tlsPort, "-tls1_1 -cipher DEFAULT:@SECLEVEL=0"));
    EXPECT_FALSE(handshake(config.tlsPort, "-tls1 -cipher DEFAULT:@SECLEVEL=0"));
    EXPECT_FALSE(acceptsSsl3(config.tlsPort));
    // The same client options with TLS 1.2 succeed: the refusals above are the server's.
    EXPECT_TRUE(handshake(config.tlsPort, "-tls1_2 -cipher DEFAULT:@SECLEVEL=0"));
}

TEST_F(WebServerTest, WrongCertificatePasswordFailsTheStartWithoutNamingIt) {
    DEZIMO_REQUIRE_TOOL("openssl");
    config.useSsl = true;
    config.certFile = makeCertificate(folder.path(), "right-one");
    config.certPassword = "wrong-one";
    const Result<WebListening> started = server.Start(config);
    ASSERT_FALSE(started);
    // Neither the wrong password nor a trace of it may appear in the error.
    EXPECT_EQ(started.error().find("wrong-one"), std::string::npos);
    // A failed start leaves the server off.
    EXPECT_FALSE(server.Running());
}

}  // namespace
}  // namespace dezimo
