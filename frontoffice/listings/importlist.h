// TImportAg (listing 78 "Importar agencias") and TImportClientes (listing 62 "Importar clientes"):
// a ";"-separated file of another program added to AGENCIA or CLIENTE, read whole and checked first,
// then stored in runs of kLineasPorLote lines, each under the file's lock in one write group (a run
// is stored whole or not at all; a failure stops the import there and says how far it got, and the
// same file imported again completes it). The thread's file name is the file to read (the listing
// runs in import mode); nothing is printed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/listings/engine/listthread.h"
#include "frontoffice/listings/importlineas.h"

inline constexpr int32_t kListadoImportarClientes = 62;
inline constexpr int32_t kListadoImportarAgencias = 78;

// What a run did: lines read, records added and records rewritten (by the runs of lines stored);
// Hecho false when not every line was (a file not opened, a damaged file, a failed write or lock).
struct TImportResultado {
    bool Hecho = false;
    int32_t Leidas = 0;
    int32_t Altas = 0;
    int32_t Modificaciones = 0;
};

class TImportBase : public TListThread {
public:
    TImportBase();
    const TImportResultado& Resultado() const { return resultado_; }
    // Off: the writes go through the calling thread's connection, which nothing else may use
    // meanwhile (a run on a thread of its own takes its own).
    bool ConexionPropia = true;

protected:
    void Execute() override;
    virtual TImportTipo Tipo() const = 0;
    virtual const char* Fichero() const = 0;  // the data file locked while storing
    // Stores lines [desde, hasta) of the checked lines inside the open write group, under the file
    // lock; 0 or the failed write's result.
    virtual int Guardar(const TImportLeido& leido, std::size_t desde, std::size_t hasta) = 0;

public:
    // The lines stored under one lock and group: between runs of them other workstations add and
    // change records of the file (a desk is held a fraction of a second, not for the whole file).
    static constexpr std::size_t kLineasPorLote = 50;
    // Called on the import's thread after each run of lines is committed (lock and group given
    // back), with the lines stored so far; none by default.
    std::function<void(std::size_t guardadas)> OnLote;

protected:
    TImportResultado resultado_;
};

class TImportAg : public TImportBase {
protected:
    TImportTipo Tipo() const override { return TImportTipo::Agencias; }
    const char* Fichero() const override { return "AGENCIA"; }
    int Guardar(const TImportLeido& leido, std::size_t desde, std::size_t hasta) override;
};

class TImportClientes : public TImportBase {
protected:
    TImportTipo Tipo() const override { return TImportTipo::Clientes; }
    const char* Fichero() const override { return "CLIENTE"; }
    int Guardar(const TImportLeido& leido, std::size_t desde, std::size_t hasta) override;
};
