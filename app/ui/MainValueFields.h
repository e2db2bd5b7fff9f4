#pragma once
// The main window's central area: the four value fields in the left part (the upper paint area
// `pbTop` over the lower one `pbMitte`, the level graph with its slider bar below them) and the
// right column beside them, a quarter of the window but at least 320 scaled pixels wide. It feeds
// the fields from the run control at every level update and answers the commands of their
// explanation window and display selection.
// User-interface thread.

#include <QWidget>
#include <cstdint>

#include "app/feed/FieldFeed.h"
#include "display/ui/ValueFields.h"

namespace dezimo {

class InfoWindowHost;
class LeqGraphPanel;
class RightColumn;

class MainValueFields final : public QWidget {
    Q_OBJECT
public:
    // `sources`, `levels` (whose highest RMS values the loudest-location search resets) and
    // `settings` must outlive this widget; `rightColumn` becomes its child.
    MainValueFields(const FieldSources& sources, TWertCreate& levels, DezimoSettings& settings,
                    InfoWindowHost& info, CommandSink& sink, RightColumn* rightColumn,
                    QWidget* parent = nullptr);

    ValueFields& fields() { return *m_fields; }
    LeqGraphPanel& graph() { return *m_graph; }

    // Command 45: the run control has read new values; the fields show them.
    void LevelsChanged();
    // Whose RMS values and calibration the fields show (the loudest-place search may follow the
    // reference microphone); the measuring microphone's at first.
    void SetMicrophone(FieldMicrophone microphone);
    // Commands of the fields' windows: 21 with action 3 (close the explanation, open the display
    // selection for the field clicked last) and 322 (the selection's answer). Returns whether the
    // command was one of them.
    bool HandleCommand(int code, std::int64_t arg);
    // At the start of a measurement: kinds 2 and 1 into the upper fields for the active slots.
    void AssignDisplayFields(const TDZPreset& regulation);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    FieldSources m_sources;
    FieldMicrophone m_microphone = FieldMicrophone::Measuring;
    TWertCreate& m_levels;
    InfoWindowHost& m_info;
    QWidget* m_left;
    RightColumn* m_right;
    ValueFields* m_fields;
    LeqGraphPanel* m_graph;
};

}  // namespace dezimo
