#include "display/ui/InfoWindowHost.h"

namespace dezimo {

InfoWindowHost::InfoWindowHost(QWidget* owner, CommandSink* sink, QObject* parent)
    : QObject(parent), m_owner(owner), m_sink(sink) {}

InfoWindowHost::~InfoWindowHost() {
    CloseInfoWindow();
}

TinfoWindow* InfoWindowHost::ShowInfoWindow(int x, int y, const QString& info, InfoAnchor anchor,
                                            int maxWidth, const QString& rightText, int rightCode,
                                            const QString& leftText, int leftCode, int timeoutMs,
                                            const QString& header) {
    CloseInfoWindow();
    auto* window = new TinfoWindow(m_owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Set_text(header, info, leftText, rightText, maxWidth);
    window->Set_mess(m_sink, kCommandInfoWindow, timeoutMs, leftCode, rightCode, kInfoActionClose);
    connect(window, &TinfoWindow::closeRequested, this, [this, window] {
        if (m_window == window) {
            CloseInfoWindow();
        }
    });

    const QRect workArea = WorkAreaOf(m_owner);
    window->layOut(workArea);
    window->move(PlaceAnchored(x, y, anchor, window->size(), workArea));
    window->show();
    m_window = window;
    return window;
}

void InfoWindowHost::CloseInfoWindow() {
    if (m_window != nullptr) {
        TinfoWindow* window = m_window;
        m_window = nullptr;
        // Stop answering at once; the object itself goes when the event loop gets to it, so a
        // close triggered from inside one of its own handlers is safe.
        window->Set_mess(nullptr, kCommandInfoWindow, 0, 0, 0, 0);
        window->hide();
        window->deleteLater();
    }
}

}  // namespace dezimo
