// File controls over std::filesystem; masks matched with fnmatch, ignoring case.
#include "platform/classlib/filectrls.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <system_error>

#include "platform/classlib/tdialogs.h"
#include "platform/classlib/tedit.h"

namespace fs = std::filesystem;

// Fills list and combo boxes from the file system and links them: a chosen drive sets the
// directory list, that list passes its folder to the file list, and the filter box passes it a
// mask. The file list reads its folder again on each change of folder or mask, keeping regular
// files that match one of the masks separated by semicolons. Links are optional and tested before
// use. Directory reading takes error codes, so a folder that cannot be read gives a short or empty
// list and no exception.
bool MatchesMask(const std::string& fileName, const std::string& mask)
{
    size_t start = 0;
    while (start <= mask.size()) {
        const size_t semi = mask.find(';', start);
        std::string one = mask.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        // Lets "*.cpp; *.h" work despite the space. A piece of spaces only becomes empty and is
        // skipped.
        one.erase(0, one.find_first_not_of(' '));
        if (one == "*.*") one = "*";  // Windows: every file, with or without an extension
        if (!one.empty() && fnmatch(one.c_str(), fileName.c_str(), FNM_CASEFOLD) == 0) return true;
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return false;
}

TFileListBox::TFileListBox(TComponent* owner) : TListBox(owner)
{
    SetSorted(true);
    // The constructor takes OnItemFocus for itself; users of the list get OnChange, called once
    // the linked edit shows the name.
    OnItemFocus = [this](TObject*) {
        if (fileEdit_ && ItemIndex() >= 0) fileEdit_->SetText(Items().Strings(ItemIndex()));
        if (OnChange) OnChange(this);
    };
}

void TFileListBox::SetDirectory(const std::string& dir)
{
    dir_ = dir;
    Update();
}

void TFileListBox::SetMask(const std::string& mask)
{
    mask_ = mask;
    Update();
}

std::string TFileListBox::FileName() const
{
    auto* self = const_cast<TFileListBox*>(this);
    const int i = ItemIndex();
    // The name comes from the item's text, not from a parallel list, so sorting cannot mix up
    // files.
    return i >= 0 ? (fs::path(dir_) / self->Items().Strings(i)).string() : std::string();
}

void TFileListBox::Update()
{
    std::vector<std::string> names;
    std::error_code ec;
    // An entry whose type cannot be read is left out; a successful increment clears ec again, so
    // the loop goes on.
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && MatchesMask(name, mask_)) names.push_back(name);
    }
    Items().Assign(names);
}

TDirectoryListBox::TDirectoryListBox(TComponent* owner) : TListBox(owner)
{
    std::error_code ec;
    SetDirectory(fs::current_path(ec).string());
}

void TDirectoryListBox::SetDirectory(const std::string& dir)
{
    std::error_code ec;
    // OpenCurrent passes a reference to an element of paths_, so dir must not be read after paths_
    // is cleared below.
    fs::path p = fs::weakly_canonical(fs::path(dir), ec);
    // A path that is no folder leaves the list and the linked file list unchanged.
    if (ec || !fs::is_directory(p, ec)) return;
    if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();  // no trailing separator
    dir_ = p.string();
    paths_.clear();
    std::vector<std::string> lines;
    fs::path walked;
    int depth = 0;
    // "/usr/lib" gives "/", "usr" and "lib" indented by 0, 2 and 4, and its subfolders by 6.
    // paths_ gets an entry for each line, in the same order, since OpenCurrent looks up the path
    // by item index.
    for (const auto& part : p) {  // the ancestors, each indented one step more
        walked /= part;
        paths_.push_back(walked.string());
        lines.push_back(std::string(depth++ * 2, ' ') + part.string());
    }
    std::vector<std::string> subs;
    for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) subs.push_back(it->path().filename().string());
    std::sort(subs.begin(), subs.end());
    for (const auto& s : subs) {
        paths_.push_back((p / s).string());
        lines.push_back(std::string(depth * 2, ' ') + s);
    }
    Items().Assign(lines);
    SetItemIndex(depth - 1);  // the folder itself
    // The file list is refreshed first, so an OnChange handler finds it already showing the new
    // folder.
    if (files_) files_->SetDirectory(dir_);
    if (OnChange) OnChange(this);
}

void TDirectoryListBox::OpenCurrent()
{
    const int i = ItemIndex();
    if (i >= 0 && i < static_cast<int>(paths_.size())) SetDirectory(paths_[i]);
}

void TDirectoryListBox::DblClick()
{
    OpenCurrent();
    TListBox::DblClick();
}

TDriveComboBox::TDriveComboBox(TComponent* owner) : TComboBox(owner)
{
    Items().Add("/");
    SetItemIndex(0);
}

void TDriveComboBox::ItemSelected(int index)
{
    if (dirs_ && index == 0) dirs_->SetDirectory(Drive());
    TComboBox::ItemSelected(index);
}

TFilterComboBox::TFilterComboBox(TComponent* owner) : TComboBox(owner) {}

void TFilterComboBox::SetFilter(const std::string& filter)
{
    filter_ = filter;
    masks_.clear();
    std::vector<std::string> texts;
    for (const auto& [text, mask] : SplitFilter(filter)) {
        texts.push_back(text);
        // Masks stay parallel to the item texts, because Mask looks them up by item index.
        masks_.push_back(mask);
    }
    Items().Assign(texts);
    SetItemIndex(texts.empty() ? -1 : 0);
}

std::string TFilterComboBox::Mask() const
{
    const int i = ItemIndex();
    // With nothing selected every file matches.
    return i >= 0 && i < static_cast<int>(masks_.size()) ? masks_[i] : std::string("*");
}

void TFilterComboBox::ItemSelected(int index)
{
    // Mask reads ItemIndex and not the argument, so the selection must already have moved when
    // this is called.
    if (files_) files_->SetMask(Mask());
    TComboBox::ItemSelected(index);
}
