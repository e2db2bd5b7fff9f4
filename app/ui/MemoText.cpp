/*
 * Converts between record text with CR LF line ends and memo text with LF. One trailing line break
 * is dropped going either way, so a text goes through a memo and back unchanged.
 */
#include "app/ui/MemoText.h"

#include <QStringList>

namespace dezimo {

QString MemoFromRecordText(const std::string& text) {
    QString memo = QString::fromStdString(text);
    // CR LF is replaced first, so that it does not become two LFs; lone CRs then become LF.
    memo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (memo.endsWith(QLatin1Char('\n'))) {
        memo.chop(1);
    }
    return memo;
}

std::string RecordTextFromMemo(const QString& memo, FinalLineBreak finalBreak) {
    QString text = memo;
    if (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);  // an Enter after the last line starts no line of its own
    }
    // An empty memo gives an empty record, with no CR LF even for FinalLineBreak::Yes.
    if (text.isEmpty()) {
        return {};
    }
    QString joined = text.split(QLatin1Char('\n')).join(QStringLiteral("\r\n"));
    if (finalBreak == FinalLineBreak::Yes) {
        joined += QStringLiteral("\r\n");
    }
    return joined.toStdString();
}

}  // namespace dezimo
