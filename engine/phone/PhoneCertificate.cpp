/*
 * Makes, checks and stores a self-signed certificate and its private key as PEM text. LoadOrCreate
 * reads both files, lets Usable judge them as a pair, and falls back to Create and two WriteFile
 * calls when they will not do. Create itself touches no files. OpenSSL objects live in owning
 * pointers, so an early return frees them, and the error queue is emptied after a failure so that
 * a later message names its own cause.
 */
#include "engine/phone/PhoneCertificate.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace engine {
namespace {

// Turns a C free function into a unique_ptr deleter. unique_ptr skips the deleter for null, so the
// result of a failed OpenSSL call can be wrapped first and tested afterwards.
template <auto Free>
struct Deleter {
    template <class T>
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free>>;

// Reports the oldest queued error and discards the rest, which would otherwise turn up in the next
// failure's message.
std::string OpenSslError(const char* what) {
    unsigned long code = ERR_get_error();
    char text[256] = "unknown error";
    if (code) ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return std::string(what) + ": " + text;
}

// The pointer leads into the BIO's own memory, so the text is copied out before the BIO is freed.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(n));
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pair loads, belongs together and is still valid.
bool Usable(const PhoneCertificate& pair) {
    Bio c(BIO_new_mem_buf(pair.certificatePem.data(), static_cast<int>(pair.certificatePem.size())));
    Bio k(BIO_new_mem_buf(pair.keyPem.data(), static_cast<int>(pair.keyPem.size())));
    Certificate cert(c ? PEM_read_bio_X509(c.get(), nullptr, nullptr, nullptr) : nullptr);
    Key key(k ? PEM_read_bio_PrivateKey(k.get(), nullptr, nullptr, nullptr) : nullptr);
    // X509_cmp_current_time gives 0 for a date it cannot read, so the test for more than 0 refuses
    // that too.
    bool ok = cert && key && X509_check_private_key(cert.get(), key.get()) == 1 &&
              X509_cmp_current_time(X509_get0_notAfter(cert.get())) > 0;
    ERR_clear_error();
    return ok;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text, bool secret, std::string& error) {
    std::error_code ec;
    // Removed first so that the new file does not inherit the old one's permissions; a file that
    // is not there is no error.
    std::filesystem::remove(path, ec);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) return error = "cannot write " + path.string(), false;
        // Narrowed while the file is still empty; after the write, the key would have lain there
        // for a moment under the default permissions.
        if (secret)
            std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::replace, ec);
        out << text;
        // Flushed here because the destructor would swallow a late failure such as a full disk.
        if (!out.flush()) return error = "cannot write " + path.string(), false;
    }
    return true;
}

}  // namespace

std::optional<PhoneCertificate> PhoneCertificate::Create(std::string& error) {
    Key key(EVP_EC_gen("P-256"));
    if (!key) return error = OpenSslError("making the key"), std::nullopt;
    Certificate cert(X509_new());
    if (!cert) return error = OpenSslError("making the certificate"), std::nullopt;
    // Versions count from zero, so 2 means X.509 v3.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) return error = OpenSslError("drawing a serial number"), std::nullopt;
    serial[0] &= 0x7f;  // a positive number
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Valid from a day ago, so that a phone whose clock runs a few hours behind does not find it
    // not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -24 * 60 * 60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 60 * 60);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Velkaro phone controller"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // The signature covers the fields set above, so it comes last. X509_sign returns the
    // signature's size, and 0 when it fails.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) return error = OpenSslError("signing the certificate"), std::nullopt;

    Bio certOut(BIO_new(BIO_s_mem()));
    Bio keyOut(BIO_new(BIO_s_mem()));
    // No cipher is given, so the key's PEM is unencrypted and loads without a passphrase.
    if (!certOut || !keyOut || PEM_write_bio_X509(certOut.get(), cert.get()) != 1 ||
        PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return error = OpenSslError("writing the certificate"), std::nullopt;
    return PhoneCertificate{BioText(certOut.get()), BioText(keyOut.get())};
}

std::optional<PhoneCertificate> PhoneCertificate::LoadOrCreate(const std::filesystem::path& folder, std::string& error) {
    auto cert = ReadFile(folder / kCertificateFile);
    auto key = ReadFile(folder / kKeyFile);
    if (cert && key) {
        PhoneCertificate kept{*cert, *key};
        if (Usable(kept)) return kept;
    }
    auto made = Create(error);
    if (!made) return std::nullopt;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // If the certificate cannot be written after the key, the next run finds no matching pair and
    // makes a new one.
    if (!WriteFile(folder / kKeyFile, made->keyPem, true, error) ||
        !WriteFile(folder / kCertificateFile, made->certificatePem, false, error))
        return std::nullopt;
    return made;
}

}  // namespace engine
