/*
 * Builds the HTML replies the web server writes itself: the refused-session page in the given
 * language with the session limit filled into its text, and fixed bodies for a missing or altered
 * file.
 */
#include "remote/web/WebPages.h"

#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// The name of a served file, as it goes into HTML: only characters that need no escaping.
std::string htmlSafe(const std::string& text) {
    // The four characters that can end or break HTML text or an attribute value are replaced, and
    // all others pass unchanged; "a&b.js" becomes "a&amp;b.js".
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string RefusedSessionPage(int lang, int limit) {
    // Only the inner text depends on the language: FillText puts the limit into the localised
    // message, and the surrounding markup is the same for every language.
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<title>Dezimo webinterface 1.1</title></head><body><div align=\"center\">" +
           FillText(GetTextLang(kTextWebTooManyClients, lang), std::to_string(limit)) +
           "</div></body></html>";
}

std::string NotFoundBody() {
    return "<h2>Could not find the file on this server</h2>";
}

std::string AlteredFileBody(const std::string& fileName) {
    // The file name is escaped before it goes into the page.
    return "<h2>Verify the integrity of " + htmlSafe(fileName) + " on this server </h2></br></br>";
}

}  // namespace dezimo
