#pragma once
// The information window: a borderless, slightly transparent, always-on-top notice with a title
// strip, a text (scrolling when taller than 80 % of the screen) and up to two action buttons.
// A button or the close icon posts the end command (21) with its action code to the main window;
// the window never closes itself except when its time-out ends (then it asks its host to close
// it through `closeRequested`). Only InfoWindowHost creates these. User-interface thread.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QWidget>

class QScrollBar;

namespace dezimo {

class CommandSink;
class TitleStrip;

inline constexpr int kCommandInfoWindow = 21;

// Action codes of the information window's buttons, as the main window handles them.
inline constexpr int kInfoActionClose = 0;
inline constexpr int kInfoActionAudioConfig = 1;
inline constexpr int kInfoActionSelectDisplay = 3;
inline constexpr int kInfoActionCorrection = 5;
inline constexpr int kInfoActionCalibration = 6;

class TinfoWindow final : public QWidget {
    Q_OBJECT
public:
    explicit TinfoWindow(QWidget* owner);

    // Title, text, captions of the left (btt1) and right (btt2) button (empty: no button) and the
    // requested wrap width in pixels.
    void Set_text(const QString& header, const QString& info, const QString& btt1, const QString& btt2,
                  int maximaleBreite);
    void Set_color(const QColor& font, const QColor& hintergrund, const QColor& rahmen);
    // Where answers go: the sink and command code (21), the time-out in ms (0: none) and the
    // action codes of the left and right button and of the close icon.
    void Set_mess(CommandSink* mg, int End_Command, int time_out, int m_Left, int m_Right, int m_Rest);
    void Update_buttons(const QString& btt1, int mLeft, const QString& btt2, int mRight, int mCenter);

    // Client size for the text and buttons set, and the work area it must fit into.
    void layOut(const QRect& workArea);

    // Read-outs for the owner and tests.
    bool isScrolling() const { return bScroll; }
    int firstShownTextRow() const { return topPos; }
    int textHeight() const { return totalH; }
    QRect leftButtonRect() const { return brLinks; }
    QRect rightButtonRect() const { return brRechts; }
    QRect textViewport() const;
    QScrollBar* scrollBar() const { return scroller; }
    TitleStrip* titleStrip() const { return pbTop; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void renderText();
    void post(int actionCode);
    int buttonStripHeight() const;
    int frameWidth() const;

    double mySf;
    int myRand;
    int myIconSize;
    int topPos = 0;
    int lineStep = 0;
    bool bScroll = false;
    int totalH = 0;
    int textBlockWidth = 0;
    int myMaxWidth = 0;
    QString head, infoIntern, bt1, bt2;
    QColor fontColor, hgColor, RahmenColor;
    CommandSink* mHandle = nullptr;
    int cClose = kCommandInfoWindow;
    int mL = 0, mR = 0, mC = 0;
    QRect brRechts, brLinks;
    QPixmap bmText;
    QFont m_textFont, m_boldFont;
    QRect m_workArea;       // of the last layOut
    int m_hoverButton = 0;  // 0 none, 1 left, 2 right

    TitleStrip* pbTop;
    QScrollBar* scroller;
    QTimer tEnd;
};

}  // namespace dezimo
