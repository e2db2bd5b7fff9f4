// The graph menu `pmGraphic` of LeqGraphPanel: the view (follow the newest values, the current
// block, the first or the newest records), the vertical range and upper limit, the colours, the
// line width, the curves and the solid range marker. It is built anew at each opening, so its
// captions, check marks and enabled items show the state of that moment.

#include <QColorDialog>
#include <QMenu>

#include "data/TDaten.h"
#include "display/graph/GraphColourSets.h"
#include "display/ui/LeqGraphPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// The Leq-percent curve's fixed caption (no entry of the text table).
const QString kLeqPercentCaption = QStringLiteral("Leq Prozent");

// Colour ids as TLeqGrafik numbers them, and where the settings keep each colour.
struct ColourItem {
    // Indexes colourCaptions and names the colour to m_graph.GetColorById.
    int id;
    // Pointer to the GraphSettings field that receives the chosen colour as a BGR integer.
    int GraphSettings::*stored;
};
constexpr ColourItem kColourItems[] = {
    {0, &GraphSettings::colourPeak}, {1, &GraphSettings::colourLeqK},  {2, &GraphSettings::colourLeq},
    {3, &GraphSettings::colourLeqP}, {4, &GraphSettings::colourLabel},
};

QAction* addChoice(QMenu& menu, const QString& caption, bool checked, bool enabled) {
    QAction* action = menu.addAction(caption);
    action->setCheckable(true);
    action->setChecked(checked);
    action->setEnabled(enabled);
    return action;
}

}  // namespace

// Applies the change to the current record and to the shown record. When the two are the same
// record it is changed only once, and null records are skipped.
template <typename F>
void LeqGraphPanel::changeRecords(F&& change) {
    if (m_current != nullptr) {
        change(*m_current);
    }
    if (m_shown != nullptr && m_shown != m_current) {
        change(*m_shown);
    }
}

QMenu* LeqGraphPanel::OpenGraphMenu(const QPoint& globalPos) {
    // Each opening rebuilds the menu, and the previous instance is deleted first, so only one
    // pmGraphic exists.
    delete pmGraphic;
    pmGraphic = new QMenu(this);
    pmGraphic->setObjectName(QStringLiteral("pmGraphic"));
    fillGraphMenu(*pmGraphic);
    pmGraphic->popup(globalPos);
    return pmGraphic;
}

