/*
 * Builds a report's block table from a record: header labels and levels for up to two quantities
 * from ReportQuantities, then two rows for each readable block. The style only changes how labels
 * and levels are written. `included` decides, quantity by quantity, whether its level or
 * NoValueText is shown. Remarks are checked for the delta prefix while the rows are built, and the
 * footnote is set once after the loop.
 */
#include "report/BlockTable.h"

#include <algorithm>
#include <cctype>

#include "report/ReportQuantities.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// A case-insensitive prefix test: "Delta 12 min" and "DELTA" match, while "Del" does not, since
// the remark needs at least five characters.
bool isDeltaRemark(const std::string& remark) {
    constexpr std::string_view kDelta = "delta";
    return remark.size() >= kDelta.size() &&
           std::equal(kDelta.begin(), kDelta.end(), remark.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

double blockLevel(const TBlockDaten7& block, int messId) {
    // Any quantity other than Leq and the short Leq, the peak-type level included, reads dBCMax.
    switch (messId) {
        case kQuantityLeq:
            return block.leq;
        case kQuantityLeqK:
            return block.leqK;
        default:
            return block.dBCMax;
    }
}

}  // namespace

BlockTable BuildBlockTable(const TDaten& record, const PrintInfo& included, const ReportFormat& format,
                           BlockTableStyle style) {
    const int lang = format.LangId();
    const bool text = style == BlockTableStyle::Text;
    const std::vector<int> quantities = ReportQuantities(record);
    // Past the end of the record's quantities the id is -1, which label and quantityLevel show as
    // NoValueText.
    const auto quantityAt = [&](std::size_t i) { return i < quantities.size() ? quantities[i] : -1; };
    const bool thirdIsPeak = quantityAt(2) == kQuantityPeak;
    const auto label = [&](int messId) {
        return messId < 0 ? std::string(NoValueText) : QuantityLabel(record, messId, lang, text);
    };
    const auto level = [&](double dB) {
        // The printed style leaves the range check to ReportFormat::Level, which refuses only
        // non-finite and non-positive values.
        if (!text) {
            return format.Level(dB);
        }
        // The text style uses the record's own decimal count and two spaces; a level of 0.05 dB or
        // 301 dB shows NoValueText.
        return dB >= 0.1 && dB <= 300.0 ? format.Number(dB, record.GetNKS()) + "  dB"
                                        : std::string(NoValueText);
    };
    const auto quantityLevel = [&](const TBlockDaten7& block, int messId) {
        return messId >= 0 && included.Includes(messId) ? level(blockLevel(block, messId))
                                                        : std::string(NoValueText);
    };

    BlockTable table;
    table.headerUpper = {GetTextLang(kTextDate, lang), GetTextLang(kTextDurationHms, lang),
                         label(quantityAt(0)), label(quantityAt(1))};
    table.headerLower = {GetTextLang(kTextStartHms, lang), GetTextLang(kTextEndHms, lang),
                         thirdIsPeak ? record.GetPeakLabel() : GetTextLang(kTextOverloads, lang),
                         GetTextLang(kTextRemark, lang)};
    bool anyDelta = false;
    const int count = record.GetNumBlocks();
    // A negative block count is read as zero.
    table.rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        TBlockDaten7 block;
        // A block the record cannot deliver is skipped, so the table may have fewer rows than
        // GetNumBlocks.
        if (!record.GetBlock(i, block)) {
            continue;
        }
        std::string remark = block.remark.str();
        if (isDeltaRemark(remark)) {
            remark += '*';
            anyDelta = true;
        }
        BlockTableRow row;
        row.upper = {format.Date(block.start), format.Duration(block.start, block.ende),
                     quantityLevel(block, quantityAt(0)), quantityLevel(block, quantityAt(1))};
        // When the peak-type level is the third quantity, this cell shows its level, subject to
        // `included`; otherwise it shows the overload duration from the clip count.
        row.lower = {format.TimeHms(block.start), format.BlockEnd(block.start, block.ende),
                     thirdIsPeak ? quantityLevel(block, kQuantityPeak) : format.ClipDuration(block.clipCount),
                     remark};
        table.rows.push_back(std::move(row));
    }
    if (anyDelta) {
        table.footnote = GetTextLang(kTextIntervalLengthNote, lang);
    }
    return table;
}

}  // namespace dezimo
