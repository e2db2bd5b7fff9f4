#pragma once
// Helpers of the web server's integration tests: running the peer tools (curl, openssl) in a
// shell and reading their output, a free loopback port, temporary folders, and the rule that a
// missing peer fails under CI and skips elsewhere.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace dezimo::webtest {

struct CommandOutput {
    int exitCode = -1;
    std::string output;  // standard output
};

// Runs `command` with /bin/sh and collects its standard output.
CommandOutput Run(const std::string& command);

// True when `tool` is on the PATH.
bool HaveTool(const std::string& tool);

// A loopback port that was free a moment ago.
int FreePort();

// A new empty folder below the system's temporary folder, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

std::string ReadAll(const std::filesystem::path& file);
void WriteAll(const std::filesystem::path& file, const std::string& content);

// One HTTP exchange through curl, with `extra` options before the URL.
struct CurlResponse {
    int status = 0;
    std::string headers;  // as received, with the status line
    std::string body;     // as received (not decompressed)
    // The value of a header (case-insensitive name), the first one; empty when absent.
    std::string header(const std::string& name) const;
};
CurlResponse Curl(const std::string& extra, const std::string& url);

}  // namespace dezimo::webtest

// Skips the test when `tool` is missing, or fails it when the environment variable CI is set.
#define DEZIMO_REQUIRE_TOOL(tool)                            \
    do {                                                     \
        if (!::dezimo::webtest::HaveTool(tool)) {            \
            if (std::getenv("CI") != nullptr) {              \
                FAIL() << "test peer missing: " << (tool);   \
            }                                                \
            GTEST_SKIP() << "test peer missing: " << (tool); \
        }                                                    \
    } while (false)
