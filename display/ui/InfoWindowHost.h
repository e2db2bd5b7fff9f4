#pragma once
// Owns the one information window of the program: showing a new one replaces (closes and frees)
// the one that is open, so the buttons of a replaced window no longer answer. The main window
// keeps one host. User-interface thread.

#include <QObject>
#include <QPointer>
#include <QString>

#include "display/ui/ScreenPlacement.h"
#include "display/ui/TinfoWindow.h"

namespace dezimo {

class CommandSink;

class InfoWindowHost final : public QObject {
    Q_OBJECT
public:
    // owner: the main window (the window's monitor and parent); sink: where button presses go
    // (command 21 with the action code).
    InfoWindowHost(QWidget* owner, CommandSink* sink, QObject* parent = nullptr);
    ~InfoWindowHost() override;

    // Shows a new information window at (x, y) by `anchor` (x < 0: centred horizontally, y above
    // the work area: centred vertically). An empty button text means no such button; timeoutMs 0
    // keeps it until it is closed. Returns the window shown.
    TinfoWindow* ShowInfoWindow(int x, int y, const QString& info, InfoAnchor anchor, int maxWidth,
                                const QString& rightText, int rightCode, const QString& leftText,
                                int leftCode, int timeoutMs, const QString& header);
    // Hides and frees the open window, if any.
    void CloseInfoWindow();

    TinfoWindow* current() const { return m_window; }

private:
    QWidget* m_owner;
    CommandSink* m_sink;
    QPointer<TinfoWindow> m_window;
};

}  // namespace dezimo
