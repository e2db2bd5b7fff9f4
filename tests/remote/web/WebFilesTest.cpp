// The served files: which request paths name a file in the document folder, the content types
// and cache rules, MD5 against the RFC 1321 test suite, and the built digest list against the
// files in the source tree.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "remote/web/WebFileDigests.h"
#include "remote/web/WebFiles.h"

namespace dezimo {
namespace {

// Both the root and an empty request give index.html; repeated slashes and "." segments disappear,
// and a subfolder stays in the path.
TEST(WebDocumentPath, PlainPathsNameFilesInTheFolder) {
    const struct {
        const char* request;
        const char* file;
    } cases[] = {
        {"/", "index.html"},
        {"", "index.html"},
        {"/display.js", "display.js"},
        {"//display.js", "display.js"},
        {"/./display.js", "display.js"},
        {"/js/display.js", "js/display.js"},
        {"/dzStyle.css", "dzStyle.css"},
    };
    for (const auto& c : cases) {
        // The path is relative to the document folder and is compared in its generic form with
        // forward slashes.
        const std::optional<std::filesystem::path> path = DocumentPath(c.request);
        ASSERT_TRUE(path.has_value()) << c.request;
        EXPECT_EQ(path->generic_string(), c.file) << c.request;
    }
}

TEST(WebDocumentPath, PathsThatCouldLeaveTheFolderAreRefused) {
    // The server decodes %XX once before this check; these are the decoded forms.
    const char* const cases[] = {
        "/../etc/passwd", "/js/../../etc/passwd", "/..",         "/js/..",  "/..\\..\\etc", "/\\etc\\passwd",
        "/%2e%2e/x",      "/%252e%252e/x",        "/C:/windows", "/a\x01b", "/file\x7f",    "/.../../x",
    };
    // Parent segments, backslashes, drive letters, control characters and any percent sequence
    // left after the single decoding must all yield no path.
    for (const char* request : cases) {
        EXPECT_FALSE(DocumentPath(request).has_value()) << request;
    }
}

// The type is chosen by extension regardless of case (LOGO.SVG); a name with no known extension
// falls back to text/html.
TEST(WebFiles, ContentTypesAndCacheRules) {
    const struct {
        const char* file;
        const char* type;
    } types[] = {
        {"dzStyle.css", "text/css; charset=utf-8"},
        {"display.js", "application/javascript; charset=utf-8"},
        {"favicon.ico", "image/x-icon"},
        {"dayLogo.svg", "image/svg+xml; charset=utf-8"},
        {"index.html", "text/html; charset=utf-8"},
        {"LOGO.SVG", "image/svg+xml; charset=utf-8"},
        {"readme", "text/html; charset=utf-8"},
    };
    for (const auto& t : types) {
        EXPECT_EQ(ContentTypeFor(t.file), t.type) << t.file;
    }
    // Only index.html at the top of the folder, in any case, gets no-cache; every other file,
    // including index.html in a subfolder, may be cached for 31536000 s (365 days) as immutable.
    EXPECT_EQ(CacheControlFor("index.html"), "no-cache");
    EXPECT_EQ(CacheControlFor("INDEX.HTML"), "no-cache");
    EXPECT_EQ(CacheControlFor("display.js"), "public,max-age=31536000,immutable");
    EXPECT_EQ(CacheControlFor("js/index.html"), "public,max-age=31536000,immutable");
}

TEST(WebFiles, Md5MatchesTheRfc1321TestSuite) {
    const struct {
        const char* input;
        const char* md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Md5Hex must return the 32 lowercase hex digits.
    for (const auto& c : cases) {
        EXPECT_EQ(Md5Hex(c.input), c.md5) << c.input;
    }
}

TEST(WebFiles, BuiltListHoldsTheNineteenFilesWithTheirDigests) {
    // The built list must hold exactly 19 entries, each checked against the file of that name
    // under htmlDocs in the source tree.
    EXPECT_EQ(kWebFileDigests.size(), 19u);
    const ServedFiles files = ServedFiles::Built();
    for (const WebFileDigest& entry : kWebFileDigests) {
        std::ifstream in(std::filesystem::path(DEZIMO_SOURCE_DIR) / "htmlDocs" / entry.name,
                         std::ios::binary);
        ASSERT_TRUE(in) << entry.name;
        // Reads the whole file as raw bytes, as the server would serve it.
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(files.Matches(entry.name, content)) << entry.name;
        // Flips the lowest bit of the last byte; each listed file needs at least one byte for
        // back() to change.
        content.back() ^= 1;  // one bit of the last byte
        EXPECT_FALSE(files.Matches(entry.name, content)) << entry.name;
    }
    // A name that is not in the list never matches, even with empty content.
    EXPECT_FALSE(files.Matches("notlisted.js", ""));
}

}  // namespace
}  // namespace dezimo
