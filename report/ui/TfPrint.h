#pragma once
// `TfPrint`: the print settings dialog ("Parameter für den Ausdruck"): which of the protocol, the
// single values and the graph are printed, with which quantities and options, in which language
// and (when printing on paper) on which printer. The rules: a quantity outside the record's
// report cannot be chosen for the protocol, one it evaluates starts chosen; a document's boxes are
// enabled only while the document is chosen; single values and graph keep at least one quantity;
// "Drucken" is offered while at least one document is chosen. User-interface thread.

#include <QDialog>
#include <string>
#include <vector>

#include "data/TDaten.h"
#include "report/ReportModel.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace dezimo {

class TfPrint final : public QDialog {
    Q_OBJECT
public:
    // `printers` empty: no printer choice (the report goes to a PDF file).
    TfPrint(QWidget* parent, const TDaten& record, const std::string& header, const ReportRequest& preset,
            const std::vector<std::string>& printers, const std::string& printer);

    // The choices, each marked as confirmed (valSet).
    ReportRequest GetValues() const;
    std::string GetPrinter() const;

private:
    struct Group {
        QCheckBox* document = nullptr;
        QCheckBox* leq = nullptr;
        QCheckBox* leqK = nullptr;
        QCheckBox* peak = nullptr;
        QCheckBox* option = nullptr;
    };
    void applyRules();
    PrintInfo values(const Group& group) const;

    const TDaten& m_record;
    Group m_protocol, m_values, m_graph;
    QCheckBox* m_l120 = nullptr;
    QCheckBox* m_lFull = nullptr;
    QComboBox* m_language = nullptr;
    QComboBox* m_printer = nullptr;
    QPushButton* m_print = nullptr;
};

}  // namespace dezimo
