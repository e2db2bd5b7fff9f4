/*
 * Maps request paths to files under the document folder, picks headers by extension and name, and
 * checks file content against the digests built into the program. DocumentPath only filters the
 * path text; the server still resolves links and checks that the real file lies in the folder.
 * ServedFiles is filled once from the generated list and afterwards only looked up by file name.
 */
#include "remote/web/WebFiles.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "remote/web/WebFileDigests.h"

namespace dezimo {
namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool plainSegment(std::string_view segment) {
    return std::none_of(segment.begin(), segment.end(), [](unsigned char c) {
        return c < 0x20 || c == 0x7F || c == '\\' || c == '%' || c == ':';
    });
}

}  // namespace

std::optional<std::filesystem::path> DocumentPath(std::string_view requestPath) {
    std::filesystem::path relative;
    std::size_t start = 0;
    // The "<=" bound lets the segment after the last "/" be read. For "a/b" the loop reads "a",
    // then "b" (end at the size), then stops once start passes the size. An empty path reads one
    // empty segment and yields index.html.
    while (start <= requestPath.size()) {
        const std::size_t end = std::min(requestPath.find('/', start), requestPath.size());
        const std::string_view segment = requestPath.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == ".") {
            continue;
        }
        // A single ".." anywhere refuses the whole path, even where it would stay inside the
        // folder, as in "a/../b".
        if (segment == ".." || !plainSegment(segment)) {
            return std::nullopt;
        }
        relative /= std::string(segment);
    }
    if (relative.empty()) {
        return std::filesystem::path("index.html");
    }
    return relative;
}

std::string ContentTypeFor(const std::filesystem::path& file) {
    const std::string extension = lower(file.extension().string());
    if (extension == ".css") {
        return "text/css; charset=utf-8";
    }
    if (extension == ".js") {
        return "application/javascript; charset=utf-8";
    }
    if (extension == ".ico") {
        return "image/x-icon";
    }
    if (extension == ".svg") {
        return "image/svg+xml; charset=utf-8";
    }
    return "text/html; charset=utf-8";
}

std::string CacheControlFor(const std::filesystem::path& file) {
    // The comparison uses the relative path, so only the top-level index.html is uncached;
    // "sub/index.html" gets the year.
    return lower(file.generic_string()) == "index.html" ? "no-cache" : "public,max-age=31536000,immutable";
}

std::string Md5Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
        return {};  // matches no listed digest: the file is refused
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // Each byte becomes two characters, high nibble first: 0x3A gives "3a".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

ServedFiles ServedFiles::Built() {
    std::map<std::string, std::string> digests;
    for (const WebFileDigest& file : kWebFileDigests) {
        // emplace keeps the first digest when a name appears twice in the list.
        digests.emplace(file.name, file.md5);
    }
    return ServedFiles(std::move(digests));
}

ServedFiles::ServedFiles(std::map<std::string, std::string> digestsByName)
    : m_digests(std::move(digestsByName)) {}

bool ServedFiles::Matches(const std::string& name, std::string_view content) const {
    const auto it = m_digests.find(name);
    // The lookup uses the bare file name, so files of the same name in different folders are
    // checked against one digest.
    return it != m_digests.end() && it->second == Md5Hex(content);
}

}  // namespace dezimo
