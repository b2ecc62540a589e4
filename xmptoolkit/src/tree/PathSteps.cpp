/*
 * Turns one step of a property path, the text between two slashes, into a form with its name,
 * index, key and value. Plain names, "*[n]" and "*[last()]" are read straight from the text; other
 * steps are cut into tokens, and the sequence of token kinds selects the form. A sequence that
 * fits no form throws xmp_bad_path, and too large an index throws xmp_bad_number. ParseStepView
 * copies no text, so the caller's string must outlive the view it returns.
 */
#include "tree/PathSteps.h"

#include "xmptoolkit/XmpErrors.h"

#include <limits>
#include <vector>

namespace XmpKit {
namespace {

enum class TokenKind { At, Star, Open, Close, Paren, Equals, Text };

// Only a Text token carries text, a view into the step being cut, so it stays valid after the
// token vector is gone.
struct Token {
    TokenKind kind;
    std::string_view text;
};

// "(" is not listed, so it stays inside a run that has already begun: "last()" is cut into the run
// "last(" and a ")".
bool isDelimiter(char byte)
{
    return byte == '@' || byte == '*' || byte == '[' || byte == ']' || byte == ')' || byte == '=';
}

// "*[@xml:lang='en']" becomes Star, Open, At, Text xml:lang, Equals, Text 'en', Close. Quotes stay
// in the text and do not protect what they enclose: a delimiter between them still ends the run.
std::vector<Token> tokenize(std::string_view step)
{
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < step.size()) {
        const char byte = step[i];
        switch (byte) {
        case '@':
            tokens.push_back({TokenKind::At, {}});
            ++i;
            continue;
        case '*':
            tokens.push_back({TokenKind::Star, {}});
            ++i;
            continue;
        case '[':
            tokens.push_back({TokenKind::Open, {}});
            ++i;
            continue;
        case ']':
            tokens.push_back({TokenKind::Close, {}});
            ++i;
            continue;
        case ')':
            tokens.push_back({TokenKind::Paren, {}});
            ++i;
            continue;
        case '=':
            tokens.push_back({TokenKind::Equals, {}});
            ++i;
            continue;
        case '(':
            // Before a run it is dropped.
            ++i;
            continue;
        default:
            break;
        }
        const size_t start = i;
        while (i < step.size() && !isDelimiter(step[i]))
            ++i;
        std::string_view text = step.substr(start, i - start);
        // A run followed by ")" ends one byte before it: "last(" + ")" gives "last".
        if (i < step.size() && step[i] == ')' && !text.empty())
            text.remove_suffix(1);
        tokens.push_back({TokenKind::Text, text});
    }
    return tokens;
}

// The lengths must agree too, so a step with extra tokens after a known form does not match it.
bool matches(const std::vector<Token>& tokens, std::initializer_list<TokenKind> kinds)
{
    if (tokens.size() != kinds.size())
        return false;
    size_t i = 0;
    for (const TokenKind kind : kinds) {
        if (tokens[i++].kind != kind)
            return false;
    }
    return true;
}

std::string_view unquote(std::string_view quoted)
{
    if (quoted.empty() || quoted.front() != quoted.back())
        throw xmp_bad_path();
    if (quoted.size() == 1)
        return {};
    return quoted.substr(1, quoted.size() - 2);
}

size_t readIndex(std::string_view digits)
{
    size_t value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            throw xmp_bad_path();
        // Checked before multiplying, so the result always fits 32 bits. The limit is 429496728:
        // "4294967289" is the largest index accepted, while "4294967290" reaches 429496729 after
        // nine digits and throws at the tenth.
        if (value > (std::numeric_limits<uint32_t>::max() - 9) / 10)
            throw xmp_bad_number();
        value = value * 10 + static_cast<size_t>(digit - '0');
    }
    // Zero passes here; whether the index lies within the children is for the evaluation to check.
    return value;
}

// Unlike isDelimiter this includes "(", because the tokenizer drops a leading one: "(a" must go
// through the tokens to give "a".
bool hasDelimiterOrParen(std::string_view text)
{
    return text.find_first_of("@*[]()=") != std::string_view::npos;
}

