/*
 * Turns the text of a filter into a tree of conditions and turns such a tree back into readable
 * text. Parser splits the text into tokens one at a time and descends from OR through AND to
 * single comparisons, appending nodes that refer to each other by index in one vector. buildSets
 * then rewrites that vector in place, so it has to run after parsing has filled in both the nodes
 * and the fields. The finished Filter owns the tree with its own copy of the fields, and
 * describe() walks it from the root. Errors in the text leave as FilterError with a character
 * position.
 */
#include "collation.h"
#include "datetime.h"
#include "error.h"
#include "filter.h"
#include "filtertree.h"
#include "numberformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace kavrin::data {

using filtertree::Kind;
using filtertree::Node;
using filtertree::Op;
using filtertree::ValueKind;

namespace {

// Words such as AND and NULL have no type of their own: they arrive as Identifier and the parser
// tells them apart with isWord.
enum class TokenType { End, Identifier, Integer, Decimal, Quoted, Operator, Open, Close };

// One token of look-ahead. Since raw is a view into the filter text, a Token must not outlive that
// text, while quoted is an owned string because doubled apostrophes make it differ from the
// source. op has a meaning only for Operator.
struct Token {
    TokenType type = TokenType::End;
    std::size_t start = 0; // byte offset in the text
    std::string_view raw;  // the token as written
    std::string quoted;    // Quoted: the text between the apostrophes, '' read as '
    Op op = Op::Eq;
};

// Bytes from 0x80 up count as letters, so a field name with non-ASCII characters in UTF-8 stays in
// one token. The parameter is unsigned because a plain char may be negative there and would miss
// that test.
bool isIdentifierStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool isIdentifierChar(unsigned char c) {
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Ignores the case of ASCII letters in token only, so word has to be given in capitals: "and"
// matches "AND", but nothing would ever match "and" passed as word.
bool isWord(std::string_view token, std::string_view word) {
    if (token.size() != word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = token[i];
        if ((c >= 'a' && c <= 'z' ? char(c - 32) : c) != word[i])
            return false;
    }
    return true;
}

// These words are refused where a field name is expected, in any casing, so a field called "Null"
// cannot be named in a filter.
bool isReservedWord(std::string_view token) {
    return isWord(token, "AND") || isWord(token, "OR") || isWord(token, "IS") || isWord(token, "NOT") ||
           isWord(token, "NULL");
}

const char* opText(Op op) {
    switch (op) {
    case Op::Eq:
        return "=";
    case Op::Ne:
        return "<>";
    case Op::Lt:
        return "<";
    case Op::Gt:
        return ">";
    case Op::Le:
        return "<=";
    case Op::Ge:
        return ">=";
    }
    return "?";
}

// Swaps the sides of a comparison, which is not the same as negating it: "5 < a" becomes "a > 5",
// not "a >= 5". Eq and Ne read the same from both sides and pass through.
Op mirrored(Op op) {
    switch (op) {
    case Op::Lt:
        return Op::Gt;
    case Op::Gt:
        return Op::Lt;
    case Op::Le:
        return Op::Ge;
    case Op::Ge:
        return Op::Le;
    default:
        return op;
    }
}

// A constant as error messages quote it: long ones cut short.
std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 24;
    return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

// Whether a text that parseDecimal refused has the form of a number all the same, so that only its
// size (beyond the range of a double, or too small for one) made it fail.
bool isNumberOutOfRange(std::string_view text, char separator) {
    std::string shape;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            shape += '1';
            while (i + 1 < text.size() && isDigit(text[i + 1]))
                ++i;
        } else {
            shape += text[i];
        }
    }
    return parseDecimal(shape, separator).has_value();
}

// Bool belongs here because its constants are stored as the integers 0 and 1.
bool isNumericField(FieldType type) {
    return type == FieldType::Int16 || type == FieldType::Int32 || type == FieldType::Bool ||
           type == FieldType::Float;
}

// Recursive descent with m_token as the current, not yet consumed token. Each parse method starts
// on the first token of its construct and leaves m_token on the first one after it. An instance
// serves one parse() call, as the tokens are consumed on the way.
class Parser {
public:
    // Reads the first token already, so a bad character or an unclosed quote at the start of the
    // text throws from the constructor, before parse() is called.
    Parser(std::string_view text, std::span<const FieldInfo> fields) : m_text(text), m_fields(fields) {
        advance();
    }

