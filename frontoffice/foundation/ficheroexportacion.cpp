// Export files under temporary names, kept or discarded as a whole.
#include "frontoffice/foundation/ficheroexportacion.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Carries an export file from temporary to final name with a way back until the end. Crear opens
// it, Escribir fills it, Cerrar flushes it, Publicar renames it, and Confirmar or Deshacer settles
// the outcome. The three flags record how far it got, and cleanup follows them. Destruction
// without Confirmar therefore also takes back a published file.
TFicheroExportacion::~TFicheroExportacion() { Descartar(); }

int TFicheroExportacion::Crear(const std::string& ruta)
{
    // Settles any earlier file first, while ruta_ still names it; the temporary and kept-aside
    // names derive from ruta_.
    Descartar();
    ruta_ = ruta;
    fd_ = ::open(RutaTemporal().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    return fd_ >= 0 ? 0 : -errno;
}

int64_t TFicheroExportacion::Escribir(const void* datos, std::size_t len)
{
    if (fd_ < 0) return -EBADF;
    const auto* p = static_cast<const char*>(datos);
    std::size_t hecho = 0;
    while (hecho < len) {
        const ssize_t n = ::write(fd_, p + hecho, len - hecho);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -errno;
        }
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        hecho += static_cast<std::size_t>(n);
    }
    return static_cast<int64_t>(hecho);
}

int TFicheroExportacion::Cerrar()
{
    if (fd_ < 0) return -EBADF;
    int rc = ::fsync(fd_) == 0 ? 0 : -errno;
    // The descriptor is closed even after a failed flush, and the first error is the one returned.
    if (::close(fd_) != 0 && rc == 0) rc = -errno;
    fd_ = -1;
    if (rc != 0) ::unlink(RutaTemporal().c_str());
    cerrado_ = rc == 0;
    return rc;
}

int TFicheroExportacion::Publicar()
{
    if (!cerrado_) return -EBADF;
    ::unlink(RutaAnterior().c_str());  // left by an earlier run that ended halfway
    // A hard link keeps the previous file while the rename replaces its name in one step.
    if (::link(ruta_.c_str(), RutaAnterior().c_str()) == 0) anterior_ = true;
    else if (errno != ENOENT) return -errno;
    // If this fails, the final name still holds the previous file; Deshacer then only removes the
    // leftovers.
    if (std::rename(RutaTemporal().c_str(), ruta_.c_str()) != 0) return -errno;
    publicado_ = true;
    return 0;
}

void TFicheroExportacion::Deshacer()
{
    if (publicado_) {
        if (anterior_) std::rename(RutaAnterior().c_str(), ruta_.c_str());
        else ::unlink(ruta_.c_str());
        publicado_ = anterior_ = false;
    }
    // With the published state cleared, this removes a temporary file that never got its final
    // name and resets the flags.
    Confirmar();
}

void TFicheroExportacion::Confirmar()
{
    if (anterior_) ::unlink(RutaAnterior().c_str());
    if (cerrado_ && !publicado_) ::unlink(RutaTemporal().c_str());
    cerrado_ = publicado_ = anterior_ = false;
}

void TFicheroExportacion::Descartar()
{
    if (cerrado_) Deshacer();
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(RutaTemporal().c_str());
}
