/*
 * Shows the pre-start summary and, only when the user chose to go and the headroom is too little,
 * the level check, whose buttons are mapped back to a PreStartChoice.
 */
#include "app/ui/PreStartDialogs.h"

#include "app/ui/TiKal.h"
#include "app/ui/TiLevel.h"

namespace dezimo {
namespace {

// Turns "\r\n" into "\n" so the dialog's text shows no stray carriage returns.
QString plain(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

PreStartChoice AskBeforeStart(PreStartInfo& info, bool regulationEditable, QWidget* owner) {
    TiKal summary(summarisePreStart(info), regulationEditable, owner);
    const PreStartChoice choice = TiKal::Choice(summary.exec());
    if (choice != PreStartChoice::Go ||
        headroom(info.regulation, info.maxLevelDb, info.realPeakLimitDb) != Headroom::TooLittle) {
        return choice;
    }
    TiLevel check(plain(headroomHeader(info.maxLevelDb)), plain(headroomText(info.maxLevelDb)),
                  QString::fromStdString(info.limitText), owner);
    const int result = check.exec();
    // Copied back before the switch, so a cancelled check still keeps the edited statement.
    info.limitText = check.GetLimitText().toStdString();
    switch (result) {
        case TiLevel::MeasureAnyway:
            return PreStartChoice::Go;
        case TiLevel::Calibrate:
            return PreStartChoice::Calibrate;
        default:
            return PreStartChoice::Cancel;
    }
}

}  // namespace dezimo