void LeqGraphPanel::fillGraphMenu(QMenu& menu) {
    const int lang = CurrentLang();
    // The record's level labels; without a record the items' own captions.
    const QString leqLabel =
        m_shown != nullptr ? QString::fromStdString(m_shown->GetLEQLabel(lang)) : UiText(kTextGraphTraceLeq);
    const QString leqShortLabel = m_shown != nullptr ? QString::fromStdString(m_shown->GetLEQKLabel(lang))
                                                     : UiText(kTextGraphTraceLeqShort);
    const QString peakLabel =
        m_shown != nullptr ? QString::fromStdString(m_shown->GetPeakLabel()) : UiText(kTextGraphTracePeak);
    // Without a shown record the range falls back to kDefaultGraRange and the upper limit to 140
    // dB, the same defaults chooseRange and chooseTop use.
    const int range = m_shown != nullptr ? EffectiveGraRange(m_shown->GetGraRange()) : kDefaultGraRange;
    const int top = m_shown != nullptr ? m_shown->GetGraGap() : 140;

    // The view.
    const bool following = !m_graph.GetBlock() && m_graph.GetAntPos() == kAnchorFollow;
    connect(addChoice(menu, UiText(kTextGraphAutoScroll), following, true), &QAction::triggered, this,
            [this] {
                m_graph.AntStart();
                Invalidate();
            });
    // Block mode is offered only while measuring a record that uses intervals. Outside that case
    // the item is also unticked, whatever the graph's block flag says.
    const bool blockPossible = m_measuring && m_shown != nullptr && m_shown->GetIsInterval();
    connect(addChoice(menu, UiText(kTextGraphBlock), blockPossible && m_graph.GetBlock(), blockPossible),
            &QAction::triggered, this, [this] {
                m_graph.SetBlock(!m_graph.GetBlock());
                Invalidate();
            });
    connect(menu.addAction(UiText(kTextGraphStart)), &QAction::triggered, this, [this] {
        m_graph.SetAntPos(0);
        Invalidate();
    });
    connect(menu.addAction(UiText(kTextGraphEnd)), &QAction::triggered, this, [this] {
        m_graph.AntEnd();
        Invalidate();
    });
    menu.addSeparator();

    // Vertical range and upper limit.
    QMenu* ranges = menu.addMenu(UiText(kTextGraphRange));
    for (const int dB : {40, 60, 80, 100}) {
        // A range is greyed out when RangeChoiceEnabled rejects it together with the current upper
        // limit. The tick marks the effective range.
        connect(addChoice(*ranges, QStringLiteral("%1 dB").arg(dB), dB == range, RangeChoiceEnabled(dB, top)),
                &QAction::triggered, this, [this, dB] { chooseRange(dB); });
    }
    QMenu* tops = menu.addMenu(UiText(kTextGraphTop));
    for (const int dB : {160, 140, 120, 100, 80}) {
        // The same check the other way round: each upper limit is tested against the current
        // range.
        connect(addChoice(*tops, QStringLiteral("%1 dB").arg(dB), dB == top, GapChoiceEnabled(dB, range)),
                &QAction::triggered, this, [this, dB] { chooseTop(dB); });
    }

    // Colours.
    QMenu* colours = menu.addMenu(UiText(kTextGraphColour));
    // The order matches ids 0 to 4 in kColourItems, so colourCaptions[item.id] gives each colour's
    // caption.
    const QString colourCaptions[] = {peakLabel, leqShortLabel, QStringLiteral("LEQ"), kLeqPercentCaption,
                                      UiText(kTextGraphLabels)};
    for (const ColourItem& item : kColourItems) {
        connect(colours->addAction(colourCaptions[item.id]), &QAction::triggered, this,
                [this, id = item.id] { chooseColour(id); });
    }

    // Line width.
    QMenu* widths = menu.addMenu(UiText(kTextGraphLineWidth));
    // Pairs of a text id and the line width stored in m_settings.lineWidth. The tick marks the
    // width that is set now.
    const std::pair<int, int> widthItems[] = {{kTextLineThin, 1}, {kTextLineNormal, 2}, {kTextLineThick, 4}};
    for (const auto& [text, width] : widthItems) {
        connect(addChoice(*widths, UiText(text), m_settings.lineWidth == width, true), &QAction::triggered,
                this, [this, w = width] { chooseLineWidth(w); });
    }

    // Curves.
    QMenu* curves = menu.addMenu(UiText(kTextGraphTraces));
    connect(addChoice(*curves, leqLabel, m_settings.drawLeq, true), &QAction::triggered, this,
            [this] { toggleCurve(&GraphSettings::drawLeq, &TDaten::SetShowLeq); });
    connect(addChoice(*curves, leqShortLabel, m_settings.drawLeqK, true), &QAction::triggered, this,
            [this] { toggleCurve(&GraphSettings::drawLeqK, &TDaten::SetShowLeqK); });
    connect(addChoice(*curves, peakLabel, m_settings.drawPeak, true), &QAction::triggered, this,
            [this] { toggleCurve(&GraphSettings::drawPeak, &TDaten::SetShowPeak); });
    // The Leq-percent curve has no record setter, so toggling it changes only the panel's
    // settings.
    connect(addChoice(*curves, kLeqPercentCaption, m_settings.drawLeqP, true), &QAction::triggered, this,
            [this] { toggleCurve(&GraphSettings::drawLeqP, nullptr); });

    connect(addChoice(menu, UiText(kTextSolidRangeMarker), m_settings.drawMark, true), &QAction::triggered,
            this, [this] {
                m_settings.drawMark = !m_settings.drawMark;
                Invalidate();
            });
}

void LeqGraphPanel::chooseRange(int range) {
    // Checked again against the upper limit in force when the item fires; a rejected range changes
    // nothing.
    const int top = m_shown != nullptr ? m_shown->GetGraGap() : 140;
    if (!RangeChoiceAccepted(range, top)) {
        return;
    }
    changeRecords([range](TDaten& record) { record.SetGraRange(range); });
    Invalidate();
}

void LeqGraphPanel::chooseTop(int top) {
    const int range = m_shown != nullptr ? EffectiveGraRange(m_shown->GetGraRange()) : kDefaultGraRange;
    // Likewise, the upper limit is checked against the effective range of that moment.
    if (!GapChoiceAccepted(top, range)) {
        return;
    }
    changeRecords([top](TDaten& record) { record.SetGraGap(top); });
    Invalidate();
}

void LeqGraphPanel::chooseColour(int id) {
    const QColor chosen = QColorDialog::getColor(m_graph.GetColorById(id), this);
    // Cancelling the dialog gives an invalid colour, and then nothing is stored.
    if (!chosen.isValid()) {
        return;
    }
    // Finds the settings field for this id through its member pointer.
    for (const ColourItem& item : kColourItems) {
        if (item.id == id) {
            m_settings.*item.stored = BgrFromColor(chosen);
        }
    }
    Invalidate();
}

void LeqGraphPanel::chooseLineWidth(int width) {
    m_settings.lineWidth = width;
    Invalidate();
}

void LeqGraphPanel::toggleCurve(bool GraphSettings::*curve, void (TDaten::*storeInRecord)(bool)) {
    // The new state is the inverse of the setting, and the records receive the same value, so they
    // stay in step with the panel.
    const bool shown = !(m_settings.*curve);
    m_settings.*curve = shown;
    if (storeInRecord != nullptr) {
        // The lambda captures by reference; changeRecords calls it at once, before this function
        // returns.
        changeRecords([&](TDaten& record) { (record.*storeInRecord)(shown); });
    }
    Invalidate();
}

}  // namespace dezimo
