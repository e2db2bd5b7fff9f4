#pragma once
// `TiLevel`: the headroom check, shown before a start when the highest level the calibrated
// input can measure lies below the peak limit. It explains what cannot be monitored and lets the
// user describe measures taken (a limiter, say) for the report. Modal, centred over the main
// window. User-interface thread.

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace dezimo {

class TiLevel final : public QDialog {
    Q_OBJECT
public:
    // The modal results; closing the window cancels.
    enum Result { Cancel = 1, Calibrate = 2, MeasureAnyway = 3 };

    // header: the calculated maximum; text: what it means and what to do; limitText: the
    // record's limit statement, editable.
    TiLevel(const QString& header, const QString& text, const QString& limitText, QWidget* owner);

    QString GetLimitText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* mLimit = nullptr;
};

}  // namespace dezimo
