#pragma once
// The simple central display of the main window until the value fields exist: the regulation's
// three quantities with their current levels (coloured by warning level and limit), the progress
// of the Leq window, the input level in dBFS, a status line and the newest events. The main
// window fills it on the calculator's notifications. User-interface thread.

#include <QStringList>
#include <QWidget>
#include <array>
#include <optional>

namespace dezimo {

struct PanelQuantity {
    QString label;                 // e.g. "LAeq30min (Raster)"; empty = slot off
    std::optional<double> level;   // dB; none = no value yet
    int state = 0;                 // 0 normal, 1 above the warning level, 2 above the limit
};

class LevelPanel final : public QWidget {
public:
    explicit LevelPanel(QWidget* parent = nullptr);

    void setQuantities(const std::array<PanelQuantity, 3>& quantities, int decimals, double leqProgress);
    void setInputLine(const QString& text);
    void setStatusLine(const QString& text);
    void setEvents(const QStringList& newestFirst);

    // For tests: the texts shown for each quantity ("---" without a value).
    QString valueText(int slot) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<PanelQuantity, 3> m_quantities;
    int m_decimals = 0;
    double m_leqProgress = 0.0;
    QString m_input;
    QString m_status;
    QStringList m_events;
};

}  // namespace dezimo
