// Texts that leave the program in character-separated files, and texts that come into it from
// outside. Both work on bytes and hold for UTF-8, code page 850 and the Windows code page alike.
#pragma once
#include <string>
#include <string_view>

// A text a spreadsheet would take for a formula: one that starts with "=", "+", "-", "@", TAB or
// CR after any leading "'", '"' and blanks (a reader takes `"=2+3"` in an unquoted field as the
// cell =2+3), unless it is a plain number as the pictures write it, blanks before it allowed
// ("-12,50", " +34", "1.234,5%").
bool CsvNeedsMark(std::string_view text);
// The text for a CSV field that a spreadsheet takes as text: a "'" in front when CsvNeedsMark.
std::string CsvSafeText(std::string_view text);
// A field of a separated file: CR, LF and every character of `blanked` (the separator, a quote)
// become blanks, so that a record never breaks or splits inside a field.
std::string CsvBlanked(std::string_view text, std::string_view blanked);
// A field read back: the "'" CsvSafeText put in front taken off again.
std::string_view CsvPlainText(std::string_view field);

// A text from outside (the internet gateway, an import) as it is stored: every control byte (TAB,
// CR, LF and the others below 32, and DEL) becomes a blank.
std::string BlankControls(std::string_view text);
// The text holds a control byte BlankControls would change.
bool HasControls(std::string_view text);
