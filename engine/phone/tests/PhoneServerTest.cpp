/*
 * Checks the phone controller layer by layer: message parsing, the kept certificates and pairing,
 * the running server, the QR code and the wearable. The server tests start a real PhoneServer on a
 * loopback address and talk to it through PhoneClient or bare sockets, so certificate, TLS, HTTP
 * and WebSocket run together. The server works on a thread of its own, so the tests wait for a
 * reading or a drop count with a time limit, then assert exact values. Files go into a temporary
 * folder. The wearable runs without a network, on a fake link whose readings the test sets.
 */
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "engine/phone/PhoneCertificate.h"
#include "engine/phone/PhonePairing.h"
#include "engine/phone/PhoneMessage.h"
#include "engine/phone/PhoneServer.h"
#include "engine/phone/QrCode.h"
#include "engine/phone/PhoneWearable.h"
#include "engine/phone/tests/PhoneClient.h"
#include "engine/tests/LogCapture.h"

using namespace engine;
using engine::tests::LogCapture;
using engine::tests::PhoneClient;

namespace {

// A folder of its own for one test, removed with all it holds when the object goes. Whatever still
// uses the files must be destroyed first, so declare this before it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp writes the unique name over the six X's in place, so it needs a named, writable
        // string rather than a temporary or a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "velkaro-phone-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST(PhoneMessageTest, ReadingsOfEachRoleAreRead) {
    auto motion = PhoneMessage::Parse(R"({"motion":[3.5,-1,0.25]})", PhoneRole::Sword);
    ASSERT_TRUE(motion);
    EXPECT_EQ(motion->kind, PhoneMessage::Kind::Motion);
    // 3.5, -1 and 0.25 have exact binary forms, so the vector can be compared for equality after
    // its way through JSON text.
    EXPECT_EQ(motion->value, (Vector3{3.5f, -1, 0.25f}));

    auto touches = PhoneMessage::Parse(R"({"touches":2})", PhoneRole::Sword);
    ASSERT_TRUE(touches);
    EXPECT_EQ(touches->kind, PhoneMessage::Kind::Touches);
    EXPECT_EQ(touches->touches, 2);

    // Turning left raises alpha; the head turns the other way round, and 350 is 10 to the right.
    auto head = PhoneMessage::Parse(R"({"head":[350,-20,5]})", PhoneRole::Head);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->kind, PhoneMessage::Kind::Head);
    // The yaw is 360 - 350 = 10. The pitch changes sign as well, from -20 to 20, while the roll of
    // 5 passes unchanged.
    EXPECT_NEAR(head->value.x, 10, 1e-4);
    EXPECT_NEAR(head->value.y, 20, 1e-4);
    EXPECT_NEAR(head->value.z, 5, 1e-4);
}

TEST(PhoneMessageTest, AnythingElseIsMalformed) {
    // The cases cover broken JSON, numbers that are no finite value (1e999 overflows a double),
    // values out of range, wrong types and counts, and two readings in one message. A reading that
    // is well formed but belongs to the other role is refused too, which is why each case carries
    // its role.
    const struct {
        const char* text;
        PhoneRole role;
    } cases[] = {
        {"", PhoneRole::Sword},
        {"{", PhoneRole::Sword},
        {"[1,2,3]", PhoneRole::Sword},
        {R"({"motion":[NaN,0,0]})", PhoneRole::Sword},
        {R"({"motion":[1e999,0,0]})", PhoneRole::Sword},
        {R"({"motion":[-1e400,0,0]})", PhoneRole::Sword},
        {R"({"motion":[65,0,0]})", PhoneRole::Sword},
        {R"({"motion":[0,-65,0]})", PhoneRole::Sword},
        {R"({"motion":[1,0]})", PhoneRole::Sword},
        {R"({"motion":["1",0,0]})", PhoneRole::Sword},
        {R"({"motion":[1,0,0],"touches":1})", PhoneRole::Sword},
        {R"({"touches":-1})", PhoneRole::Sword},
        {R"({"touches":11})", PhoneRole::Sword},
        {R"({"touches":1.5})", PhoneRole::Sword},
        {R"({"head":[0,0,0]})", PhoneRole::Sword},
        {R"({"motion":[0,-1,0]})", PhoneRole::Head},
        {R"({"head":[400,0,0]})", PhoneRole::Head},
        {R"({"head":[0,0,-400]})", PhoneRole::Head},
        {R"({"swing":1})", PhoneRole::Sword},
    };
    for (const auto& c : cases) EXPECT_FALSE(PhoneMessage::Parse(c.text, c.role)) << c.text;
}

