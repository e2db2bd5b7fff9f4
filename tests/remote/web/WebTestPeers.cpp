/*
 * Runs shell commands through popen and returns their standard output with the exit code; HaveTool
 * and Curl are built on Run. Curl has curl write the headers and the body into two files of its
 * own TempFolder, reads them back with ReadAll, and takes the status from curl's standard output.
 * The folder and both files are removed when Curl returns. CurlResponse::header then scans the
 * stored header text line by line.
 */
#include "remote/web/WebTestPeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace dezimo::webtest {

// When popen fails, the result keeps its defaults: empty output and exit code -1.
CommandOutput Run(const std::string& command) {
    CommandOutput result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    // Reads 4096-byte chunks until fread returns 0, at end of output or on a read error.
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    // A command ended by a signal has no exit status and reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool HaveTool(const std::string& tool) {
    // Output is discarded, so only the exit code of the shell's lookup decides.
    return Run("command -v " + tool + " >/dev/null 2>&1").exitCode == 0;
}

// Binding to port 0 lets the kernel choose the port. The socket is closed before returning, so
// another process may take the port before the test does. The result is 0 when bind or getsockname
// fails.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

TempFolder::TempFolder() {
    std::random_device random;
    // The random number keeps concurrently running tests in separate folders. create_directories
    // throws if the folder cannot be made.
    m_path = std::filesystem::temp_directory_path() / ("dezimo-web-" + std::to_string(random()));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(m_path, ignored);
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::filesystem::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

std::string CurlResponse::header(const std::string& name) const {
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    // The colon is part of the match, so "content-type" does not match a line
    // "Content-Type-Options: …". Example: name "Content-Length" against "content-length:   12"
    // returns "12".
    const std::string wanted = lower(name) + ":";
    std::size_t start = 0;
    while (start < headers.size()) {
        // The last line may lack "\r\n"; npos is clamped to the text's size.
        const std::size_t end = std::min(headers.find("\r\n", start), headers.size());
        const std::string line = headers.substr(start, end - start);
        if (lower(line.substr(0, wanted.size())) == wanted) {
            // Only spaces after the colon are skipped; a value made only of spaces gives an empty
            // string.
            const std::size_t value = line.find_first_not_of(' ', wanted.size());
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        start = end + 2;
    }
    return {};
}

CurlResponse Curl(const std::string& extra, const std::string& url) {
    const TempFolder folder;
    const std::filesystem::path headers = folder.path() / "headers";
    const std::filesystem::path body = folder.path() / "body";
    // With the body sent to a file, -w leaves only the status code on standard output. `extra`
    // stays unquoted so it can carry several options. The URL is quoted. --noproxy '*' bypasses
    // any configured proxy, and --max-time bounds each exchange to 10 s.
    const CommandOutput run = Run("curl -s --noproxy '*' --max-time 10 -o '" + body.string() + "' -D '" +
                                  headers.string() + "' -w '%{http_code}' " + extra + " '" + url + "'");
    CurlResponse response;
    // A failed connection prints "000", which atoi turns into status 0.
    response.status = std::atoi(run.output.c_str());
    response.headers = ReadAll(headers);
    response.body = ReadAll(body);
    return response;
}

}  // namespace dezimo::webtest
