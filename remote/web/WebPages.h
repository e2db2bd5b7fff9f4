#pragma once
// The small HTML pages the web server writes itself: the refused session (too many browsers),
// the missing file and the altered file.
//
// Thread affinity: any.

#include <string>

namespace dezimo {

// The whole document for a browser refused because `limit` sessions are open, in `lang`.
std::string RefusedSessionPage(int lang, int limit);
// The bodies of 404 and 403. The request path is never echoed: the page names the file only.
std::string NotFoundBody();
std::string AlteredFileBody(const std::string& fileName);

}  // namespace dezimo
