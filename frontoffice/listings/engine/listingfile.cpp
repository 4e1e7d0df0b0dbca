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

// Appends the UTF-8 text in Windows-1252: ASCII and U+00A0..U+00FF are the same bytes there; the
// other characters go through the code page's table.
void AppendCp1252(std::string& out, std::string_view utf8)
{
    size_t at = 0;
    while (at < utf8.size()) {
        size_t ascii = at;
        for (uint64_t word = 0; ascii + sizeof word <= utf8.size(); ascii += sizeof word) {  // eight bytes a step
            std::memcpy(&word, utf8.data() + ascii, sizeof word);
            if ((word & 0x8080808080808080ULL) != 0) break;
        }
        while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
        out.append(utf8.substr(at, ascii - at));
        if (ascii == utf8.size()) break;
        at = ascii;
        const char32_t c = NextCodePoint(utf8, at);
        if (c >= 0xA0 && c <= 0xFF) out.push_back(static_cast<char>(c));
        else out += Utf8ToCp1252(utf8.substr(ascii, at - ascii));
    }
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
    buffer_ += "\r\n";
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
