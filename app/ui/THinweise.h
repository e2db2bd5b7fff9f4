#pragma once
// `THinweise`: the notes editor, a window that is not modal, with one memo and OK and Cancel. It
// may stay open while a measurement runs. It does not change any record itself: OK and Cancel (and
// closing it by its frame, which counts as Cancel) are reported through `finished`, and the main
// window takes the text and frees the editor (EndHinweise). User-interface thread.

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace dezimo {

class THinweise final : public QWidget {
    Q_OBJECT
public:
    explicit THinweise(QWidget* mainWindow);

    // Fills the memo with a record's notes (CR LF between lines); clears the change mark.
    void SetTheHints(const std::string& theHints);
    // The memo's text with CR LF between lines and none after the last.
    std::string GetTheHints() const;
    bool IsChanged() const { return m_new; }

signals:
    // OK (save) or Cancel.
    void finished(bool save);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPlainTextEdit* m_memo = nullptr;
    QWidget* m_buttonPanel = nullptr;
    bool m_new = false;
};

}  // namespace dezimo
