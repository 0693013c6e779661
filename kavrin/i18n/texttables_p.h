#pragma once

#include "texts.h"

#include <array>
#include <cstddef>
#include <span>

// The compiled-in text tables: one source file per table, each a sparse list of index and text
// turned into a dense array at compile time, so a lookup is one array access.
namespace kavrin::i18n::detail {

// The tables are written as UTF-8 literals; a compiler that stores narrow literals in another
// code page would garble every accent.
static_assert(sizeof("\u00D8") == 3, "narrow string literals must be UTF-8 (GCC/Clang default, MSVC /utf-8)");

struct TextEntry {
    int index;
    const char* text;
};

// texts[index] is the text of that index, nullptr where the table has no entry.
struct TextTableData {
    std::array<const char*, kHighestTextIndex + 1> texts{};
};

// Fails to compile on an index outside 1..kHighestTextIndex, inside the empty range, out of
// order (which also catches a repeated index), or on a table that lacks a cross-reference text,
// so a slip in a table file cannot reach a running program. The overrides replace texts at
// indexes the entries have.
consteval TextTableData makeTable(std::span<const TextEntry> entries,
                                  std::span<const TextEntry> overrides = {}) {
    TextTableData table;
    int previous = 0;
    for (const TextEntry& entry : entries) {
        if (entry.index <= previous || entry.index > kHighestTextIndex ||
            (entry.index >= kFirstEmptyIndex && entry.index <= kLastEmptyIndex) || entry.text == nullptr)
            throw "text table entries must have ascending indexes outside the empty range";
        table.texts[static_cast<std::size_t>(entry.index)] = entry.text;
        previous = entry.index;
    }
    for (const TextEntry& entry : overrides) {
        if (entry.index < 1 || entry.index > kHighestTextIndex ||
            table.texts[std::size_t(entry.index)] == nullptr)
            throw "an override must replace an existing entry";
        table.texts[static_cast<std::size_t>(entry.index)] = entry.text;
    }
    for (int index = kFirstEmptyIndex; index <= kLastEmptyIndex; ++index)
        table.texts[static_cast<std::size_t>(index)] = "";
    for (int index = kReferenceNoticeText; index <= kLastCrossReferenceText; ++index) {
        if (table.texts[static_cast<std::size_t>(index)] == nullptr)
            throw "every table needs every cross-reference text";
    }
    return table;
}

extern const TextTableData kPortuga;
extern const TextTableData kIngles;
extern const TextTableData kEspanha;
extern const TextTableData kArgentina;
extern const TextTableData kAlemao;
extern const TextTableData kItaliano;
extern const TextTableData kFrances;
extern const TextTableData kHolandes;

} // namespace kavrin::i18n::detail
