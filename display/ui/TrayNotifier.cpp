/*
 * Shows a warning balloon with an event text and its time from a system tray icon, and restores
 * the main window when the icon or balloon is clicked. The icon is created on the first balloon,
 * owned by this object as its Qt child, and kept afterwards. Both click signals lead to bringBack,
 * which hides the icon, shows the window maximised and in front, and emits activated. Because
 * m_mainWindow is a QPointer, a main window that has been destroyed is skipped rather than
 * touched.
 */
#include "display/ui/TrayNotifier.h"

#include <QDateTime>
#include <QLocale>
#include <QSystemTrayIcon>
#include <QWidget>

#include "display/ui/UiScale.h"
#include "display/ui/VectorIcons.h"

namespace dezimo {

namespace {

// Requested display time of each balloon, 60 s.
constexpr int kBalloonTimeoutMs = 60000;
constexpr int kProductNameText = 101;

}  // namespace

QString FormatNoticeDateTime(TDateTime when) {
    const DateTimeParts parts = decodeDateTime(when);
    const QDate date(parts.year, parts.month, parts.day);
    const QTime time(parts.hour, parts.minute, parts.second);
    // The date uses the locale's short format; the time is always 24-hour with seconds.
    return QLocale().toString(date, QLocale::ShortFormat) + QLatin1Char(' ') +
           time.toString(QStringLiteral("hh:mm:ss"));
}

TrayNotifier::TrayNotifier(QWidget* mainWindow, QObject* parent)
    : QObject(parent), m_mainWindow(mainWindow) {}

bool TrayNotifier::isAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayNotifier::ShowEventBalloon(const QString& eventText, TDateTime when) {
    if (!isAvailable()) {
        return false;
    }
    if (m_icon == nullptr) {
        m_icon = new QSystemTrayIcon(ProgramIcon(), this);
        connect(m_icon, &QSystemTrayIcon::activated, this, &TrayNotifier::bringBack);
        connect(m_icon, &QSystemTrayIcon::messageClicked, this, &TrayNotifier::bringBack);
    }
    const QString product = UiText(kProductNameText);
    // The icon is hidden, given the new tooltip and shown again, so it is visible for the balloon
    // even after bringBack hid it.
    m_icon->hide();
    m_icon->setToolTip(product + QStringLiteral(": ") + eventText);
    m_icon->show();
    // The balloon carries the warning icon; Qt treats the timeout as a request the platform may
    // ignore.
    m_icon->showMessage(product, eventText + QLatin1Char('\n') + FormatNoticeDateTime(when),
                        QSystemTrayIcon::Warning, kBalloonTimeoutMs);
    return true;
}

void TrayNotifier::hide() {
    if (m_icon != nullptr) {
        m_icon->hide();
    }
}

bool TrayNotifier::isShown() const {
    return m_icon != nullptr && m_icon->isVisible();
}

void TrayNotifier::bringBack() {
    hide();
    if (m_mainWindow != nullptr) {
        m_mainWindow->showMaximized();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    emit activated();
}

}  // namespace dezimo
