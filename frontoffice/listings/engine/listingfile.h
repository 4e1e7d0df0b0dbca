// The text file a listing writes (CSV lines in Windows-1252, CR LF line ends, written through a
// buffer), and the hook that asks the user for its name.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// What the user is asked for: a file to write (CSV, or PDF) or, for the import listings, to read.
struct TFileRequest {
    bool Import = false;
    bool Pdf = false;
};
// Returns the chosen name, empty when the user cancelled; a file to write exists, empty.
using TFileChooser = std::function<std::string(const TFileRequest&)>;

// The program-wide chooser (the listings' window folder installs the output-file dialog); returns
// the one it replaces. May be called from any thread.
TFileChooser SetFileChooser(TFileChooser chooser);
// The chooser's answer; empty without a chooser.
std::string ChooseFile(const TFileRequest& request);

// A name without a folder counts from the data folder.
std::filesystem::path ListingFilePath(const std::string& name);

class TListingFile {
public:
    TListingFile() = default;
    ~TListingFile();  // Close
    TListingFile(const TListingFile&) = delete;
    TListingFile& operator=(const TListingFile&) = delete;

    // Opens an existing file for writing and empties it; false, with "No se puede abrir el
    // archivo " + name for the user, when it cannot.
    bool Open(const std::string& name);
    // The line in Windows-1252 (a character it cannot hold becomes '?') and CR LF. After a failed
    // write ("Error escribiendo el archivo " + name) nothing more is written.
    bool WriteLine(std::string_view utf8);
    // Writes what is buffered and closes; false when that failed (reported as a write error).
    bool Close();

    bool IsOpen() const { return fd_ >= 0; }
    bool Failed() const { return failed_; }
    const std::string& Name() const { return name_; }

private:
    bool Flush();
    void WriteFailed();

    std::string name_;
    int fd_ = -1;
    bool failed_ = false;
    std::string buffer_;
};
