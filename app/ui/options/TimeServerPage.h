#pragma once
// Options tab "Time Server": whether the time server's time stamps are used at all ("tsUse"),
// at program start ("tsStartUp"), at the start ("tsStart") and at the end of a measurement
// ("tsEnd"), and the server ("tsHost"), with ten public servers in the entry's context menu and a
// test of the entered server. User-interface thread.

#include <functional>
#include <string>

#include "app/ui/options/OptionsPage.h"

class QLineEdit;

namespace dezimo {

class SelBoxPanel;
class UserInterfacePort;

// The public time servers the host entry's context menu offers.
inline constexpr const char* kSuggestedTimeServers[] = {
    "pool.ntp.org",   "europe.pool.ntp.org", "de.pool.ntp.org",  "ptbtime1.ptb.de",     "ptbtime2.ptb.de",
    "ntp.metas.ch",   "time.nist.gov",       "time.google.com",  "time.cloudflare.com", "time.windows.com",
};

class TimeServerPage final : public OptionsPage {
public:
    // Asks `host` for its time once and returns the message that tells the answer (or that it did
    // not answer); blocks for up to the time server's receive time-out.
    using ServerTest = std::function<std::string(const std::string& host)>;

    TimeServerPage(UserInterfacePort& messages, ServerTest test, QWidget* parent = nullptr);

    QString Title() const override;
    void Load(const OptionsValues& values) override;
    // An empty host entry keeps the host in force.
    void Store(OptionsValues& values) const override;

    // The "Testen" button: with more than three characters in the entry, the answer of that
    // server in the message window.
    void TestServer();

private:
    void updateEnabled();
    void showHostMenu(const QPoint& at);

    UserInterfacePort& m_messages;
    ServerTest m_test;
    SelBoxPanel* m_use = nullptr;
    SelBoxPanel* m_atStartUp = nullptr;
    SelBoxPanel* m_atStart = nullptr;
    SelBoxPanel* m_atEnd = nullptr;
    QLineEdit* m_host = nullptr;
};

}  // namespace dezimo
