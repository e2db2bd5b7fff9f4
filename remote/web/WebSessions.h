#pragma once
// The browser sessions of the web interface. Every request carries the session's id in the cookie
// "DEZIMO"; a request without a known id starts a session, which is admitted while fewer than 10
// sessions are. A session ends 5 s after its last request, which frees its slot: a page must poll
// at least that often to keep it. A refused browser keeps its id and is admitted with it as soon
// as a slot is free.
//
// Thread affinity: any; the list is guarded by its own mutex.

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace dezimo {

inline constexpr std::size_t kWebSessionLimit = 10;
inline constexpr std::chrono::milliseconds kWebSessionIdle{5000};
inline constexpr std::string_view kWebSessionCookie = "DEZIMO";

class WebSessions {
public:
    using SteadyTime = std::chrono::steady_clock::time_point;

    struct Visit {
        std::string sessionId;
        bool admitted = false;
        bool newId = false;  // the id is new: the response sets the cookie
    };

    // A request at `now` from `ipAddress` whose cookie holds `cookieId` (empty when it has none).
    Visit Enter(std::string_view cookieId, const std::string& ipAddress, SteadyTime now);

    // Sessions admitted and not ended at `now`.
    std::size_t ActiveCount(SteadyTime now);

private:
    struct Session {
        std::string id;
        std::string ipAddress;
        std::chrono::system_clock::time_point connected;  // admission, for the record
        SteadyTime lastRequest;
    };

    void dropEnded(SteadyTime now);

    std::mutex m_mutex;
    std::vector<Session> m_sessions;
};

// A new session id: 32 hexadecimal characters from the system's random source.
std::string NewSessionId();

// The session id in a Cookie header, when it has the form NewSessionId gives; else empty.
std::string SessionIdFromCookies(std::string_view cookieHeader);

}  // namespace dezimo
