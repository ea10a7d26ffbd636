#include "engine/data/DataFile.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/InputFile.h"

namespace engine::datafile {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Builds the document as the library does, and stops at a key given twice in one object, which
// the library would let the last one win.
class CheckedBuilder {
public:
    explicit CheckedBuilder(json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) {
        if (!Deeper()) return false;
        keys_.emplace_back();
        return dom_.start_object(n);
    }
    bool key(json::string_t& k) {
        if (!keys_.back().insert(k).second) {
            duplicate_ = k;
            return false;
        }
        return dom_.key(k);
    }
    bool end_object() {
        --depth_;
        keys_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return Deeper() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        errorAt_ = position;
        error_ = e.what();
        return false;
    }

    const std::optional<std::string>& Duplicate() const { return duplicate_; }
    bool TooDeep() const { return tooDeep_; }
    std::size_t ErrorAt() const { return errorAt_; }
    const std::string& Error() const { return error_; }

private:
    // What is kept of a document is copied, compared and freed by walking it, one call a level: a
    // depth no data file needs is refused before it can run the stack out.
    bool Deeper() {
        if (++depth_ <= kMaxJsonDepth) return true;
        tooDeep_ = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    int depth_ = 0;
    bool tooDeep_ = false;
    // One set per open object, the innermost last. So {"a": 1, "b": {"a": 2}} passes, while {"a":
    // 1, "a": 2} stops at the second "a".
    std::vector<std::set<std::string, std::less<>>> keys_;
    std::optional<std::string> duplicate_;
    std::size_t errorAt_ = 0;
    std::string error_;
};

std::string LineAndColumn(std::string_view text, std::size_t at) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's text reads "[json.exception.KIND.N] parse error at line L, column C: reason" or
// "[json.exception.KIND.N] reason"; the reason is what a designer needs.
std::string Reason(std::string what) {
    if (what.starts_with("[json.exception."))
        if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    // Works only once the bracketed prefix is gone, as it tests the very start. The cut is made at
    // the first colon after the column number, so a colon within the reason itself is kept.
    if (what.starts_with("parse error"))
        if (auto at = what.find("column "); at != std::string::npos)
            if (auto colon = what.find(": ", at); colon != std::string::npos) what = what.substr(colon + 2);
    return what;
}

}  // namespace

// Invalid UTF-8 becomes the replacement character, where the library's default would be to throw.
// Other non-ASCII text is left unescaped.
std::string Quote(std::string_view s) {
    // Escaped as JSON text is, so that a control character or a NUL can't cut a message short.
    return json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

std::optional<json> ParseJson(std::string_view text, const std::string& display, std::string& problem) {
    // The library takes a NUL for the end of its input and would not see what follows it.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        problem = display + ": " + LineAndColumn(text, nul) + ": a NUL byte, which a data file can't hold";
        return std::nullopt;
    }
    json root;
    CheckedBuilder builder(root);
    if (json::sax_parse(text, &builder, json::input_format_t::json, true, true)) return root;
    if (builder.TooDeep()) {
        problem = display + ": its objects and lists nest deeper than " + std::to_string(kMaxJsonDepth) +
                  " levels, more than a data file may";
        return std::nullopt;
    }
    if (builder.Duplicate()) {
        problem = display + ": the key " + Quote(*builder.Duplicate()) + " is given twice in one object";
        return std::nullopt;
    }
    // The library points just past the token it choked on; the start of the token is where a
    // designer looks.
    std::size_t end = std::min(builder.ErrorAt(), text.size());
    std::size_t start = end > 0 ? end - 1 : 0;
    auto word = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '+'; };
    if (start < text.size() && word(text[start]))
        while (start > 0 && word(text[start - 1])) --start;
    problem = display + ": " + LineAndColumn(text, start) + ": " + Reason(builder.Error());
    return std::nullopt;
}

std::optional<json> ReadJson(const fs::path& file, const std::string& display, std::string& problem) {
    std::optional<std::string> text = InputFile::Read(file, InputFile::kMaxContentBytes, problem);
    if (!text) {
        // On the right, `problem` still holds the reason that Read gave.
        problem = display + ": can't be read: " + problem;
        return std::nullopt;
    }
    return ParseJson(*text, display, problem);
}

std::string NameProblem(std::string_view name, const char* what) {
    std::string reason;
    if (name.find('\0') != std::string_view::npos) reason = "holds a NUL byte";
    else if (name.starts_with('/')) reason = "is an absolute path";
    // Compares whole parts between slashes, so "a/../b" is refused and "a..b" is not. The loop is
    // skipped when a reason has already been found.
    for (std::size_t start = 0; reason.empty();) {
        auto slash = name.find('/', start);
        if (name.substr(start, slash == std::string_view::npos ? slash : slash - start) == "..")
            reason = "has a \"..\" part";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (reason.empty()) return "";
    return "the " + std::string(what) + " " + Quote(name) + " " + reason + "; it must name a file inside the content folder";
}

bool IsTemplateInstance(const json& node) { return node.is_object() && node.contains("template"); }

// "A/B/C" gives "A" and "B/C", "A" gives "A" and nothing, and "/Name" gives an empty first name
// and "Name". Both views point into the caller's text, which must outlive them.
std::pair<std::string_view, std::string_view> FirstName(std::string_view path) {
    auto slash = path.find('/');
    if (slash == std::string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace engine::datafile
