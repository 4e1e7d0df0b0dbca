// Program identity and the run-once test over the data folder's lock file.
#include "frontoffice/foundation/program.h"

#include <mutex>
#include <system_error>

#include "libraries/settings/codepage.h"
#include "platform/qx/qxcommon.h"

namespace {

// Holds who the program is and where it works, and tests whether it already runs there. One shared
// record, guarded by its mutex, keeps the data folder, program file and name. Whatever was not set
// is worked out on first request and then kept, so the setters belong at the start. RunOnce takes
// its lock in the data folder and turns a failure into a result that RunOnceText words for the
// user.
constexpr std::size_t kMaxProgramName = 15;

struct Identity {
    std::mutex m;
    std::filesystem::path dataFolder;
    std::filesystem::path exe;
    std::string name;
    bool set = false;
};

Identity& SharedIdentity()
{
    static Identity id;
    return id;
}

std::filesystem::path OwnExe()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read the path is empty, and so is the name derived from it.
    return ec ? std::filesystem::path() : exe;
}

// The caller must hold id.m. An identity set explicitly is never overwritten here.
void EnsureIdentity(Identity& id)
{
    if (id.set) return;
    id.exe = OwnExe();
    id.name = ProgramNameFrom(id.exe, {});
    id.set = true;
}

}  // namespace

void SetDataFolder(const std::filesystem::path& folder)
{
    Identity& id = SharedIdentity();
    std::lock_guard lock(id.m);
    id.dataFolder = folder;
}

std::filesystem::path DataFolder()
{
    Identity& id = SharedIdentity();
    std::lock_guard lock(id.m);
    if (id.dataFolder.empty()) {
        std::error_code ec;
        // The current folder is remembered, so a later change of directory does not move the data
        // folder. If it cannot be read, the path stays empty and the next call tries again.
        id.dataFolder = std::filesystem::current_path(ec);
    }
    return id.dataFolder;
}

std::string ProgramNameFrom(const std::filesystem::path& exeFile, const std::vector<std::string>& params)
{
    std::string name = exeFile.stem().string();
    // The last match wins: "/opt/server.exe" with "/A", "CAJA1", "/B" gives "CAJA1"; with only
    // "/A" it gives "server".
    for (const std::string& p : params)
        if (!p.empty() && p[0] != '/') name = p;
    return std::string(Utf8Prefix(name, kMaxProgramName));
}

void SetProgramIdentity(const std::filesystem::path& exeFile, const std::vector<std::string>& params)
{
    Identity& id = SharedIdentity();
    std::lock_guard lock(id.m);
    id.exe = exeFile;
    id.name = ProgramNameFrom(exeFile, params);
    id.set = true;
}

std::string ExePath()
{
    Identity& id = SharedIdentity();
    std::lock_guard lock(id.m);
    EnsureIdentity(id);
    return id.exe.string();
}

std::string ProgramName()
{
    Identity& id = SharedIdentity();
    std::lock_guard lock(id.m);
    EnsureIdentity(id);
    return id.name;
}

int RunOnce(std::string_view name)
{
    // DataFolder locks and releases the identity's mutex itself; calling it with that mutex held
    // would deadlock.
    const std::filesystem::path folder = DataFolder();
    const int rc = QxRunOnce(folder, name);
    if (rc == 0) return kRunOnceAlone;
    if (rc == 1) return kRunOnceActive;
    // Not made: a lock file already there is itself the fault (another owner, a folder of that
    // name); otherwise the data folder refuses new files.
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link under the lock's name counts as
    // present. A status that cannot be read counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(QxRunOnceFile(folder, name), ec)) ? kRunOnceLockUnusable
                                                                                                     : kRunOnceFolderReadOnly;
}

std::string RunOnceText(int result, std::string_view name)
{
    switch (result) {
    case kRunOnceActive: return std::string(kProgramaYaActivo);
    case kRunOnceFolderReadOnly:
        return "No se puede escribir en la carpeta de datos " + DataFolder().string() +
               ": el usuario no tiene permiso de escritura o el disco es de solo lectura";
    case kRunOnceLockUnusable:
        return "No se puede abrir el archivo de bloqueo " + QxRunOnceFile(DataFolder(), name).string() +
               ": debe ser un archivo que el usuario pueda escribir; si ningún programa está activo, bórrelo";
    // kRunOnceAlone and unknown results have no message.
    default: return {};
    }
}
