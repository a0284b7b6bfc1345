#include "platform/db/TextFold.h"

#include <array>

namespace qz::db {

namespace {

constexpr char32_t kLatinFirst = 0x00C0, kLatinLast = 0x017F;
constexpr char32_t kMarksFirst = 0x0300, kMarksLast = 0x036F;

// Lower case, then the canonical decomposition without its marks; a letter that folds to more than one
// character (or none) is kept as it is, since translate() maps one character to one.
char32_t foldedLetter(char32_t c) {
    const QString d = QString::fromUcs4(&c, 1).toLower().normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar ch : d)
        if (ch.category() != QChar::Mark_NonSpacing) out += ch;
    return out.size() == 1 ? out.at(0).unicode() : c;
}

std::vector<TextFold::Pair> buildPairs() {
    std::vector<TextFold::Pair> out;
    for (char32_t c = 'A'; c <= 'Z'; ++c)
        out.push_back({c, c + 32});
    for (char32_t c = kLatinFirst; c <= kLatinLast; ++c)
        if (const char32_t f = foldedLetter(c); f != c) out.push_back({c, f});
    for (char32_t c = kMarksFirst; c <= kMarksLast; ++c)
        out.push_back({c, 0});
    return out;
}

// Indexed by character up to the last one the fold changes; ~0 for one it keeps.
std::array<char32_t, kMarksLast + 1> buildMap() {
    std::array<char32_t, kMarksLast + 1> map;
    map.fill(~char32_t(0));
    for (const TextFold::Pair &p : TextFold::pairs())
        map[p.from] = p.to;
    return map;
}

QString buildSeparators() {
    QString out = QStringLiteral(" !\"(),-./:;=?[\\]_{|}");
    for (char32_t c = 1; c <= 0xFFFF; ++c)
        if (c != ' ' && QChar::isSpace(c)) out += QChar(c);
    return out;
}

} // namespace

const std::vector<TextFold::Pair> &TextFold::pairs() {
    static const std::vector<Pair> p = buildPairs();
    return p;
}

QString TextFold::fold(const QString &text) {
    static const auto map = buildMap();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char32_t u = c.unicode();
        if (u >= map.size() || map[u] == ~char32_t(0))
            out += c;
        else if (map[u] != 0)
            out += QChar(map[u]);
    }
    return out;
}

const QString &TextFold::separators() {
    static const QString s = buildSeparators();
    return s;
}

bool TextFold::isSeparator(QChar c) {
    return separators().contains(c);
}

} // namespace qz::db
