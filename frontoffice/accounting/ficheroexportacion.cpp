// Export files under temporary names, kept or discarded as a whole.
#include "frontoffice/accounting/ficheroexportacion.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// A file not kept by then disappears, so an early return or an exception leaves no half-written
// export.
TFicheroExportacion::~TFicheroExportacion() { Descartar(); }

int TFicheroExportacion::Crear(const std::string& ruta)
{
    // An earlier file still open is dropped first; otherwise its descriptor would be lost when fd_
    // is overwritten.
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
    // write may take fewer bytes than asked, or be interrupted by a signal, so the rest is offered
    // again.
    while (hecho < len) {
        const ssize_t n = ::write(fd_, p + hecho, len - hecho);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -errno;
        }
        hecho += static_cast<std::size_t>(n);
    }
    return static_cast<int64_t>(hecho);
}

int TFicheroExportacion::Conservar()
{
    if (fd_ < 0) return -EBADF;
    // The data reach the disk before the rename, so the final name does not show unfinished
    // contents. The first error is kept, and close runs even after a failed fsync.
    int rc = ::fsync(fd_) == 0 ? 0 : -errno;
    if (::close(fd_) != 0 && rc == 0) rc = -errno;
    fd_ = -1;
    if (rc == 0 && std::rename(RutaTemporal().c_str(), ruta_.c_str()) != 0) rc = -errno;
    if (rc != 0) ::unlink(RutaTemporal().c_str());
    return rc;
}

void TFicheroExportacion::Descartar()
{
    // After Conservar fd_ is -1, so the destructor leaves the kept file alone.
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(RutaTemporal().c_str());
}
