// The options page "Kommunikation" and the certificate dialog (offscreen): the controls against
// the web settings, the TLS switch that asks for a certificate first, the sealed certificate
// password, and when the web server must start again.

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <fstream>
#include <sstream>

#include "app/ui/options/CommunicationPage.h"
#include "app/ui/options/TSSLManager.h"
#include "display/ui/UiScale.h"
#include "display_ui/GuiTestSupport.h"
#include "remote/net/TIpHandling.h"
#include "remote/web/CertificatePassword.h"
#include "settings/SettingsStore.h"
#include "tests/app_ui/DialogShot.h"
#include "tests/app_ui/OptionsPageTestSupport.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

using test::child;
using test::clickRow;

// Typed into the certificate dialog; must reappear only after unsealing and never in keyData or
// the settings file.
constexpr const char* kPassword = "Stage-Left-2026";
// The room a page has in the options dialog.
constexpr QSize kPageSize(640, 460);

// Builds one row of the address list; only the IPv4 text and its label are set.
TnetInfo address(const char* ip, const char* info) {
    TnetInfo entry;
    entry.ipV4 = ip;
    entry.info = info;
    return entry;
}

class CommunicationPageTest : public GuiTest {
protected:
    // The page only takes the certificate path, so any content will do; the file lives in the
    // temporary directory and goes with it.
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_certificate = m_dir.filePath(QStringLiteral("venue.pfx"));
        QFile file(m_certificate);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not read by the page");
    }

    // Three addresses in this order; bit i of useIps selects address i.
    TIpHandling m_ips{{address("192.168.1.5", "eth0: Ethernet"), address("10.0.0.7", "wlan0: WLAN"),
                       address("127.0.0.1", "lo: Loopback")}};
    QTemporaryDir m_dir;
    QString m_certificate;
};

TEST_F(CommunicationPageTest, StoredSettingsComeBackUnchanged) {
    const struct {
        int useIps;
        int ipPort;
        int sslPort;
        bool useSsl;
        bool logo;
    } cases[] = {
        {0, 8080, 8443, false, false},
        {5, 81, 443, true, true},  // the first and the third address
        {7, 12, 8443, false, true},
    };
    // Each case loads the values into a fresh page and stores them back, which must change
    // nothing.
    for (const auto& c : cases) {
        CommunicationPage page(m_ips);
        OptionsValues loaded;
        WebSettings& web = loaded.settings.web;
        web.useIps = c.useIps;
        web.ipPort = c.ipPort;
        web.sslPort = c.sslPort;
        web.useSsl = c.useSsl;
        // Certificate and sealed password are set only for the TLS case, so the others check the
        // empty round trip.
        web.certFile = c.useSsl ? m_certificate.toStdString() : "";
        web.keyData = c.useSsl ? "sealed-before" : "";
        loaded.settings.display.logoOnStop = c.logo;
        page.Load(loaded);

        SelBoxPanel& rows = *child<SelBoxPanel>(page, "pbAddresses");
        for (int i = 0; i < 3; ++i) {
            // Case 5 (binary 101) ticks rows 0 and 2; case 7 ticks all three.
            EXPECT_EQ(rows.box(i).GetIsSelected(), ((c.useIps >> i) & 1) != 0) << "address " << i;
        }
        // Exactly one of the two port fields is visible, chosen by the TLS switch.
        EXPECT_EQ(child<QSpinBox>(page, "edPort")->isHidden(), c.useSsl)
            << "the HTTP port is hidden with TLS";
        EXPECT_EQ(child<QSpinBox>(page, "edSslPort")->isHidden(), !c.useSsl);

        OptionsValues stored;
        page.Store(stored);
        EXPECT_EQ(stored.settings.web.useIps, c.useIps);
        EXPECT_EQ(stored.settings.web.ipPort, c.ipPort);
        EXPECT_EQ(stored.settings.web.sslPort, c.sslPort);
        EXPECT_EQ(stored.settings.web.useSsl, c.useSsl);
        EXPECT_EQ(stored.settings.web.certFile, web.certFile);
        EXPECT_EQ(stored.settings.web.keyData, web.keyData);
        EXPECT_EQ(stored.settings.display.logoOnStop, c.logo);
        // An unchanged round trip must not ask for a server restart.
        EXPECT_FALSE(WebServerSettingsChanged(web, stored.settings.web));
    }
}

