#pragma once
// `TKalibrierung`: the calibration dialog ("Kalibrierung des Messsystems"), a wizard with a step
// list at the right. It calibrates the measuring microphone M, the reference microphone R or
// both in turn, or function-tests the calibration before or after a measurement. Its pages:
// kind (calibrator or sound level meter; which microphones), description of the calibrator,
// nominal level (or the meter's reading), preparation with the live check of the input (title,
// six lamps, crest factor), measurement with its progress, result, and warnings (level
// fluctuation, maximum level too low, function-test information), whose buttons appear after
// 3 s. The procedure itself is the GUI-free CalibrationRun; the dialog reads the engine's levels
// every 250 ms through `LevelReader` and shows the run's state.
//
// The dialog never stores anything: after it closed, `outcome()` says what was accepted (also
// after a cancel once M was accepted in a run of both microphones), and the main window stores
// it (storeCalibration).
//
// User-interface thread.

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "calibration/CalibrationRun.h"
#include "calibration/CalibrationStore.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace dezimo {

// What the dialog is prepared with (SetMode).
struct CalibrationDialogSetup {
    CalibrationPurpose purpose = CalibrationPurpose::Calibration;
    bool twoMicrophones = false;  // a reference microphone is configured
    bool kindSelectable = false;  // the comparison with a sound level meter may be chosen
    CalibrationKind kind = CalibrationKind::Calibrator;
    double proposedLevelDb = 94.0;  // the level proposed in the entry
    double lastLevelDb = -1.0;      // `oldKalRef`: offered in the entry's menu; < 0 none
    std::string calibratorText;
    bool calibratorEditable = true;
    double highestLimitDb = 0.0;       // largest limit of the active regulation
    double storedCalibrationDb = 0.0;  // `Last_Result`
    TDateTime storedCalibrationTime = 0.0;
    std::optional<double> loggedCalibrationDb;
    TDateTime loggedCalibrationTime = 0.0;
    char decimalSeparator = ',';
};

class TKalibrierung final : public QDialog {
    Q_OBJECT

public:
    using LevelReader = std::function<CalibrationLevels(Microphone)>;
    using Now = std::function<TDateTime()>;

    TKalibrierung(QWidget* owner, LevelReader readLevels, Now now);

    void SetMode(const CalibrationDialogSetup& setup);
    // What was accepted; nothing when nothing was.
    std::optional<CalibrationOutcome> outcome() const;

    // For tests: the delay of a warning page's buttons (3000 ms), and the run in progress.
    void setWarningButtonDelayMs(int ms) { m_buttonDelayMs = ms; }
    const CalibrationRun* currentRun() const { return m_run ? &*m_run : nullptr; }
    // The page shown, by the names of the pages (kind, description, level, reference, preparation,
    // measurement, result, warning).
    QString currentPageName() const;
    // One tick of the 250 ms timer (the live check or the measurement).
    void tick();
    // The input volume changed: a measurement in progress no longer measures what it began with;
    // it stops with a warning that offers to repeat it.
    void InputVolumeChanged();

    // Remote control from the web interface, allowed by the box "IP - Steuerung freigeben".
    struct RemoteView {
        // 0 (calibrator) or 6 (comparison) before the live check, 1 live check, 9 input bad,
        // 8 ready to measure, 2 measuring, 3 result, 4 warning, 5 information.
        int step = 0;
        double crestDb = 0.0;
        double maximumDb = 0.0;  // the computed maximum, or the function test's deviation
        int remainingSeconds = 0;
        int microphoneId = 0;  // 1 M, 2 R, plus 256 during a function test
        std::string infoText;  // the warning or information shown
    };
    bool remoteAllowed() const;
    RemoteView remoteView() const;
    // The right button (next), the middle button (repeat) or cancel, when that button is shown.
    void remoteNext();
    void remoteRepeat();
    void remoteCancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum Page {
        PageKind,
        PageDescription,
        PageLevel,
        PageReference,
        PagePreparation,
        PageMeasurement,
        PageResult,
        PageWarning
    };

    QWidget* buildKindPage();
    QWidget* buildDescriptionPage();
    QWidget* buildLevelPage();
    QWidget* buildReferencePage();
    QWidget* buildPreparationPage();
    QWidget* buildMeasurementPage();
    QWidget* buildResultPage();
    QWidget* buildWarningPage();

    void showPage(Page page);
    void setPage(Page page);
    void updateSteps();
    void setButtons(int middleTextId, int rightTextId);
    void rightPressed();
    void middlePressed();
    void startLiveCheck();
    void startMeasurement();
    void showLive();
    void finishMeasurement();
    void showWarning(const QString& header, const QString& text, bool warningSymbol, bool offerAccept);
    void accept(bool continueWithReference);
    void levelEdited();
    Microphone microphone() const;
    bool comparison() const;
    CalibrationSetup runSetup() const;

    LevelReader m_readLevels;
    Now m_now;
    CalibrationDialogSetup m_setup;
    std::optional<CalibrationRun> m_run;
    QTimer m_tick;
    int m_buttonDelayMs = 3000;

    // The microphones of this run: M, R, or both in turn; which one is being calibrated.
    bool m_calibrateM = true;
    bool m_calibrateR = false;
    bool m_onReference = false;
    std::optional<AcceptedCalibration> m_acceptedM, m_acceptedR;
    bool m_closedWithOk = false;
    double m_refVal = -100.0;
    double m_logDifference = kLogDifferenceUnknown;

    QWidget* m_pages = nullptr;
    std::vector<QWidget*> m_pageWidgets;
    Page m_page = PageKind;
    QListWidget* m_steps = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_middle = nullptr;
    QPushButton* m_right = nullptr;
    QCheckBox* m_remote = nullptr;  // "IP - Steuerung freigeben"
    // Kind page.
    QRadioButton* m_kindCalibrator = nullptr;
    QRadioButton* m_kindMeter = nullptr;
    QLabel* m_kindHeading = nullptr;
    QRadioButton* m_onlyM = nullptr;
    QRadioButton* m_both = nullptr;
    QRadioButton* m_onlyR = nullptr;
    QWidget* m_micBox = nullptr;
    // Description page.
    QLabel* m_descriptionHeading = nullptr;
    QPlainTextEdit* m_description = nullptr;
    // Level and reference pages.
    QLineEdit* m_levelEntry = nullptr;
    QLineEdit* m_referenceEntry = nullptr;
    // Preparation page: instructions, the calibrator box, the live check.
    QLabel* m_instructions = nullptr;
    QLabel* m_calibratorBox = nullptr;
    QLabel* m_liveTitle = nullptr;
    std::array<QLabel*, 6> m_lamps{};
    QLabel* m_crest = nullptr;
    QLabel* m_problem = nullptr;
    // Measurement page.
    QLabel* m_measureTitle = nullptr;
    QLabel* m_measureHint = nullptr;
    QProgressBar* m_progress = nullptr;
    // Result and warning pages.
    QLabel* m_resultHeading = nullptr;
    QLabel* m_resultText = nullptr;
    QLabel* m_warningHeader = nullptr;
    QLabel* m_warningSymbol = nullptr;
    QLabel* m_warningText = nullptr;
    bool m_warningAccepts = false;
    bool m_warningIsInformation = false;
};

}  // namespace dezimo
