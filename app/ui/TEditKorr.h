#pragma once
// `TEditKorr`: the editor of the location descriptions kept in the event data record: of the
// places of immission (mode bits 1 = A, 2 = C, 4 = Z: the places that give those factors) or of
// the measuring position (mode 8). Modeless; "Anwenden" is offered only while the first line
// holds at least six characters. Closing it (either button or the window's close) emits
// `finished(apply)`; the main window then takes the text (CloseKorrTextEditor).
//
// User-interface thread.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dezimo {

class TEditKorr final : public QDialog {
    Q_OBJECT

public:
    explicit TEditKorr(QWidget* owner);

    // Sets the mode and relabels the window; true when the mode changed.
    bool SetMode(int newMode);
    int Getmode() const { return m_mode; }
    // Sets the text; returns whether "Anwenden" is offered for it.
    bool SetIt(const QString& text);
    QString GetIt() const;

signals:
    void editorClosed(bool apply);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void relabel();
    void textChanged();
    void finish(bool apply);

    int m_mode = 0;
    bool m_finished = false;
    QLabel* m_labels[3] = {};
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_ok = nullptr;
};

// The first line of `text` holds at least six characters.
bool DescriptionAccepted(const QString& text);

}  // namespace dezimo