TEST_F(CommunicationPageTest, ClicksAndEntriesReachTheSettings) {
    CommunicationPage page(m_ips);
    OptionsValues values;
    values.settings.web.useIps = 1;
    page.Load(values);
    page.show();
    SelBoxPanel& rows = *child<SelBoxPanel>(page, "pbAddresses");
    // Row 0 starts ticked from useIps 1; the clicks untick it and tick row 1, giving 2.
    clickRow(rows, 0);
    clickRow(rows, 1);
    child<QSpinBox>(page, "edPort")->setValue(81);
    clickRow(*child<SelBoxPanel>(page, "pbLogo"), 0);

    page.Store(values);
    EXPECT_EQ(values.settings.web.useIps, 2);
    EXPECT_EQ(values.settings.web.ipPort, 81);
    EXPECT_TRUE(values.settings.display.logoOnStop);
    EXPECT_FALSE(values.settings.web.useSsl);
}

TEST_F(CommunicationPageTest, MachineWithoutAddressesShowsNoRows) {
    // Empty list: the page builds no address panel at all.
    const TIpHandling none{std::vector<TnetInfo>{}};
    CommunicationPage page(none);
    OptionsValues values;
    values.settings.web.useIps = 3;
    page.Load(values);
    EXPECT_EQ(page.findChild<SelBoxPanel*>(QStringLiteral("pbAddresses")), nullptr);
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->text() == UiText(kTextAvailableIpAddresses)) {
            EXPECT_TRUE(label->isHidden());
        }
    }
    page.Store(values);
    // Loaded 3, yet stored 0, since no address exists to select.
    EXPECT_EQ(values.settings.web.useIps, 0);
}

// TLS ticked without a certificate: the certificate dialog comes first; its password is stored
// only sealed, opens with the pass phrase and with no other, and is nowhere in the settings file.
TEST_F(CommunicationPageTest, TlsAsksForTheCertificateAndStoresThePasswordSealed) {
    CommunicationPage page(m_ips);
    OptionsValues values;
    // Pass phrase the page seals the typed certificate password with; the check below opens it
    // with the same phrase.
    values.settings.web.certPassPhrase = "pass phrase of this installation";
    page.Load(values);
    page.show();

    // The handler is registered before the click that opens the certificate dialog, and fills it
    // in while it is shown.
    WhenShown<TSSLManager>([this](TSSLManager* dialog) {
        EXPECT_EQ(dialog->windowTitle(), UiText(kTextManageCertificate));
        QLineEdit& password = *child<QLineEdit>(*dialog, "edPassword");
        EXPECT_EQ(password.echoMode(), QLineEdit::Password);
        child<QToolButton>(*dialog, "btShowPassword")->click();
        EXPECT_EQ(password.echoMode(), QLineEdit::Normal) << "the eye reveals the password";
        child<QToolButton>(*dialog, "btShowPassword")->click();
        EXPECT_EQ(password.echoMode(), QLineEdit::Password);
        child<QLineEdit>(*dialog, "edCertFile")->setText(m_certificate);
        QTest::keyClicks(&password, QString::fromLatin1(kPassword));
        child<QPushButton>(*dialog, "pbOk")->click();
    });
    // Ticking TLS opens the certificate dialog; the tick stays only because OK was pressed with a
    // file.
    clickRow(*child<SelBoxPanel>(page, "pbSsl"), 0);

    EXPECT_TRUE(child<SelBoxPanel>(page, "pbSsl")->box(0).GetIsSelected())
        << "ticked once a certificate exists";
    EXPECT_TRUE(child<QSpinBox>(page, "edPort")->isHidden());
    EXPECT_FALSE(child<QSpinBox>(page, "edSslPort")->isHidden());

    OptionsValues stored = values;
    page.Store(stored);
    const WebSettings& web = stored.settings.web;
    EXPECT_TRUE(web.useSsl);
    EXPECT_EQ(web.certFile, m_certificate.toStdString());
    ASSERT_FALSE(web.keyData.empty());
    // Sealed data must not contain the clear password.
    EXPECT_EQ(web.keyData.find(kPassword), std::string::npos);
    const Result<std::string> opened = OpenCertificatePassword(web.keyData, web.certPassPhrase);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened.value(), kPassword);
    // A different pass phrase fails to open the sealed data.
    EXPECT_FALSE(OpenCertificatePassword(web.keyData, "another pass phrase"));
    // TLS, certificate file and password all changed, so the server must restart.
    EXPECT_TRUE(WebServerSettingsChanged(values.settings.web, web));

    // The settings are written through the real store to prove the clear password does not reach
    // the file while the sealed form does.
    const std::filesystem::path file = m_dir.filePath(QStringLiteral("Dezimo2026.conf")).toStdString();
    SettingsStore store(file);
    storeSettings(stored.settings, store);
    ASSERT_TRUE(store.save());
    std::ifstream saved(file);
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find(web.keyData), std::string::npos);
    EXPECT_EQ(text.str().find(kPassword), std::string::npos) << "the password is not in the file in clear";
}

