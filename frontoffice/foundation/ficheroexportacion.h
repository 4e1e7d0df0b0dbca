// TFicheroExportacion: one export file written under a temporary name beside its final one
// (name + ".tmp"), which takes the final name only when kept; a discarded file leaves the final
// one, a previous run's, untouched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class TFicheroExportacion {
public:
    TFicheroExportacion() = default;
    ~TFicheroExportacion();  // discards a file still open
    TFicheroExportacion(const TFicheroExportacion&) = delete;
    TFicheroExportacion& operator=(const TFicheroExportacion&) = delete;

    // Creates the temporary file of `ruta` anew (never through a symbolic link); 0 or -errno.
    [[nodiscard]] int Crear(const std::string& ruta);
    bool Creado() const { return fd_ >= 0 || cerrado_; }
    const std::string& Ruta() const { return ruta_; }
    std::string RutaTemporal() const { return ruta_ + ".tmp"; }

    // Writes all bytes; the count written, or -errno (-EBADF when the file is not open).
    int64_t Escribir(const void* datos, std::size_t len);
    // Keeping a run's files as a whole: `Cerrar` every file (flushed to disk, still temporary),
    // then `Publicar` each (the previous file kept aside as name + ".ant"); after a failed
    // `Publicar` the published ones are put back with `Deshacer`, after all of them `Confirmar`.
    [[nodiscard]] int Cerrar();
    [[nodiscard]] int Publicar();
    void Deshacer();
    void Confirmar();
    // Closes and removes the temporary file; nothing when none was created.
    void Descartar();

private:
    std::string RutaAnterior() const { return ruta_ + ".ant"; }

    std::string ruta_;
    int fd_ = -1;
    bool cerrado_ = false;    // the temporary file is complete and closed
    bool publicado_ = false;  // it has the final name
    bool anterior_ = false;   // a previous file waits under RutaAnterior()
};