bool allDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char byte : text) {
        if (byte < '0' || byte > '9')
            return false;
    }
    return true;
}

} // namespace

PathStepView ParseStepView(std::string_view text)
{
    PathStepView step;
    // The forms of nearly every step, read without cutting the step into tokens; each gives
    // what the tokens would give.
    if (!text.empty() && !hasDelimiterOrParen(text)) {
        step.form = PathStep::Form::Name;
        step.name = text;
        return step;
    }
    // More than three bytes means at least one between the brackets: "*[12]" leaves "12", while
    // "*[]" falls through to the tokens and is refused there.
    if (text.size() > 3 && text.substr(0, 2) == "*[" && text.back() == ']') {
        const std::string_view inner = text.substr(2, text.size() - 3);
        if (allDigits(inner)) {
            step.name = "*";
            step.form = PathStep::Form::Index;
            step.index = readIndex(inner);
            return step;
        }
        if (inner == "last()") {
            step.name = "*";
            step.form = PathStep::Form::Last;
            return step;
        }
    }
    // An empty step, as in the middle of "a//b", gives no tokens and returns the default step, as
    // does a lone "*".
    const std::vector<Token> tokens = tokenize(text);
    if (tokens.empty() || matches(tokens, {TokenKind::Star}))
        return step;
    if (matches(tokens, {TokenKind::Text})) {
        step.form = PathStep::Form::Name;
        step.name = tokens[0].text;
        return step;
    }
    if (tokens[0].kind == TokenKind::At) {
        if (matches(tokens, {TokenKind::At, TokenKind::Text})) {
            step.form = PathStep::Form::Attribute;
            step.name = tokens[1].text;
            return step;
        }
        if (matches(tokens, {TokenKind::At, TokenKind::Star})) {
            step.form = PathStep::Form::AnyAttribute;
            return step;
        }
        throw xmp_bad_path();
    }
    // Four tokens are the least a bracketed step can have: name or star, "[", one inner token,
    // "]".
    if (tokens.size() < 4 || (tokens[0].kind != TokenKind::Star && tokens[0].kind != TokenKind::Text)
        || tokens[1].kind != TokenKind::Open || tokens.back().kind != TokenKind::Close)
        throw xmp_bad_path();
    step.name = tokens[0].kind == TokenKind::Star ? "*" : tokens[0].text;
    const std::vector<Token> inner(tokens.begin() + 2, tokens.end() - 1);
    if (matches(inner, {TokenKind::Text})) {
        const std::string_view n = inner[0].text;
        if (n.empty() || n.front() < '0' || n.front() > '9')
            throw xmp_bad_path();
        step.form = PathStep::Form::Index;
        step.index = readIndex(n);
        return step;
    }
    if (matches(inner, {TokenKind::Text, TokenKind::Paren})) {
        if (inner[0].text != "last")
            throw xmp_bad_path();
        step.form = PathStep::Form::Last;
        return step;
    }
    // The "@" separates a test on an attribute from one on a child field, which has the same shape
    // without it.
    if (matches(inner, {TokenKind::At, TokenKind::Text, TokenKind::Equals, TokenKind::Text})) {
        step.form = PathStep::Form::AttributeEquals;
        step.key = inner[1].text;
        step.value = unquote(inner[3].text);
        return step;
    }
    if (matches(inner, {TokenKind::Text, TokenKind::Equals, TokenKind::Text})) {
        step.form = PathStep::Form::FieldEquals;
        step.key = inner[0].text;
        step.value = unquote(inner[2].text);
        return step;
    }
    throw xmp_bad_path();
}

// Goes through ParseStepView, so both accept the same steps and throw the same errors.
PathStep ParseStep(std::string_view text)
{
    const PathStepView view = ParseStepView(text);
    PathStep step;
    step.form = view.form;
    step.name = view.name;
    step.index = view.index;
    step.key = view.key;
    step.value = view.value;
    return step;
}

} // namespace XmpKit
