/*
 * Checks an address in stages and returns the first problem found as a message, or an empty
 * string. Length, raw bytes, scheme and a non-empty site or mailbox come first, then the escapes.
 * A web address is done at that point, while a mail address also has the name of each header in
 * its query checked.
 */
#include "engine/platform/LinkAddress.h"

#include <cctype>

#include "engine/data/DataFile.h"

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes; false when an escape is cut short or one decodes to a control character,
// which a mail program could take for the end of a header.
bool Decode(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Both digits must exist: in "%41" the escape starts at 0 and 2 is still inside the 3
            // bytes, while "%4" fails.
            if (i + 2 >= text.size()) return false;
            int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0) return false;
            c = static_cast<unsigned char>(high * 16 + low);
            i += 2;
        }
        // Tested after decoding, so "%0A" is refused just like a raw line feed. Bytes from 0x80 up
        // pass, which lets escaped UTF-8 through.
        if (c < 0x20 || c == 0x7F) return false;
        out += static_cast<char>(c);
    }
    return true;
}

// Ignores case in `name` only; `expected` must be given in lower case.
bool IsHeader(std::string_view name, std::string_view expected) {
    if (name.size() != expected.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != expected[i]) return false;
    return true;
}

}  // namespace

std::string LinkAddress::Problem(std::string_view address) {
    // Comes first so that an overlong address is never quoted whole; the message shows its first
    // 40 bytes.
    if (address.size() > kLongest)
        return "the address " + datafile::Quote(address.substr(0, 40)) + "... is " + std::to_string(address.size()) +
               " bytes long, more than " + std::to_string(kLongest);
    auto shown = datafile::Quote(address);
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F) return "the address " + shown + " holds a space, a control character or a non-ASCII byte";
    std::string_view rest;
    bool mail = false;
    if (address.starts_with("https://")) rest = address.substr(8);
    else if (address.starts_with("http://")) rest = address.substr(7);
    else if (address.starts_with("mailto:")) rest = address.substr(7), mail = true;
    else return "expected an http, https or mailto address, got " + shown;
    // This also refuses a mail with no recipient, such as "mailto:?subject=Hi".
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return "the address " + shown + " names no site or mailbox";
    std::string decoded;
    if (!Decode(rest, decoded))
        return "the address " + shown + " holds a broken %-escape or an escaped control character";
    if (!mail) return "";

    // A mail may only come with its subject and body filled in: never a copy to someone else, an
    // attached file or a header of its own.
    auto query = rest.find('?');
    if (query == std::string_view::npos) return "";
    for (std::string_view headers = rest.substr(query + 1); !headers.empty();) {
        auto amp = headers.find('&');
        std::string_view header = headers.substr(0, amp);
        // Without another '&' the rest becomes empty, which ends the loop; an empty piece, as in
        // "a&&b", is skipped.
        headers = amp == std::string_view::npos ? std::string_view() : headers.substr(amp + 1);
        if (header.empty()) continue;
        std::string name;
        // The name is decoded before it is compared, so "%62cc" is seen as "bcc". The result needs
        // no check: the whole text has already decoded, and splitting at '&' or '=' cannot cut an
        // escape.
        Decode(header.substr(0, header.find('=')), name);
        if (!IsHeader(name, "subject") && !IsHeader(name, "body"))
            return "the mail address " + shown + " sets " + datafile::Quote(name) + "; only its subject and body may be given";
    }
    return "";
}

}  // namespace engine
