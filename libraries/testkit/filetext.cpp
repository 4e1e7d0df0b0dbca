/*
 * Reads in binary mode, so line endings reach the test as they were written.
 */
#include "libraries/testkit/filetext.h"

#include <fstream>
#include <iterator>

std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