// The certificate as a phone's browser checks it: chained to the authority, naming the address,
// for no longer than a phone accepts, for a server.
void ExpectTrusted(const PhoneCertificate& pair, const std::string& host) {
    // Reads one certificate, which the caller must free; null when the PEM does not parse. The BIO
    // reads the string's own memory without copying it, so the string has to outlive the BIO.
    auto read = [](const std::string& pem) {
        BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        X509* c = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
        BIO_free(b);
        return c;
    };
    X509* leaf = read(pair.certificatePem);
    X509* authority = read(pair.authorityPem);
    // A failed ASSERT returns from this helper only; the test that called it carries on.
    ASSERT_TRUE(leaf && authority);
    X509_STORE* store = X509_STORE_new();
    // The store takes a reference of its own, so the authority is still freed separately at the
    // end.
    X509_STORE_add_cert(store, authority);
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, store, leaf, nullptr);
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
    // The expected address becomes part of the verification: a chain that is sound but names
    // another address fails. The address is given bare, without brackets for IPv6.
    X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    // Only 1 means verified; 0 and negative results are both failures, so the result is compared
    // with 1 and not taken as a boolean.
    EXPECT_EQ(X509_verify_cert(ctx), 1) << X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx));
    int days = 0, seconds = 0;
    ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(leaf), X509_get0_notAfter(leaf));
    EXPECT_LE(days, PhoneCertificate::kDaysValid);
    EXPECT_EQ(X509_check_ca(leaf), 0) << "the server's own is no authority";
    // The context refers to the store, so it goes first.
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    X509_free(leaf);
    X509_free(authority);
}

// True when neither group nor others have a permission bit; the owner's bits are not looked at.
// status follows a symbolic link, so this speaks of the link's target, and a caller who cares
// about links has to check for them itself.
bool Private(const std::filesystem::path& file) {
    auto perms = std::filesystem::status(file).permissions();
    return (perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) == std::filesystem::perms::none;
}

