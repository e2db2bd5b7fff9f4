// Browser sessions: the limit of 10, the end 5 s after the last request, a refused browser
// admitted with its id once a slot frees, the cookie's parsing, and the refused page.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "remote/web/WebPages.h"
#include "remote/web/WebSessions.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using std::chrono::milliseconds;

TEST(WebSessions, TenAdmittedTheEleventhRefusedUntilOneStopsPolling) {
    WebSessions sessions;
    const WebSessions::SteadyTime t0{};
    std::vector<std::string> ids;
    for (int i = 0; i < 10; ++i) {
        const WebSessions::Visit v = sessions.Enter("", "10.0.0." + std::to_string(i), t0);
        EXPECT_TRUE(v.admitted);
        EXPECT_TRUE(v.newId);
        ids.push_back(v.sessionId);
    }
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 10u);
    const WebSessions::Visit eleventh = sessions.Enter("", "10.0.0.11", t0);
    EXPECT_FALSE(eleventh.admitted);
    EXPECT_TRUE(eleventh.newId);
    // The ten poll every second; number 0 stops after its first request.
    for (int second = 1; second <= 5; ++second) {
        const auto now = t0 + milliseconds(1000 * second - 1);
        for (int i = 1; i < 10; ++i) {
            EXPECT_TRUE(sessions.Enter(ids[i], "", now).admitted);
        }
        EXPECT_FALSE(sessions.Enter(eleventh.sessionId, "", now).admitted) << second;
        EXPECT_EQ(sessions.ActiveCount(now), 10u);
    }
    // 5 s after its last request the silent one has ended; the waiting browser takes its slot.
    const WebSessions::Visit admitted = sessions.Enter(eleventh.sessionId, "", t0 + milliseconds(5000));
    EXPECT_TRUE(admitted.admitted);
    EXPECT_FALSE(admitted.newId);
    EXPECT_EQ(admitted.sessionId, eleventh.sessionId);
    // The one that stopped gets no slot back with its old id while the list is full.
    EXPECT_FALSE(sessions.Enter(ids[0], "", t0 + milliseconds(5001)).admitted);
}

TEST(WebSessions, ASessionEndsFiveSecondsAfterItsLastRequest) {
    WebSessions sessions;
    const WebSessions::SteadyTime t0{};
    const std::string id = sessions.Enter("", "", t0).sessionId;
    EXPECT_TRUE(sessions.Enter(id, "", t0 + milliseconds(4999)).admitted);
    EXPECT_EQ(sessions.ActiveCount(t0 + milliseconds(4999 + 4999)), 1u);
    EXPECT_EQ(sessions.ActiveCount(t0 + milliseconds(4999 + 5000)), 0u);
}

TEST(WebSessions, CookieHeaderParsing) {
    const std::string id = NewSessionId();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(NewSessionId(), id);
    const struct {
        std::string header;
        std::string id;
    } cases[] = {
        {"DEZIMO=" + id, id},
        {"theme=night; DEZIMO=" + id + "; other=1", id},
        {"  DEZIMO = " + id + " ", id},
        {"XDEZIMO=" + id, ""},
        {"DEZIMO=" + id.substr(1), ""},  // too short
        {"DEZIMO=" + id + "0", ""},      // too long
        {"DEZIMO=../../" + id.substr(6), ""},
        {"", ""},
        {";;;", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SessionIdFromCookies(c.header), c.id) << c.header;
    }
}

TEST(WebPages, RefusedSessionPageInBothLanguages) {
    const std::string english = RefusedSessionPage(kLangEnglish, 10);
    EXPECT_EQ(english,
              "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Dezimo webinterface "
              "1.1</title>"
              "</head><body><div align=\"center\"><h2>SORRY - No Display Possible</h2><br>There are too many "
              "clients "
              "connected.<br>This version of <b>Dezimo</b> supports only 10 clients at a "
              "time.</div></body></html>");
    const std::string german = RefusedSessionPage(kLangGerman, 10);
    EXPECT_NE(
        german.find(
            "<h2>Leider ist keine Anzeige möglich</h2><br>Zuviele Clientverbindungen. Diese "
            "<b>Dezimo</b>\r\nVersion unterstützt nur 10 gleichzeitig aktive Clients.</div></body></html>"),
        std::string::npos);
}

TEST(WebPages, AlteredFileBodyNamesTheFileEscaped) {
    EXPECT_EQ(AlteredFileBody("display.js"),
              "<h2>Verify the integrity of display.js on this server </h2></br></br>");
    EXPECT_EQ(AlteredFileBody("<b>.js"),
              "<h2>Verify the integrity of &lt;b&gt;.js on this server </h2></br></br>");
}

}  // namespace
}  // namespace dezimo