    Filter::Tree parse() {
        Filter::Tree tree;
        // The parse methods append through this pointer to the local tree, so it must be set
        // before the first of them runs and is of no use once parse() has returned.
        m_nodes = &tree.nodes;
        if (m_token.type == TokenType::End) {
            // A default Node has the kind True, so an empty or blank text gives a filter that
            // isEmpty() recognises.
            tree.nodes.emplace_back(); // true
            tree.root = 0;
        } else {
            tree.root = parseOr(0);
            // parseOr stops at the first token it cannot use. Without this check "a = 1 b = 2"
            // would be accepted as "a = 1" and the rest silently dropped.
            if (m_token.type != TokenType::End)
                fail(m_token.start, m_token.type == TokenType::Close
                                        ? "')' without a matching '('"
                                        : "expected AND, OR or the end of the text, found '" +
                                              std::string(m_token.raw) + "'");
        }
        // A copy, in the same order, so that the field indices stored in the nodes stay valid
        // after the caller's span is gone.
        tree.fields.assign(m_fields.begin(), m_fields.end());
        return tree;
    }

private:
    // Takes a byte offset and converts it, since the two differ after non-ASCII text: with "ä" in
    // front, which is two bytes in UTF-8, byte offset 2 is reported as position 2 and not 3.
    [[noreturn]] void fail(std::size_t byteOffset, const std::string& reason) const {
        // Positions count characters from 1.
        throw FilterError(utf8Length(m_text.substr(0, byteOffset)) + 1, reason);
    }

    std::string describeToken() const {
        return m_token.type == TokenType::End ? "the end of the text" : "'" + std::string(m_token.raw) + "'";
    }

