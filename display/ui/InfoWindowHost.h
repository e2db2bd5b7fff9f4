#pragma once
// Owns the one information window of the program: showing a new one replaces (closes and frees)
// the one that is open, so the buttons of a replaced window no longer answer. The main window
// keeps one host. User-interface thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "display/ui/ScreenPlacement.h"
#include "display/ui/TinfoWindow.h"

namespace dezimo {

class CommandSink;

// The texts of an information window.
struct InfoTexts {
    QString header;
    QString info;
    QString leftText;   // empty: no left button
    QString rightText;  // empty: no right button
};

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
    // The same with texts made by `texts`, which Relabel calls again after a language switch, so
    // an open window follows the switch.
    TinfoWindow* ShowInfoWindow(int x, int y, std::function<InfoTexts()> texts, InfoAnchor anchor,
                                int maxWidth, int rightCode, int leftCode, int timeoutMs);
    // The open window's texts in the current language (a window shown with fixed texts keeps
    // them), laid out again where it is.
    void Relabel();
    // Hides and frees the open window, if any.
    void CloseInfoWindow();

    TinfoWindow* current() const { return m_window; }

private:
    QWidget* m_owner;
    CommandSink* m_sink;
    QPointer<TinfoWindow> m_window;
    std::function<InfoTexts()> m_texts;  // of the open window; empty for fixed texts
    int m_maxWidth = 0;
};

}  // namespace dezimo
