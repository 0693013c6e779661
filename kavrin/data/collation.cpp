#include "collation.h"

#include <array>
#include <cstdint>

namespace kavrin::data {

namespace {

// One code point decoded from UTF-8; an invalid byte decodes to itself as U+DC80..U+DCFF, so every
// byte sequence has a definite order.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

Decoded decodeUtf8(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    const Decoded invalid{char32_t(0xDC00 + lead), 1};
    std::size_t length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return invalid;
    }
    if (at + length > text.size())
        return invalid;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return invalid;
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not valid UTF-8.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF))
        return invalid;
    return {value, length};
}

struct LatinLetter {
    char base1;
    char base2; // second letter of a ligature, '+' for a letter ordered right after base1, or 0
    std::uint8_t accent;
    std::uint8_t upper;
    std::uint16_t lower;
};

constexpr LatinLetter kLatin[] = {
    {'a', 0, 2, 1, 0x00E0},   // U+00C0 À
    {'a', 0, 1, 1, 0x00E1},   // U+00C1 Á
    {'a', 0, 4, 1, 0x00E2},   // U+00C2 Â
    {'a', 0, 9, 1, 0x00E3},   // U+00C3 Ã
    {'a', 0, 7, 1, 0x00E4},   // U+00C4 Ä
    {'a', 0, 6, 1, 0x00E5},   // U+00C5 Å
    {'a', 'e', 0, 1, 0x00E6}, // U+00C6 Æ
    {'c', 0, 11, 1, 0x00E7},  // U+00C7 Ç
    {'e', 0, 2, 1, 0x00E8},   // U+00C8 È
    {'e', 0, 1, 1, 0x00E9},   // U+00C9 É
    {'e', 0, 4, 1, 0x00EA},   // U+00CA Ê
    {'e', 0, 7, 1, 0x00EB},   // U+00CB Ë
    {'i', 0, 2, 1, 0x00EC},   // U+00CC Ì
    {'i', 0, 1, 1, 0x00ED},   // U+00CD Í
    {'i', 0, 4, 1, 0x00EE},   // U+00CE Î
    {'i', 0, 7, 1, 0x00EF},   // U+00CF Ï
    {'d', 0, 15, 1, 0x00F0},  // U+00D0 Ð
    {'n', 0, 9, 1, 0x00F1},   // U+00D1 Ñ
    {'o', 0, 2, 1, 0x00F2},   // U+00D2 Ò
    {'o', 0, 1, 1, 0x00F3},   // U+00D3 Ó
    {'o', 0, 4, 1, 0x00F4},   // U+00D4 Ô
    {'o', 0, 9, 1, 0x00F5},   // U+00D5 Õ
    {'o', 0, 7, 1, 0x00F6},   // U+00D6 Ö
    {0, 0, 0, 0, 0x00D7},     // U+00D7 ×
    {'o', 0, 14, 1, 0x00F8},  // U+00D8 Ø
    {'u', 0, 2, 1, 0x00F9},   // U+00D9 Ù
    {'u', 0, 1, 1, 0x00FA},   // U+00DA Ú
    {'u', 0, 4, 1, 0x00FB},   // U+00DB Û
    {'u', 0, 7, 1, 0x00FC},   // U+00DC Ü
    {'y', 0, 1, 1, 0x00FD},   // U+00DD Ý
    {'z', '+', 0, 1, 0x00FE}, // U+00DE Þ
    {'s', 's', 0, 0, 0x00DF}, // U+00DF ß
    {'a', 0, 2, 0, 0x00E0},   // U+00E0 à
    {'a', 0, 1, 0, 0x00E1},   // U+00E1 á
    {'a', 0, 4, 0, 0x00E2},   // U+00E2 â
    {'a', 0, 9, 0, 0x00E3},   // U+00E3 ã
    {'a', 0, 7, 0, 0x00E4},   // U+00E4 ä
    {'a', 0, 6, 0, 0x00E5},   // U+00E5 å
    {'a', 'e', 0, 0, 0x00E6}, // U+00E6 æ
    {'c', 0, 11, 0, 0x00E7},  // U+00E7 ç
    {'e', 0, 2, 0, 0x00E8},   // U+00E8 è
    {'e', 0, 1, 0, 0x00E9},   // U+00E9 é
    {'e', 0, 4, 0, 0x00EA},   // U+00EA ê
    {'e', 0, 7, 0, 0x00EB},   // U+00EB ë
    {'i', 0, 2, 0, 0x00EC},   // U+00EC ì
    {'i', 0, 1, 0, 0x00ED},   // U+00ED í
    {'i', 0, 4, 0, 0x00EE},   // U+00EE î
    {'i', 0, 7, 0, 0x00EF},   // U+00EF ï
    {'d', 0, 15, 0, 0x00F0},  // U+00F0 ð
    {'n', 0, 9, 0, 0x00F1},   // U+00F1 ñ
    {'o', 0, 2, 0, 0x00F2},   // U+00F2 ò
    {'o', 0, 1, 0, 0x00F3},   // U+00F3 ó
    {'o', 0, 4, 0, 0x00F4},   // U+00F4 ô
    {'o', 0, 9, 0, 0x00F5},   // U+00F5 õ
    {'o', 0, 7, 0, 0x00F6},   // U+00F6 ö
    {0, 0, 0, 0, 0x00F7},     // U+00F7 ÷
    {'o', 0, 14, 0, 0x00F8},  // U+00F8 ø
    {'u', 0, 2, 0, 0x00F9},   // U+00F9 ù
    {'u', 0, 1, 0, 0x00FA},   // U+00FA ú
    {'u', 0, 4, 0, 0x00FB},   // U+00FB û
    {'u', 0, 7, 0, 0x00FC},   // U+00FC ü
    {'y', 0, 1, 0, 0x00FD},   // U+00FD ý
    {'z', '+', 0, 0, 0x00FE}, // U+00FE þ
    {'y', 0, 7, 0, 0x00FF},   // U+00FF ÿ
    {'a', 0, 13, 1, 0x0101},  // U+0100 Ā
    {'a', 0, 13, 0, 0x0101},  // U+0101 ā
    {'a', 0, 3, 1, 0x0103},   // U+0102 Ă
    {'a', 0, 3, 0, 0x0103},   // U+0103 ă
    {'a', 0, 12, 1, 0x0105},  // U+0104 Ą
    {'a', 0, 12, 0, 0x0105},  // U+0105 ą
    {'c', 0, 1, 1, 0x0107},   // U+0106 Ć
    {'c', 0, 1, 0, 0x0107},   // U+0107 ć
    {'c', 0, 4, 1, 0x0109},   // U+0108 Ĉ
    {'c', 0, 4, 0, 0x0109},   // U+0109 ĉ
    {'c', 0, 10, 1, 0x010B},  // U+010A Ċ
    {'c', 0, 10, 0, 0x010B},  // U+010B ċ
    {'c', 0, 5, 1, 0x010D},   // U+010C Č
    {'c', 0, 5, 0, 0x010D},   // U+010D č
    {'d', 0, 5, 1, 0x010F},   // U+010E Ď
    {'d', 0, 5, 0, 0x010F},   // U+010F ď
    {'d', 0, 14, 1, 0x0111},  // U+0110 Đ
    {'d', 0, 14, 0, 0x0111},  // U+0111 đ
    {'e', 0, 13, 1, 0x0113},  // U+0112 Ē
    {'e', 0, 13, 0, 0x0113},  // U+0113 ē
    {'e', 0, 3, 1, 0x0115},   // U+0114 Ĕ
    {'e', 0, 3, 0, 0x0115},   // U+0115 ĕ
    {'e', 0, 10, 1, 0x0117},  // U+0116 Ė
    {'e', 0, 10, 0, 0x0117},  // U+0117 ė
    {'e', 0, 12, 1, 0x0119},  // U+0118 Ę
    {'e', 0, 12, 0, 0x0119},  // U+0119 ę
    {'e', 0, 5, 1, 0x011B},   // U+011A Ě
    {'e', 0, 5, 0, 0x011B},   // U+011B ě
    {'g', 0, 4, 1, 0x011D},   // U+011C Ĝ
    {'g', 0, 4, 0, 0x011D},   // U+011D ĝ
    {'g', 0, 3, 1, 0x011F},   // U+011E Ğ
    {'g', 0, 3, 0, 0x011F},   // U+011F ğ
    {'g', 0, 10, 1, 0x0121},  // U+0120 Ġ
    {'g', 0, 10, 0, 0x0121},  // U+0121 ġ
    {'g', 0, 11, 1, 0x0123},  // U+0122 Ģ
    {'g', 0, 11, 0, 0x0123},  // U+0123 ģ
    {'h', 0, 4, 1, 0x0125},   // U+0124 Ĥ
    {'h', 0, 4, 0, 0x0125},   // U+0125 ĥ
    {'h', 0, 14, 1, 0x0127},  // U+0126 Ħ
    {'h', 0, 14, 0, 0x0127},  // U+0127 ħ
    {'i', 0, 9, 1, 0x0129},   // U+0128 Ĩ
    {'i', 0, 9, 0, 0x0129},   // U+0129 ĩ
    {'i', 0, 13, 1, 0x012B},  // U+012A Ī
    {'i', 0, 13, 0, 0x012B},  // U+012B ī
    {'i', 0, 3, 1, 0x012D},   // U+012C Ĭ
    {'i', 0, 3, 0, 0x012D},   // U+012D ĭ
    {'i', 0, 12, 1, 0x012F},  // U+012E Į
    {'i', 0, 12, 0, 0x012F},  // U+012F į
    {'i', 0, 10, 1, 0x0069},  // U+0130 İ
    {'i', 0, 16, 0, 0x0131},  // U+0131 ı
    {'i', 'j', 0, 1, 0x0133}, // U+0132 Ĳ
    {'i', 'j', 0, 0, 0x0133}, // U+0133 ĳ
    {'j', 0, 4, 1, 0x0135},   // U+0134 Ĵ
    {'j', 0, 4, 0, 0x0135},   // U+0135 ĵ
    {'k', 0, 11, 1, 0x0137},  // U+0136 Ķ
    {'k', 0, 11, 0, 0x0137},  // U+0137 ķ
    {'k', '+', 0, 0, 0x0138}, // U+0138 ĸ
    {'l', 0, 1, 1, 0x013A},   // U+0139 Ĺ
    {'l', 0, 1, 0, 0x013A},   // U+013A ĺ
    {'l', 0, 11, 1, 0x013C},  // U+013B Ļ
    {'l', 0, 11, 0, 0x013C},  // U+013C ļ
    {'l', 0, 5, 1, 0x013E},   // U+013D Ľ
    {'l', 0, 5, 0, 0x013E},   // U+013E ľ
    {'l', 0, 10, 1, 0x0140},  // U+013F Ŀ
    {'l', 0, 10, 0, 0x0140},  // U+0140 ŀ
    {'l', 0, 14, 1, 0x0142},  // U+0141 Ł
    {'l', 0, 14, 0, 0x0142},  // U+0142 ł
    {'n', 0, 1, 1, 0x0144},   // U+0143 Ń
    {'n', 0, 1, 0, 0x0144},   // U+0144 ń
    {'n', 0, 11, 1, 0x0146},  // U+0145 Ņ
    {'n', 0, 11, 0, 0x0146},  // U+0146 ņ
    {'n', 0, 5, 1, 0x0148},   // U+0147 Ň
    {'n', 0, 5, 0, 0x0148},   // U+0148 ň
    {'n', 0, 17, 0, 0x0149},  // U+0149 ŉ
    {'n', '+', 0, 1, 0x014B}, // U+014A Ŋ
    {'n', '+', 0, 0, 0x014B}, // U+014B ŋ
    {'o', 0, 13, 1, 0x014D},  // U+014C Ō
    {'o', 0, 13, 0, 0x014D},  // U+014D ō
    {'o', 0, 3, 1, 0x014F},   // U+014E Ŏ
    {'o', 0, 3, 0, 0x014F},   // U+014F ŏ
    {'o', 0, 8, 1, 0x0151},   // U+0150 Ő
    {'o', 0, 8, 0, 0x0151},   // U+0151 ő
    {'o', 'e', 0, 1, 0x0153}, // U+0152 Œ
    {'o', 'e', 0, 0, 0x0153}, // U+0153 œ
    {'r', 0, 1, 1, 0x0155},   // U+0154 Ŕ
    {'r', 0, 1, 0, 0x0155},   // U+0155 ŕ
    {'r', 0, 11, 1, 0x0157},  // U+0156 Ŗ
    {'r', 0, 11, 0, 0x0157},  // U+0157 ŗ
    {'r', 0, 5, 1, 0x0159},   // U+0158 Ř
    {'r', 0, 5, 0, 0x0159},   // U+0159 ř
    {'s', 0, 1, 1, 0x015B},   // U+015A Ś
    {'s', 0, 1, 0, 0x015B},   // U+015B ś
    {'s', 0, 4, 1, 0x015D},   // U+015C Ŝ
    {'s', 0, 4, 0, 0x015D},   // U+015D ŝ
    {'s', 0, 11, 1, 0x015F},  // U+015E Ş
    {'s', 0, 11, 0, 0x015F},  // U+015F ş
    {'s', 0, 5, 1, 0x0161},   // U+0160 Š
    {'s', 0, 5, 0, 0x0161},   // U+0161 š
    {'t', 0, 11, 1, 0x0163},  // U+0162 Ţ
    {'t', 0, 11, 0, 0x0163},  // U+0163 ţ
    {'t', 0, 5, 1, 0x0165},   // U+0164 Ť
    {'t', 0, 5, 0, 0x0165},   // U+0165 ť
    {'t', 0, 14, 1, 0x0167},  // U+0166 Ŧ
    {'t', 0, 14, 0, 0x0167},  // U+0167 ŧ
    {'u', 0, 9, 1, 0x0169},   // U+0168 Ũ
    {'u', 0, 9, 0, 0x0169},   // U+0169 ũ
    {'u', 0, 13, 1, 0x016B},  // U+016A Ū
    {'u', 0, 13, 0, 0x016B},  // U+016B ū
    {'u', 0, 3, 1, 0x016D},   // U+016C Ŭ
    {'u', 0, 3, 0, 0x016D},   // U+016D ŭ
    {'u', 0, 6, 1, 0x016F},   // U+016E Ů
    {'u', 0, 6, 0, 0x016F},   // U+016F ů
    {'u', 0, 8, 1, 0x0171},   // U+0170 Ű
    {'u', 0, 8, 0, 0x0171},   // U+0171 ű
    {'u', 0, 12, 1, 0x0173},  // U+0172 Ų
    {'u', 0, 12, 0, 0x0173},  // U+0173 ų
    {'w', 0, 4, 1, 0x0175},   // U+0174 Ŵ
    {'w', 0, 4, 0, 0x0175},   // U+0175 ŵ
    {'y', 0, 4, 1, 0x0177},   // U+0176 Ŷ
    {'y', 0, 4, 0, 0x0177},   // U+0177 ŷ
    {'y', 0, 7, 1, 0x00FF},   // U+0178 Ÿ
    {'z', 0, 1, 1, 0x017A},   // U+0179 Ź
    {'z', 0, 1, 0, 0x017A},   // U+017A ź
    {'z', 0, 10, 1, 0x017C},  // U+017B Ż
    {'z', 0, 10, 0, 0x017C},  // U+017C ż
    {'z', 0, 5, 1, 0x017E},   // U+017D Ž
    {'z', 0, 5, 0, 0x017E},   // U+017E ž
    {'s', 0, 18, 0, 0x017F},  // U+017F ſ
};
static_assert(std::size(kLatin) == 0x180 - 0xC0);

