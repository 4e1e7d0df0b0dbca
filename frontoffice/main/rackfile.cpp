// The point-of-sale rack file.
#include "frontoffice/main/rackfile.h"

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/salrack.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/debuglog.h"
#include "platform/qx/maskedit.h"

namespace {

constexpr size_t kAnchoA = 40;   // layout A before CR LF
constexpr size_t kAnchoB = 182;  // layout B before CR LF

// A number right-aligned in five columns, rooms and extensions alike.
std::string Numero5(int32_t numero)
{
    // The padding can only widen: "104" gets two blanks in front, while a text already longer than
    // five columns stays whole and pushes the state letter to the right.
    std::string text = MaskEditRight(numero, "LZZZZ9");
    if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
    return text;
}

// The text cut or padded with blanks to the width, then CR LF.
void AddLine(std::string& out, std::string line, size_t width)
{
    // resize both cuts and pads; CR LF comes on top, so a line takes width + 2 bytes.
    line.resize(width, ' ');
    out += line;
    out += "\r\n";
}

char LetraEstado(int16_t estado)
{
    if (estado == 0 || estado == 6) return 'L';
    return estado == 1 ? 'B' : 'O';
}

bool WriteReplacing(const std::filesystem::path& file, std::string_view bytes)
{
    // The temporary file lies in the target's own folder, so the rename does not have to cross
    // file systems.
    std::filesystem::path temp = file;
    temp += ".tmp";
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the test matters: a failed flush of the last bytes shows only here. The
        // file must also be closed before it is renamed.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            DebugLog("Fichero de rack " + file.string() + ": no se puede escribir");
            return false;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // Logged before the removal, which reuses ec and would overwrite the reason.
        DebugLog("Fichero de rack " + file.string() + ": no se puede reemplazar: " + ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

std::string RackFileTpvA(TSyncTable& habrack, TSyncTable& salrack)
{
    std::string out;
    out.reserve(static_cast<size_t>(habrack.Count() + salrack.Count()) * (kAnchoA + 2));
    for (bool found = habrack.First(); found; found = habrack.Next()) {
        const HR_RECORD& hr = habrack.Rec<HR_RECORD>();
        const int16_t estado = hr.HR_ESTADO;
        // Five columns and the letter leave 34 for the name. State 6 is tested here again because
        // its letter is the same "L" as a free room's.
        AddLine(out, Numero5(hr.HR_NUMERO) + LetraEstado(estado) + (estado == 6 ? std::string() : hr.HR_NOMBRE.Raw()), kAnchoA);
    }
    for (bool found = salrack.First(); found; found = salrack.Next()) {
        const SK_RECORD& sk = salrack.Rec<SK_RECORD>();
        AddLine(out, Numero5(sk.Extension) + 'O' + sk.Nombre.Raw(), kAnchoA);
    }
    return out;
}

std::string RackFileTpvB(TSyncTable& habrack, TSyncTable& salrack)
{
    // The two resizes fix the columns: "104" is filled to 15, the persons to 21, and "S" lands in
    // column 22, leaving 160 for the name.
    auto line = [](int32_t numero, const std::string& personas, const std::string& nombre) {
        std::string l = std::to_string(numero);
        l.resize(15, ' ');
        l += personas;
        l.resize(21, ' ');
        return l + 'S' + nombre;
    };
    std::string out;
    for (bool found = habrack.First(); found; found = habrack.Next()) {
        const HR_RECORD& hr = habrack.Rec<HR_RECORD>();
        if (hr.HR_ESTADO <= 1) continue;
        AddLine(out, line(hr.HR_NUMERO, std::to_string(hr.HR_PERSONAS), hr.HR_NOMBRE.Raw()), kAnchoB);
    }
    for (bool found = salrack.First(); found; found = salrack.Next()) {
        const SK_RECORD& sk = salrack.Rec<SK_RECORD>();
        AddLine(out, line(sk.Extension, "", sk.Nombre.Raw()), kAnchoB);
    }
    return out;
}

bool CreateRackFile(const std::filesystem::path& file)
{
    // No path, like a type without a file, counts as success.
    if (file.empty()) return true;
    int32_t tipo = 0;
    {
        // Without a DEFCENT record tipo stays 0 and nothing is written.
        OwnTable defcent("DEFCENT");
        if ((*defcent).First()) tipo = (*defcent).Rec<DC_RECORD>().TipoTpv;
    }
    if (tipo < 2 || tipo > 4) return true;
    // The start-up and the notice thread may both write: one file at a time.
    static std::mutex writing;
    // Two writers would share one ".tmp" name. The tables are opened under the lock, so a call
    // that had to wait does not write rows it read before waiting.
    std::lock_guard lock(writing);
    OwnTable habrack("HABRACK");
    OwnTable salrack("SALRACK");
    const std::string bytes = tipo == 3 ? RackFileTpvB(*habrack, *salrack) : RackFileTpvA(*habrack, *salrack);
    return WriteReplacing(file, bytes);
}
