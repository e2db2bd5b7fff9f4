#pragma once
// The message window: every question and notice of the program goes through it instead of the
// platform's message boxes. Borderless, on top, modal; a title strip with a close icon, the
// message in bold, and up to three buttons. exec() returns the value of the MessageButton that
// closed it (Closed for the close icon, Escape or any other way of closing); ClosingButton reads
// it. User-interface thread.

#include <QDialog>
#include <QString>

#include "common/UserInterfacePort.h"

namespace dezimo {

class DrawnButton;
class TitleStrip;
class MessageTextArea;

class TTMessage final : public QDialog {
    Q_OBJECT
public:
    // owner: the window the message belongs to (centred over it); may be null.
    explicit TTMessage(QWidget* owner = nullptr);

    // Fills and sizes the window. A button is shown only when its caption has more than one
    // character.
    void MyMessage(const QString& header, const QString& Inhalt, const QString& lText, const QString& cText,
                   const QString& rText);

    // Size and position as the window is about to be shown: centred over the owner's window, or
    // on its monitor without one, and moved fully onto the screen.
    void placeOnScreen();

    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layOutContents();
    void closeWith(MessageButton button);  // ends exec() with the button's value

    QWidget* m_owner;
    int myFrame;
    double mySf;
    int mySp;
    int myIconSize;
    QString labelL, labelC, labelR;
    QString myText;
    QString myHeader;

    TitleStrip* pbHeader;
    MessageTextArea* pbMain;
    QWidget* pUnten;
    DrawnButton* pbLeft;
    DrawnButton* pbCenter;
    DrawnButton* pbRight;
};

// The button that closed the window, from the result of its exec(); Closed for a result that
// names no button.
MessageButton ClosingButton(int dialogResult);

// Shows a message and waits for the answer. Ids <= 0 mean no such button (captionId <= 0: no
// title).
MessageButton ShowMyMessage(const QString& text, int captionId, int leftId, QWidget* owner, int rightId,
                            int centreId);
// The same with the message taken from the text table.
MessageButton ShowMyMessageId(int textId, int captionId, int leftId, QWidget* owner, int rightId,
                              int centreId);

}  // namespace dezimo
