#pragma once
// The two columns of the text table, generated at build time from texts/texts.tsv by
// TextTableGenerator. Internal to the display library: everyone else reads through TextTable.h.

#include <string_view>

#include "texts/TextTable.h"

namespace dezimo::text_data {

extern const std::string_view kGerman[kTextCount];
extern const std::string_view kEnglish[kTextCount];

}  // namespace dezimo::text_data
