// The accounts listings' tests: a printed listing's body, its blanks squeezed.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The printed lines with runs of blanks made one and trailing blanks taken off, leaving out the
// page heads (their "Página n"), the title, the column titles (those starting as `columnas`) with
// their rule and the empty lines; separators read "---".
inline std::vector<std::string> CuentasCuerpo(const std::vector<std::string>& lines, std::string_view titulo,
                                              std::string_view columnas)
{
    std::vector<std::string> cuerpo;
    bool subrayado = false;  // the row of '-' under the column titles
    for (const std::string& line : lines) {
        if (std::exchange(subrayado, false)) continue;
        std::string corto;
        for (char ch : line)
            if (ch != ' ' || (!corto.empty() && corto.back() != ' ')) corto += ch;
        while (!corto.empty() && corto.back() == ' ') corto.pop_back();
        subrayado = corto.starts_with(columnas);
        if (corto.empty() || subrayado || corto.find("Página ") != std::string::npos || corto == titulo) continue;
        cuerpo.push_back(corto.starts_with("---") ? "---" : corto);
    }
    return cuerpo;
}