TEST_F(CommunicationPageTest, CertificateDialogKeepsTheStoredPasswordUnlessOneIsTyped) {
    CommunicationPage page(m_ips);
    OptionsValues values;
    // Sealed password from an earlier session, which the dialog must keep when its field is left
    // empty.
    values.settings.web.keyData = "sealed-before";
    page.Load(values);
    page.show();

    // Cancelled: TLS stays off, nothing changes.
    WhenShown<TSSLManager>([](TSSLManager* dialog) { child<QPushButton>(*dialog, "pbCancel")->click(); });
    clickRow(*child<SelBoxPanel>(page, "pbSsl"), 0);
    // Cancel leaves TLS unticked.
    EXPECT_FALSE(child<SelBoxPanel>(page, "pbSsl")->box(0).GetIsSelected());

    // Confirmed with a new file and an empty password field: the stored password stays.
    WhenShown<TSSLManager>([this](TSSLManager* dialog) {
        EXPECT_EQ(child<QLineEdit>(*dialog, "edPassword")->placeholderText(),
                  UiText(kTextKeepStoredPassword));
        child<QLineEdit>(*dialog, "edCertFile")->setText(m_certificate);
        child<QPushButton>(*dialog, "pbOk")->click();
    });
    // The certificate button opens the dialog without touching the TLS switch, so useSsl stays
    // false below.
    child<QPushButton>(page, "btCertificate")->click();

    page.Store(values);
    EXPECT_FALSE(values.settings.web.useSsl);
    EXPECT_EQ(values.settings.web.certFile, m_certificate.toStdString());
    EXPECT_EQ(values.settings.web.keyData, "sealed-before");
}

// Both languages and layouts fit the page's room; screenshots with DEZIMO_SHOT_DIR.
TEST_F(CommunicationPageTest, LooksInBothLanguagesAndLayouts) {
    for (const int lang : {kLangGerman, kLangEnglish}) {
        for (const int layout : {kLayoutSunny, kLayoutDark}) {
            SetCurrentLang(lang);
            SetDisplayColors(layout, true);
            const std::string suffix = std::string(lang == kLangGerman ? "de" : "en") +
                                       (layout == kLayoutSunny ? "_sunny" : "_dark");
            CommunicationPage page(m_ips);
            OptionsValues values;
            values.settings.web.useIps = 2;
            values.settings.display.logoOnStop = true;
            page.Load(values);
            // Minimum size must fit the 640 by 460 the options dialog gives a page.
            EXPECT_LE(page.minimumSizeHint().width(), kPageSize.width()) << suffix;
            EXPECT_LE(page.minimumSizeHint().height(), kPageSize.height()) << suffix;
            page.resize(kPageSize);
            page.show();
            test::saveShot(page, "options_communication_" + suffix);

            // Marked as having a stored password so the screenshot shows the keep-password state.
            TSSLManager dialog(&page);
            dialog.SetCertFileName(m_certificate);
            dialog.SetPasswordStored(true);
            dialog.show();
            test::saveShot(dialog, "certificate_dialog_" + suffix);
        }
    }
}

TEST(WebServerSettings, RestartOnlyForWhatTheServerUses) {
    // Default settings; each case changes a single field from them.
    const WebSettings before;
    const struct {
        const char* what;
        void (*change)(WebSettings&);
        bool restart;
    } cases[] = {
        {"nothing", [](WebSettings&) {}, false},
        {"addresses", [](WebSettings& w) { w.useIps = 2; }, true},
        {"HTTP port", [](WebSettings& w) { w.ipPort = 81; }, true},
        {"HTTPS port", [](WebSettings& w) { w.sslPort = 443; }, true},
        {"TLS", [](WebSettings& w) { w.useSsl = true; }, true},
        {"certificate", [](WebSettings& w) { w.certFile = "/etc/dezimo/venue.pfx"; }, true},
        {"password", [](WebSettings& w) { w.keyData = "sealed"; }, true},
    };
    for (const auto& c : cases) {
        WebSettings after = before;
        c.change(after);
        // Only fields the server uses count; the logo setting lives outside WebSettings and is not
        // tried.
        EXPECT_EQ(WebServerSettingsChanged(before, after), c.restart) << c.what;
    }
}

}  // namespace
}  // namespace dezimo
