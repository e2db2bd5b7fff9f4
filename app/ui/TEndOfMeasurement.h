#pragma once
// `TEndOfMeasurement`: the dialog after the stop of a measurement (not modal, in front of the main
// window). It takes the file password after the rules of FilePasswordPolicy, shows the state of
// the function check after the measurement, and offers the notes editor and the check. "Fertig"
// is shown only while the run may be finished: the check made, skipped or not required, and the
// password accepted. The dialog never closes itself: "Fertig" and closing by the frame ask for the
// finish (`finishRequested`), and the main window finishes the run and frees the dialog.
// User-interface thread.

#include <QDialog>
#include <QTimer>

#include "app/control/FilePasswordPolicy.h"
#include "common/DateTime.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace dezimo {

class SelBoxPanel;
class UserInterfacePort;

class TEndOfMeasurement final : public QDialog {
    Q_OBJECT
public:
    TEndOfMeasurement(QWidget* mainWindow, const FilePasswordPolicy& policy, UserInterfacePort& messages);

    // Whether the regulation requires a function check after the measurement.
    void SetForceKal(bool value);
    // A check made at `kalTime` with the deviation `pegelDiff` (dB); ignored without a date or
    // with a deviation of 50 dB or more.
    void SetKalDone(double pegelDiff, TDateTime kalTime);
    // The text of the first password field.
    std::string GetPW() const;
    // The password when the rules accept it, else empty (unencrypted): for a finish that cannot
    // wait for the user (the session ends).
    std::string AcceptedPW() const;

signals:
    void hintsRequested();
    void checkRequested();
    void finishRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void updateDone();
    void updateCheckInfo();
    void showCharacters(bool shown);
    void requestFinish();

    FilePasswordPolicy m_policy;
    UserInterfacePort& m_messages;
    QLabel* m_symbol = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_repetitionLabel = nullptr;
    QLineEdit* m_repetition = nullptr;
    SelBoxPanel* m_showPassword = nullptr;
    QFrame* m_line = nullptr;
    QLabel* m_info = nullptr;
    SelBoxPanel* m_noCal = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_done = nullptr;
    QTimer m_pwShow;  // hides the password characters again after 3 s

    bool m_noForceKal = true;
    bool m_calDone = false;
    bool m_calIgnore = true;
    TDateTime m_cnt = 0.0;  // time of the check
    double m_cnd = 0.0;     // deviation found by the check, dB
};

}  // namespace dezimo
