#pragma once
// Balloons of the system tray icon for the special events of a running measurement. The icon is
// hidden until the first balloon and stays until the user clicks it (or its balloon), which
// brings the main window back maximised and in front. On a desktop without a system tray
// nothing is shown and ShowEventBalloon reports false; the event list still has the event.
// User-interface thread.

#include <QObject>
#include <QPointer>
#include <QString>

#include "common/DateTime.h"

class QSystemTrayIcon;
class QWidget;

namespace dezimo {

class TrayNotifier final : public QObject {
    Q_OBJECT
public:
    explicit TrayNotifier(QWidget* mainWindow, QObject* parent = nullptr);

    static bool isAvailable();

    // Hint: product name + ": " + eventText; balloon: eventText, a line break and `when` (the
    // corrected local date-time) as date and time with seconds. Returns whether it was shown.
    bool ShowEventBalloon(const QString& eventText, TDateTime when);
    // Hides the icon (at the start of a measurement and after a click).
    void hide();
    bool isShown() const;

signals:
    // The user clicked the icon or its balloon; the main window has been brought back.
    void activated();

private:
    void bringBack();

    QPointer<QWidget> m_mainWindow;
    QSystemTrayIcon* m_icon = nullptr;  // created on first use
};

// A date-time as the program shows it in notices: the locale's short date and hh:mm:ss.
QString FormatNoticeDateTime(TDateTime when);

}  // namespace dezimo
