// Build tool: turns texts/texts.tsv into the C++ source of the two text-table columns and a header
// of named ids.
//
// usage: dezimo_text_table_gen INPUT.tsv OUTPUT.cpp OUTPUT_IDS.h
//
// Input: UTF-8, LF line endings. Lines starting with '#' and blank lines are comments. Every other
// line is "id<TAB>name<TAB>German<TAB>English", optionally followed by "<TAB>note" (a remark for
// maintainers, not compiled in); the ids 0..1258 appear exactly once each, in ascending order. The
// name is empty or a CamelCase identifier, unique in the table: the ids header declares
// `kText<name>` for it, so code says `GetText(kTextCancel)` instead of repeating the number. Inside a cell:
// \r = CR, \n = LF, \t = TAB, \\ = backslash, \s = blank (used for blanks at either end of a cell so that no
// editor can strip them). Any other backslash sequence, invalid UTF-8 or a control character is rejected, so
// a damaged data file fails the build instead of reaching a user's screen.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "texts/TextTable.h"

namespace {

struct Failure {
    std::string message;
};

bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        unsigned minCode = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, minCode = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, minCode = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, minCode = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size()) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (cc & 0x3F);
        }
        if (code < minCode || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string unescapeCell(const std::string& cell) {
    std::string out;
    for (size_t i = 0; i < cell.size(); ++i) {
        const auto c = static_cast<unsigned char>(cell[i]);
        if (c < 0x20 || c == 0x7F) {
            throw Failure{"raw control character in a cell (write \\r, \\n or \\t)"};
        }
        if (c != '\\') {
            out += cell[i];
            continue;
        }
        if (i + 1 >= cell.size()) {
            throw Failure{"backslash at the end of a cell"};
        }
        switch (cell[++i]) {
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 's':
                out += ' ';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                throw Failure{std::string("unknown escape \\") + cell[i]};
        }
    }
    return out;
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// An empty name, or an ASCII identifier starting with an upper-case letter.
void checkName(const std::string& name) {
    if (name.empty()) {
        return;
    }
    const bool upperFirst = name[0] >= 'A' && name[0] <= 'Z';
    if (!upperFirst ||
        name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") !=
            std::string::npos) {
        throw Failure{"bad name '" + name + "' (CamelCase letters and digits)"};
    }
}

int parseId(const std::string& field) {
    if (field.empty() || field.size() > 5 || field.find_first_not_of("0123456789") != std::string::npos) {
        throw Failure{"bad id '" + field + "'"};
    }
    return std::stoi(field);
}

// A C++ string literal holding exactly the bytes of `text`, ASCII-only.
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        }
    }
    return out + "\"";
}

void writeColumn(std::ostream& out, const char* name, const std::vector<std::string>& column) {
    out << "const std::string_view " << name << "[kTextCount] = {\n";
    for (size_t id = 0; id < column.size(); ++id) {
        out << "    /* " << id << " */ " << literal(column[id]) << "sv,\n";
    }
    out << "};\n\n";
}

// The ids header: one `kText<name>` per named id, with the German text as a reminder.
std::string idsHeader(const std::vector<std::string>& names, const std::vector<std::string>& german) {
    std::ostringstream out;
    out << "#pragma once\n"
        << "// Generated from texts/texts.tsv by dezimo_text_table_gen. Do not edit.\n"
        << "// The named ids of the text table, for GetText and GetTextLang.\n\n"
        << "namespace dezimo {\n\n";
    for (size_t id = 0; id < names.size(); ++id) {
        if (!names[id].empty()) {
            std::string reminder = german[id].substr(0, 60);
            for (char& c : reminder) {
                c = (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
            }
            out << "inline constexpr int kText" << names[id] << " = " << id << ";  // " << literal(reminder)
                << "\n";
        }
    }
    out << "\n}  // namespace dezimo\n";
    return out.str();
}

bool writeFile(const char* path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file.flush()) {
        std::cerr << path << ": cannot write\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: dezimo_text_table_gen INPUT.tsv OUTPUT.cpp OUTPUT_IDS.h\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    std::vector<std::string> german(dezimo::kTextCount);
    std::vector<std::string> english(dezimo::kTextCount);
    std::vector<std::string> names(dezimo::kTextCount);
    std::set<std::string> usedNames;
    int nextId = 0;
    int lineNo = 0;
    std::string line;
    try {
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.empty() || line[0] == '#') {
                continue;
            }
            if (!validUtf8(line)) {
                throw Failure{"invalid UTF-8"};
            }
            const std::vector<std::string> fields = splitTabs(line);
            if (fields.size() != 4 && fields.size() != 5) {
                throw Failure{"expected 4 or 5 tab-separated fields, found " + std::to_string(fields.size())};
            }
            const int id = parseId(fields[0]);
            if (id != nextId) {
                throw Failure{"expected id " + std::to_string(nextId) + ", found " + std::to_string(id)};
            }
            if (id > dezimo::kMaxTextId) {
                throw Failure{"id above " + std::to_string(dezimo::kMaxTextId)};
            }
            checkName(fields[1]);
            if (!fields[1].empty() && !usedNames.insert(fields[1]).second) {
                throw Failure{"name '" + fields[1] + "' used twice"};
            }
            names[id] = fields[1];
            german[id] = unescapeCell(fields[2]);
            english[id] = unescapeCell(fields[3]);
            ++nextId;
        }
        if (nextId != dezimo::kTextCount) {
            lineNo = 0;
            throw Failure{"the table ends at id " + std::to_string(nextId - 1) + ", expected " +
                          std::to_string(dezimo::kMaxTextId)};
        }
    } catch (const Failure& f) {
        std::cerr << argv[1] << ":" << lineNo << ": " << f.message << "\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Generated from texts/texts.tsv by dezimo_text_table_gen. Do not edit.\n\n"
        << "#include \"texts/TextTableData.h\"\n\n"
        << "namespace dezimo::text_data {\n\n"
        << "using namespace std::string_view_literals;\n\n";
    writeColumn(out, "kGerman", german);
    writeColumn(out, "kEnglish", english);
    out << "}  // namespace dezimo::text_data\n";

    return writeFile(argv[2], out.str()) && writeFile(argv[3], idsHeader(names, german)) ? 0 : 1;
}
