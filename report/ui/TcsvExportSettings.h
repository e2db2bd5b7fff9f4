#pragma once
// `TcsvExportSettings`: the settings of the CSV export ("CSV-Export Einstellungen"): field
// separator, decimal separator (only for a field separator other than a comma), the label line,
// the levels to export (labelled with the record's level names) and the target file. "Exportieren"
// is offered only for a file name of more than 3 characters and at least one level.
// User-interface thread.

#include <QDialog>
#include <string>

#include "data/CsvExport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace dezimo {

class TcsvExportSettings final : public QDialog {
    Q_OBJECT
public:
    explicit TcsvExportSettings(QWidget* owner = nullptr);

    void PresetEntries(bool eLeq, bool eLeqk, bool ePeak);
    void LabelEntries(const std::string& lLeq, const std::string& lLeqK, const std::string& lPeak);
    // The target file, as chosen in the save dialog.
    void setFile(const std::string& file);

    char getSep() const;
    char getDezi() const;
    bool GetUseHeader() const;
    bool GetELeq() const;
    bool GetELeqK() const;
    bool GetEPeak() const;
    const std::string& getFile() const { return m_datei; }
    // Everything chosen, as `SaveAsCSV` takes it.
    CsvExportOptions options() const;

    // The controls, for the dialog's tests.
    QComboBox& separatorList() { return *m_separator; }
    QComboBox& decimalList() { return *m_decimal; }
    QPushButton& exportButton() { return *m_ok; }

private:
    void separatorChanged();
    void chooseFile();
    void refreshExportButton();

    std::string m_datei;
    QComboBox* m_separator = nullptr;  // `cbTrenn`
    QComboBox* m_decimal = nullptr;    // `cbDezi`
    QCheckBox* m_useLabel = nullptr;
    QCheckBox* m_leq = nullptr;
    QCheckBox* m_leqK = nullptr;
    QCheckBox* m_peak = nullptr;
    QLabel* m_fileLabel = nullptr;  // `Label3`
    QPushButton* m_ok = nullptr;    // `pbOk`
};

}  // namespace dezimo
