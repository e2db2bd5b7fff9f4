#pragma once
// The display selection dialog: the user picks what one of the four main value fields shows. A
// list of the display kinds in groups, the explanation of the selected kind, OK and Cancel. The
// answer goes to the main window as command 322: (field × 65536) + kind for OK, -1 for Cancel
// (also when the window is closed). Non-modal, one at a time; the main window frees it after the
// answer. User-interface thread.

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "display/ui/DrawnButton.h"

namespace dezimo {

class CommandSink;
class PaintArea;

inline constexpr int kCommandDisplaySelection = 322;

// What the list needs from the value fields: the filter letters of the Leq and the peak slot of
// the regulation in force (for the RMS rows) and the explanation of a display kind.
struct DisplayKindTexts {
    QString leqFilterLetter = QStringLiteral("A");
    QString peakFilterLetter = QStringLiteral("C");
    std::function<QString(int kind)> explanation;
};

class TSelectDisplay final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowCount = 31;
    static constexpr int kHeading = -1;

    explicit TSelectDisplay(DisplayKindTexts texts, QWidget* parent = nullptr);

    // The sink that receives the answer (the main window's command sink).
    void SetMeHa(CommandSink* newMeHa);
    // The field being changed (1..4; anything else: no field, caption "change display") and
    // the kind it shows now.
    void SetCurrentId(int newId, int targetId);
    int GetCurrentId() const { return currentId; }

    // Kind of a list row (kHeading for a group heading) and its text in the current language.
    static int KindOfRow(int row);
    QString RowText(int row) const;
    // Row of the selected kind, -1 when none.
    int currentRow() const;

    // Geometry for the owner and tests: a row in list coordinates, the buttons in the lower
    // area's coordinates.
    QRect rowRect(int row) const;
    QRect okRect() const { return rOk; }
    QRect cancelRect() const { return rCancel; }
    QWidget* listArea() const;
    QWidget* buttonArea() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layOut();
    void selectRow(int row);
    void moveSelection(int step);
    void answer(bool ok);
    void paintList(QPainter& painter);
    void paintBottom(QPainter& painter);
    ButtonState buttonState(bool pressed, const QRect& area) const;

    DisplayKindTexts m_texts;
    std::array<int, kRowCount> aId{};
    int currentId = 0;
    int yStep = 0;
    int myTargetId = 0;
    QRect rCancel, rOk;
    bool bCancel = false, bOk = false;
    CommandSink* myMeHa = nullptr;
    double mySf;
    bool m_answered = false;
    QPoint m_mouse{-1, -1};  // in the lower area, for the hover look of the buttons
    QFont m_listFont, m_headingFont;

    PaintArea* pbTop;
    QWidget* pTrenn;
    PaintArea* pbBottom;
};

}  // namespace dezimo
