#include "app/ui/MainValueFields.h"

#include "app/ui/RightColumn.h"
#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/InfoWindowHost.h"
#include "display/ui/LeqGraphPanel.h"
#include "display/ui/TSelectDisplay.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

// Shares of the left part's height: the value fields above the graph, and of theirs the upper
// paint area (fields 1 and 2).
constexpr double kFieldsShare = 0.6;
constexpr double kUpperAreaShare = 0.62;

}  // namespace

MainValueFields::MainValueFields(const FieldSources& sources, TWertCreate& levels, DezimoSettings& settings,
                                 InfoWindowHost& info, CommandSink& sink, RightColumn* rightColumn,
                                 QWidget* parent)
    : QWidget(parent),
      m_sources(sources),
      m_levels(levels),
      m_info(info),
      m_left(new QWidget(this)),
      m_right(rightColumn) {
    setObjectName(QStringLiteral("mainArea"));
    m_right->setParent(this);
    // The column's width follows the window (resizeEvent), not the column's own wishes.
    m_right->setMinimumSize(0, 0);
    m_fields = new ValueFields(settings.display, m_left);
    m_graph = new LeqGraphPanel(settings.graph, m_left);
    m_fields->SetInfoWindowHost(&m_info);
    m_fields->SetCommandSink(&sink);
    m_fields->onResetRmsMaxima = [this](bool leqWeighting, bool peakWeighting) {
        if (leqWeighting) {
            m_levels.ResetRMSPeak();
        }
        if (peakWeighting) {
            m_levels.ResetRMSPeakP();
        }
    };
}

void MainValueFields::LevelsChanged() {
    m_fields->UpdateLevelDisplays(ReadFieldInputs(m_sources, m_microphone));
}

void MainValueFields::SetMicrophone(FieldMicrophone microphone) {
    m_microphone = microphone;
}

bool MainValueFields::HandleCommand(int code, std::int64_t arg) {
    if (code == kCommandInfoWindow && arg == kInfoActionSelectDisplay) {
        m_info.CloseInfoWindow();
        m_fields->OpenDisplaySelection();
        return true;
    }
    if (code == kCommandDisplaySelection) {
        m_fields->ApplyDisplaySelection(arg);
        return true;
    }
    return false;
}

void MainValueFields::AssignDisplayFields(const TDZPreset& regulation) {
    m_fields->AssignForMeasurement(regulation.messungen[kSlotLeq].Status > kStatusOff,
                                   regulation.messungen[kSlotLeqK].Status > kStatusOff);
}

void MainValueFields::resizeEvent(QResizeEvent*) {
    const int leftWidth = ValueAreaWidth(width(), ScreenScale(this));
    m_left->setGeometry(0, 0, leftWidth, height());
    m_right->setGeometry(leftWidth, 0, width() - leftWidth, height());
    const int fields = static_cast<int>(height() * kFieldsShare);
    const int upper = static_cast<int>(fields * kUpperAreaShare);
    m_fields->pbTop()->setGeometry(0, 0, leftWidth, upper);
    m_fields->pbMitte()->setGeometry(0, upper, leftWidth, fields - upper);
    m_graph->setGeometry(0, fields, leftWidth, height() - fields);
    // The column's logo stands level with the top of the graph, so that the limits panel below
    // it runs beside the graph and the meter and peak display above keep their height.
    m_right->SetLowerAreaTop(fields);
}

}  // namespace dezimo
