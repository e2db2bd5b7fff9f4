#pragma once
// `pbInfoMessung`: the special events below the peak display, one per line ("time: text"),
// newest first, as many as fit, with scroll arrows that move the first shown event
// (`infoTopId`) by one. A click elsewhere asks for the window with all events. User-interface
// thread.

#include <QStringList>
#include <functional>

#include "display/ListScroll.h"
#include "display/ui/PanelWidget.h"
#include "display/ui/ScrollArrows.h"

namespace dezimo {

class EventListPanel final : public PanelWidget {
public:
    explicit EventListPanel(QWidget* parent = nullptr);

    void SetEvents(const QStringList& newestFirst);
    const QStringList& Events() const { return m_events; }
    const ListScroll& Scroll() const { return m_scroll; }
    const ScrollArrows& Arrows() const { return m_arrows; }

    std::function<void()> onShowAll;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void Relayout() override;

private:
    QRect listRect() const;

    QStringList m_events;
    ListScroll m_scroll;
    ScrollArrows m_arrows;
    ArrowPart m_hovered = ArrowPart::None;
};

}  // namespace dezimo