// Primary weights: 1 controls, 2 blanks, 10.. punctuation and symbols, 100.. digits, 200.. letters
// (two apart, so that letters of their own fit right after their neighbour), 1000.. the rest.
constexpr std::uint32_t kControl = 1;
constexpr std::uint32_t kBlank = 2;
constexpr std::uint32_t kDigit = 100;
constexpr std::uint32_t kLetter = 200;
constexpr std::uint32_t kOther = 1000;
constexpr std::string_view kPunctuation = "_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";

constexpr std::uint32_t letterWeight(char lower) {
    return kLetter + 2 * std::uint32_t(lower - 'a');
}

struct Element {
    std::uint32_t primary;
    std::uint8_t secondary;
    std::uint8_t tertiary;
};

constexpr std::array<Element, 128> makeAsciiTable() {
    std::array<Element, 128> table{};
    for (int c = 0; c < 128; ++c) {
        Element e{kControl, 0, 0};
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            e.primary = kBlank;
        else if (c >= '0' && c <= '9')
            e.primary = kDigit + std::uint32_t(c - '0');
        else if (c >= 'a' && c <= 'z')
            e.primary = letterWeight(char(c));
        else if (c >= 'A' && c <= 'Z')
            e = {letterWeight(char(c - 'A' + 'a')), 0, 1};
        else if (const std::size_t p = kPunctuation.find(char(c)); p != std::string_view::npos)
            e.primary = 10 + std::uint32_t(p);
        table[std::size_t(c)] = e;
    }
    return table;
}

