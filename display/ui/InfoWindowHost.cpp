/*
 * Keeps at most one information window open under the owner. Each show closes the previous window
 * first, builds the new one from a text-making function, routes its close request back to
 * CloseInfoWindow, lays it out in the owner's work area and places it by the anchor. It then keeps
 * the function and the width limit so Relabel can redo the texts later. Closing detaches the
 * window from the command sink before it is hidden and its deletion is deferred.
 */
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
    TinfoWindow* window = ShowInfoWindow(
        x, y, [texts = InfoTexts{header, info, leftText, rightText}] { return texts; }, anchor, maxWidth,
        rightCode, leftCode, timeoutMs);
    // The general overload has just stored the lambda; clearing it marks the window as having
    // fixed texts, so Relabel returns early for it.
    m_texts = nullptr;
    return window;
}

TinfoWindow* InfoWindowHost::ShowInfoWindow(int x, int y, std::function<InfoTexts()> texts, InfoAnchor anchor,
                                            int maxWidth, int rightCode, int leftCode, int timeoutMs) {
    // Closing first cuts the old window off the sink before the new one can send anything.
    CloseInfoWindow();
    auto* window = new TinfoWindow(m_owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    const InfoTexts shown = texts();
    window->Set_text(shown.header, shown.info, shown.leftText, shown.rightText, maxWidth);
    window->Set_mess(m_sink, kCommandInfoWindow, timeoutMs, leftCode, rightCode, kInfoActionClose);
    connect(window, &TinfoWindow::closeRequested, this, [this, window] {
        // A close request from a window that was already replaced, and is waiting for deletion,
        // must not close its successor.
        if (m_window == window) {
            CloseInfoWindow();
        }
    });

    const QRect workArea = WorkAreaOf(m_owner);
    // Laying out before the move means size() is the final size that PlaceAnchored fits into the
    // work area.
    window->layOut(workArea);
    window->move(PlaceAnchored(x, y, anchor, window->size(), workArea));
    window->show();
    m_window = window;
    m_texts = std::move(texts);
    m_maxWidth = maxWidth;
    return window;
}

void InfoWindowHost::Relabel() {
    if (m_window == nullptr || !m_texts) {
        return;
    }
    const InfoTexts shown = m_texts();
    m_window->Set_text(shown.header, shown.info, shown.leftText, shown.rightText, m_maxWidth);
    m_window->layOut(WorkAreaOf(m_owner));
    m_window->update();
}

void InfoWindowHost::CloseInfoWindow() {
    if (m_window != nullptr) {
        TinfoWindow* window = m_window;
        m_window = nullptr;
        m_texts = nullptr;
        // Stop answering at once; the object itself goes when the event loop gets to it, so a
        // close triggered from inside one of its own handlers is safe.
        window->Set_mess(nullptr, kCommandInfoWindow, 0, 0, 0, 0);
        window->hide();
        window->deleteLater();
    }
}

}  // namespace dezimo
