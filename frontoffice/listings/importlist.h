// TImportAg (listing 78 "Importar agencias") and TImportClientes (listing 62 "Importar clientes"):
// a ";"-separated file of another program added to AGENCIA or CLIENTE as one user operation. The
// thread's file name is the file to read (the listing runs in import mode); nothing is printed.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/listings/engine/listthread.h"
#include "frontoffice/listings/importlineas.h"

inline constexpr int32_t kListadoImportarClientes = 62;
inline constexpr int32_t kListadoImportarAgencias = 78;

// What a run did: lines read, records added and records rewritten; Hecho false when nothing was
// stored (a file not opened, a damaged file, a failed write).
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
    // Stores the checked lines inside the open write group; 0 or the failed write's result.
    virtual int Guardar(const TImportLeido& leido) = 0;

    TImportResultado resultado_;
};

class TImportAg : public TImportBase {
protected:
    TImportTipo Tipo() const override { return TImportTipo::Agencias; }
    const char* Fichero() const override { return "AGENCIA"; }
    int Guardar(const TImportLeido& leido) override;
};

class TImportClientes : public TImportBase {
protected:
    TImportTipo Tipo() const override { return TImportTipo::Clientes; }
    const char* Fichero() const override { return "CLIENTE"; }
    int Guardar(const TImportLeido& leido) override;
};
