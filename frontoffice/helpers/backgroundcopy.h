// Local copies of the background pictures of printed documents: the program's folder holds the
// pictures, each workstation prints from its copy in its local data folder.
#pragma once
#include <filesystem>
#include <string_view>

// Refreshes the local copy (folder of settings key `localdata`, as a prefix; relative prefixes
// count from the data folder) of the picture `fileName` from the program's folder: when the
// program's copy exists and the file dates differ (or there is no local copy yet), the local copy
// is written anew in blocks of 8192 bytes and given the program copy's date. A local copy that
// cannot be created gives the message "Error <n> creando fichero de fondo en 'local'". A missing
// program copy, and a name that is not a plain file name (folders, ".."), are ignored.
void CopyFicheroFondo(std::string_view fileName);
// The same from another folder (the tests').
void CopyFicheroFondoDesde(const std::filesystem::path& programFolder, std::string_view fileName);
