// TFont: Windows font names mapped to installed families; metrics from Qt.
#include "platform/classlib/tfont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <map>
#include <mutex>

#include "platform/classlib/classlib_p.h"

// Keeps a font's name, size, colour and style, and builds a Qt font from them whenever one is
// needed. Each setter stores its value and then tells the holder through Changed, even if the
// value is the same as before. No QFont is kept: every metric goes through ToQFont, so it matches
// the current values but costs a new QFont per call. The family comes from FamilyFor, whose table
// of resolved names is shared by all fonts.
TFont::TFont() = default;

TFont::TFont(const std::string& name, int size) : name_(name), size_(size) {}

// Written out by hand to leave OnChange behind; a new field has to be added both here and in
// operator=.
TFont::TFont(const TFont& other)
    : name_(other.name_), size_(other.size_), color_(other.color_), bold_(other.bold_), italic_(other.italic_),
      underline_(other.underline_)
{}

// Unlike the setters, assignment does not call Changed, so a holder that assigns a font acts on it
// itself.
TFont& TFont::operator=(const TFont& other)
{
    name_ = other.name_;
    size_ = other.size_;
    color_ = other.color_;
    bold_ = other.bold_;
    italic_ = other.italic_;
    underline_ = other.underline_;
    return *this;
}

void TFont::Changed()
{
    // Calling an empty std::function would throw, and a font without a holder has none set.
    if (OnChange) OnChange();
}

void TFont::SetName(const std::string& name)
{
    name_ = name;
    Changed();
}

void TFont::SetSize(int points)
{
    size_ = points;
    Changed();
}

void TFont::SetColor(TColor c)
{
    color_ = c;
    Changed();
}

void TFont::SetBold(bool b)
{
    bold_ = b;
    Changed();
}

void TFont::SetItalic(bool b)
{
    italic_ = b;
    Changed();
}

void TFont::SetUnderline(bool b)
{
    underline_ = b;
    Changed();
}

namespace {
std::string ResolveFamily(const std::string& name)
{
    const QString lower = ToQ(name).toLower();
    // Matched as parts of the name and before the installed families are asked, so "Consolas"
    // becomes DejaVu Sans Mono even where it is installed.
    static const char* kFixed[] = {"courier", "fixedsys", "terminal", "lucida console", "consolas", "mono"};
    for (const char* f : kFixed)
        if (lower.contains(QLatin1String(f))) return "DejaVu Sans Mono";
    // "MS Serif" ends here; "MS Sans Serif" also contains "serif" but is kept out by "sans" and
    // falls through to DejaVu Sans.
    if (lower.contains(QLatin1String("serif")) && !lower.contains(QLatin1String("sans"))) return "DejaVu Serif";
    if (lower.contains(QLatin1String("times"))) return "DejaVu Serif";
    if (QFontDatabase::hasFamily(ToQ(name)) && !lower.contains(QLatin1String("ms "))) return name;
    return "DejaVu Sans";
}
}  // namespace

// Asking the font database resolves the name through fontconfig, far the dearest step of making a
// font; the installed families do not change while the program runs, so each name is asked once.
std::string TFont::FamilyFor(const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> families;
    // Held during the lookup too, so two threads never resolve the same name twice; the result is
    // copied out before the lock is released.
    std::lock_guard lock(mutex);
    auto it = families.find(name);
    if (it == families.end()) it = families.emplace(name, ResolveFamily(name)).first;
    return it->second;
}

QFont ToQFont(const TFont& f)
{
    const std::string family = TFont::FamilyFor(f.Name());
    QFont q(ToQ(family));
    // Qt needs a point size above zero; Size() itself still returns the stored value.
    q.setPointSize(f.Size() > 0 ? f.Size() : 8);
    q.setBold(f.Bold());
    q.setItalic(f.Italic());
    q.setUnderline(f.Underline());
    if (family == "DejaVu Sans Mono") q.setStyleHint(QFont::Monospace);
    return q;
}

int TFont::Height() const { return QFontMetrics(ToQFont(*this)).height(); }
int TFont::AverageCharWidth() const { return QFontMetrics(ToQFont(*this)).averageCharWidth(); }
int TFont::TextWidth(const std::string& text) const { return QFontMetrics(ToQFont(*this)).horizontalAdvance(ToQ(text)); }
// QFontInfo describes the font Qt actually matched, not the one requested.
bool TFont::FixedPitch() const { return QFontInfo(ToQFont(*this)).fixedPitch(); }
