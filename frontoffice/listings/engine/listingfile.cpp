// TListingFile and the file chooser hook.
#include "frontoffice/listings/engine/listingfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/program.h"
#include "libraries/settings/codepage.h"

namespace {

constexpr size_t kBufferSize = 64 * 1024;

// Appends the UTF-8 text in Windows-1252, which is never longer: ASCII and U+00A0..U+00FF (two
// bytes C2 A0 to C3 BF) are the same bytes there; the other characters go through the code page's
// table.
void AppendCp1252(std::string& out, std::string_view utf8)
{
    const size_t start = out.size();
    out.resize(start + utf8.size());
    char* p = out.data() + start;
    const char* const in = utf8.data();
    const size_t size = utf8.size();
    size_t at = 0;
    while (at < size) {
        for (uint64_t word = 0; at + sizeof word <= size; at += sizeof word, p += sizeof word) {  // eight bytes a step
            std::memcpy(&word, in + at, sizeof word);
            if ((word & 0x8080808080808080ULL) != 0) break;
            std::memcpy(p, &word, sizeof word);
        }
        if (at == size) break;
        const auto c = static_cast<unsigned char>(in[at]);
        if (c < 0x80) {
            *p++ = in[at++];
            continue;
        }
        if ((c == 0xC2 || c == 0xC3) && at + 1 < size) {
            const auto next = static_cast<unsigned char>(in[at + 1]);
            const unsigned code = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
            if ((next & 0xC0) == 0x80 && code >= 0xA0) {
                *p++ = static_cast<char>(code);
                at += 2;
                continue;
            }
        }
        const size_t from = at;
        (void)NextCodePoint(utf8, at);
        for (const char b : Utf8ToCp1252(utf8.substr(from, at - from))) *p++ = b;
    }
    out.resize(static_cast<size_t>(p - out.data()));
}

std::mutex chooserMutex;
TFileChooser& Chooser()
{
    static TFileChooser chooser;
    return chooser;
}

}  // namespace

TFileChooser SetFileChooser(TFileChooser chooser)
{
    const std::lock_guard lock(chooserMutex);
    std::swap(Chooser(), chooser);
    return chooser;
}

std::string ChooseFile(const TFileRequest& request)
{
    TFileChooser chooser;
    {
        const std::lock_guard lock(chooserMutex);
        chooser = Chooser();
    }
    return chooser ? chooser(request) : std::string();
}

std::filesystem::path ListingFilePath(const std::string& name)
{
    const std::filesystem::path path(name);
    return path.is_absolute() ? path : DataFolder() / path;
}

TListingFile::~TListingFile() { (void)Close(); }

bool TListingFile::Open(const std::string& name)
{
    (void)Close();
    name_ = name;
    failed_ = false;
    buffer_.clear();
    fd_ = ::open(ListingFilePath(name).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) {
        failed_ = true;
        DbReport(DbReportKind::Message, "No se puede abrir el archivo " + name);
        return false;
    }
    buffer_.reserve(kBufferSize + 1024);
    return true;
}

bool TListingFile::WriteLine(std::string_view utf8)
{
    if (fd_ < 0 || failed_) return false;
    AppendCp1252(buffer_, utf8);
    buffer_.append("\r\n", 2);
    return buffer_.size() < kBufferSize || Flush();
}

bool TListingFile::Flush()
{
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            WriteFailed();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
    return true;
}

void TListingFile::WriteFailed()
{
    failed_ = true;
    buffer_.clear();
    DbReport(DbReportKind::Message, "Error escribiendo el archivo " + name_);
}

bool TListingFile::Close()
{
    if (fd_ < 0) return !failed_;
    bool ok = failed_ ? false : Flush();
    if (::close(fd_) != 0 && ok) {
        WriteFailed();
        ok = false;
    }
    fd_ = -1;
    return ok;
}
