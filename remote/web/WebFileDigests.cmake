# Writes the served-file list with the MD5 digest of each file (cmake -P script, run at build time).
# In: DOC_DIR (the htmlDocs folder), FILES (the names, ","-separated), OUT (the header to write).
string(REPLACE "," ";" FILES "${FILES}")
set(rows "")
foreach(name IN LISTS FILES)
    file(MD5 ${DOC_DIR}/${name} digest)
    string(APPEND rows "    {\"${name}\", \"${digest}\"},\n")
endforeach()
list(LENGTH FILES count)
set(content "#pragma once
// Generated at build time from the files in htmlDocs: the served files and their MD5 digests.

#include <array>

namespace dezimo {

struct WebFileDigest {
    const char* name;
    const char* md5;
};

inline constexpr std::array<WebFileDigest, ${count}> kWebFileDigests{{
${rows}}};

}  // namespace dezimo
")
# Rewritten only when it changed, so that an unchanged list rebuilds nothing.
file(CONFIGURE OUTPUT ${OUT} CONTENT "${content}" @ONLY)