    // Replaces m_token with the next token and moves m_at just past it. At the end of the text it
    // yields End, and does so again on further calls, with start equal to the text size so that
    // errors point behind the last character.
    void advance() {
        while (m_at < m_text.size() && isBlank(m_text[m_at]))
            ++m_at;
        Token t;
        t.start = m_at;
        if (m_at >= m_text.size()) {
            m_token = std::move(t);
            return;
        }
        const char c = m_text[m_at];
        // Looks ahead without reading past the end: the '\0' it returns there is neither a digit
        // nor part of an operator.
        const auto next = [&](std::size_t k) { return m_at + k < m_text.size() ? m_text[m_at + k] : '\0'; };
        if (isIdentifierStart(static_cast<unsigned char>(c))) {
            std::size_t end = m_at + 1;
            while (end < m_text.size() && isIdentifierChar(static_cast<unsigned char>(m_text[end])))
                ++end;
            t.type = TokenType::Identifier;
            m_at = end;
        } else if (isDigit(c) || ((c == '-' || c == '+') && isDigit(next(1)))) {
            std::size_t end = m_at + 1;
            while (end < m_text.size() && isDigit(m_text[end]))
                ++end;
            t.type = TokenType::Integer;
            // The full stop is taken only with a digit behind it. "12.5" is one Decimal; in "12."
            // the number ends at 12 and the stop is then refused as an unexpected character.
            if (end + 1 < m_text.size() && m_text[end] == '.' && isDigit(m_text[end + 1])) {
                t.type = TokenType::Decimal;
                end += 1;
                while (end < m_text.size() && isDigit(m_text[end]))
                    ++end;
            }
            // Stops "12abc" from being read as the number 12 followed by a name. It also means
            // that an unquoted constant has no exponent: "1e5" fails at the e.
            if (end < m_text.size() && isIdentifierChar(static_cast<unsigned char>(m_text[end])))
                fail(end, "unexpected '" + std::string(1, m_text[end]) + "' in a number");
            m_at = end;
        } else if (c == '\'') {
            std::size_t end = m_at + 1;
            for (;;) {
                if (end >= m_text.size())
                    fail(m_at, "quoted text without a closing apostrophe");
                if (m_text[end] == '\'') {
                    // Two apostrophes stand for one and do not end the text, so 'it''s' gives
                    // it's. This has to be tested before the closing case, or the text would end
                    // after "it".
                    if (end + 1 < m_text.size() && m_text[end + 1] == '\'') {
                        t.quoted += '\'';
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                t.quoted += m_text[end++];
            }
            t.type = TokenType::Quoted;
            m_at = end;
        } else if (c == '(' || c == ')') {
            t.type = c == '(' ? TokenType::Open : TokenType::Close;
            ++m_at;
        } else if (c == '=' || c == '<' || c == '>') {
            t.type = TokenType::Operator;
            const char d = next(1);
            std::size_t length = 1;
            // The two-character operators are tested before the single ones; otherwise "<=" would
            // come out as "<" followed by a stray "=".
            if (c == '=') {
                t.op = Op::Eq;
            } else if (c == '<' && d == '>') {
                t.op = Op::Ne;
                length = 2;
            } else if (c == '<' && d == '=') {
                t.op = Op::Le;
                length = 2;
            } else if (c == '>' && d == '=') {
                t.op = Op::Ge;
                length = 2;
            } else {
                t.op = c == '<' ? Op::Lt : Op::Gt;
            }
            m_at += length;
        } else {
            const std::size_t length = std::max<std::size_t>(1, decodedLength(m_at));
            fail(m_at, "unexpected character '" + std::string(m_text.substr(m_at, length)) + "'");
        }
        t.raw = m_text.substr(t.start, m_at - t.start);
        m_token = std::move(t);
    }

    std::size_t decodedLength(std::size_t at) const {
        const auto lead = static_cast<unsigned char>(m_text[at]);
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return std::min(length, m_text.size() - at);
    }

    // Returns an index and not a reference, because the next push_back may move all nodes to new
    // storage.
    std::uint32_t add(Node node) {
        m_nodes->push_back(std::move(node));
        return std::uint32_t(m_nodes->size() - 1);
    }

    // A chain of AND or OR: the children, with chains of the same kind in parentheses spliced in.
    std::uint32_t chain(Kind kind, std::vector<std::uint32_t> items) {
        Node node;
        node.kind = kind;
        for (std::uint32_t item : items) {
            Node& child = (*m_nodes)[item];
            if (child.kind == kind) {
                std::vector<std::uint32_t> grandchildren = std::move(child.children);
                node.children.insert(node.children.end(), grandchildren.begin(), grandchildren.end());
            } else {
                node.children.push_back(item);
            }
        }
        return add(std::move(node));
    }

    // Calls parseAnd for each operand, which makes AND bind tighter: "a OR b AND c" means "a OR (b
    // AND c)". A lone operand is returned as it is, so a chain node starts with at least two
    // items.
    std::uint32_t parseOr(int depth) {
        const std::uint32_t first = parseAnd(depth);
        if (!(m_token.type == TokenType::Identifier && isWord(m_token.raw, "OR")))
            return first;
        std::vector<std::uint32_t> items{first};
        while (m_token.type == TokenType::Identifier && isWord(m_token.raw, "OR")) {
            advance();
            items.push_back(parseAnd(depth));
        }
        return chain(Kind::Or, std::move(items));
    }

    std::uint32_t parseAnd(int depth) {
        const std::uint32_t first = parseFactor(depth);
        if (!(m_token.type == TokenType::Identifier && isWord(m_token.raw, "AND")))
            return first;
        std::vector<std::uint32_t> items{first};
        while (m_token.type == TokenType::Identifier && isWord(m_token.raw, "AND")) {
            advance();
            items.push_back(parseFactor(depth));
        }
        return chain(Kind::And, std::move(items));
    }

    // Reads one condition: a parenthesised expression, "field op constant", "field IS [NOT] NULL"
    // or "constant op field". depth counts the open parentheses around it.
    std::uint32_t parseFactor(int depth) {
        switch (m_token.type) {
        case TokenType::Open: {
            // Only parentheses make the parser recurse, since chains are loops. This limit
            // therefore bounds the stack used here, and that of describeNode as well, however long
            // the text is.
            if (depth >= kMaxFilterDepth)
                fail(m_token.start,
                     "parentheses nested more than " + std::to_string(kMaxFilterDepth) + " deep");
            // Kept because m_token has moved on by the time a missing ')' is noticed, and the
            // message names the place of the '(' too.
            const std::size_t open = m_token.start;
            advance();
            if (m_token.type == TokenType::Close)
                fail(m_token.start, "empty parentheses");
            const std::uint32_t inner = parseOr(depth + 1);
            if (m_token.type != TokenType::Close)
                fail(m_token.start, "expected ')' to close the '(' at position " +
                                        std::to_string(utf8Length(m_text.substr(0, open)) + 1) + ", found " +
                                        describeToken());
            advance();
            return inner;
        }
        case TokenType::Identifier: {
            if (isReservedWord(m_token.raw))
                fail(m_token.start, "expected a field name, found '" + std::string(m_token.raw) + "'");
            // Resolved before the token is consumed, so that an unknown field is reported at its
            // own position, ahead of any error in what follows it.
            const int field = resolve(m_token);
            advance();
            if (m_token.type == TokenType::Identifier && isWord(m_token.raw, "IS")) {
                advance();
                Node node;
                node.kind = Kind::IsNull;
                if (m_token.type == TokenType::Identifier && isWord(m_token.raw, "NOT")) {
                    node.kind = Kind::NotNull;
                    advance();
                }
                if (!(m_token.type == TokenType::Identifier && isWord(m_token.raw, "NULL")))
                    fail(m_token.start, "expected NULL after IS, found " + describeToken());
                advance();
                node.field = field;
                return add(std::move(node));
            }
            if (m_token.type != TokenType::Operator)
                fail(m_token.start,
                     "expected a comparison (=, <>, <, >, <=, >=) or IS NULL after the field name '" +
                         m_fields[std::size_t(field)].name + "', found " + describeToken());
            const Op op = m_token.op;
            advance();
            if (!isConstant(m_token.type))
                fail(m_token.start,
                     "expected a constant after '" + std::string(opText(op)) + "', found " + describeToken());
            // compare gets a reference to m_token, so advance() may only follow it.
            const std::uint32_t node = compare(field, op, m_token);
            advance();
            return node;
        }
        case TokenType::Integer:
        case TokenType::Decimal:
        case TokenType::Quoted: {
            // A copy is needed here: the constant comes first, and the advance() calls up to the
            // field name overwrite m_token.
            Token constant = m_token;
            advance();
            if (m_token.type != TokenType::Operator)
                fail(m_token.start, "expected a comparison after the constant, found " + describeToken());
            const Op op = m_token.op;
            advance();
            if (m_token.type != TokenType::Identifier || isReservedWord(m_token.raw))
                fail(m_token.start, "expected a field name after '" + std::string(opText(op)) + "', found " +
                                        describeToken());
            const int field = resolve(m_token);
            // Nodes have the field on the left, so "5 < a" is stored as "a > 5".
            const std::uint32_t node = compare(field, mirrored(op), constant);
            advance();
            return node;
        }
        case TokenType::End:
            fail(m_token.start, "unexpected end of the text, expected a field name, a constant or '('");
        default:
            fail(m_token.start, "expected a field name, a constant or '(', found " + describeToken());
        }
    }

    static bool isConstant(TokenType type) {
        return type == TokenType::Integer || type == TokenType::Decimal || type == TokenType::Quoted;
    }

    // Returns an index into m_fields. Names match without regard to case and the first match wins.
    // The remembered name is compared exactly, so "Name" after "name" merely costs another search.
    int resolve(const Token& token) {
        // Long OR chains name the same field again and again.
        if (m_lastField >= 0 && token.raw == m_lastName)
            return m_lastField;
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (equalsIgnoreCase(m_fields[i].name, token.raw)) {
                m_lastName = token.raw;
                m_lastField = int(i);
                return m_lastField;
            }
        }
        fail(token.start, "unknown field '" + std::string(token.raw) + "'");
    }

    // Builds a Compare node whose value kind follows from the field type first and the constant
    // second. Errors carry the position of the constant, also when it stands to the left of the
    // field.
    std::uint32_t compare(int field, Op op, const Token& constant) {
        const FieldInfo& f = m_fields[std::size_t(field)];
        Node node;
        node.kind = Kind::Compare;
        node.op = op;
        node.field = field;
        if (isNumericField(f.type)) {
            double value = 0;
            bool integral = false;
            std::int64_t integer = 0;
            if (constant.type == TokenType::Integer) {
                std::string_view digits = constant.raw;
                // std::from_chars accepts a leading minus but not a plus. The lexer guarantees at
                // least one digit, so front() has something to read.
                if (digits.front() == '+')
                    digits.remove_prefix(1);
                const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), integer);
                if (result.ec != std::errc())
                    fail(constant.start, "the number " + quoted(constant.raw) + " is out of range");
                integral = true;
            } else if (constant.type == TokenType::Decimal) {
                const auto parsed = parseDecimal(constant.raw, '.');
                if (!parsed)
                    fail(constant.start, "the number " + quoted(constant.raw) + " is out of range");
                value = *parsed;
            } else {
                // The words count only in quotes: an unquoted TRUE is an Identifier and
                // parseFactor refuses it before this point.
                if (f.type == FieldType::Bool &&
                    (isWord(constant.quoted, "TRUE") || isWord(constant.quoted, "FALSE"))) {
                    integer = isWord(constant.quoted, "TRUE") ? 1 : 0;
                    integral = true;
                } else {
                    // A quoted bound is a decimal number with a comma (or a full stop).
                    const char separator = constant.quoted.find(',') != std::string::npos ? ',' : '.';
                    const auto parsed = parseDecimal(constant.quoted, separator);
                    if (!parsed && isNumberOutOfRange(constant.quoted, separator))
                        fail(constant.start, "the number '" + quoted(constant.quoted) + "' is out of range");
                    if (!parsed)
                        fail(constant.start, "'" + quoted(constant.quoted) +
                                                 "' is not a number, but the field '" + f.name +
                                                 "' holds numbers");
                    value = *parsed;
                }
            }
            // Whole numbers written as decimals become integers for the integer fields: '3,0' is
            // stored as Int 3, while '2,5' stays a Float bound, so "n > '2,5'" keeps its exact
            // meaning. The limit of 9e18 lies below the largest int64 of about 9.22e18, beyond
            // which the cast would be undefined.
            if (!integral && f.type != FieldType::Float && value == std::trunc(value) &&
                std::abs(value) < 9e18) {
                integer = std::int64_t(value);
                integral = true;
            }
            // Float fields get a Float constant even for a whole number such as 3. buildSets
            // counts on this when it reads floatValue for each alternative.
            if (f.type == FieldType::Float) {
                node.valueKind = ValueKind::Float;
                node.floatValue = integral ? double(integer) : value;
            } else if (integral) {
                node.valueKind = ValueKind::Int;
                node.intValue = integer;
            } else {
                node.valueKind = ValueKind::Float;
                node.floatValue = value;
            }
        } else if (f.type == FieldType::DateTime) {
            // Only quoted text is tried as a date. An unquoted 2024-01-31 reaches this point as
            // the Integer 2024 and gets the message about quotes.
            const auto date =
                constant.type == TokenType::Quoted ? parseDateTime(constant.quoted) : std::nullopt;
            if (!date)
                fail(constant.start,
                     "the date field '" + f.name + "' compares with a quoted date 'YYYY-MM-DD'");
            node.valueKind = ValueKind::Time;
            node.intValue = toEpochSeconds(*date);
        } else {
            if (constant.type != TokenType::Quoted)
                fail(constant.start,
                     "the text field '" + f.name + "' compares with quoted text, not a number");
            node.valueKind = ValueKind::Text;
            node.textValue = constant.quoted;
        }
        return add(std::move(node));
    }

    // A view of the caller's text, as are m_token.raw and m_lastName, so the text must stay alive
    // while parsing.
    std::string_view m_text;
    std::span<const FieldInfo> m_fields;
    std::size_t m_at = 0;
    Token m_token;
    std::vector<Node>* m_nodes = nullptr;
    // The spelling and index of the field resolve found last. The name means nothing while
    // m_lastField is -1.
    std::string_view m_lastName;
    int m_lastField = -1;
};

