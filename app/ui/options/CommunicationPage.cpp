/*
 * Builds the communication page of the options: check boxes for the machine's addresses in a
 * scroll area, HTTP and HTTPS port spin boxes with context menus of common ports, a TLS switch
 * tied to the certificate dialog, and the idle-logo switch. Load unpacks the web settings into the
 * controls, with the address choice taken from a bit mask, and keeps the certificate file, sealed
 * password and pass phrase as members. Store packs them back. tlsClicked, the certificate button
 * and showPortOfMode keep TLS ticked only with an existing certificate file, and show only the
 * port of the current mode.
 */
#include "app/ui/options/CommunicationPage.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "app/ui/options/TSSLManager.h"
#include "display/DisplayScale.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/TTMessage.h"
#include "display/ui/UiScale.h"
#include "remote/net/TIpHandling.h"
#include "remote/web/CertificatePassword.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

// Rows from the 33rd on are shown disabled; they are never loaded from the mask or stored into it.
constexpr int kMaxEnabledAddresses = 32;  // "UseIps" is a 32-bit mask
constexpr int kAddressRowHeight = 30;
constexpr int kAddressRowsShownAtLeast = 4;  // more scroll
constexpr int kBottomGap = 30;               // the address rows never come closer to the bottom of the page
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

}  // namespace

