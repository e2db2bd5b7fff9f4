#pragma once
// The options dialog's page "Kommunikation": the addresses the web interface listens on (one
// round check box per address of the machine, with its adapter), the HTTP port and the HTTPS
// port, the TLS switch with the certificate dialog, and whether the logo replaces the values
// while no measurement runs.
//
// The certificate password typed in the certificate dialog is sealed at once (the stored
// "KeyData" form, keyed by the pass phrase setting) and kept only sealed; it reaches the settings
// on OK. User-interface thread.

#include <string>

#include "app/ui/options/OptionsPage.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QWidget;

namespace dezimo {

class SelBoxPanel;
class TIpHandling;

class CommunicationPage final : public OptionsPage {
public:
    // `ips`: the machine's addresses, read at start-up; only the list is read, never the choice.
    explicit CommunicationPage(const TIpHandling& ips, QWidget* parent = nullptr);

    QString Title() const override;
    void Load(const OptionsValues& values) override;
    void Store(OptionsValues& values) const override;

private:
    void buildAddressRows(const TIpHandling& ips);
    // A click on the TLS box: without a certificate file it opens the certificate dialog
    // instead, and ticks the box when that chose an existing file.
    void tlsClicked(bool ticked);
    // The certificate dialog; true when it was confirmed.
    bool editCertificate();
    bool certificateExists() const;
    bool tlsTicked() const;
    // The HTTP port while TLS is off, the HTTPS port while it is on.
    void showPortOfMode();
    void offerPorts(QSpinBox* entry, std::initializer_list<std::pair<int, int>> choices);

    QLabel* m_addressLabel = nullptr;
    SelBoxPanel* m_addresses = nullptr;  // null on a machine without addresses
    QLabel* m_portLabel = nullptr;
    QSpinBox* m_port = nullptr;
    QLabel* m_sslPortLabel = nullptr;
    QSpinBox* m_sslPort = nullptr;
    SelBoxPanel* m_tls = nullptr;
    QPushButton* m_certificate = nullptr;
    SelBoxPanel* m_logo = nullptr;

    QString m_certFile;
    std::string m_keyData;     // sealed certificate password ("KeyData")
    std::string m_passPhrase;  // "CertPassPhrase": the key of the sealing
};

// Whether the web server must start again for the settings to take effect: the addresses, the
// ports, TLS, the certificate or its password changed.
bool WebServerSettingsChanged(const WebSettings& before, const WebSettings& after);

}  // namespace dezimo