// One folder goes through four steps, each building on the files the step before left: made from
// nothing, loaded unchanged, made again because the authority's key became readable, and made
// again for another address.
TEST(PhoneCertificateTest, SignedByALocalAuthorityNamingItsAddressKeptAndMadeAgainForAnother) {
    TemporaryFolder folder;
    // This subfolder does not exist yet, so LoadOrCreate has to create it.
    const auto data = folder.Path() / "data";
    std::string error;
    auto first = PhoneCertificate::LoadOrCreate(data, "192.168.1.20", error);
    ASSERT_TRUE(first) << error;
    ExpectTrusted(*first, "192.168.1.20");
    EXPECT_TRUE(Private(data / PhoneCertificate::kKeyFile));
    EXPECT_TRUE(Private(data / PhoneCertificate::kAuthorityKeyFile));
    // The entries come in the order of making: the authority first, then the certificate it signs.
    ASSERT_EQ(first->made.size(), 2u);
    EXPECT_EQ(first->made[0].text, "made the local authority that phones install");
    EXPECT_EQ(first->made[1].text, "made a new certificate for 192.168.1.20 (none was kept)");
    EXPECT_FALSE(first->made[1].problem);
    // SHA-256 has 32 bytes, so 64 hexadecimal digits; in groups of four that is 16 groups with 15
    // separators between them, 79 characters in all.
    EXPECT_EQ(PhoneCertificate::Fingerprint(first->certificatePem).size(), 32u * 2 + 15);

    auto again = PhoneCertificate::LoadOrCreate(data, "192.168.1.20", error);
    ASSERT_TRUE(again);
    // The same PEM text and an empty list of things made show that the kept files were loaded
    // rather than written afresh.
    EXPECT_EQ(again->certificatePem, first->certificatePem);
    EXPECT_TRUE(again->made.empty());

    // An authority's key others can read is no secret: a new authority, and a certificate under it.
    std::filesystem::permissions(data / PhoneCertificate::kAuthorityKeyFile, std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    auto renewed = PhoneCertificate::LoadOrCreate(data, "192.168.1.20", error);
    ASSERT_TRUE(renewed);
    // A new authority forces a new certificate as well, since the old one is signed by a key no
    // longer in use. The first entry is marked as a problem, unlike those of a first start.
    EXPECT_NE(renewed->authorityPem, first->authorityPem);
    ExpectTrusted(*renewed, "192.168.1.20");
    ASSERT_EQ(renewed->made.size(), 2u);
    EXPECT_TRUE(renewed->made[0].problem);
    EXPECT_EQ(renewed->made[1].text, "made a new certificate for 192.168.1.20 (the local authority is new)");
    // The folder now holds the renewed authority, so the next step has to compare with that one.
    first = renewed;

    // Another address, IPv6 too: a new certificate under the same authority, which a phone keeps.
    auto moved = PhoneCertificate::LoadOrCreate(data, "fd00::20", error);
    ASSERT_TRUE(moved);
    // Keeping the authority across a change of address matters because phones have it installed; a
    // new one would have to be installed again.
    EXPECT_EQ(moved->authorityPem, first->authorityPem);
    ExpectTrusted(*moved, "fd00::20");
    ASSERT_EQ(moved->made.size(), 1u);
    EXPECT_EQ(moved->made[0].text, "made a new certificate for fd00::20 (it names another address than fd00::20)");
}

// What stands at the key's path is looked at, never opened for reading unless it is a private
// regular file: a FIFO would hang the start.
TEST(PhoneCertificateTest, AKeyThatIsNoPrivateRegularFileIsMadeAgainAndSaysWhy) {
    // The cases share one folder and run in order: each spoils the key that the case before had
    // remade, so each must end with a good private key for the next to start from.
    TemporaryFolder folder;
    std::string error;
    // Makes a valid authority and certificate first, so that afterwards the planted key is the one
    // thing wrong.
    ASSERT_TRUE(PhoneCertificate::LoadOrCreate(folder.Path(), "127.0.0.1", error)) << error;
    const auto key = folder.Path() / PhoneCertificate::kKeyFile;
    const struct {
        const char* what;
        std::function<void()> plant;
        std::string why;
    } cases[] = {
        {"a FIFO", [&] { std::filesystem::remove(key); ASSERT_EQ(mkfifo(key.c_str(), 0600), 0); },
         "phone-key.pem: it is a FIFO, not a regular file"},
        {"readable by all", [&] { std::filesystem::permissions(key, std::filesystem::perms::others_read, std::filesystem::perm_options::add); },
         "phone-key.pem: others can read it (mode 0604, not 0600)"},
        {"damaged", [&] { std::ofstream(key) << "not a key"; }, "phone-key.pem: not a key"},
        {"a link to a device", [&] { std::filesystem::remove(key); std::filesystem::create_symlink("/dev/zero", key); },
         "phone-key.pem: it is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        // An ASSERT inside a plant leaves only that lambda. The permission case adds 0004 to the
        // remade key's 0600, hence the 0604 in its message; the damaged case truncates the file in
        // place and keeps its mode, so that the contents are what is at fault.
        c.plant();
        auto remade = PhoneCertificate::LoadOrCreate(folder.Path(), "127.0.0.1", error);
        ASSERT_TRUE(remade) << c.what << ": " << error;
        // One entry, not two: the authority is untouched and just the certificate is made again.
        ASSERT_EQ(remade->made.size(), 1u) << c.what;
        EXPECT_EQ(remade->made[0].text, "made a new certificate for 127.0.0.1 (" + c.why + ")") << c.what;
        EXPECT_TRUE(remade->made[0].problem);
        // symlink_status does not follow links, so this fails if the link to the device is still
        // there, even if it pointed at a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(key))) << c.what;
        EXPECT_TRUE(Private(key)) << c.what;
        ExpectTrusted(*remade, "127.0.0.1");
    }
}

TEST(PhonePairingTest, RememberedPrivatelyAndADamagedOneIsNotUsed) {
    TemporaryFolder folder;
    std::string why;
    EXPECT_FALSE(PhonePairing::Load(folder.Path(), why));
    // Load returns nothing both for a missing file and for a bad one; the empty reason is what
    // tells a first start from a fault.
    EXPECT_EQ(why, "") << "none yet is no problem";
    auto made = PhonePairing::Make(8443, why);
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->Save(folder.Path(), why)) << why;
    EXPECT_TRUE(Private(folder.Path() / PhonePairing::kFile));
    auto kept = PhonePairing::Load(folder.Path(), why);
    ASSERT_TRUE(kept) << why;
    EXPECT_EQ(kept->token, made->token);
    EXPECT_EQ(kept->port, 8443);
    EXPECT_NE(PhonePairing::Make(8443, why)->token, made->token);
    // Valid JSON with a token that has a space in it, which TokenAllowed's letters, digits, '-'
    // and '_' leave out. The temporary stream closes at the end of the statement, so the text is
    // on disk before Load reads it.
    std::ofstream(folder.Path() / PhonePairing::kFile) << R"({"token":"a b","port":8443})";
    EXPECT_FALSE(PhonePairing::Load(folder.Path(), why));
    EXPECT_EQ(why, "it holds no token and port");
}

class PhoneServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PhoneServer::Settings s;
        // The port stays at its default 0, so the system picks a free one and parallel runs do not
        // collide; the authority's page gets a free port the same way.
        s.host = "127.0.0.1";
        s.token = kToken;
        s.certificateFolder = folder_.Path();
        s.page = "<!doctype html><title>sword</title>";
        s.authorityPort = 0;
        s.authorityPage = "<p>{fingerprint}</p>";
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs against
        // a server that is not listening.
        ASSERT_TRUE(server_.Start(s)) << server_.Error();
    }

    std::string Socket(const std::string& role = "sword", const std::string& token = kToken) {
        return "/socket?k=" + token + "&role=" + role;
    }

    // Polls until the readings show what `done` looks for, or ten seconds have passed: a sanitised
    // build on a busy machine can take seconds over a handshake.
    template <class Done>
    PhoneLink::Readings PollUntil(Done done) {
        // Each poll replaces the readings of the one before, so the caller gets the last poll's
        // alone and nothing is gathered across polls.
        PhoneLink::Readings r;
        for (int i = 0; i < 2000; ++i) {
            r = server_.Poll();
            if (done(r)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // After a timeout this is returned as well, without what was looked for, so callers assert
        // on the result.
        return r;
    }

    // Waits up to about ten seconds (2000 times 5 ms) and says nothing on a timeout, so the caller
    // asserts the condition afterwards. Unlike PollUntil it does not poll the server, which leaves
    // queued readings where they are.
    template <class Done>
    void WaitFor(Done done) {
        for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    static constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
    // Members are destroyed in reverse order, so the server stops before its certificate folder is
    // removed.
    TemporaryFolder folder_;
    PhoneServer server_;
};

TEST_F(PhoneServerTest, ThePageAndTheSocketNeedTheToken) {
    PhoneClient phone(server_.Port());
    EXPECT_EQ(server_.Address(), "https://127.0.0.1:" + std::to_string(server_.Port()) + "/?k=" + kToken);
    EXPECT_EQ(phone.Get(std::string("/?k=") + kToken), 200);
    EXPECT_EQ(phone.Body(), "<!doctype html><title>sword</title>");
    // Differs from the token in its last digit alone.
    EXPECT_EQ(phone.Get("/?k=0123456789abcdef0123456789abcdee"), 403);
    EXPECT_EQ(phone.Get(std::string("/?k=") + kToken + "0"), 403) << "the token and more is not the token";
    EXPECT_EQ(phone.Get("/"), 403);
    // The right token with an unknown path gives 404 and is not counted as a drop.
    EXPECT_EQ(phone.Get("/other?k=" + std::string(kToken)), 404);
    EXPECT_FALSE(phone.Open(Socket("sword", "wrong")));
    EXPECT_FALSE(phone.Open(Socket("sword", std::string(kToken) + "x")));
    EXPECT_FALSE(phone.Open(Socket("sword"), "https://elsewhere.example"));
    EXPECT_FALSE(phone.Open(Socket("sword"), ""));
    EXPECT_FALSE(phone.Open(Socket("knife")));
    PhoneDrops d = server_.Drops();
    // Three page requests (one digit off, one character too many, no token) and two sockets make
    // five. The two foreign or empty Origins and the unknown role carried the right token, so they
    // are counted under their own kinds: 5 + 2 + 1 = 8.
    EXPECT_EQ(d.wrongToken, 5u);
    EXPECT_EQ(d.wrongOrigin, 2u);
    EXPECT_EQ(d.malformed, 1u);
    EXPECT_EQ(d.Total(), 8u);
    EXPECT_TRUE(phone.Open(Socket("sword")));

    // A page whose socket is refused asks why, with the token.
    PhoneClient asking(server_.Port());
    // The socket opened just above is still held by the other client, and it counts as taken
    // although it has sent no reading yet.
    EXPECT_EQ(asking.Get(std::string("/state?k=") + kToken + "&role=sword"), 200);
    EXPECT_EQ(asking.Body(), R"({"taken":true})");
    EXPECT_EQ(asking.Get(std::string("/state?k=") + kToken + "&role=head"), 200);
    EXPECT_EQ(asking.Body(), R"({"taken":false})");
    EXPECT_EQ(asking.Get("/state?k=wrong&role=head"), 403);
    EXPECT_EQ(server_.Drops().wrongToken, 6u);
}

// The messages go over one socket and are read in order, so once the last one, the touches, shows
// up in a poll, those before it have been read or dropped too and the counts can be compared
// exactly.
TEST_F(PhoneServerTest, ReadingsCrossToTheGameAndBadOnesAreCountedAndTheFirstOfEachKindLogged) {
    LogCapture log;
    PhoneClient phone(server_.Port());
    ASSERT_TRUE(phone.Open(Socket("sword")));
    ASSERT_TRUE(phone.Send(R"({"motion":[0,-1,0]})"));
    ASSERT_TRUE(phone.Send("not json"));
    ASSERT_TRUE(phone.Send(R"({"motion":[NaN,0,0]})"));
    // The padding brings the message over kLargestMessage (256 bytes), so it counts as oversized
    // and not as malformed.
    ASSERT_TRUE(phone.Send(R"({"motion":[0,-1,0],"pad":")" + std::string(300, 'x') + "\"}"));
    ASSERT_TRUE(phone.Send(R"({"head":[0,0,0]})"));
    ASSERT_TRUE(phone.Send(R"({"motion":[3,-1,0]})"));
    ASSERT_TRUE(phone.Send(R"({"motion":[0.5,-1,0]})"));
    ASSERT_TRUE(phone.Send(R"({"touches":1})"));
    auto r = PollUntil([](const PhoneLink::Readings& x) { return x.touches.has_value(); });
    ASSERT_TRUE(r.acceleration);
    EXPECT_EQ(*r.acceleration, (Vector3{3, -1, 0}));  // the swing, not the reading after it
    EXPECT_EQ(r.touches, 1);
    EXPECT_TRUE(r.swordConnected);
    EXPECT_FALSE(r.headConnected);
    PhoneDrops d = server_.Drops();
    // The text that is not JSON, the NaN and the head reading sent by a sword.
    EXPECT_EQ(d.malformed, 3u);
    EXPECT_EQ(d.oversized, 1u);
    EXPECT_EQ(d.Total(), 4u);
    EXPECT_EQ(log.Count("Phone: dropped a malformed message: not json", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Phone: dropped a malformed message"), 1);
    EXPECT_EQ(log.Count("Phone: dropped an oversized message"), 1);

    // A long message is skipped as it comes; a frame beyond a megabyte closes the socket, and the
    // page opens a new one.
    ASSERT_TRUE(phone.Send(std::string(100 * 1024, ' ')));
    // Arriving after 102400 bytes of blanks, this reading shows that an oversized message leaves
    // the socket open.
    ASSERT_TRUE(phone.Send(R"({"touches":0})"));
    r = PollUntil([](const PhoneLink::Readings& x) { return x.touches.has_value(); });
    EXPECT_EQ(r.touches, 0);
    EXPECT_EQ(server_.Drops().oversized, 2u);
    // Broken frames close the socket with their code, and are counted by kind.
    phone.Send(std::string(2 * 1024 * 1024, ' '));
    // The result of the send above is left unchecked, since the server may close while the two
    // megabytes are still being written. Receive gives nothing once the socket is closed.
    EXPECT_FALSE(phone.Receive());
    PhoneClient notText(server_.Port()), notFramed(server_.Port());
    // The sword's role can be taken again at once, because the socket that held it has been
    // closed.
    ASSERT_TRUE(notText.Open(Socket("sword")));
    // The bytes FF and FE occur nowhere in valid UTF-8, and a text frame has to be UTF-8.
    notText.Send("\xff\xfe");
    EXPECT_FALSE(notText.Receive());
    ASSERT_TRUE(notFramed.Open(Socket("sword")));
    // F1 is 1111 0001 in binary: final frame, all three reserved bits, opcode 1 for text. The
    // length 6 is given because the bytes contain zeros, at which a plain literal would end.
    notFramed.SendRaw(std::string("\xf1\x80\0\0\0\0", 6));  // reserved bits set
    EXPECT_FALSE(notFramed.Receive());
    // The server's thread notices the broken frames in its own time, so the counts are awaited
    // before they are read.
    WaitFor([&] { return server_.Drops().brokenFrame == 1 && server_.Drops().badText == 1; });
    d = server_.Drops();
    EXPECT_EQ(d.hugeFrame, 1u);
    EXPECT_EQ(d.badText, 1u);
    EXPECT_EQ(d.brokenFrame, 1u);
    // WaitFor does not poll, so the server gets a poll here before the log is looked at.
    server_.Poll();
    EXPECT_EQ(log.Count("Phone: dropped a frame beyond a megabyte: a frame beyond 1048576 bytes", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Phone: dropped a text frame that is not UTF-8"), 1);
    EXPECT_EQ(log.Count("Phone: dropped a frame against the WebSocket protocol"), 1);
    // The counts, once a second while they change and when asked at the end.
    server_.ReportDrops();
    // Three malformed as before, two oversized (the padded one and the 100 kilobytes of blanks),
    // and one of each broken kind.
    EXPECT_EQ(log.Count("Phone: dropped in all: malformed 3, oversized 2, broken-frame 1, bad-text 1, huge-frame 1",
                        LogLevel::Info), 1);
    server_.ReportDrops();
    EXPECT_EQ(log.Count("Phone: dropped in all:"), 1) << "nothing new, nothing said";

    PhoneClient again(server_.Port());
    EXPECT_TRUE(again.Open(Socket("sword")));
}

// The window's loop waits for input: each reading wakes it, a dropped message does not.
TEST_F(PhoneServerTest, EachReadingWakesTheFrameLoop) {
    // Atomic because the server's thread raises it while this one reads it in WaitFor.
    std::atomic<int> wakes{0};
    server_.WakeOnArrival([&wakes] { ++wakes; });
    PhoneClient phone(server_.Port());
    ASSERT_TRUE(phone.Open(Socket("sword")));
    ASSERT_TRUE(phone.Send("not json"));
    ASSERT_TRUE(phone.Send(R"({"touches":1})"));
    WaitFor([&] { return wakes > 0; });
    EXPECT_EQ(wakes, 1) << "the malformed message, read first, woke nothing";
    EXPECT_EQ(server_.Poll().touches, 1);
}

// The number let through depends on how fast the machine sends, so the count of drops is held
// between two bounds worked out from the measured time.
TEST_F(PhoneServerTest, AFloodBeyondTheSensorsRateIsDropped) {
    PhoneClient phone(server_.Port());
    ASSERT_TRUE(phone.Open(Socket("sword")));
    const std::size_t sent = 400;
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < sent; ++i) ASSERT_TRUE(phone.Send(R"({"touches":1})"));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(phone.Send(R"({"touches":0})"));
    // The last one is through or dropped once the count has settled.
    std::size_t seen = 0;
    // Called every 5 ms; the count is settled when two looks in a row find the same number above
    // zero. A count of zero does not end the wait, as the server may not have begun to drop yet.
    WaitFor([&] {
        std::size_t now = server_.Drops().flood;
        bool settled = now == seen && now > 0;
        seen = now;
        return settled;
    });
    // The bucket lets its burst through, then the sensors' rate over however long the sending took.
    std::size_t flood = server_.Drops().flood;
    // At most 401 - 50 = 351 are dropped, because the burst gets through at the least.
    EXPECT_LE(flood, sent + 1 - static_cast<std::size_t>(PhoneServer::kSensorBurst));
    // If the sending took 0.1 s, the bucket refilled by at most 250 * 0.2 = 50 with the margin of
    // 0.1 s, so at least 401 - 50 - 50 = 301 are dropped.
    EXPECT_GE(static_cast<double>(flood), sent + 1 - PhoneServer::kSensorBurst - PhoneServer::kSensorRate * (took + 0.1));
    EXPECT_EQ(server_.Drops().Total(), flood);
}

// No one without the token keeps the paired phone out: a connection with no request is closed
// after kTokenTime, and of too many waiting from one address the oldest makes room for the newest.
TEST_F(PhoneServerTest, IdleSocketsNeverKeepThePairedPhoneOut) {
    boost::asio::io_context io;
    std::vector<boost::asio::ip::tcp::socket> idle;
    boost::asio::ip::tcp::endpoint to(boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server_.Port()));
    // Opens plain TCP connections and sends nothing, not even a TLS greeting; the vector keeps
    // them open until the test ends.
    auto hold = [&](int n) {
        for (int i = 0; i < n; ++i) {
            idle.emplace_back(io);
            idle.back().connect(to);
        }
    };
    hold(40);
    PhoneClient phone(server_.Port());
    // 40 waiting connections are below the 64 allowed from one address, so nothing has to make
    // room yet.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(phone.Get(std::string("/?k=") + kToken), 200);
    hold(40);
    // 80 idle connections against 64 places: the 16 oldest are closed.
    const std::size_t beyond = 80 - PhoneServer::kMostWaitingFromOne;
    WaitFor([&] { return server_.Drops().crowded >= beyond; });
    EXPECT_EQ(server_.Drops().crowded, beyond);
    EXPECT_EQ(phone.Get(std::string("/?k=") + kToken), 200);
    // The request's own connection was the 65th for a moment, which closed one more idle one: 17.
    EXPECT_EQ(server_.Drops().crowded, beyond + 1) << "the phone's own took the place of the oldest";
    // All this has to happen within kTokenTime, or idle connections would already be closed as
    // slow.
    EXPECT_EQ(server_.Drops().slow, 0u);

    // Two seconds on, the rest are closed as slow.
    WaitFor([&] { return server_.Drops().slow >= PhoneServer::kMostWaitingFromOne - 1; });
    // Of the 64 places one went to the phone's request, which brought its token, so 63 idle
    // connections are left to run out of time.
    EXPECT_EQ(server_.Drops().slow, PhoneServer::kMostWaitingFromOne - 1);
    char byte;
    boost::system::error_code ec;
    // The newest idle connection is never the one to make room, so it was closed for being slow;
    // the read finds the end of the stream.
    idle.back().read_some(boost::asio::buffer(&byte, 1), ec);
    EXPECT_EQ(ec, boost::asio::error::eof);
    EXPECT_EQ(phone.Get(std::string("/?k=") + kToken), 200);
}

// A crowd spread over many addresses fills the server's room: what makes way is the crowd's own,
// never the one connection a phone waits on.
TEST_F(PhoneServerTest, ACrowdFromManyAddressesMakesWayForItselfNotForThePhone) {
    namespace net = boost::asio;
    net::io_context io;
    std::vector<net::ip::tcp::socket> crowd;
    // A reference to the first socket is kept below, so the vector must not reallocate. It takes
    // 257 sockets: the phone, 255 of the crowd and the one that is too many.
    crowd.reserve(PhoneServer::kMostWaiting + 2);
    net::ip::tcp::endpoint to(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server_.Port()));
    auto from = [&](const std::string& address) {
        crowd.emplace_back(io);
        crowd.back().open(net::ip::tcp::v4());
        crowd.back().bind({net::ip::make_address(address), 0});
        crowd.back().connect(to);
    };
    // The phone's connection first, waiting on its handshake: the oldest of all.
    from("127.0.0.9");
    net::ip::tcp::socket& phone = crowd.back();
    const std::size_t addresses = PhoneServer::kMostWaiting / PhoneServer::kMostWaitingFromOne;
    // 256 / 64 gives four addresses. The first opens 63 and the others 64 each, so with the
    // phone's connection exactly 256 are waiting: the server is full and nothing has been closed.
    for (std::size_t a = 0; a < addresses; ++a)
        for (std::size_t i = 0; i < PhoneServer::kMostWaitingFromOne - (a == 0); ++i) from("127.0.1." + std::to_string(a + 1));
    // The 257th connection, from an address not seen before, forces one closing. By age alone it
    // would be the phone's.
    from("127.0.2.1");
    WaitFor([&] { return server_.Drops().crowded >= 1; });
    EXPECT_EQ(server_.Drops().crowded, 1u);
    // Still open: a read finds nothing yet rather than the end.
    phone.non_blocking(true);
    char byte;
    boost::system::error_code ec;
    phone.read_some(net::buffer(&byte, 1), ec);
    // An open socket with nothing to read gives would_block; one the server had closed would give
    // eof.
    EXPECT_EQ(ec, net::error::would_block);
}

TEST_F(PhoneServerTest, TheAuthorityIsServedOverPlainHttpWithItsFingerprint) {
    namespace http = boost::beast::http;
    const std::string address = server_.AuthorityAddress();
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    int port = std::stoi(address.substr(17));
    EXPECT_NE(port, server_.Port());
    auto get = [port](const std::string& target) {
        boost::asio::io_context io;
        boost::beast::tcp_stream stream(io);
        stream.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
        http::request<http::empty_body> request(http::verb::get, target, 11);
        request.set(http::field::host, "127.0.0.1");
        http::write(stream, request);
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return response;
    };
    auto page = get("/");
    EXPECT_EQ(page.result_int(), 200u);
    EXPECT_EQ(page.body(), "<p>" + server_.AuthorityFingerprint() + "</p>");
    auto der = get("/velkaro-authority.crt");
    EXPECT_EQ(der[http::field::content_type], "application/x-x509-ca-cert");
    // d2i_X509 moves the pointer it is given past what it parsed, so it gets a copy. It reads
    // binary DER, so this also shows that the file is not served as PEM.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.body().data());
    X509* authority = d2i_X509(nullptr, &p, static_cast<long>(der.body().size()));
    ASSERT_TRUE(authority);
    // 1 means a certificate marked as an authority; a phone would not install a server's own
    // certificate for this purpose.
    EXPECT_EQ(X509_check_ca(authority), 1);
    X509_free(authority);
    // The plain-HTTP port serves the page and the certificate, and asking for a key by name gives
    // nothing.
    EXPECT_EQ(get("/phone-authority-key.pem").result_int(), 404u);
    EXPECT_NE(server_.Fingerprint(), server_.AuthorityFingerprint());
}

TEST(PhoneServerIpv6Test, AnIpv6AddressIsInTheAddressTheOriginAndTheCertificate) {
    TemporaryFolder folder;
    PhoneServer server;
    PhoneServer::Settings s;
    // Given with brackets, while the certificate needs the bare address and the links need the
    // brackets again.
    s.host = "[::1]";
    s.token = "t";
    s.certificateFolder = folder.Path();
    s.page = "page";
    if (!server.Start(s)) GTEST_SKIP() << "no IPv6 loopback here: " << server.Error();
    EXPECT_EQ(server.Address(), "https://[::1]:" + std::to_string(server.Port()) + "/?k=t");
    PhoneClient phone(server.Port(), "::1");
    EXPECT_EQ(phone.Get("/?k=t"), 200);
    EXPECT_TRUE(phone.Open("/socket?k=t&role=sword")) << "the Origin https://[::1]:PORT";
    // The token is right and the head's role is free, so the missing brackets in the Origin are
    // what gets it refused.
    EXPECT_FALSE(phone.Open("/socket?k=t&role=head", "https://::1:" + std::to_string(server.Port())));
    std::string error;
    // Asks for the bare address in the same folder; with nothing made, the certificate Start left
    // there already names it.
    auto kept = PhoneCertificate::LoadOrCreate(folder.Path(), "::1", error);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->made.empty()) << "the one served names ::1";
}

TEST_F(PhoneServerTest, OneSwordAndOneHeadAtATimeAndASilentPhoneIsDisconnected) {
    PhoneClient sword(server_.Port()), head(server_.Port()), second(server_.Port());
    ASSERT_TRUE(sword.Open(Socket("sword")));
    ASSERT_TRUE(head.Open(Socket("head")));
    ASSERT_TRUE(sword.Send(R"({"touches":0})"));
    ASSERT_TRUE(head.Send(R"({"head":[0,10,0]})"));
    auto r = PollUntil([](const PhoneLink::Readings& x) { return x.swordConnected && x.headConnected; });
    EXPECT_TRUE(r.swordConnected);
    EXPECT_TRUE(r.headConnected);
    // Refused while the first sword was heard less than kSilentAfter ago, and counted as busy.
    EXPECT_FALSE(second.Open(Socket("sword")));
    EXPECT_EQ(server_.Drops().busy, 1u);

    // The game's vibration reaches the sword only.
    server_.Vibrate();
    EXPECT_EQ(sword.Receive(), R"({"vibrate":1})");
    server_.ShowState("Level 1");
    EXPECT_EQ(sword.Receive(), R"({"state":"Level 1"})");
    // Receive takes messages in order, so the state being the head's first message shows that no
    // vibration was sent to it before.
    EXPECT_EQ(head.Receive(), R"({"state":"Level 1"})");

    // Just over kSilentAfter (1.0 s), with neither phone sending; their sockets stay open, so
    // silence alone disconnects them.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    r = PollUntil([](const PhoneLink::Readings& x) { return !x.swordConnected && !x.headConnected; });
    EXPECT_FALSE(r.swordConnected);
    EXPECT_FALSE(r.headConnected);
    // A silent sword gives its place to a newcomer.
    EXPECT_TRUE(second.Open(Socket("sword")));
    // The newcomer's arrival closes the silent phone's socket, so reading from it ends with
    // nothing.
    EXPECT_FALSE(sword.Receive());
    ASSERT_TRUE(second.Send(R"({"touches":2})"));
    r = PollUntil([](const PhoneLink::Readings& x) { return x.touches.has_value(); });
    EXPECT_EQ(r.touches, 2);
    EXPECT_TRUE(r.swordConnected);
}

TEST_F(PhoneServerTest, ASecondServerCannotTakeTheSamePort) {
    PhoneServer other;
    PhoneServer::Settings s;
    s.host = "127.0.0.1";
    s.port = server_.Port();
    // Sharing the folder gives the second server a certificate that already works, so the port is
    // what stops it.
    s.certificateFolder = folder_.Path();
    EXPECT_FALSE(other.Start(s));
    EXPECT_NE(other.Error().find("cannot listen on 127.0.0.1:"), std::string::npos) << other.Error();
    EXPECT_EQ(PhoneServer::NewToken().size(), 32u);
    EXPECT_NE(PhoneServer::NewToken(), PhoneServer::NewToken());
}

}  // namespace

