#pragma once
// A paint area holding one or more round check boxes (TSelBox) as equal rows, each optionally
// followed by a note in normal weight (the adapter beside an address). A left click on a row
// toggles that box (when enabled) and emits `toggled`. User-interface thread.

#include <QWidget>
#include <initializer_list>
#include <vector>

#include "display/ui/TSelBox.h"

namespace dezimo {

class SelBoxPanel final : public QWidget {
    Q_OBJECT
public:
    SelBoxPanel(int rows, double sf, QWidget* parent = nullptr);
    // A panel named `name` with one row per text id, scaled for `parent`'s screen and at least as
    // wide as its longest label, so that no label is ever cut.
    static SelBoxPanel* WithLabels(const char* name, std::initializer_list<int> labelIds, QWidget* parent);

    int rowCount() const { return static_cast<int>(m_boxes.size()); }
    // The box of a row; call update() after changing it directly.
    TSelBox& box(int row) { return m_boxes.at(static_cast<std::size_t>(row)); }
    const TSelBox& box(int row) const { return m_boxes.at(static_cast<std::size_t>(row)); }
    // The text drawn 6 × sf after the box's label; empty for none.
    void setNote(int row, const QString& note);
    // The row under a point inside the panel, -1 outside.
    int rowAt(const QPoint& point) const;

    QSize sizeHint() const override;

signals:
    void toggled(int row, bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect rowRect(int row) const;
    int noteLeft(int row) const;

    std::vector<TSelBox> m_boxes;
    std::vector<QString> m_notes;
    double m_sf;
};

}  // namespace dezimo
