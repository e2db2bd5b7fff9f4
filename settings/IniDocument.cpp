#include "settings/IniDocument.h"

#include <algorithm>

namespace dezimo {
namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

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

bool isValidUtf8(std::string_view s) { return isUtf8(s, true); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

IniDocument IniDocument::parse(std::string_view text, std::vector<std::string>* problems) {
    IniDocument doc;
    std::string currentSection{kNoSection};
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
        if (line.front() == '[') {
            if (line.back() != ']') {
                report(lineNo, "section header without closing bracket, line skipped");
                continue;
            }
            currentSection = std::string(trimBlanks(line.substr(1, line.size() - 2)));
            if (doc.findSection(currentSection) == nullptr) {
                doc.m_sections.push_back({currentSection, {}});
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        const std::string_view key = eq == std::string_view::npos ? std::string_view{} : trimBlanks(line.substr(0, eq));
        if (key.empty()) {
            report(lineNo, "not a key=value line, line skipped");
            continue;
        }
        if (!doc.value(currentSection, key).has_value()) {
            doc.setValue(currentSection, key, trimBlanks(line.substr(eq + 1)));
        }
    }
    return doc;
}

IniDocument::Section* IniDocument::findSection(std::string_view name) {
    for (Section& s : m_sections) {
        if (equalsIgnoringCase(s.name, name)) {
            return &s;
        }
    }
    return nullptr;
}

const IniDocument::Section* IniDocument::findSection(std::string_view name) const {
    return const_cast<IniDocument*>(this)->findSection(name);
}

bool IniDocument::hasSection(std::string_view section) const { return findSection(section) != nullptr; }

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    if (const Section* s = findSection(section)) {
        for (const Entry& e : s->entries) {
            if (equalsIgnoringCase(e.key, key)) {
                return e.value;
            }
        }
    }
    return std::nullopt;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = findSection(section);
    if (s == nullptr) {
        // The keyless section always stays first so that it needs no header when written.
        const bool keyless = section.empty();
        auto where = keyless ? m_sections.begin() : m_sections.end();
        s = &*m_sections.insert(where, Section{std::string(section), {}});
    }
    for (Entry& e : s->entries) {
        if (equalsIgnoringCase(e.key, key)) {
            e.value = std::string(value);
            return;
        }
    }
    s->entries.push_back({std::string(key), std::string(value)});
}

void IniDocument::removeValue(std::string_view section, std::string_view key) {
    if (Section* s = findSection(section)) {
        std::erase_if(s->entries, [&](const Entry& e) { return equalsIgnoringCase(e.key, key); });
    }
}

bool IniDocument::empty() const {
    return std::all_of(m_sections.begin(), m_sections.end(), [](const Section& s) { return s.entries.empty(); });
}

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
