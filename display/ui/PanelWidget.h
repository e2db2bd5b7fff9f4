#pragma once
// The common ground of the main window's smaller owner-drawn panels (meter, peak display, lists,
// limits, logo, status bar, top bar): the text size the right column gives them, the program
// font at that size, and a repaint whenever the colour layout changes. Qt's backing store is
// the off-screen buffer every panel draws into. User-interface thread.

#include <QFont>
#include <QWidget>

namespace dezimo {

// Height of one line of the panels' text at `textPx`: the bold font's line with a little leading.
int PanelLineHeight(int textPx);

class PanelWidget : public QWidget {
public:
    explicit PanelWidget(const char* name, QWidget* parent = nullptr);

    // The text height of the panel's font in pixels (the right column's PanelFontPx).
    void SetTextPx(int px);
    int TextPx() const { return m_textPx; }

protected:
    QFont PanelFont(bool bold = false) const;
    int LineHeight() const { return PanelLineHeight(m_textPx); }
    double Scale() const;
    // The panel changed its size or text size and lays itself out again.
    virtual void Relayout() {}
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_textPx = 12;
};

}  // namespace dezimo