// Turns the "field = constant" alternatives of each OR on one field into one set.
void buildSets(Filter::Tree& tree) {
    std::vector<Node>& nodes = tree.nodes;
    // Fixed before the loop because sets are appended during it; they are not ORs and need no
    // visit.
    const std::size_t count = nodes.size();
    for (std::size_t index = 0; index < count; ++index) {
        if (nodes[index].kind != Kind::Or)
            continue;
        // A copy, since appending a set may reallocate nodes and leave a reference to the children
        // dangling.
        const std::vector<std::uint32_t> children = nodes[index].children;
        // A first pass only groups the equalities by field, because whether one is merged depends
        // on alternatives that may come after it.
        std::map<int, std::vector<std::uint32_t>> byField;
        for (std::uint32_t child : children) {
            const Node& c = nodes[child];
            if (c.kind == Kind::Compare && c.op == Op::Eq)
                byField[c.field].push_back(child);
        }
        std::vector<std::uint32_t> kept;
        std::map<int, std::uint32_t> setOf;
        for (std::uint32_t child : children) {
            const Node& c = nodes[child];
            const bool merge = c.kind == Kind::Compare && c.op == Op::Eq && byField[c.field].size() > 1;
            if (!merge) {
                kept.push_back(child);
                continue;
            }
            auto [where, created] = setOf.emplace(c.field, 0);
            if (created) {
                Node set;
                set.kind = Kind::InSet;
                set.field = c.field;
                // The field decides about Float, not the alternative: in "n = '2,5' OR n = 3" on
                // an integer field the first constant is a Float, yet the set must hold integers.
                set.valueKind = tree.fields[std::size_t(c.field)].type == FieldType::Float ? ValueKind::Float
                                : c.valueKind == ValueKind::Text                           ? ValueKind::Text
                                : c.valueKind == ValueKind::Time                           ? ValueKind::Time
                                                                                           : ValueKind::Int;
                nodes.push_back(std::move(set));
                where->second = std::uint32_t(nodes.size() - 1);
                kept.push_back(where->second);
            }
            // Both are looked up afresh, as the push_back above may have invalidated c.
            Node& set = nodes[where->second];
            const Node& alternative = nodes[child];
            switch (set.valueKind) {
            case ValueKind::Int:
                // A fractional constant never equals an integer field.
                if (alternative.valueKind == ValueKind::Int)
                    set.intSet.push_back(alternative.intValue);
                break;
            case ValueKind::Time:
                set.intSet.push_back(alternative.intValue);
                break;
            case ValueKind::Float:
                set.floatSet.push_back(alternative.floatValue);
                break;
            case ValueKind::Text:
                set.textSet.push_back(alternative.textValue);
                break;
            }
        }
        // Runs once all values are in: std::unique removes only neighbouring duplicates, so the
        // sort must come first. Text is ordered and compared byte by byte, so 'B' and 'b' remain
        // two members.
        for (const auto& [field, setIndex] : setOf) {
            Node& set = nodes[setIndex];
            std::sort(set.intSet.begin(), set.intSet.end());
            set.intSet.erase(std::unique(set.intSet.begin(), set.intSet.end()), set.intSet.end());
            std::sort(set.floatSet.begin(), set.floatSet.end());
            set.floatSet.erase(std::unique(set.floatSet.begin(), set.floatSet.end()), set.floatSet.end());
            std::sort(set.textSet.begin(), set.textSet.end());
            set.textSet.erase(std::unique(set.textSet.begin(), set.textSet.end()), set.textSet.end());
            if (set.valueKind == ValueKind::Int && !set.intSet.empty()) {
                const std::int64_t base = set.intSet.front();
                // Subtracting as unsigned gives the right distance even from the smallest to the
                // largest int64, where a signed difference would overflow.
                const auto span = std::uint64_t(set.intSet.back()) - std::uint64_t(base);
                // A bitmap of up to 128 KB, or larger when the set is dense enough to pay for it.
                if (span < std::max<std::uint64_t>(std::uint64_t(1) << 20, 64 * set.intSet.size())) {
                    set.bitmapBase = base;
                    // For {3, 70} the base is 3 and the span 67, giving 67 / 64 + 1 = 2 words; 70
                    // becomes bit 67, which is bit 3 of the second word.
                    set.bitmap.assign(std::size_t(span / 64 + 1), 0);
                    for (std::int64_t v : set.intSet) {
                        const auto bit = std::uint64_t(v) - std::uint64_t(base);
                        set.bitmap[bit / 64] |= std::uint64_t(1) << (bit % 64);
                    }
                }
            }
        }
        // All alternatives went into one set, so the OR is no longer needed. The set moves into
        // the OR's own slot, which keeps the parent's index, or the root, valid. This comes after
        // the sorting and the bitmap, which address the set by its old index.
        if (kept.size() == 1) {
            Node only = std::move(nodes[kept.front()]);
            nodes[index] = std::move(only);
        } else {
            nodes[index].children = std::move(kept);
        }
    }
    // In an AND, the plain tests first: they are cheap and narrow the rows for the rest.
    for (Node& node : nodes) {
        if (node.kind != Kind::And)
            continue;
        // Text comparisons and nested chains go to the back, while a text set or a null test stays
        // in front. Order within both groups is kept: "name = 'x' AND (a = 1 OR b = 2) AND c = 3"
        // is tested as c, name, then the OR.
        std::stable_partition(node.children.begin(), node.children.end(), [&](std::uint32_t child) {
            const Kind k = nodes[child].kind;
            return k != Kind::And && k != Kind::Or &&
                   !(nodes[child].valueKind == ValueKind::Text && k == Kind::Compare);
        });
    }
}

