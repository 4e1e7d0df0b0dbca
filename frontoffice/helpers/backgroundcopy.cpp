/*
 * Keeps a local picture in step with the program's copy, judging by file dates alone.
 * CopyFicheroFondo supplies the program's folder; CopyFicheroFondoDesde checks the name, compares
 * dates, copies the bytes and stamps the source's date on the copy, which lets the next call skip
 * the work.
 */
#include "frontoffice/helpers/backgroundcopy.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/texthelpers.h"

namespace {

// Only a plain file name: the picture stays inside the two folders.
bool PlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

std::filesystem::path LocalFile(std::string_view fileName)
{
    return DataFolder() / (FolderFile(GetIniEntry(inikey::localdata), fileName));
}

}  // namespace

void CopyFicheroFondo(std::string_view fileName)
{
    CopyFicheroFondoDesde(std::filesystem::path(ExePath()).parent_path(), fileName);
}

void CopyFicheroFondoDesde(const std::filesystem::path& programFolder, std::string_view fileName)
{
    if (!PlainName(fileName)) return;
    const std::filesystem::path source = programFolder / std::string(fileName);
    const std::filesystem::path target = LocalFile(fileName);
    std::error_code ec;
    const auto sourceTime = std::filesystem::last_write_time(source, ec);
    if (ec) return;  // no program copy
    const auto targetTime = std::filesystem::last_write_time(target, ec);
    // Any difference leads to a copy, even when the program's picture is the older one; so does a
    // local date that cannot be read.
    if (!ec && targetTime == sourceTime) return;

    std::ifstream in(source, std::ios::binary);
    if (!in) return;
    // Cleared so that the message cannot show an error number left by an earlier call.
    errno = 0;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) {
        DbReport(DbReportKind::Message, "Error " + std::to_string(errno) + " creando fichero de fondo en 'local'");
        return;
    }
    std::vector<char> block(8192);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        // gcount covers the short last block: 10000 bytes go out as 8192 and then 1808.
        out.write(block.data(), in.gcount());
    }
    // Closed before stamping, since a later flush would change the file's date again.
    out.close();
    std::filesystem::last_write_time(target, sourceTime, ec);
}
