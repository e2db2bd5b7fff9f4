#pragma once
// `TCalLogEdit`: the remark editor of one calibration-log entry: the heading names the kind and
// the date of the entry and its calibrator; "OK" stores the one-line remark (without blanks at
// its ends), "Abbruch" leaves it. Opened after a calibration or function test (when the remark
// rule says so) and from the table of entries. User-interface thread.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace dezimo {

class TCalLog;

class TCalLogEdit final : public QDialog {
    Q_OBJECT

public:
    TCalLogEdit(QWidget* owner, TCalLog& log);

    // Prepares the editor for entry `eId`; false (and nothing prepared) when it does not exist.
    bool InitLog(int eId);
    int entry() const { return m_entry; }
    QLineEdit& remarkField() { return *m_remark; }

private:
    void store();

    TCalLog& m_log;
    int m_entry = -1;
    QLabel* m_heading = nullptr;
    QLineEdit* m_remark = nullptr;
};

}  // namespace dezimo
