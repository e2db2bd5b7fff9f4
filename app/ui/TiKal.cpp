/*
 * Lays out the pre-start summary as plain-text blocks beside a state symbol, above a row of three
 * result buttons whose visibility and default follow the summary. The error block, bold and in the
 * limit colour, is shown only when there are error lines. The dialog ends with a Result code
 * through done: the buttons carry Cancel, Calibrate and Start, and left clicks on the event,
 * regulation and error blocks, caught in eventFilter, give EditEventData, EditRegulation and
 * Calibrate. Choice maps a code to a PreStartChoice, and any other value, such as the 0 of a
 * rejected dialog, to Cancel.
 */
#include "app/ui/TiKal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/PreStartDialogParts.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/ScreenPlacement.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

// Minimum width of the text blocks in unscaled pixels; it is multiplied by the screen scale.
constexpr int kTextWidth = 460;

// Joins the lines with newlines; an empty list gives an empty text.
QString joined(const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines) {
        list << QString::fromStdString(line);
    }
    return list.join(QLatin1Char('\n'));
}

// Plain text, so summary text containing "<" or "&" is never read as markup.
QLabel* textBlock(const QString& objectName, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

TiKal::TiKal(const PreStartSummary& summary, bool regulationEditable, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("iKal"));
    // This factor scales the fonts, the spacing and the minimum widths.
    const double sf = ScreenScale(owner);
    setFont(DialogFont(sf));
    setWindowTitle(UiText(kTextCurrentSettings));

    m_eventBlock = textBlock(QStringLiteral("rLoc"), joined(summary.eventLines), this);
    m_regulationBlock = textBlock(QStringLiteral("rMode"), joined(summary.regulationLines), this);
    m_errorBlock = textBlock(QStringLiteral("rError"), joined(summary.errorLines), this);
    m_errorBlock->setFont(DialogFont(sf, true));
    m_errorBlock->setStyleSheet(
        QStringLiteral("color: %1;").arg(ToColor(CurrentPalette().stateLimit).name()));
    // A hidden block gets no mouse presses, so its click filter has no effect while there are no
    // error lines.
    m_errorBlock->setVisible(!summary.errorLines.empty());
    for (QLabel* block : {m_eventBlock, m_regulationBlock, m_errorBlock}) {
        // The regulation block gets the hand cursor and the click filter only when regulations are
        // editable; otherwise clicks on it do nothing.
        if (block != m_regulationBlock || regulationEditable) {
            block->setCursor(Qt::PointingHandCursor);
            block->installEventFilter(this);
        }
    }

    // The file line: the label, and the name right-aligned after it.
    auto* fileLine = new QHBoxLayout;
    auto* fileLabel = textBlock(QStringLiteral("rFile"), QString::fromStdString(summary.fileLabel), this);
    // Without a file name the label takes the stretch. With a name, the right-aligned name takes
    // it, which pushes it to the right edge.
    fileLine->addWidget(fileLabel, summary.fileName.empty() ? 1 : 0);
    if (!summary.fileName.empty()) {
        auto* fileName =
            textBlock(QStringLiteral("DateiName"), QString::fromStdString(summary.fileName), this);
        fileName->setAlignment(Qt::AlignRight | Qt::AlignTop);
        fileLine->addWidget(fileName, 1);
    }
    fileLabel->setVisible(!summary.fileLabel.empty());

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_eventBlock);
    texts->addSpacing(static_cast<int>(8 * sf));
    texts->addWidget(m_regulationBlock);
    texts->addSpacing(static_cast<int>(8 * sf));
    texts->addLayout(fileLine);
    texts->addSpacing(static_cast<int>(8 * sf));
    texts->addWidget(m_errorBlock);
    texts->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(NewPreStartSymbol(summary.symbol, sf, this), 0, Qt::AlignTop);
    body->addLayout(texts, 1);

    QPushButton* cancel =
        NewResultButton(QStringLiteral("pbCancel"), UiText(kTextCancelMeasurement), Cancel, true, this);
    QPushButton* calibrate = NewResultButton(QStringLiteral("pbSonst"), UiText(kTextStartCalibration),
                                             Calibrate, summary.calibrateVisible, this);
    QPushButton* start = NewResultButton(QStringLiteral("pbDoIt"), UiText(summary.startTextId), Start,
                                         summary.startVisible, this);
    // Start is the default only when it is visible, so Enter never triggers a hidden button.
    start->setDefault(summary.startVisible);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addSpacing(static_cast<int>(12 * sf));
    layout->addLayout(ThreeButtonRow(cancel, calibrate, start));
    // All three blocks get the same scaled minimum width: at scale 1.5 this is 690 pixels.
    for (QLabel* block : {m_eventBlock, m_regulationBlock, m_errorBlock}) {
        block->setMinimumWidth(static_cast<int>(kTextWidth * sf));
    }
}

PreStartChoice TiKal::Choice(int result) {
    switch (result) {
        case Start:
            return PreStartChoice::Go;
        case Calibrate:
            return PreStartChoice::Calibrate;
        case EditRegulation:
            return PreStartChoice::EditRegulation;
        case EditEventData:
            return PreStartChoice::EditEventData;
        default:
            return PreStartChoice::Cancel;
    }
}

bool TiKal::eventFilter(QObject* watched, QEvent* event) {
    // The static_cast relies on the type check before it, since only mouse presses are
    // QMouseEvents here.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_errorBlock) {
            done(Calibrate);
            return true;
        }
        if (watched == m_eventBlock) {
            done(EditEventData);
            return true;
        }
        if (watched == m_regulationBlock) {
            done(EditRegulation);
            return true;
        }
    }
    // Every other event, and any press on other widgets, goes on to the base class.
    return QDialog::eventFilter(watched, event);
}

void TiKal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The size is fitted to the scaled fonts and texts first, so centring uses the final size.
    adjustSize();
    PlaceCentredOver(this, parentWidget());
}

}  // namespace dezimo
