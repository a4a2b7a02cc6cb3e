/*
 * Splits a script line into words in one pass over its characters, carrying the word so far and
 * two flags, and writes a word back in a form the splitter takes apart again. Both directions
 * share the tests for blanks and for escaped characters, so a change to either test alters reading
 * and writing together.
 */
#include "tools/skelhost/script_words.h"

#include <algorithm>
#include <cctype>

namespace skelhost {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The characters written as \" and \\ inside double quotes.
bool escapedInQuotes(char c) { return c == '"' || c == '\\'; }

} // namespace

bool splitWords(const std::string &line, std::vector<std::string> &words, std::string &error) {
    words.clear();
    std::string word;
    bool inWord = false, inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c == '\\' && i + 1 < line.size() && escapedInQuotes(line[i + 1]))
                word += line[++i];
            else if (c == '"')
                inQuotes = false;
            else
                word += c;
        } else if (c == '"') {
            // A quote starts a word even when nothing stands inside it, so "" gives an empty word.
            // In mid-word it only groups: a"b c"d is the one word ab cd.
            inQuotes = inWord = true;
        } else if (blank(c)) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord &&
                   !(i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
            break; // #N is an entry number, not a comment
        } else {
            word += c;
            inWord = true;
        }
    }
    // The words finished before the open quote stay in `words`; the unfinished one is dropped.
    if (inQuotes) {
        error = "a double quote is not closed";
        return false;
    }
    if (inWord)
        words.push_back(word);
    return true;
}

std::string scriptWord(const std::string &word) {
    const bool plain = !word.empty() && word[0] != '#' && std::none_of(word.begin(), word.end(), [](char c) {
        return blank(c) || escapedInQuotes(c);
    });
    if (plain)
        return word;
    std::string out = "\"";
    for (char c : word) {
        if (escapedInQuotes(c))
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool writableWord(const std::string &word) { return word.find('\n') == std::string::npos; }

} // namespace skelhost
