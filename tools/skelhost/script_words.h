// The words of a script line, one rule both ways: splitWords reads a line as the script reader
// does, scriptWord writes a word so that splitWords reads it back as it was (the window records
// a person's actions with it).
#pragma once

#include <string>
#include <vector>

namespace skelhost {

// Splits a line into words as a shell does: blanks separate, double quotes group (with \" and
// \\ inside them), # at the start of a word starts a comment unless a digit follows it (#2 is
// an entry number). False with `error` for an open quote.
bool splitWords(const std::string &line, std::vector<std::string> &words, std::string &error);

// A word as it is when splitWords reads it back so, else in double quotes with " and \ escaped.
// A word that begins with # is quoted, so that it never reads as a comment. A line break ends
// a script line: a word holding one cannot be written (see writableWord).
std::string scriptWord(const std::string &word);

// Whether scriptWord's word reads back as the word: it holds no line break.
bool writableWord(const std::string &word);

} // namespace skelhost
