#include "engine/platform/LinkAddress.h"

#include "engine/data/DataFile.h"

namespace engine {

std::string LinkAddress::Problem(std::string_view address) {
    auto shown = datafile::Quote(address);
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F) return "the address " + shown + " holds a space, a control character or a non-ASCII byte";
    std::string_view rest;
    if (address.starts_with("https://")) rest = address.substr(8);
    else if (address.starts_with("http://")) rest = address.substr(7);
    else if (address.starts_with("mailto:")) rest = address.substr(7);
    else return "expected an http, https or mailto address, got " + shown;
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return "the address " + shown + " names no site or mailbox";
    return "";
}

}  // namespace engine