CommunicationPage::CommunicationPage(const TIpHandling& ips, QWidget* parent) : OptionsPage(parent) {
    setObjectName(QStringLiteral("CommunicationPage"));
    const double sf = ScreenScale(parent);
    setFont(DialogFont(sf));

    auto* server = new QGroupBox(UiText(kTextTcpIpServer), this);
    m_addressLabel = new QLabel(UiText(kTextAvailableIpAddresses), server);
    auto* serverLayout = new QVBoxLayout(server);
    serverLayout->addWidget(m_addressLabel);
    // With no address, m_addresses stays null. The label is then hidden and no scroll area is
    // built.
    buildAddressRows(ips);
    if (m_addresses != nullptr) {
        auto* scroll = new QScrollArea(server);
        scroll->setObjectName(QStringLiteral("sbAddresses"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(m_addresses);
        const int rowHeight = ScaledPx(kAddressRowHeight, sf);
        // The area grows at most to the height of all rows. It shrinks to four row heights, or to
        // all rows when there are fewer. With 10 addresses it lies between 4 and 10 row heights.
        scroll->setMaximumHeight(m_addresses->minimumHeight());
        scroll->setMinimumHeight(qMin(m_addresses->minimumHeight(), kAddressRowsShownAtLeast * rowHeight));
        serverLayout->addWidget(scroll);
    } else {
        m_addressLabel->hide();
    }

    m_portLabel = new QLabel(UiText(kTextPort), server);
    m_port = new QSpinBox(server);
    m_port->setObjectName(QStringLiteral("edPort"));
    m_sslPortLabel = new QLabel(UiText(kTextSslPort), server);
    m_sslPort = new QSpinBox(server);
    m_sslPort->setObjectName(QStringLiteral("edSslPort"));
    for (QSpinBox* entry : {m_port, m_sslPort}) {
        entry->setRange(kLowestPort, kHighestPort);
        entry->setMinimumWidth(ScaledPx(90, sf));
    }
    m_portLabel->setBuddy(m_port);
    m_sslPortLabel->setBuddy(m_sslPort);
    // A nonzero text id replaces the number in the menu, here for 80 and 443.
    offerPorts(m_port, {{12, 0}, {14, 0}, {80, kTextPortHtml}, {81, 0}, {8080, 0}});
    offerPorts(m_sslPort, {{443, kTextPortHttps}, {8443, 0}});

    m_tls = new SelBoxPanel(1, sf, server);
    m_tls->setObjectName(QStringLiteral("pbSsl"));
    m_tls->box(0).SetLabel(kTextSslActive);
    m_certificate = new QPushButton(UiText(kTextManageCertificate), server);
    m_certificate->setObjectName(QStringLiteral("btCertificate"));
    m_certificate->setAutoDefault(false);

    auto* ports = new QGridLayout;
    ports->addWidget(m_portLabel, 0, 0);
    ports->addWidget(m_port, 0, 1);
    ports->addWidget(m_sslPortLabel, 1, 0);
    ports->addWidget(m_sslPort, 1, 1);
    ports->addWidget(m_tls, 2, 0);
    ports->addWidget(m_certificate, 2, 1);
    ports->setColumnStretch(2, 1);
    serverLayout->addLayout(ports);
    serverLayout->addStretch(1);

    m_logo = new SelBoxPanel(1, sf, this);
    m_logo->setObjectName(QStringLiteral("pbLogo"));
    m_logo->box(0).SetLabel(kTextShowLogoWhenIdle);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(server, 1);
    layout->addWidget(m_logo);
    layout->addSpacing(ScaledPx(kBottomGap, sf));

    // The panel has a single row, so the row index is ignored.
    connect(m_tls, &SelBoxPanel::toggled, this, [this](int, bool ticked) { tlsClicked(ticked); });
    connect(m_certificate, &QPushButton::clicked, this, [this] {
        editCertificate();
        // The dialog may have swapped the file for one that does not exist; TLS is then unticked.
        if (tlsTicked() && !certificateExists()) {
            m_tls->box(0).SetSelected(false);  // no TLS without a certificate
            m_tls->update();
        }
        // TLS may have changed above, so the visible port is refreshed.
        showPortOfMode();
    });
    // Sets the port visibility before any Load.
    showPortOfMode();
}

void CommunicationPage::buildAddressRows(const TIpHandling& ips) {
    if (ips.GetNumIps() == 0) {
        return;
    }
    const double sf = ScreenScale(parentWidget());
    // The panel gets no parent here; setWidget on the scroll area later reparents it.
    m_addresses = new SelBoxPanel(ips.GetNumIps(), sf);
    m_addresses->setObjectName(QStringLiteral("pbAddresses"));
    for (int i = 0; i < ips.GetNumIps(); ++i) {
        m_addresses->box(i).SetLabel(QString::fromStdString(ips.GetIp(i)));
        m_addresses->setNote(i, QString::fromStdString(ips.GetInfo(i)));
        // Every row starts unticked, and only the first 32 rows are enabled.
        m_addresses->box(i).SetStatus(false, i < kMaxEnabledAddresses);
    }
    // One row height per address; the scroll area's bounds are derived from this minimum.
    m_addresses->setMinimumHeight(ips.GetNumIps() * ScaledPx(kAddressRowHeight, sf));
    m_addresses->setMinimumWidth(m_addresses->sizeHint().width());
}

void CommunicationPage::offerPorts(QSpinBox* entry, std::initializer_list<std::pair<int, int>> choices) {
    entry->setContextMenuPolicy(Qt::CustomContextMenu);
    // The choices are copied into a vector so the lambda owns them after the initializer list's
    // array is gone.
    const std::vector<std::pair<int, int>> offered(choices);
    connect(entry, &QWidget::customContextMenuRequested, this, [entry, offered](const QPoint& at) {
        // A new menu is built on the stack for each request; exec blocks until it closes.
        QMenu menu(entry);
        for (const auto& [port, textId] : offered) {
            QAction* item = menu.addAction(textId != 0 ? UiText(textId) : QString::number(port));
            // Before C++20 a structured binding cannot be captured directly, hence the
            // init-capture.
            connect(item, &QAction::triggered, entry, [entry, port = port] { entry->setValue(port); });
        }
        menu.exec(entry->mapToGlobal(at));
    });
}

QString CommunicationPage::Title() const {
    return UiText(kTextCommunicationTab);
}

void CommunicationPage::Load(const OptionsValues& values) {
    const WebSettings& web = values.settings.web;
    if (m_addresses != nullptr) {
        // Bit i ticks address row i. For example, mask 0b101 ticks rows 0 and 2.
        const auto mask = static_cast<std::uint32_t>(web.useIps);
        for (int i = 0; i < m_addresses->rowCount() && i < kMaxEnabledAddresses; ++i) {
            m_addresses->box(i).SetSelected((mask >> i) & 1U);
        }
        m_addresses->update();
    }
    m_port->setValue(web.ipPort);
    m_sslPort->setValue(web.sslPort);
    m_certFile = QString::fromStdString(web.certFile);
    m_keyData = web.keyData;
    // The pass phrase is only the sealing key; Store never writes it back.
    m_passPhrase = web.certPassPhrase;
    m_tls->box(0).SetSelected(web.useSsl);
    m_tls->update();
    m_logo->box(0).SetSelected(values.settings.display.logoOnStop);
    m_logo->update();
    // Load may have changed the TLS tick, so the visible port is refreshed.
    showPortOfMode();
}

void CommunicationPage::Store(OptionsValues& values) const {
    WebSettings& web = values.settings.web;
    std::uint32_t mask = 0;
    if (m_addresses != nullptr) {
        for (int i = 0; i < m_addresses->rowCount() && i < kMaxEnabledAddresses; ++i) {
            if (m_addresses->box(i).GetIsSelected()) {
                // The loop bound i < 32 keeps the shift inside the 32-bit mask.
                mask |= 1U << i;
            }
        }
    }
    web.useIps = static_cast<int>(mask);
    web.ipPort = m_port->value();
    web.sslPort = m_sslPort->value();
    web.useSsl = tlsTicked();
    web.certFile = m_certFile.toStdString();
    web.keyData = m_keyData;
    // The logo switch is stored outside WebSettings, so WebServerSettingsChanged never sees it.
    values.settings.display.logoOnStop = m_logo->box(0).GetIsSelected();
}

void CommunicationPage::tlsClicked(bool ticked) {
    // Ticking without a certificate file first unticks the box and opens the dialog. The box is
    // ticked again only if the dialog was confirmed and the file exists. Unticking goes straight
    // to showPortOfMode.
    if (ticked && !certificateExists()) {
        m_tls->box(0).SetSelected(false);
        m_tls->update();
        if (editCertificate() && certificateExists()) {
            m_tls->box(0).SetSelected(true);
            m_tls->update();
        }
    }
    showPortOfMode();
}

bool CommunicationPage::editCertificate() {
    TSSLManager dialog(this);
    dialog.SetCertFileName(m_certFile);
    // Tells the dialog whether a sealed password is already held.
    dialog.SetPasswordStored(!m_keyData.empty());
    // On cancel, the file and password stay unchanged and false is returned.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    m_certFile = dialog.GetCertFileName();
    const QString password = dialog.GetPw();
    // An empty field keeps the earlier sealed password.
    if (password.isEmpty()) {
        return true;  // the stored password stays
    }
    // The typed password is sealed with the pass phrase as key and never kept in clear text.
    const Result<std::string> sealed = SealCertificatePassword(password.toStdString(), m_passPhrase);
    if (!sealed) {
        // The %s in the message text is replaced by the sealing error.
        ShowMyMessage(UiText(kTextCertificatePasswordNotStored)
                          .replace(QStringLiteral("%s"), QString::fromStdString(sealed.error())),
                      kTextManageCertificate, kTextUnderstood, this, 0, 0);
        return true;  // the file is taken, the stored password stays
    }
    m_keyData = sealed.value();
    return true;
}

bool CommunicationPage::certificateExists() const {
    const QFileInfo file(m_certFile);
    // QFileInfo::isFile is false both for a missing path and for a directory.
    return !m_certFile.isEmpty() && file.isFile();
}

bool CommunicationPage::tlsTicked() const {
    return m_tls->box(0).GetIsSelected();
}

void CommunicationPage::showPortOfMode() {
    const bool tls = tlsTicked();
    m_portLabel->setVisible(!tls);
    m_port->setVisible(!tls);
    m_sslPortLabel->setVisible(tls);
    m_sslPort->setVisible(tls);
}

bool WebServerSettingsChanged(const WebSettings& before, const WebSettings& after) {
    return before.useIps != after.useIps || before.ipPort != after.ipPort ||
           before.sslPort != after.sslPort || before.useSsl != after.useSsl ||
           before.certFile != after.certFile || before.keyData != after.keyData;
}

}  // namespace dezimo
