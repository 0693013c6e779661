#pragma once

// The parsed form of a filter text, shared by the parser and the evaluator. Not a public header.

#include "filter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavrin::data::filtertree {

enum class Kind : std::uint8_t { True, And, Or, Compare, IsNull, NotNull, InSet };
enum class Op : std::uint8_t { Eq, Ne, Lt, Gt, Le, Ge };
// The kind of a constant: Int for integer fields (and bools), Float for float fields or a
// fractional bound of an integer field, Text for text fields, Time for date fields.
enum class ValueKind : std::uint8_t { Int, Float, Text, Time };

struct Node {
    Kind kind = Kind::True;
    Op op = Op::Eq;
    ValueKind valueKind = ValueKind::Int;
    int field = -1;
    std::int64_t intValue = 0;           // Int, Time
    double floatValue = 0;               // Float
    std::string textValue;               // Text
    std::vector<std::uint32_t> children; // And, Or
    // InSet: the values, sorted and distinct, in the member of the value kind.
    std::vector<std::int64_t> intSet;
    std::vector<double> floatSet;
    std::vector<std::string> textSet;
    // InSet of integers over a narrow range: bit (v - bitmapBase) set for each member.
    std::int64_t bitmapBase = 0;
    std::vector<std::uint64_t> bitmap;
};

} // namespace kavrin::data::filtertree

namespace kavrin::data {

struct Filter::Tree {
    std::vector<filtertree::Node> nodes;
    std::uint32_t root = 0;
    std::vector<FieldInfo> fields; // the fields the text was parsed against
};

} // namespace kavrin::data
