#pragma once
// `pbRunten`: the limits and maxima below the logo (LimitBlocks): the event name (bold) and its
// location, then per active slot its label with the limit and, once a maximum exists, its date
// and time with the maximum and, for monitored slots, a round marker in the state colour. The
// upper quarter (the event) and the lower three quarters (the regulation) highlight on hover
// and report clicks. User-interface thread.

#include <QString>
#include <functional>
#include <vector>

#include "display/LimitsPanelLines.h"
#include "display/ui/PanelWidget.h"

namespace dezimo {

class LimitsPanel final : public PanelWidget {
public:
    explicit LimitsPanel(QWidget* parent = nullptr);

    void SetContent(const QString& eventName, const QString& location, const std::vector<LimitBlock>& blocks);
    const std::vector<LimitBlock>& Blocks() const { return m_blocks; }

    std::function<void()> onEventClicked;       // the upper quarter
    std::function<void()> onRegulationClicked;  // the lower three quarters

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    enum class Part { None, Event, Regulation };
    Part partAt(const QPoint& point) const;

    QString m_eventName;
    QString m_location;
    std::vector<LimitBlock> m_blocks;
    Part m_hovered = Part::None;
};

}  // namespace dezimo