constexpr std::array<Element, 128> kAscii = makeAsciiTable();

char32_t simpleLower(char32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c < 0x180)
        return kLatin[c - 0xC0].lower;
    if ((c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

// Walks the collation elements of a text: one per character, two for a ligature.
class Elements {
public:
    explicit Elements(std::string_view text) : m_text(text) {}

    bool next(Element& out) {
        if (m_pending) {
            out = m_second;
            m_pending = false;
            return true;
        }
        if (m_at >= m_text.size())
            return false;
        const unsigned char lead = static_cast<unsigned char>(m_text[m_at]);
        if (lead < 0x80) {
            ++m_at;
            out = kAscii[lead];
            return true;
        }
        const Decoded d = decodeUtf8(m_text, m_at);
        m_at += d.length;
        out = fromCodePoint(d.codePoint);
        return true;
    }

private:
    Element fromCodePoint(char32_t c) {
        if (c < 0xA0)
            return {kControl, 0, 0};
        if (c == 0xA0)
            return {kBlank, 0, 2};
        if (c == 0xAA)
            return {letterWeight('a'), 0, 2};
        if (c == 0xBA)
            return {letterWeight('o'), 0, 2};
        if (c == 0xB2 || c == 0xB3)
            return {kDigit + std::uint32_t(c - 0xB0), 0, 2};
        if (c == 0xB9)
            return {kDigit + 1, 0, 2};
        if (c < 0xC0)
            return {50 + std::uint32_t(c - 0xA1), 0, 0};
        if (c == 0xD7)
            return {81, 0, 0};
        if (c == 0xF7)
            return {82, 0, 0};
        if (c < 0x180) {
            const LatinLetter& l = kLatin[c - 0xC0];
            std::uint32_t primary = letterWeight(l.base1);
            if (l.base2 == '+')
                ++primary;
            else if (l.base2 != 0) {
                m_second = {letterWeight(l.base2), 0, l.upper};
                m_pending = true;
            }
            return {primary, l.accent, l.upper};
        }
        if (c >= 0x300 && c <= 0x36F) // combining marks: accents of the letter before
            return {0, std::uint8_t(20 + (c - 0x300) % 200), 0};
        const char32_t lower = simpleLower(c);
        return {kOther + std::uint32_t(lower), 0, std::uint8_t(lower != c ? 1 : 0)};
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    Element m_second{};
    bool m_pending = false;
};

enum class Level { Primary, Secondary, Tertiary };

int compareLevel(std::string_view a, std::string_view b, Level level) {
    Elements ea(a);
    Elements eb(b);
    Element x{};
    Element y{};
    for (;;) {
        bool hasX = ea.next(x);
        bool hasY = eb.next(y);
        if (level == Level::Primary) {
            while (hasX && x.primary == 0)
                hasX = ea.next(x);
            while (hasY && y.primary == 0)
                hasY = eb.next(y);
        }
        if (!hasX || !hasY)
            return hasX ? 1 : (hasY ? -1 : 0);
        std::uint32_t vx = 0;
        std::uint32_t vy = 0;
        switch (level) {
        case Level::Primary:
            vx = x.primary;
            vy = y.primary;
            break;
        case Level::Secondary:
            vx = x.secondary;
            vy = y.secondary;
            break;
        case Level::Tertiary:
            vx = x.tertiary;
            vy = y.tertiary;
            break;
        }
        if (vx != vy)
            return vx < vy ? -1 : 1;
    }
}

} // namespace

int collate(std::string_view a, std::string_view b) {
    for (Level level : {Level::Primary, Level::Secondary, Level::Tertiary}) {
        if (const int c = compareLevel(a, b, level); c != 0)
            return c;
    }
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const Decoded x = decodeUtf8(a, i);
        const Decoded y = decodeUtf8(b, j);
        if (simpleLower(x.codePoint) != simpleLower(y.codePoint))
            return false;
        i += x.length;
        j += y.length;
    }
    return i == a.size() && j == b.size();
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decodeUtf8(text, i);
        if (d.codePoint >= 0xDC80 && d.codePoint <= 0xDCFF && d.length == 1)
            return false;
        i += d.length;
    }
    return true;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

} // namespace kavrin::data
