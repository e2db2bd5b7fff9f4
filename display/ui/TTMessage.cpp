/*
 * Shows a modal, frameless message window with a title strip and a close control, a text area and
 * up to three drawn buttons. The text area scrolls only when the text is taller than the screen
 * allows. MyMessage stores the texts and calls layOutContents, which sizes the window from the
 * text, the button captions and the owner's work area; it has to run before the window is shown.
 * Each button, the close control and Escape end the dialog through closeWith, and ClosingButton
 * turns the exec result back into a MessageButton. ShowMyMessage and ShowMyMessageId do all of
 * this in one call.
 */
#include "display/ui/TTMessage.h"

#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QWheelEvent>
#include <cmath>

#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/DrawnButton.h"
#include "display/ui/ScreenPlacement.h"
#include "display/ui/TitleStrip.h"
#include "display/ui/UiScale.h"
#include "display/ui/WrappedText.h"

namespace dezimo {

// The message text on the neutral-field colour. It scrolls only in the rare case that the text
// is taller than the screen allows, so the buttons always stay reachable.
class MessageTextArea final : public QWidget {
public:
    MessageTextArea(int padding, QWidget* parent) : QWidget(parent), m_padding(padding) {
        // Tab focus lets the area hold the keyboard focus while a question is shown, which keeps
        // Enter away from the buttons.
        setFocusPolicy(Qt::TabFocus);
        m_scroller = new QScrollBar(Qt::Vertical, this);
        m_scroller->hide();
        // Each change of the scroll value repaints the text at its new offset.
        connect(m_scroller, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }

    void setMessage(const QString& text, const QFont& font, int textWidth, int textHeight) {
        // Only stores the values; resizeEvent derives the scroll range from textHeight.
        m_text = text;
        m_font = font;
        m_textWidth = textWidth;
        m_textHeight = textHeight;
    }

    void resizeEvent(QResizeEvent*) override {
        // The overflow is how much taller the text plus top and bottom padding is than the area.
        // Text 500 high with padding 16 in an area 400 high gives 132, the scroll range.
        const int overflow = m_textHeight + 2 * m_padding - height();
        // The bar is as wide as the padding and lies in the right padding, so it does not cover
        // the text.
        const int barWidth = m_padding;
        m_scroller->setGeometry(width() - barWidth, 0, barWidth, height());
        m_scroller->setRange(0, qMax(0, overflow));
        m_scroller->setPageStep(height());
        m_scroller->setSingleStep(QFontMetrics(m_font).height());
        m_scroller->setVisible(overflow > 0);
    }

    void wheelEvent(QWheelEvent* event) override {
        if (m_scroller->isVisible()) {
            // The delta is counted in whole notches of 120 units, one line each; a positive delta,
            // the wheel turned away from the user, scrolls toward the top.
            m_scroller->setValue(m_scroller->value() -
                                 event->angleDelta().y() / 120 * m_scroller->singleStep());
        }
    }

    void paintEvent(QPaintEvent*) override {
        const LayoutPalette& colours = CurrentPalette();
        QPainter painter(this);
        painter.fillRect(rect(), ToColor(colours.neutralField));
        painter.setPen(ToColor(colours.text));
        painter.setClipRect(rect());
        // The scroll value shifts the text upward; the clip keeps it inside the area.
        DrawWrappedText(painter, QPointF(m_padding, m_padding - m_scroller->value()), m_font, m_text,
                        m_textWidth);
    }

    const QString& text() const { return m_text; }

private:
    int m_padding;
    QString m_text;
    QFont m_font;
    int m_textWidth = 0;
    int m_textHeight = 0;
    QScrollBar* m_scroller;
};

TTMessage::TTMessage(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_owner(owner) {
    setModal(true);
    mySf = ScreenScale(owner);
    // The frame stays at least one pixel even where scaling would round it to zero.
    myFrame = qMax(1, ScaledPx(1.0, mySf));
    mySp = ScaledPx(16.0, mySf);
    myIconSize = ScaledPx(22.0, mySf);

    pbHeader = new TitleStrip(mySp, myIconSize, this);
    pbHeader->setObjectName(QStringLiteral("pbHeader"));
    pbMain = new MessageTextArea(mySp, this);
    pbMain->setObjectName(QStringLiteral("pbMain"));
    pUnten = new QWidget(this);
    pUnten->setObjectName(QStringLiteral("pUnten"));
    pbLeft = new DrawnButton(QString(), mySf, pUnten);
    pbLeft->setObjectName(QStringLiteral("pbLeft"));
    pbCenter = new DrawnButton(QString(), mySf, pUnten);
    pbCenter->setObjectName(QStringLiteral("pbCenter"));
    pbRight = new DrawnButton(QString(), mySf, pUnten);
    pbRight->setObjectName(QStringLiteral("pbRight"));

    connect(pbLeft, &DrawnButton::clicked, this, [this] { closeWith(MessageButton::Left); });
    connect(pbCenter, &DrawnButton::clicked, this, [this] { closeWith(MessageButton::Centre); });
    connect(pbRight, &DrawnButton::clicked, this, [this] { closeWith(MessageButton::Right); });
    // The strip's close control answers Closed, as Escape does.
    connect(pbHeader, &TitleStrip::closeClicked, this, [this] { closeWith(MessageButton::Closed); });
    connect(&DisplayLayout::instance(), &DisplayLayout::changed, this, [this] {
        const LayoutPalette& colours = CurrentPalette();
        // The strip keeps its own colours, so they must be set again after each palette change.
        pbHeader->setColours(ToColor(colours.background), ToColor(colours.text), ToColor(colours.highlight));
        update();
    });
    const LayoutPalette& colours = CurrentPalette();
    pbHeader->setColours(ToColor(colours.background), ToColor(colours.text), ToColor(colours.highlight));
    pbHeader->setTitleFont(MessageFont(mySf, true));
}

void TTMessage::MyMessage(const QString& header, const QString& Inhalt, const QString& lText,
                          const QString& cText, const QString& rText) {
    myHeader = header;
    myText = Inhalt;
    labelL = lText;
    labelC = cText;
    labelR = rText;
    pbHeader->setTitle(header);
    layOutContents();
}

void TTMessage::layOutContents() {
    const QFont textFont = MessageFont(mySf, true);
    const QRect workArea = WorkAreaOf(m_owner != nullptr ? m_owner : this);
    // Without a known work area the window may grow to any width.
    const int maxInner = workArea.isEmpty() ? QWIDGETSIZE_MAX : workArea.width() - 2 * myFrame;

    int inner = ScaledPx(400.0, mySf) - 2 * myFrame;
    // A word wider than the standard width (a long path, say) widens the window, up to the
    // screen's width; beyond that it is broken inside the word.
    const qreal widestWord =
        MeasureWrappedText(textFont, myText, inner - 2 * mySp, WordBreak::BetweenWords).width();
    if (widestWord > inner - 2 * mySp) {
        // At scale 1 with a 1 pixel frame, inner is 398 and the text width 366; a word 500 pixels
        // wide makes inner 532 unless the screen is narrower.
        inner = qMin(static_cast<int>(std::ceil(widestWord)) + 2 * mySp, maxInner);
    }

    struct Slot {
        DrawnButton* button;
        const QString& caption;
    };
    const Slot buttonSlots[] = {{pbLeft, labelL}, {pbCenter, labelC}, {pbRight, labelR}};
    int buttonsWidth = mySp;
    for (const Slot& slot : buttonSlots) {
        // A caption of zero or one character hides its button and leaves it out of the width.
        const bool shown = slot.caption.size() > 1;
        slot.button->setCaption(shown ? slot.caption : QString());
        slot.button->setVisible(shown);
        if (shown) {
            buttonsWidth += ButtonWidthForCaption(DialogFont(mySf), slot.caption, mySf) + mySp;
        }
    }
    // The buttons win over the screen limit: inner is never below buttonsWidth, even when that
    // exceeds maxInner.
    inner = qMin(qMax(inner, buttonsWidth), qMax(maxInner, buttonsWidth));

    const int textWidth = inner - 2 * mySp;
    const int textHeight =
        static_cast<int>(std::ceil(MeasureWrappedText(textFont, myText, textWidth).height()));
    const int buttonHeight = ButtonHeight(mySf);
    const int panelHeight = 2 * mySp + buttonHeight;
    const int fixedHeight = myIconSize + panelHeight + 4 * myFrame;
    int mainHeight = textHeight + 2 * mySp;
    // A text too tall for the work area shrinks the text area to what is left, but never below
    // three spacings; the area then scrolls.
    if (!workArea.isEmpty() && fixedHeight + mainHeight > workArea.height()) {
        mainHeight = qMax(mySp * 3, workArea.height() - fixedHeight);
    }

    // Vertical stack: frame, title strip, frame, text area, frame, button panel, frame.
    const int mainTop = myFrame + myIconSize + myFrame;
    const int panelTop = mainTop + mainHeight + myFrame;
    pbHeader->setGeometry(myFrame, myFrame, inner, myIconSize);
    pbMain->setMessage(myText, textFont, textWidth, textHeight);
    pbMain->setGeometry(myFrame, mainTop, inner, mainHeight);
    pUnten->setGeometry(myFrame, panelTop, inner, panelHeight);

    int gapLeft = 0;
    int gapRight = inner;
    if (pbLeft->isVisibleTo(this)) {
        const int width = pbLeft->sizeHint().width();
        pbLeft->setGeometry(mySp, mySp, width, buttonHeight);
        gapLeft = mySp + width;
    }
    if (pbRight->isVisibleTo(this)) {
        const int width = pbRight->sizeHint().width();
        pbRight->setGeometry(inner - mySp - width, mySp, width, buttonHeight);
        gapRight = inner - mySp - width;
    }
    if (pbCenter->isVisibleTo(this)) {
        const int width = pbCenter->sizeHint().width();
        // The centre button is centred in the gap between the left and right buttons, or in the
        // whole panel when they are hidden.
        pbCenter->setGeometry(gapLeft + (gapRight - gapLeft - width) / 2, mySp, width, buttonHeight);
    }
    setFixedSize(inner + 2 * myFrame, panelTop + panelHeight + myFrame);
}

void TTMessage::placeOnScreen() {
    PlaceCentredOver(this, m_owner);
}

void TTMessage::reject() {
    // Escape and any other QDialog rejection end with Closed.
    closeWith(MessageButton::Closed);
}

void TTMessage::closeWith(MessageButton button) {
    // The button's number becomes the result that exec returns.
    done(static_cast<int>(button));
}

void TTMessage::paintEvent(QPaintEvent*) {
    // The window's own colour is the frame colour; the text area and the button panel lie on it
    // with a frame-wide gap, so the frame shows round each part.
    const LayoutPalette& colours = CurrentPalette();
    QPainter painter(this);
    painter.fillRect(rect(), ToColor(colours.frame));
    // The button panel is a plain widget without a filled background, so the dialog paints its
    // neutral colour.
    painter.fillRect(pUnten->geometry(), ToColor(colours.neutralField));
}

void TTMessage::showEvent(QShowEvent* event) {
    // Placement and focus happen only when the program shows the window, not when the window
    // system reports a show.
    if (!event->spontaneous()) {
        placeOnScreen();
        // A lone button (a notice) takes the keyboard focus, so Enter acknowledges it. With a
        // choice the text area keeps the focus: a stray Enter must not answer a question such as
        // "stop the measurement?"; Tab reaches the buttons.
        DrawnButton* const buttons[] = {pbLeft, pbCenter, pbRight};
        DrawnButton* lone = nullptr;
        int shown = 0;
        for (DrawnButton* button : buttons) {
            if (button->isVisibleTo(this)) {
                ++shown;
                lone = button;
            }
        }
        if (shown == 1) {
            lone->setFocus(Qt::OtherFocusReason);
        } else {
            pbMain->setFocus(Qt::OtherFocusReason);
        }
    }
    QDialog::showEvent(event);
}

MessageButton ClosingButton(int dialogResult) {
    // Any result other than the three buttons maps to Closed.
    const auto answer = static_cast<MessageButton>(dialogResult);
    switch (answer) {
        case MessageButton::Left:
        case MessageButton::Right:
        case MessageButton::Centre:
            return answer;
        default:
            return MessageButton::Closed;
    }
}

MessageButton ShowMyMessage(const QString& text, int captionId, int leftId, QWidget* owner, int rightId,
                            int centreId) {
    // Ids of zero or less give an empty caption, which hides that button.
    const auto caption = [](int id) { return id > 0 ? UiText(id) : QString(); };
    TTMessage window(owner);
    // MyMessage takes left, centre, right, while this function takes rightId before centreId.
    window.MyMessage(caption(captionId), text, caption(leftId), caption(centreId), caption(rightId));
    // exec runs its own event loop until closeWith ends the dialog; the window lives on the stack
    // and is destroyed on return.
    return ClosingButton(window.exec());
}

MessageButton ShowMyMessageId(int textId, int captionId, int leftId, QWidget* owner, int rightId,
                              int centreId) {
    return ShowMyMessage(UiText(textId), captionId, leftId, owner, rightId, centreId);
}

}  // namespace dezimo
