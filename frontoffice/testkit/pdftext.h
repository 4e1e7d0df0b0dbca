// The text of a PDF the program printed, as poppler's pdftotext reads it (layout kept, UTF-8).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The whole text, pages separated by a form feed ('\f'). A file pdftotext cannot read, or a
// missing pdftotext, is a test failure (reported with the reason) and gives "".
std::string PdfText(const std::filesystem::path& pdf);
// The text page by page.
std::vector<std::string> PdfPages(const std::filesystem::path& pdf);
// The text line by line, each line's runs of blanks made one blank and its ends trimmed, so a
// printed line compares whole ("14-12-26 1 Bar 7,50 7,50"); blank lines and form feeds left out.
std::vector<std::string> PdfLines(const std::filesystem::path& pdf);
