/*
 * Options page for network time: a main check box, three occasion boxes, a host entry and a test
 * button. Load and Store copy these controls to and from the time settings. The main box enables
 * or disables the three occasion boxes. The entry's context menu adds the suggested servers to the
 * standard edit actions. The test runs the injected `ServerTest` on the UI thread and shows its
 * answer through the message port.
 */
#include "app/ui/options/TimeServerPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "app/ui/options/OptionsControls.h"
#include "common/UserInterfacePort.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

// Hosts shorter than this are not tested: "a.bc" (4 characters) is tested, "a.b" (3) is not.
constexpr int kShortestTestedHost = 4;  // characters

}  // namespace

// m_messages is held by reference, so the port must outlive the page.
TimeServerPage::TimeServerPage(UserInterfacePort& messages, ServerTest test, QWidget* parent)
    : OptionsPage(parent), m_messages(messages), m_test(std::move(test)) {
    setObjectName(QStringLiteral("tsTimeServer"));
    m_use = NewRoundCheck("cbTsUse", kTextQueryNetworkTime, this);
    m_atStartUp = NewRoundCheck("cbTsStartUp", kTextWhenDezimoStarts, this);
    m_atStart = NewRoundCheck("cbTsStart", kTextWhenMeasurementStarts, this);
    m_atEnd = NewRoundCheck("cbTsEnd", kTextWhenMeasurementEnds, this);
    m_host = new QLineEdit(this);
    m_host->setObjectName(QStringLiteral("edTsHost"));
    // With a custom policy the entry emits customContextMenuRequested, and `showHostMenu` builds
    // the menu instead of the entry's own.
    m_host->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* testButton = new QPushButton(UiText(kTextTestTimeServer), this);
    testButton->setObjectName(QStringLiteral("pbTest"));
    // Keeps the test button from taking over Enter when it has focus; Enter stays with the
    // dialog's OK button.
    testButton->setAutoDefault(false);

    auto* hostRow = new QHBoxLayout;
    hostRow->addWidget(m_host, 1);
    hostRow->addWidget(testButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_use);
    // The three occasions stand indented under the box that switches them on.
    auto* occasions = new QVBoxLayout;
    // The indent is 24 pixels times the screen factor, for example 30 pixels at 1.25.
    occasions->setContentsMargins(static_cast<int>(24 * ScreenScale(parent)), 0, 0, 0);
    for (SelBoxPanel* occasion : {m_atStartUp, m_atStart, m_atEnd}) {
        occasions->addWidget(occasion);
    }
    layout->addLayout(occasions);
    layout->addSpacing(static_cast<int>(12 * ScreenScale(parent)));
    layout->addWidget(new QLabel(UiText(kTextTimeServerAddress), this));
    layout->addLayout(hostRow);
    layout->addStretch();

    // Ticking or unticking the main box re-runs the enabling of the three occasion boxes.
    connect(m_use, &SelBoxPanel::toggled, this, &TimeServerPage::updateEnabled);
    connect(m_host, &QLineEdit::customContextMenuRequested, this, &TimeServerPage::showHostMenu);
    connect(testButton, &QPushButton::clicked, this, &TimeServerPage::TestServer);
}

QString TimeServerPage::Title() const {
    return UiText(kTextTimeServerTab);
}

void TimeServerPage::Load(const OptionsValues& values) {
    const TimeSettings& t = values.settings.time;
    SetTicked(m_use, t.tsUse);
    SetTicked(m_atStartUp, t.tsStartUp);
    SetTicked(m_atStart, t.tsStart);
    SetTicked(m_atEnd, t.tsEnd);
    m_host->setText(QString::fromStdString(t.tsHost));
    // Brings the occasion boxes' enabled state in line with the tsUse value just loaded.
    updateEnabled();
}

void TimeServerPage::Store(OptionsValues& values) const {
    TimeSettings& t = values.settings.time;
    t.tsUse = IsTicked(m_use);
    // Occasion ticks are stored as shown, even while their boxes are disabled.
    t.tsStartUp = IsTicked(m_atStartUp);
    t.tsStart = IsTicked(m_atStart);
    t.tsEnd = IsTicked(m_atEnd);
    // Trimmed before the check: an entry of only blanks keeps the stored host, and " pool.ntp.org
    // " is stored as "pool.ntp.org".
    const QString host = m_host->text().trimmed();
    if (!host.isEmpty()) {
        t.tsHost = host.toStdString();
    }
}

void TimeServerPage::TestServer() {
    const QString host = m_host->text().trimmed();
    // Also does nothing when no test function was given.
    if (host.size() < kShortestTestedHost || !m_test) {
        return;
    }
    // The wait cursor covers the page while `m_test` blocks the UI thread.
    setCursor(Qt::WaitCursor);
    const std::string answer = m_test(host.toStdString());
    unsetCursor();
    m_messages.ShowMyMessage(answer, kTextNetworkTimeCaption, kTextOk, 0, 0);
}

void TimeServerPage::updateEnabled() {
    for (SelBoxPanel* occasion : {m_atStartUp, m_atStart, m_atEnd}) {
        SetCheckEnabled(occasion, IsTicked(m_use));
    }
}

void TimeServerPage::showHostMenu(const QPoint& at) {
    // The unique_ptr deletes the menu on return; exec blocks until a choice is made, so the chosen
    // action has already run by then.
    const std::unique_ptr<QMenu> menu(m_host->createStandardContextMenu());
    menu->addSeparator();
    for (const char* server : kSuggestedTimeServers) {
        const QString name = QString::fromLatin1(server);
        // `name` is captured by value for each action; choosing one replaces the entry's whole
        // text.
        connect(menu->addAction(name), &QAction::triggered, m_host, [this, name] { m_host->setText(name); });
    }
    // `at` is in the entry's coordinates and is mapped to the screen for the popup.
    menu->exec(m_host->mapToGlobal(at));
}

}  // namespace dezimo
