#pragma once
// `TKorrektur`: the correction dialog ("Korrekturfaktoren bestimmen"), a wizard with the step
// chart of the chosen method at the right. Its pages: method, microphones, duration, description
// of a place, place (generator, level), measuring position, measuring (progress, live level
// differences), list of the candidate places, file, direct entry with the calculation, result,
// and the error and warning pages. The procedure itself is the GUI-free CorrectionProcedure; the
// dialog shows its state, forwards the user's actions and polls its timers every 25 ms.
//
// User-interface thread.

#include <QDialog>
#include <QTimer>
#include <array>

#include "correction/CorrectionProcedure.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace dezimo {

class TKorrektur final : public QDialog {
    Q_OBJECT

public:
    // `procedure` must have been opened (CorrectionProcedure::open) and outlive the dialog.
    TKorrektur(QWidget* owner, CorrectionProcedure& procedure, char decimalSeparator);

    CorrectionProcedure& procedure() { return m_procedure; }
    // Shows the procedure's state again (after an action from outside the dialog).
    void refresh();

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void poll();
    void showDescriptionPage();
    void showPlacePage();
    void showList();
    void showResult();
    void showStepChart();
    void rightPressed();
    void setFactorLine(QLabel* label, int textId, double factor, TDateTime time);

    CorrectionProcedure& m_procedure;
    const char m_decimal;
    QTimer m_timer;
    CorrectionStep m_shownStep = CorrectionStep::Description;
    int m_chartKey = -1;  // step, method and generator choice the chart was drawn for
    bool m_updating = false;

    QListWidget* m_steps = nullptr;
    QLabel* m_title = nullptr;
    std::array<QLabel*, 4> m_lines{};
    std::array<QRadioButton*, 5> m_methods{};
    std::array<QRadioButton*, 5> m_durations{};
    QLabel* m_musicLine = nullptr;
    QCheckBox* m_useIp = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_hint = nullptr;
    QCheckBox* m_generator = nullptr;
    QWidget* m_levelControls = nullptr;
    QSpinBox* m_level = nullptr;
    QLabel* m_progress = nullptr;
    QLabel* m_warning = nullptr;
    QLabel* m_monitor = nullptr;
    QListWidget* m_places = nullptr;
    QPushButton* m_deletePlace = nullptr;
    QLabel* m_bottom = nullptr;
    QWidget* m_filePage = nullptr;
    QLineEdit* m_file = nullptr;
    QLabel* m_fileInfo = nullptr;
    QWidget* m_directPage = nullptr;
    std::array<QLineEdit*, 3> m_direct{};
    QPlainTextEdit* m_calculation = nullptr;
    std::array<QLabel*, 3> m_results{};
    QLabel* m_resultNote = nullptr;
    QPushButton* m_left = nullptr;
    QPushButton* m_centre = nullptr;
    QPushButton* m_right = nullptr;
};

}  // namespace dezimo
