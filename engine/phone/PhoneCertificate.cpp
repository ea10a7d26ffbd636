/*
 * Keeps a two-level chain of certificates in a folder: a self-signed authority and a server
 * certificate signed by it for one IP address. LoadOrCreate loads each pair, checks it, and makes
 * and stores a new one when the check fails. The authority comes first, since a new one forces a
 * new server certificate. Inner helpers report by string: empty means success, anything else is
 * the reason, which ends up in `error` or in the `made` list. Fingerprint and Der work on PEM text
 * alone and share no state with the rest.
 */
#include "engine/phone/PhoneCertificate.h"

#include <memory>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "engine/phone/KeptFile.h"

namespace engine {
namespace {

// Turns an OpenSSL free function into a stateless deleter, so that the unique_ptr aliases below
// release their objects on each early return.
template <auto Free>
struct Deleter {
    template <class T>
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

constexpr long kDay = 24 * 60 * 60;
// Load returns this exact text for a first run, and LoadOrCreate compares against it to tell a
// first run from a kept pair that failed.
constexpr const char* kNoneKept = "none was kept";

// Takes the oldest error queued on this thread, then empties the queue so that leftovers do not
// colour the report of a later failure.
std::string OpenSslError(const char* what) {
    unsigned long code = ERR_get_error();
    char text[256] = "unknown error";
    if (code) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return std::string(what) + ": " + text;
}

// The memory belongs to the BIO and has no terminating zero, so it is copied out by length.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(n));
}

// Null when the text holds no certificate. The error queue is cleared because a failure here is an
// expected answer, reported by the caller in its own words.
Certificate ReadCertificate(const std::string& pem) {
    Bio b(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Certificate c(b ? PEM_read_bio_X509(b.get(), nullptr, nullptr, nullptr) : nullptr);
    ERR_clear_error();
    return c;
}

Key ReadKey(const std::string& pem) {
    Bio b(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    Key k(b ? PEM_read_bio_PrivateKey(b.get(), nullptr, nullptr, nullptr) : nullptr);
    ERR_clear_error();
    return k;
}

// A certificate with its private key, both as OpenSSL objects for signing and checking and as PEM
// text for the files. Load fills the text only once its checks have passed.
struct Pair {
    Certificate cert;
    Key key;
    std::string certPem, keyPem;
};

// "the key phone-key.pem is a FIFO, ..." or empty when both files are there and load together.
std::string Load(const std::filesystem::path& folder, const char* certFile, const char* keyFile, Pair& pair) {
    std::string why;
    auto key = KeptFile::Read(folder / keyFile, true, why);
    // The key decides whether a pair was kept at all: without it the answer is kNoneKept even if a
    // certificate lies there, while a key without its certificate is reported as "missing".
    if (!key) return why.empty() ? std::string(kNoneKept) : std::string(keyFile) + ": " + why;
    auto cert = KeptFile::Read(folder / certFile, false, why);
    if (!cert) return std::string(certFile) + ": " + (why.empty() ? "missing" : why);
    pair.key = ReadKey(*key);
    if (!pair.key) return std::string(keyFile) + ": not a key";
    pair.cert = ReadCertificate(*cert);
    if (!pair.cert) return std::string(certFile) + ": not a certificate";
    if (X509_check_private_key(pair.cert.get(), pair.key.get()) != 1) {
        ERR_clear_error();
        return std::string(certFile) + ": not its key's";
    }
    // The comparison is with the time 30 days ahead: a certificate ending in 29 days is refused
    // and one ending in 31 is used. X509_cmp_time returns 0 on an error, so an unreadable end date
    // is refused too.
    time_t spare = time(nullptr) + PhoneCertificate::kDaysSpare * kDay;
    if (X509_cmp_time(X509_get0_notAfter(pair.cert.get()), &spare) <= 0) return std::string(certFile) + ": its time is up";
    pair.certPem = std::move(*cert);
    pair.keyPem = std::move(*key);
    return "";
}

// The context gives OpenSSL the subject and issuer certificates, from which the values "hash" and
// "keyid:always" are computed. X509_add_ext adds a copy, so `ext` is still freed here.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    Extension ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
    return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

// A new certificate for `key`, signed by `issuerKey` under `issuer` (itself when none).
std::string Make(Pair& out, const char* commonName, long days, X509* issuer, EVP_PKEY* issuerKey,
                 const std::vector<std::pair<int, std::string>>& extensions) {
    // Both members are replaced, so whatever a failed Load left in the pair is gone. The new key
    // belongs to the new certificate; `issuerKey` is used only for signing.
    out.key.reset(EVP_EC_gen("P-256"));
    if (!out.key) return OpenSslError("making a key");
    out.cert.reset(X509_new());
    X509* cert = out.cert.get();
    if (!cert) return OpenSslError("making a certificate");
    // X.509 versions count from zero: 2 stands for version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) return OpenSslError("drawing a serial number");
    serial[0] &= 0x7f;  // a positive number
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    // A day back for a phone whose clock runs late, and counted in the days a browser allows.
    X509_gmtime_adj(X509_getm_notBefore(cert), -kDay);
    // For 825 days the end is 824 days from now and the start one day ago, which makes 825 in all,
    // just within the limit Unfit checks.
    X509_gmtime_adj(X509_getm_notAfter(cert), (days - 1) * kDay);
    X509_set_pubkey(cert, out.key.get());
    // This points into the certificate itself, so the entries added below change its subject
    // directly. The issuer is set after them because a self-signed certificate copies this same
    // name.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Velkaro"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    // The public key must be set by now, because the subject key identifier is a hash of it. A
    // server certificate's authority identifier is taken from the issuer's certificate.
    for (const auto& [nid, value] : extensions)
        if (!AddExtension(cert, issuer ? issuer : cert, nid, value.c_str())) return OpenSslError("writing an extension");
    // Signing comes after every field and extension is in place, since the signature covers them
    // all.
    if (X509_sign(cert, issuerKey ? issuerKey : out.key.get(), EVP_sha256()) <= 0) return OpenSslError("signing a certificate");
    Bio certOut(BIO_new(BIO_s_mem()));
    Bio keyOut(BIO_new(BIO_s_mem()));
    if (!certOut || !keyOut || PEM_write_bio_X509(certOut.get(), cert) != 1 ||
        PEM_write_bio_PrivateKey(keyOut.get(), out.key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return OpenSslError("writing a certificate");
    out.certPem = BioText(certOut.get());
    out.keyPem = BioText(keyOut.get());
    return "";
}

// The key is written first and the certificate only if that worked. Should the second write fail,
// the next Load finds a key whose certificate is missing or does not match, and the pair is made
// again.
bool Keep(const std::filesystem::path& folder, const char* certFile, const char* keyFile, const Pair& pair,
          std::string& error) {
    return KeptFile::Write(folder / keyFile, pair.keyPem, true, error) &&
           KeptFile::Write(folder / certFile, pair.certPem, false, error);
}

// Why the server's certificate does not do for `host` under `authority`; empty when it does.
std::string Unfit(const Pair& leaf, const Pair& authority, const std::string& host) {
    // X509_get_pubkey hands over a reference of its own, which Key releases.
    Key authorityKey(X509_get_pubkey(authority.cert.get()));
    if (!authorityKey || X509_verify(leaf.cert.get(), authorityKey.get()) != 1) {
        ERR_clear_error();
        return "it is not the local authority's";
    }
    // Only 1 means a match; 0 and the negative error codes both lead to a new certificate.
    int named = X509_check_ip_asc(leaf.cert.get(), host.c_str(), 0);
    if (named != 1) return "it names another address than " + host;
    int days = 0, seconds = 0;
    if (ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(leaf.cert.get()), X509_get0_notAfter(leaf.cert.get())) != 1 ||
        days > PhoneCertificate::kDaysValid)
        return "it is valid longer than a phone accepts";
    return "";
}

}  // namespace

std::optional<PhoneCertificate> PhoneCertificate::LoadOrCreate(const std::filesystem::path& folder,
                                                                const std::string& host, std::string& error) {
    PhoneCertificate result;
    Pair authority, leaf;
    bool newAuthority = false;
    // Besides the pair, this yields the reason for making a new one. A first run is recorded as
    // plain news, any other reason as a problem, because phones must then install the authority
    // again.
    if (std::string why = Load(folder, kAuthorityFile, kAuthorityKeyFile, authority); !why.empty()) {
        std::string problem = Make(authority, "Velkaro local authority", kAuthorityDaysValid, nullptr, nullptr,
                                   {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                                    {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                    {NID_subject_key_identifier, "hash"}});
        if (!problem.empty()) return error = problem, std::nullopt;
        if (!Keep(folder, kAuthorityFile, kAuthorityKeyFile, authority, error)) return std::nullopt;
        result.made.push_back(why == kNoneKept
                                  ? PhoneCertificate::Made{"made the local authority that phones install", false}
                                  : PhoneCertificate::Made{"made a new local authority (" + why +
                                                               "); a phone that installed the old one must install it again",
                                                           true});
        newAuthority = true;
    }
    std::string why = Load(folder, kCertificateFile, kKeyFile, leaf);
    // Settled before `why` takes on other reasons: a kept pair that would not load is a problem
    // for the log, while a new address or a new authority is not.
    bool damaged = !why.empty() && why != kNoneKept;
    if (why.empty() && newAuthority) why = "the local authority is new";
    if (why.empty()) why = Unfit(leaf, authority, host);
    if (!why.empty()) {
        std::string problem = Make(leaf, "Velkaro phone controller", kDaysValid, authority.cert.get(), authority.key.get(),
                                   {{NID_basic_constraints, "critical,CA:FALSE"},
                                    {NID_key_usage, "critical,digitalSignature"},
                                    {NID_ext_key_usage, "serverAuth"},
                                    {NID_subject_key_identifier, "hash"},
                                    {NID_authority_key_identifier, "keyid:always"},
                                    {NID_subject_alt_name, "IP:" + host}});
        if (!problem.empty()) return error = problem, std::nullopt;
        if (!Keep(folder, kCertificateFile, kKeyFile, leaf, error)) return std::nullopt;
        result.made.push_back({"made a new certificate for " + host + " (" + why + ")", damaged});
    }
    result.certificatePem = leaf.certPem;
    result.keyPem = leaf.keyPem;
    result.authorityPem = authority.certPem;
    return result;
}

std::string PhoneCertificate::Fingerprint(const std::string& pem) {
    Certificate cert = ReadCertificate(pem);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!cert || X509_digest(cert.get(), EVP_sha256(), digest, &n) != 1) return "";
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned int i = 0; i < n; ++i) {
        // A space goes before each even byte but the first, so the 32 bytes of SHA-256 give 16
        // groups such as "3FA0 91BC", 79 characters in all.
        if (i && i % 2 == 0) out += ' ';
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

std::string PhoneCertificate::Der(const std::string& pem) {
    Certificate cert = ReadCertificate(pem);
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself, which is why it is released with
    // OPENSSL_free once copied.
    int n = cert ? i2d_X509(cert.get(), &der) : -1;
    if (n <= 0) return "";
    std::string out(reinterpret_cast<char*>(der), static_cast<std::size_t>(n));
    OPENSSL_free(der);
    return out;
}

}  // namespace engine
