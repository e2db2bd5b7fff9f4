#pragma once
// `pbTopBar`: the bar at the top of the main window that stands in for the menu bar while it is
// hidden. round(30 × sf) high then, with square buttons from the right edge after a margin:
// close (only while no measurement runs), show menu, and start/stop ("Stop" while measuring, the
// start arrow when a measurement can be started); round(10 × sf) high and empty while the menu
// bar is shown. Hovering highlights a button and shows its hint. User-interface thread.

#include <QRect>
#include <functional>
#include <optional>
#include <vector>

#include "display/ui/PanelWidget.h"

namespace dezimo {

enum class TopBarButton { Close, ShowMenu, StartStop };

class TopBar final : public PanelWidget {
public:
    explicit TopBar(QWidget* parent = nullptr);

    void SetMenuShown(bool shown);
    // The run state: measuring, or whether a measurement can be started now.
    void SetRunState(bool measuring, bool canStart);
    // The buttons shown now with their rectangles, from the right edge.
    std::vector<std::pair<TopBarButton, QRect>> Buttons() const;
    // Hints in the current language (after a language switch).
    void Relabel();

    std::function<void()> onClose;
    std::function<void()> onShowMenu;
    std::function<void()> onStartStop;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<TopBarButton> buttonAt(const QPoint& point) const;
    QString hintOf(TopBarButton button) const;

    bool m_menuShown = true;
    bool m_measuring = false;
    bool m_canStart = false;
    std::optional<TopBarButton> m_hovered;
};

}  // namespace dezimo
