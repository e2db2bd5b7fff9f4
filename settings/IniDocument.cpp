/*
 * Turns INI text into ordered sections of key=value entries, lets callers read, set and remove
 * values, and writes the document back as text. Section and key lookups ignore ASCII case through
 * lower-cased index maps, while the stored names keep their first spelling. Each index map holds
 * vector positions, so any insert or erase that shifts those positions must be followed by a
 * rebuild of that map. The keyless section is always kept first so that toText can write it
 * without a header.
 */
#include "settings/IniDocument.h"

#include <algorithm>

namespace dezimo {
namespace {

// Only A to Z are lowered; bytes of 0x80 and above pass through unchanged, so UTF-8 sequences keep
// their bytes.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = lowerAscii(c);
    }
    return out;
}

std::string_view trimBlanks(std::string_view s) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Decodes each multi-byte sequence and rejects it if it is overlong, a surrogate or above
// U+10FFFF. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80 and so
// accepted. C0 80 gives 0, which is below 0x80 and so rejected.
bool isUtf8(std::string_view s, bool allowControls) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (!allowControls && ((c < 0x20 && c != '\t') || c == 0x7F)) {
                return false;
            }
            ++i;
            continue;
        }
        int follow = 0;
        unsigned minCode = 0;
        unsigned code = 0;
        if ((c & 0xE0) == 0xC0) {
            follow = 1, minCode = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2, minCode = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3, minCode = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // The last follow byte is at index i + follow, so that index must be below the size; a
        // sequence cut off at the end of the text fails.
        if (i + static_cast<std::size_t>(follow) >= s.size()) {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            const auto f = static_cast<unsigned char>(s[i + k]);
            if ((f & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (f & 0x3F);
        }
        if (code < minCode || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

// True when s is well-formed UTF-8 without NUL or other control characters except tab (a damaged
// file often shows runs of zero bytes or binary garbage).
bool isCleanUtf8Line(std::string_view s) { return isUtf8(s, false); }

}  // namespace

// Same decoding as the line check, but control characters and NUL are allowed.
bool isValidUtf8(std::string_view s) { return isUtf8(s, true); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// problems may be null; messages then go nowhere. Lines are counted from 1, and a last line
// without a newline is still read.
IniDocument IniDocument::parse(std::string_view text, std::vector<std::string>* problems) {
    IniDocument doc;
    Section* current = nullptr;  // the keyless section is created on its first key
    std::string currentName{kNoSection};
    const auto report = [&](std::size_t lineNo, const char* what) {
        if (problems != nullptr) {
            problems->push_back("line " + std::to_string(lineNo) + ": " + what);
        }
    };

    std::size_t lineNo = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Strips the CR of CRLF files before the character check, since CR is a control character.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!isCleanUtf8Line(line)) {
            report(lineNo, "unreadable characters, line skipped");
            continue;
        }
        line = trimBlanks(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        // "[ Audio ]" names the section "Audio". "[]" gives the empty name and thus the keyless
        // section. A repeated header reuses the existing section, so its keys merge.
        if (line.front() == '[') {
            if (line.back() != ']') {
                report(lineNo, "section header without closing bracket, line skipped");
                continue;
            }
            currentName = std::string(trimBlanks(line.substr(1, line.size() - 2)));
            current = &doc.sectionFor(currentName);
            continue;
        }
        // Only the first '=' splits the line, so "a = b=c" stores key "a" with value "b=c". A line
        // like "=x", which has no key, is reported and skipped.
        const std::size_t eq = line.find('=');
        const std::string_view key = eq == std::string_view::npos ? std::string_view{} : trimBlanks(line.substr(0, eq));
        if (key.empty()) {
            report(lineNo, "not a key=value line, line skipped");
            continue;
        }
        // Keys before any header land in the keyless section, which is created only at this point
        // so that a file without such keys gets none.
        if (current == nullptr) {
            current = &doc.sectionFor(currentName);
        }
        // The first occurrence of a key counts.
        if (current->index.emplace(lowerAscii(key), current->entries.size()).second) {
            current->entries.push_back({std::string(key), std::string(trimBlanks(line.substr(eq + 1)))});
        }
    }
    return doc;
}

// The returned pointer points into m_sections and becomes invalid once a section is added.
IniDocument::Section* IniDocument::findSection(std::string_view name) {
    const auto it = m_sectionIndex.find(lowerAscii(name));
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

const IniDocument::Section* IniDocument::findSection(std::string_view name) const {
    const auto it = m_sectionIndex.find(lowerAscii(name));
    return it == m_sectionIndex.end() ? nullptr : &m_sections[it->second];
}

IniDocument::Section& IniDocument::sectionFor(std::string_view name) {
    if (Section* s = findSection(name)) {
        return *s;
    }
    // Inserting at the front moves every other section up by one, so all stored positions are
    // wrong until the index is rebuilt.
    if (name.empty()) {
        // The keyless section always stays first so that it needs no header when written.
        m_sections.insert(m_sections.begin(), Section{std::string(name), {}, {}});
        rebuildSectionIndex();
        return m_sections.front();
    }
    m_sectionIndex.emplace(lowerAscii(name), m_sections.size());
    m_sections.push_back(Section{std::string(name), {}, {}});
    return m_sections.back();
}

void IniDocument::rebuildSectionIndex() {
    m_sectionIndex.clear();
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        m_sectionIndex.emplace(lowerAscii(m_sections[i].name), i);
    }
}

bool IniDocument::hasSection(std::string_view section) const { return findSection(section) != nullptr; }

// Returns nullopt when the section or key is missing; a key written as "k=" yields an empty
// string.
std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    if (const Section* s = findSection(section)) {
        if (const auto it = s->index.find(lowerAscii(key)); it != s->index.end()) {
            return s->entries[it->second].value;
        }
    }
    return std::nullopt;
}

// An existing key keeps its first spelling and its place; a new key is appended at the end of its
// section.
void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    Section& s = sectionFor(section);
    const auto [it, added] = s.index.emplace(lowerAscii(key), s.entries.size());
    if (added) {
        s.entries.push_back({std::string(key), std::string(value)});
    } else {
        s.entries[it->second].value = std::string(value);
    }
}

void IniDocument::removeValue(std::string_view section, std::string_view key) {
    Section* s = findSection(section);
    if (s == nullptr) {
        return;
    }
    const auto it = s->index.find(lowerAscii(key));
    if (it == s->index.end()) {
        return;
    }
    // Erasing moves every later entry down by one, so the whole key index is rebuilt from the
    // entries.
    s->entries.erase(s->entries.begin() + static_cast<std::ptrdiff_t>(it->second));
    s->index.clear();
    for (std::size_t i = 0; i < s->entries.size(); ++i) {
        s->index.emplace(lowerAscii(s->entries[i].key), i);
    }
}

// A document whose sections all lack entries counts as empty.
bool IniDocument::empty() const {
    return std::all_of(m_sections.begin(), m_sections.end(), [](const Section& s) { return s.entries.empty(); });
}

// A blank line separates sections, but none is written before the first header when only an empty
// keyless section precedes it. Sections without entries are still written as headers, and values
// are written without the original blanks around '='.
std::string IniDocument::toText() const {
    std::string out;
    bool first = true;
    for (const Section& s : m_sections) {
        if (!s.name.empty()) {
            if (!first) {
                out += '\n';
            }
            out += '[' + s.name + "]\n";
        }
        for (const Entry& e : s.entries) {
            out += e.key + '=' + e.value + '\n';
        }
        first = first && s.name.empty() && s.entries.empty();
    }
    return out;
}

}  // namespace dezimo
