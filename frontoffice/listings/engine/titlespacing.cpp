/*
 * Copies a title byte by byte, adding a blank after each complete UTF-8 character except the last
 * one.
 */
#include "frontoffice/listings/engine/titlespacing.h"

std::string SpaceOutTitle(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        const bool continuation = i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
        if (!continuation && i + 1 < text.size()) out += ' ';
    }
    return out;
}
