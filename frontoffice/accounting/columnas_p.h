// A fixed-column export record built in a buffer of blanks.
#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// Texts placed at 1-based columns of a buffer of blanks; a text placed later overwrites an
// earlier one where they meet; the record is the first `largo` bytes, ending in CR LF.
class TColumnas {
public:
    static constexpr std::size_t kAnchoBuffer = 1200;

    explicit TColumnas(std::size_t largo) : buf_(kAnchoBuffer, ' '), largo_(largo) {}
    void Pon(std::size_t columna, std::string_view texto)
    {
        if (columna < 1 || columna > buf_.size()) return;
        const std::size_t n = std::min(texto.size(), buf_.size() - (columna - 1));
        buf_.replace(columna - 1, n, texto.substr(0, n));
    }
    // CR LF at the last two bytes of the record.
    std::string Registro()
    {
        Pon(largo_ - 1, "\r\n");
        return buf_.substr(0, largo_);
    }

private:
    std::string buf_;
    std::size_t largo_;
};
