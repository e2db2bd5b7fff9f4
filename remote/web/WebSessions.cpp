/*
 * Keeps the list of admitted browser sessions and reads session ids from Cookie headers. Enter and
 * ActiveCount each take the mutex and first drop sessions that have been idle too long, so the
 * list they read holds only live sessions. Enter then refreshes a known id, admits a new or
 * unknown id while a slot is free, or refuses it.
 */
#include "remote/web/WebSessions.h"

#include <algorithm>
#include <random>

namespace dezimo {
namespace {

constexpr std::size_t kSessionIdLength = 32;

// Exactly 32 lowercase hexadecimal characters, the alphabet NewSessionId uses, so an id with
// uppercase digits is refused.
bool wellFormed(std::string_view id) {
    return id.size() == kSessionIdLength && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

WebSessions::Visit WebSessions::Enter(std::string_view cookieId, const std::string& ipAddress,
                                      SteadyTime now) {
    const std::lock_guard lock(m_mutex);
    dropEnded(now);
    Visit visit;
    // A well-formed but unknown id, from an ended or a refused session, is kept, so the browser is
    // admitted under the same cookie once a slot frees.
    if (wellFormed(cookieId)) {
        visit.sessionId = std::string(cookieId);
        const auto known = std::find_if(m_sessions.begin(), m_sessions.end(),
                                        [&](const Session& s) { return s.id == cookieId; });
        if (known != m_sessions.end()) {
            known->lastRequest = now;
            visit.admitted = true;
            return visit;
        }
    } else {
        visit.sessionId = NewSessionId();
        visit.newId = true;
    }
    // Only reached for ids not in the list; a refused visit still returns its id with admitted
    // false.
    if (m_sessions.size() < kWebSessionLimit) {
        m_sessions.push_back({visit.sessionId, ipAddress, std::chrono::system_clock::now(), now});
        visit.admitted = true;
    }
    return visit;
}

std::size_t WebSessions::ActiveCount(SteadyTime now) {
    const std::lock_guard lock(m_mutex);
    dropEnded(now);
    return m_sessions.size();
}

void WebSessions::dropEnded(SteadyTime now) {
    // A session last seen at t is gone for any request at t + 5000 ms or later.
    std::erase_if(m_sessions, [&](const Session& s) { return now - s.lastRequest >= kWebSessionIdle; });
}

std::string NewSessionId() {
    static constexpr char kHex[] = "0123456789abcdef";
    thread_local std::random_device source;
    std::string id;
    while (id.size() < kSessionIdLength) {
        // Each draw gives up to 8 hex digits, low nibble first; with a 32-bit unsigned int, four
        // draws fill the id.
        unsigned int bits = source();
        for (int i = 0; i < 8 && id.size() < kSessionIdLength; ++i, bits >>= 4) {
            id += kHex[bits & 0x0F];
        }
    }
    return id;
}

std::string SessionIdFromCookies(std::string_view cookieHeader) {
    while (!cookieHeader.empty()) {
        // Without a further ';', find gives npos, so the rest of the header is the last pair.
        const std::size_t end = std::min(cookieHeader.find(';'), cookieHeader.size());
        const std::string_view pair = trimmed(cookieHeader.substr(0, end));
        cookieHeader.remove_prefix(std::min(end + 1, cookieHeader.size()));
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && trimmed(pair.substr(0, equals)) == kWebSessionCookie) {
            const std::string_view value = trimmed(pair.substr(equals + 1));
            // A malformed value under the right name is skipped and the scan goes on to later
            // pairs.
            if (wellFormed(value)) {
                return std::string(value);
            }
        }
    }
    return {};
}

}  // namespace dezimo
