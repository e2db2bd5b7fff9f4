#pragma once
// The files the web interface serves from its document folder (`htmlDocs`): which request paths
// name a file inside the folder, the fixed list of served files with the MD5 digests they were
// built with, and each file's content type and cache rule.
//
// Thread affinity: any; ServedFiles is immutable after construction.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dezimo {

// The file a (decoded) request path names, relative to the document folder: "/" is
// "index.html"; segments "." and empty ones are dropped. Nothing for a path that could leave the
// folder or is not plain: "..", a backslash, a percent sign left after decoding, a control
// character, a drive or scheme colon.
std::optional<std::filesystem::path> DocumentPath(std::string_view requestPath);

// "text/css; charset=utf-8" and so on by the file's extension; HTML for unknown ones.
std::string ContentTypeFor(const std::filesystem::path& file);

// "no-cache" for the entry page (any case), a year's immutable caching for the rest.
std::string CacheControlFor(const std::filesystem::path& file);

// Lower-case hexadecimal MD5 of `bytes`.
std::string Md5Hex(std::string_view bytes);

// The served files by name with their expected digests.
class ServedFiles {
public:
    // The list this program was built with (generated from htmlDocs at build time).
    static ServedFiles Built();
    explicit ServedFiles(std::map<std::string, std::string> digestsByName);

    // True when `name` (without folders) is listed and `content` has its digest.
    bool Matches(const std::string& name, std::string_view content) const;

private:
    std::map<std::string, std::string> m_digests;
};

}  // namespace dezimo