namespace {

TEST(QrCodeTest, AnAddressBecomesASquareWithItsThreeFinderPatterns) {
    auto code = QrCode::Encode("https://192.168.1.20:8443/?k=0123456789abcdef0123456789abcdef");
    ASSERT_TRUE(code);
    int n = code->Size();
    // 21 modules is the side of version 1, the smallest QR code.
    EXPECT_GE(n, 21);
    // A version v has a side of 17 + 4v. The 61 bytes here need version 4 at medium correction,
    // which holds 62, so the side is 33 and 33 - 17 = 16 divides by 4.
    EXPECT_EQ((n - 17) % 4, 0);  // a QR version's side
    EXPECT_EQ(code->Modules().size(), static_cast<std::size_t>(n * n));
    // Each finder: a dark ring of seven round a light one round a dark core of three.
    for (auto [x0, y0] : {std::pair{0, 0}, std::pair{n - 7, 0}, std::pair{0, n - 7}}) {
        // Two opposite corners of the ring, one module of the light ring inside it, and the centre
        // of the core.
        EXPECT_TRUE(code->Dark(x0, y0));
        EXPECT_TRUE(code->Dark(x0 + 6, y0 + 6));
        EXPECT_FALSE(code->Dark(x0 + 1, y0 + 1));
        EXPECT_TRUE(code->Dark(x0 + 3, y0 + 3));
    }
    // From version 2 on, a small alignment pattern is centred on (n - 7, n - 7), and this module
    // lies in its light ring, so it is light whatever the text.
    EXPECT_FALSE(code->Dark(n - 8, n - 8));  // no fourth
    // The largest QR code holds 2331 bytes at medium correction.
    EXPECT_FALSE(QrCode::Encode(std::string(8000, 'x')));
}

}  // namespace

