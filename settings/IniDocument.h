#pragma once
// INI text as the settings file and the preset files hold it: "[section]" headers, "key=value"
// lines, ";" or "#" comments. Section and key names are compared without regard to ASCII case;
// the first occurrence of a key in a section counts. Values are kept as the text between the
// equals sign and the line end, with surrounding blanks removed; what they mean is the caller's.
//
// Parsing never fails: a line that is none of the above is skipped and reported, so a damaged
// file is read as far as it is sound. Writing keeps the order of sections and keys (new ones go
// to the end) so that a rewritten file keeps the keys it does not change. Comments are dropped.
//
// Plain value type, no shared state; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dezimo {

// Compares two names without regard to ASCII case (the names of settings and INI keys are ASCII).
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// True when s is well-formed UTF-8 (shortest forms, no surrogates).
bool isValidUtf8(std::string_view s);

class IniDocument {
public:
    // Keys before the first section header belong to the section with the empty name.
    static constexpr std::string_view kNoSection = "";

    // Parses UTF-8 text with LF or CR LF line ends. Each skipped line adds one description
    // ("line 7: ...") to problems when it is given.
    static IniDocument parse(std::string_view text, std::vector<std::string>* problems = nullptr);

    bool hasSection(std::string_view section) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Replaces the value of an existing key (keeping its place) or appends the key.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    void removeValue(std::string_view section, std::string_view key);
    bool empty() const;

    // The text with "\n" line ends; the keyless section is written first, without a header.
    std::string toText() const;

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    // Lookups go through indexes by lower-case name, so that reading even a large damaged file
    // stays linear in its size.
    struct Section {
        std::string name;
        std::vector<Entry> entries;
        std::unordered_map<std::string, std::size_t> index;  // lower-case key -> entries position
    };

    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    Section& sectionFor(std::string_view name);
    void rebuildSectionIndex();

    std::vector<Section> m_sections;
    std::unordered_map<std::string, std::size_t> m_sectionIndex;  // lower-case name -> position
};

}  // namespace dezimo
