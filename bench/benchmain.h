// What the mains of the benchmarks that time whole tasks (not through Google Benchmark) share:
// their options, the database's messages on standard error, an exception's text as the failure,
// and the bare walk of an index that their tasks are measured against.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"

namespace benchmain {

// The value of "--<nombre>=VALUE", or empty.
inline std::string_view Opcion(int argc, char** argv, std::string_view nombre)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.size() > nombre.size() + 3 && a.starts_with("--") && a.substr(2, nombre.size()) == nombre &&
            a[nombre.size() + 2] == '=')
            return a.substr(nombre.size() + 3);
    }
    return {};
}

// "--repeticiones=N" (at least 1), or `porDefecto`.
inline int Repeticiones(int argc, char** argv, int porDefecto)
{
    const std::string_view n = Opcion(argc, argv, "repeticiones");
    return n.empty() ? porDefecto : std::max(1, std::stoi(std::string(n)));
}

// The database's messages on standard error.
inline void MensajesAStderr()
{
    SetDbReporter([](DbReportKind kind, const std::string& text) {
        if (kind == DbReportKind::Message) std::fprintf(stderr, "%s\n", text.c_str());
    });
}

// `cuerpo` with the database's messages on standard error; an exception's text ends it with 1.
inline int Ejecutar(const std::function<void()>& cuerpo)
{
    MensajesAStderr();
    try {
        cuerpo();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// Every record of the index, walked through a cursor of the caller's own: how many.
inline int64_t RecorrerIndice(const char* index)
{
    OwnCursor ix(index);
    int64_t n = 0;
    for (bool ok = ix->First(); ok; ok = ix->Next()) ++n;
    return n;
}

}  // namespace benchmain