// Reads only the argument that belongs to kind: i serves both Int and Time, and callers pass a
// zero or an empty string for the others. Apostrophes are doubled, the reverse of what the lexer
// does.
std::string valueText(ValueKind kind, std::int64_t i, double f, const std::string& s) {
    switch (kind) {
    case ValueKind::Int:
        return std::to_string(i);
    case ValueKind::Float:
        return formatFloatShortest(f);
    case ValueKind::Time:
        return "'" + formatDateTime(fromEpochSeconds(i)) + "'";
    case ValueKind::Text: {
        std::string out = "'";
        for (char c : s) {
            out += c;
            if (c == '\'')
                out += '\'';
        }
        return out + "'";
    }
    }
    return {};
}

// Shows the tree as buildSets left it, so merged alternatives appear as IN and an AND may list its
// tests in another order than the text did. The parser has no IN, so the output is for reading and
// not for parsing again. Field names appear as the field list spells them.
void describeNode(const Filter::Tree& tree, std::uint32_t index, std::string& out) {
    const Node& node = tree.nodes[index];
    const std::string name = node.field >= 0 ? tree.fields[std::size_t(node.field)].name : std::string();
    switch (node.kind) {
    case Kind::True:
        out += "TRUE";
        break;
    case Kind::And:
    case Kind::Or:
        out += '(';
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            if (i > 0)
                out += node.kind == Kind::And ? " AND " : " OR ";
            describeNode(tree, node.children[i], out);
        }
        out += ')';
        break;
    case Kind::Compare:
        out += name + " " + opText(node.op) + " " +
               valueText(node.valueKind, node.intValue, node.floatValue, node.textValue);
        break;
    case Kind::IsNull:
        out += name + " IS NULL";
        break;
    case Kind::NotNull:
        out += name + " IS NOT NULL";
        break;
    case Kind::InSet: {
        out += name + " IN (";
        std::size_t n = 0;
        const auto item = [&](const std::string& text) {
            out += n++ ? ", " : "";
            out += text;
        };
        // A set fills only the member of its value kind, so at most one of these three loops adds
        // anything. A set whose constants were all fractional on an integer field is empty and
        // prints "IN ()".
        for (std::int64_t v : node.intSet)
            item(valueText(node.valueKind, v, 0, {}));
        for (double v : node.floatSet)
            item(valueText(node.valueKind, 0, v, {}));
        for (const std::string& v : node.textSet)
            item(valueText(node.valueKind, 0, 0, v));
        out += ')';
        break;
    }
    }
}

} // namespace

// These members are defined here because filtertree.h makes Tree a complete type in this place,
// which destroying it requires.
Filter::Filter(std::unique_ptr<Tree> tree) : m_tree(std::move(tree)) {}
Filter::Filter(Filter&&) noexcept = default;
Filter& Filter::operator=(Filter&&) noexcept = default;
Filter::~Filter() = default;

// The Parser holds views of both arguments only until the end of the first statement; the tree
// keeps copies. If the text is invalid the FilterError passes through and no Filter comes into
// being.
Filter Filter::parse(std::string_view text, std::span<const FieldInfo> fields) {
    auto tree = std::make_unique<Tree>(Parser(text, fields).parse());
    buildSets(*tree);
    return Filter(std::move(tree));
}

// The kind True arises only from a text without tokens, so checking the root is enough.
bool Filter::isEmpty() const {
    return m_tree->nodes[m_tree->root].kind == Kind::True;
}

std::string Filter::describe() const {
    std::string out;
    describeNode(*m_tree, m_tree->root, out);
    return out;
}

} // namespace kavrin::data
