// IniFile: parsing, writing and the entry operations of the settings file.
#include "libraries/settings/inifile.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "libraries/settings/codepage.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds ASCII letters only: "Ñ" and "ñ" count as different. Working byte by byte is sound for
// UTF-8, whose other characters have no byte in the ASCII range. Texts of different length are
// unequal.
bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

bool HasControl(std::string_view s)
{
    // Without the cast, bytes of accented letters would be negative where char is signed and count
    // as control characters.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Refuses names that Parse would read back as something else: "a=b" would split at the '=', a
// leading '[' would open a section, and ';' or '#' would make a comment.
bool WritableName(std::string_view name)
{
    return !name.empty() && !HasControl(name) && name.find('=') == std::string_view::npos && name[0] != '[' && name[0] != ';' &&
           name[0] != '#';
}

// A header ends at its first ']', so "a]b" would come back as section "a".
bool WritableSection(std::string_view section) { return !HasControl(section) && section.find(']') == std::string_view::npos; }

}  // namespace

// Trimmed again after the cut, since the last character kept may be a blank between two words.
std::string IniFile::NormalName(std::string_view name) { return std::string(Trim(Utf8Prefix(Trim(name), kMaxNameChars))); }

std::string IniFile::NormalValue(std::string_view value)
{
    std::string v(value);
    // Done before trimming, so control characters at the ends vanish as blanks, and a line break
    // inside cannot start a new line in the file.
    std::replace_if(
        v.begin(), v.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return std::string(Trim(Utf8Prefix(Trim(v), kMaxValueChars)));
}

void IniFile::Parse(std::string_view cp850)
{
    // Slot 0 is reserved for the lines ahead of the first header; Find and Text rely on that
    // position.
    sections_.assign(1, Section{});
    // An index and not a pointer, because adding a section can move the whole vector.
    std::size_t current = 0;
    // The views below point into this string, so it has to live until the loop is done.
    const std::string text = Cp850ToUtf8(cp850);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::string_view t = Trim(line);
        if (!t.empty() && t.front() == '[') {
            std::string_view name = t.substr(1);
            // Without a closing bracket find gives npos and the rest of the line is the name:
            // "[abc" opens section "abc".
            name = Trim(name.substr(0, name.find(']')));
            // A repeated section continues the first one of that name.
            if (const Section* s = Find(name)) {
                current = static_cast<std::size_t>(s - sections_.data());
            } else {
                sections_.push_back({std::string(name), {}});
                current = sections_.size() - 1;
            }
            continue;
        }
        // The first '=' splits, so "a = b=c" is entry "a" with value "b=c". A line such as "=x"
        // has no name and is kept as it stands.
        const std::size_t eq = t.find('=');
        auto& lines = sections_[current].lines;
        if (eq != std::string_view::npos && eq > 0 && t.front() != ';' && t.front() != '#')
            lines.push_back({true, std::string(Trim(t.substr(0, eq))), std::string(Trim(t.substr(eq + 1)))});
        else lines.push_back({false, {}, std::string(line)});
    }
}

std::string IniFile::Text() const
{
    std::string out;
    for (const Section& s : sections_) {
        // The first block is told by its address and gets no header; a "[]" section further on
        // does.
        if (&s != sections_.data()) out += "[" + s.name + "]\r\n";
        for (const Line& l : s.lines) out += (l.entry ? l.name + "=" + l.value : l.value) + "\r\n";
    }
    return Utf8ToCp850(out);
}

bool IniFile::Read(const std::filesystem::path& file)
{
    // Emptied before anything can fail, so after a false answer the old settings are gone as well.
    sections_.assign(1, Section{});
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // Has to come before the test of ec, which may be set for a missing file too.
    if (status.type() == std::filesystem::file_type::not_found) return true;
    std::ifstream in(file, std::ios::binary);
    // The check for a regular file turns away directories, which a stream may open without
    // complaint.
    if (ec || !std::filesystem::is_regular_file(status) || !in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Asks the input and not bytes: copying an empty file sets the failure flag of the output
    // stream, yet an empty file is valid.
    if (in.bad()) return false;
    Parse(bytes.str());
    return true;
}

bool IniFile::Write(const std::filesystem::path& file) const
{
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const std::string text = Text();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Pushes buffered bytes out now, so a full disk shows in the test below and not unnoticed
        // in the destructor. The block closes the file before the rename.
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    // Until this succeeds the old file is untouched; on failure only the temporary one is removed.
    std::filesystem::rename(temp, file, ec);
    if (!ec) return true;
    std::filesystem::remove(temp, ec);
    return false;
}

IniFile::Section* IniFile::Find(std::string_view section) { return const_cast<Section*>(std::as_const(*this).Find(section)); }

const IniFile::Section* IniFile::Find(std::string_view section) const
{
    // Lookups of the unnamed leading block go by its position: "[]" in a file is a section of its own.
    for (std::size_t i = 1; i < sections_.size(); ++i)
        if (SameName(sections_[i].name, section)) return &sections_[i];
    return nullptr;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view name) const
{
    const Section* s = Find(Trim(section));
    if (!s) return std::nullopt;
    // Cut and trimmed as Set does it, so an overlong name finds the entry that was stored under
    // its short form.
    const std::string n = NormalName(name);
    // With repeated names the first entry counts; Set changes that same one.
    for (const Line& l : s->lines)
        if (l.entry && SameName(l.name, n)) return l.value;
    return std::nullopt;
}

bool IniFile::Set(std::string_view section, std::string_view name, std::string_view value)
{
    const std::string_view sec = Trim(section);
    const std::string n = NormalName(name);
    // Checked before anything is added, so a refused call leaves no empty section behind. The
    // unnamed first block cannot be written to.
    if (sec.empty() || !WritableSection(sec) || !WritableName(n)) return false;
    Section* s = Find(sec);
    if (!s) {
        // Keeps slot 0 for the unnamed block in an object that was never read or parsed; otherwise
        // the new section would take its place, lose its header in Text and be missed by Find.
        if (sections_.empty()) sections_.push_back({});
        sections_.push_back({std::string(sec), {}});
        s = &sections_.back();
    }
    for (Line& l : s->lines) {
        if (l.entry && SameName(l.name, n)) {
            l.value = NormalValue(value);
            return true;
        }
    }
    // New entries go after the section's last entry, ahead of trailing blank or comment lines.
    auto at = std::find_if(s->lines.rbegin(), s->lines.rend(), [](const Line& l) { return l.entry; }).base();
    // base() of the reverse search points just behind the last entry; in a section without entries
    // it is the beginning, ahead of any comments.
    s->lines.insert(at, {true, n, NormalValue(value)});
    return true;
}

void IniFile::Delete(std::string_view section, std::string_view name)
{
    Section* s = Find(Trim(section));
    if (!s) return;
    const std::string n = NormalName(name);
    // Takes out the repeats too, or the next one of that name would come to light in Get.
    std::erase_if(s->lines, [&](const Line& l) { return l.entry && SameName(l.name, n); });
}

// Repeated names are listed as often as they occur; an unknown section gives an empty list.
std::vector<std::string> IniFile::Names(std::string_view section) const
{
    std::vector<std::string> names;
    if (const Section* s = Find(Trim(section)))
        for (const Line& l : s->lines)
            if (l.entry) names.push_back(l.name);
    return names;
}
