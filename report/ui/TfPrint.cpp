/*
 * Builds the print dialog from a record and a preset ReportRequest, and returns the user's choices
 * as a new ReportRequest. There are three groups: protocol, single values and graph. Each has a
 * document box and one box per level, labelled with the record's level names; the single-values
 * and graph groups add an option box, and the protocol group adds Leq 120 and whole-measurement
 * boxes. The constructor forces or excludes protocol levels according to the record. applyRules,
 * run at the end of construction and on every toggle, then enables the boxes and shows the print
 * button. GetValues and GetPrinter are read once the dialog has closed.
 */
#include "report/ui/TfPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "report/ReportQuantities.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

// Creates a box in its preset state and appends it to the given layout.
QCheckBox* box(QLayout* layout, const QString& text, bool checked) {
    auto* check = new QCheckBox(text);
    check->setChecked(checked);
    layout->addWidget(check);
    return check;
}

}  // namespace

TfPrint::TfPrint(QWidget* parent, const TDaten& record, const std::string& header,
                 const ReportRequest& preset, const std::vector<std::string>& printers,
                 const std::string& printer)
    : QDialog(parent), m_record(record) {
    setWindowTitle(qtext(kTextPrintParameters));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    auto* headerBox = new QGroupBox(qtext(kTextMeasurementGroup));
    auto* headerLayout = new QVBoxLayout(headerBox);
    auto* title = new QLabel(QString::fromStdString(header));
    title->setTextFormat(Qt::PlainText);
    headerLayout->addWidget(title);
    layout->addWidget(headerBox);

    const int lang = CurrentLang();
    const QString leqLabel = QString::fromStdString(record.GetLEQLabel(lang));
    const QString leqKLabel = QString::fromStdString(record.GetLEQKLabel(lang));
    const QString peakLabel = QString::fromStdString(record.GetPeakLabel());
    // Builds one group frame, whose option box exists only for a positive optionId and otherwise
    // stays null. The rows layout is returned as well, so the caller can add further boxes to the
    // same frame.
    const auto group = [&](int captionId, int documentId, const PrintInfo& info, int optionId) {
        auto* frame = new QGroupBox(qtext(captionId));
        auto* rows = new QVBoxLayout(frame);
        Group g;
        g.document = box(rows, qtext(documentId), info.selected);
        g.leq = box(rows, leqLabel, info.leq);
        g.leqK = box(rows, leqKLabel, info.leqK);
        g.peak = box(rows, peakLabel, info.peak);
        if (optionId > 0) {
            g.option = box(rows, qtext(optionId), info.option);
        }
        layout->addWidget(frame);
        return std::pair{g, rows};
    };
    QVBoxLayout* protocolRows = nullptr;
    std::tie(m_protocol, protocolRows) = group(kTextReportGroup, kTextPrintReportBox, preset.protocol, 0);
    // Leq 120 is offered only when the record's Leq 120 is above 10.
    m_l120 = box(protocolRows, QStringLiteral("Leq 120"), preset.protocol.l120);
    m_l120->setVisible(record.GetLEQ120() > 10.0);
    m_lFull = box(protocolRows, qtext(kTextLeqWholeMeasurement), preset.protocol.lFull);
    // The whole-measurement Leq is offered only for a measurement of at least two minutes whose
    // full Leq is above 30.
    m_lFull->setVisible(record.GetDauerInMinuten() >= 2 && record.GetLeqFull() > 30.0);
    m_values =
        group(kTextSingleMeasurements, kTextPrintSingleValues, preset.singleValues, kTextMarkExceedances)
            .first;
    m_graph = group(kTextGraphPrintout, kTextPrintGraph, preset.graph, kTextColourPrintout).first;

    auto* choices = new QFormLayout;
    m_language = new QComboBox;
    m_language->addItem(qtext(kTextGerman), kLangGerman);
    m_language->addItem(qtext(kTextEnglish), kLangEnglish);
    // Any preset language other than English selects German.
    m_language->setCurrentIndex(preset.langId == kLangEnglish ? 1 : 0);
    choices->addRow(qtext(kTextPrintoutLanguage), m_language);
    // There is no printer list when no printers are given; GetPrinter then returns an empty name.
    if (!printers.empty()) {
        m_printer = new QComboBox;
        for (const std::string& name : printers) {
            m_printer->addItem(QString::fromStdString(name));
        }
        // When the given name is not in the list, setCurrentText leaves the first printer
        // selected.
        m_printer->setCurrentText(QString::fromStdString(printer));
        choices->addRow(qtext(kTextPrinter), m_printer);
    }
    layout->addLayout(choices);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(qtext(kTextCancel), QDialogButtonBox::RejectRole);
    m_print = buttons->addButton(qtext(kTextPrint), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // A quantity the record evaluates is always in the protocol; one outside its report never.
    QCheckBox* protocolBoxes[] = {m_protocol.leq, m_protocol.leqK, m_protocol.peak};
    // protocolBoxes is indexed by the quantity id directly, so the ids from kQuantityLeq to
    // kQuantityPeak must be 0, 1 and 2 in the order Leq, short Leq, peak. Exclusion is checked
    // after forcing, so a quantity that is both forced and outside the report ends unchecked; the
    // outsideReport property keeps it disabled in applyRules.
    for (int messId = kQuantityLeq; messId <= kQuantityPeak; ++messId) {
        if (record.ForceProt(messId)) {
            protocolBoxes[messId]->setChecked(true);
        }
        if (!record.InsProtokoll(messId)) {
            protocolBoxes[messId]->setChecked(false);
            protocolBoxes[messId]->setProperty("outsideReport", true);
        }
    }
    // Connected only after every preset has been applied, so the setChecked calls above run no
    // rules; the protocol group's null option box is skipped.
    for (const Group* g : {&m_protocol, &m_values, &m_graph}) {
        for (QCheckBox* check : {g->document, g->leq, g->leqK, g->peak, g->option}) {
            if (check != nullptr) {
                connect(check, &QCheckBox::toggled, this, &TfPrint::applyRules);
            }
        }
    }
    // One explicit run sets the initial enabled states and whether the print button is visible.
    applyRules();
}

void TfPrint::applyRules() {
    for (const Group* g : {&m_values, &m_graph}) {
        // Single values and graph always keep at least one level: clearing the last one checks Leq
        // again. That setChecked toggles Leq and so reenters applyRules, which then finds a level
        // checked.
        if (!g->leq->isChecked() && !g->leqK->isChecked() && !g->peak->isChecked()) {
            g->leq->setChecked(true);
        }
        for (QCheckBox* check : {g->leq, g->leqK, g->peak, g->option}) {
            // Level and option boxes follow their group's document box and can be used only while
            // it is checked.
            check->setEnabled(g->document->isChecked());
        }
    }
    for (QCheckBox* check : {m_protocol.leq, m_protocol.leqK, m_protocol.peak}) {
        check->setEnabled(m_protocol.document->isChecked() && !check->property("outsideReport").toBool());
    }
    m_l120->setEnabled(m_protocol.document->isChecked());
    m_lFull->setEnabled(m_protocol.document->isChecked());
    // Print is offered only while at least one of the three documents is chosen.
    m_print->setVisible(m_protocol.document->isChecked() || m_values.document->isChecked() ||
                        m_graph.document->isChecked());
}

PrintInfo TfPrint::values(const Group& group) const {
    PrintInfo info;
    info.leq = group.leq->isChecked();
    info.leqK = group.leqK->isChecked();
    info.peak = group.peak->isChecked();
    info.option = group.option != nullptr && group.option->isChecked();
    // A document counts as selected only when at least one of its levels is checked.
    info.selected = group.document->isChecked() && (info.leq || info.leqK || info.peak);
    info.valSet = true;
    return info;
}

ReportRequest TfPrint::GetValues() const {
    ReportRequest request;
    request.langId = m_language->currentData().toInt();
    request.protocol = values(m_protocol);
    request.protocol.l120 = m_l120->isChecked();
    request.protocol.lFull = m_lFull->isChecked();
    // Recomputed because the protocol may also be printed for Leq 120 or the whole-measurement Leq
    // alone. For example, with the document checked, no level box checked and Leq 120 checked,
    // selected becomes true where values() gave false.
    request.protocol.selected = m_protocol.document->isChecked() &&
                                (request.protocol.leq || request.protocol.leqK || request.protocol.peak ||
                                 request.protocol.l120 || request.protocol.lFull);
    request.singleValues = values(m_values);
    request.graph = values(m_graph);
    return request;
}

std::string TfPrint::GetPrinter() const {
    return m_printer ? m_printer->currentText().toStdString() : std::string();
}

}  // namespace dezimo