namespace {

// A link whose readings a test sets.
class FakeLink : public PhoneLink {
public:
    Readings next;
    int vibrations = 0;
    // Hands out the readings set and leaves a set in which the acceleration and the two
    // connections stay, while touches and head are emptied: those arrive once, the others hold
    // until the test changes them.
    Readings Poll() override { return std::exchange(next, Readings{next.acceleration, {}, {}, next.swordConnected, next.headConnected}); }
    PhoneDrops Drops() const override { return {}; }
    void Vibrate() override { ++vibrations; }
    void ShowState(const std::string&) override {}
    std::string Address() const override { return "https://192.0.2.1:8443/?k=t"; }
};

TEST(PhoneWearableTest, ListensWhileOnHandsTheSwordOnAndTheHeadPhoneConnectsIt) {
    FakeLink* link = nullptr;
    int starts = 0;
    bool failing = true;
    std::vector<PhoneLink::Readings> sword;
    PhoneWearable phone(
        [&](std::string& error) -> std::unique_ptr<PhoneLink> {
            ++starts;
            // The comma sets the error and then yields the null link, which is how a Starter
            // reports failure.
            if (failing) return error = "cannot listen on 192.0.2.1:8443", nullptr;
            auto l = std::make_unique<FakeLink>();
            // The wearable owns the link; this pointer is for setting readings and is valid until
            // the controller is switched off.
            link = l.get();
            return l;
        },
        [&sword](const PhoneLink::Readings& r) { sword.push_back(r); });
    std::vector<ConnectionResult> closed;
    phone.PanelClosed().Add([&closed](ConnectionResult r) { closed.push_back(r); });
    int connected = 0;
    phone.DeviceConnected().Add([&connected](WearableDeviceInfo) { ++connected; });

    LogCapture log;
    EXPECT_FALSE(phone.SetOn(true));
    EXPECT_FALSE(phone.On());
    EXPECT_EQ(phone.Error(), "cannot listen on 192.0.2.1:8443");
    EXPECT_EQ(log.Count("Phone controller: cannot listen on 192.0.2.1:8443", LogLevel::Error), 1);
    failing = false;
    ASSERT_TRUE(phone.SetOn(true));
    EXPECT_TRUE(phone.SetOn(true));
    // One failed start and one that worked; switching on again while on does not call the starter.
    EXPECT_EQ(starts, 2) << "once on, it stays the same server";

    phone.ShowPanel();
    EXPECT_TRUE(phone.PanelShown());
    link->next.swordConnected = true;
    link->next.acceleration = Vector3{3, -1, 0};
    link->next.touches = 1;
    phone.BeginFrame();
    ASSERT_EQ(sword.size(), 1u);
    EXPECT_EQ(sword[0].touches, 1);
    EXPECT_TRUE(phone.SwordHeard());
    // The sword's readings are passed on all the same; the device counts as connected from the
    // head phone's first reading.
    EXPECT_FALSE(phone.ConnectedDevice()) << "a sword alone is no head";

    link->next.headConnected = true;
    link->next.head = Vector3{90, 30, 0};  // turned right, looking down
    phone.BeginFrame();
    EXPECT_TRUE(phone.ConnectedDevice());
    EXPECT_EQ(connected, 1);
    // The panel was shown before a head was there, and the head's first reading closes it with
    // success, once.
    EXPECT_EQ(closed, std::vector<ConnectionResult>{ConnectionResult::Success});
    // Looking along +z, turned 90 degrees to the right and 30 down, gives about x = cos 30 = 0.87
    // and y = -sin 30 = -0.5, so the bounds check the signs with room to spare.
    Vector3 forward = phone.LastFrame().rotationSixDof.value * Vector3{0, 0, 1};
    EXPECT_GT(forward.x, 0.5f);
    EXPECT_LT(forward.y, -0.3f);

    phone.SetOn(false);
    EXPECT_FALSE(phone.On());
    EXPECT_FALSE(phone.ConnectedDevice());
    phone.BeginFrame();
    // The last readings handed on before had the sword connected, so this needs a fresh set after
    // switching off; without it the platform would go on holding a sword that is gone.
    EXPECT_FALSE(sword.back().swordConnected);
}

}  // namespace
