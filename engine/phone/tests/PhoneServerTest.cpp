#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/phone/PhoneCertificate.h"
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

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velkaro-phone-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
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
    EXPECT_EQ(motion->value, (Vector3{3.5f, -1, 0.25f}));

    auto touches = PhoneMessage::Parse(R"({"touches":2})", PhoneRole::Sword);
    ASSERT_TRUE(touches);
    EXPECT_EQ(touches->kind, PhoneMessage::Kind::Touches);
    EXPECT_EQ(touches->touches, 2);

    // Turning left raises alpha; the head turns the other way round, and 350 is 10 to the right.
    auto head = PhoneMessage::Parse(R"({"head":[350,-20,5]})", PhoneRole::Head);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->kind, PhoneMessage::Kind::Head);
    EXPECT_NEAR(head->value.x, 10, 1e-4);
    EXPECT_NEAR(head->value.y, 20, 1e-4);
    EXPECT_NEAR(head->value.z, 5, 1e-4);
}

TEST(PhoneMessageTest, AnythingElseIsMalformed) {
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

TEST(PhoneCertificateTest, MadeOnFirstUseKeptAfterAndMadeAgainWhenDamaged) {
    TemporaryFolder folder;
    std::string error;
    auto first = PhoneCertificate::LoadOrCreate(folder.Path() / "data", error);
    ASSERT_TRUE(first) << error;
    EXPECT_NE(first->certificatePem.find("BEGIN CERTIFICATE"), std::string::npos);
    auto perms = std::filesystem::status(folder.Path() / "data" / PhoneCertificate::kKeyFile).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all), std::filesystem::perms::none);

    auto again = PhoneCertificate::LoadOrCreate(folder.Path() / "data", error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->certificatePem, first->certificatePem);

    std::ofstream(folder.Path() / "data" / PhoneCertificate::kKeyFile) << "not a key";
    auto remade = PhoneCertificate::LoadOrCreate(folder.Path() / "data", error);
    ASSERT_TRUE(remade);
    EXPECT_NE(remade->certificatePem, first->certificatePem);
}

class PhoneServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PhoneServer::Settings s;
        s.host = "127.0.0.1";
        s.token = kToken;
        s.certificateFolder = folder_.Path();
        s.page = "<!doctype html><title>sword</title>";
        ASSERT_TRUE(server_.Start(s)) << server_.Error();
    }

    std::string Socket(const std::string& role = "sword", const std::string& token = kToken) {
        return "/socket?k=" + token + "&role=" + role;
    }

    // Polls until the readings show what `done` looks for, or ten seconds have passed: a sanitised
    // build on a busy machine can take seconds over a handshake.
    template <class Done>
    PhoneLink::Readings PollUntil(Done done) {
        PhoneLink::Readings r;
        for (int i = 0; i < 2000; ++i) {
            r = server_.Poll();
            if (done(r)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return r;
    }

    template <class Done>
    void WaitFor(Done done) {
        for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    static constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
    TemporaryFolder folder_;
    PhoneServer server_;
};

TEST_F(PhoneServerTest, ThePageAndTheSocketNeedTheToken) {
    PhoneClient phone(server_.Port());
    EXPECT_EQ(server_.Address(), "https://127.0.0.1:" + std::to_string(server_.Port()) + "/?k=" + kToken);
    EXPECT_EQ(phone.Get(std::string("/?k=") + kToken), 200);
    EXPECT_EQ(phone.Body(), "<!doctype html><title>sword</title>");
    EXPECT_EQ(phone.Get("/?k=0123456789abcdef0123456789abcdee"), 403);
    EXPECT_EQ(phone.Get(std::string("/?k=") + kToken + "0"), 403) << "the token and more is not the token";
    EXPECT_EQ(phone.Get("/"), 403);
    EXPECT_EQ(phone.Get("/other?k=" + std::string(kToken)), 404);
    EXPECT_FALSE(phone.Open(Socket("sword", "wrong")));
    EXPECT_FALSE(phone.Open(Socket("sword", std::string(kToken) + "x")));
    EXPECT_FALSE(phone.Open(Socket("sword"), "https://elsewhere.example"));
    EXPECT_FALSE(phone.Open(Socket("sword"), ""));
    EXPECT_FALSE(phone.Open(Socket("knife")));
    PhoneDrops d = server_.Drops();
    EXPECT_EQ(d.wrongToken, 5u);
    EXPECT_EQ(d.wrongOrigin, 2u);
    EXPECT_EQ(d.malformed, 1u);
    EXPECT_EQ(d.Total(), 8u);
    EXPECT_TRUE(phone.Open(Socket("sword")));
}

TEST_F(PhoneServerTest, ReadingsCrossToTheGameAndBadOnesAreCountedAndTheFirstOfEachKindLogged) {
    LogCapture log;
    PhoneClient phone(server_.Port());
    ASSERT_TRUE(phone.Open(Socket("sword")));
    ASSERT_TRUE(phone.Send(R"({"motion":[0,-1,0]})"));
    ASSERT_TRUE(phone.Send("not json"));
    ASSERT_TRUE(phone.Send(R"({"motion":[NaN,0,0]})"));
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
    EXPECT_EQ(d.malformed, 3u);
    EXPECT_EQ(d.oversized, 1u);
    EXPECT_EQ(d.Total(), 4u);
    EXPECT_EQ(log.Count("Phone: dropped a malformed message: not json", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Phone: dropped a malformed message"), 1);
    EXPECT_EQ(log.Count("Phone: dropped an oversized message"), 1);

    // A long message is skipped as it comes; a frame beyond a megabyte closes the socket, and the
    // page opens a new one.
    ASSERT_TRUE(phone.Send(std::string(100 * 1024, ' ')));
    ASSERT_TRUE(phone.Send(R"({"touches":0})"));
    r = PollUntil([](const PhoneLink::Readings& x) { return x.touches.has_value(); });
    EXPECT_EQ(r.touches, 0);
    EXPECT_EQ(server_.Drops().oversized, 2u);
    phone.Send(std::string(2 * 1024 * 1024, ' '));
    EXPECT_FALSE(phone.Receive());
    PhoneClient again(server_.Port());
    EXPECT_TRUE(again.Open(Socket("sword")));
}

// The window's loop waits for input: each reading wakes it, a dropped message does not.
TEST_F(PhoneServerTest, EachReadingWakesTheFrameLoop) {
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
    WaitFor([&] {
        std::size_t now = server_.Drops().flood;
        bool settled = now == seen && now > 0;
        seen = now;
        return settled;
    });
    // The bucket lets its burst through, then the sensors' rate over however long the sending took.
    std::size_t flood = server_.Drops().flood;
    EXPECT_LE(flood, sent + 1 - static_cast<std::size_t>(PhoneServer::kSensorBurst));
    EXPECT_GE(static_cast<double>(flood), sent + 1 - PhoneServer::kSensorBurst - PhoneServer::kSensorRate * (took + 0.1));
    EXPECT_EQ(server_.Drops().Total(), flood);
}

TEST_F(PhoneServerTest, ConnectionsBeyondItsLimitAreClosedUnreadAndThePhoneGetsInAfter) {
    boost::asio::io_context io;
    std::vector<boost::asio::ip::tcp::socket> idle;
    boost::asio::ip::tcp::endpoint to(boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server_.Port()));
    for (int i = 0; i < 40; ++i) {
        idle.emplace_back(io);
        idle.back().connect(to);
    }
    WaitFor([&] { return server_.Drops().flood >= 8; });
    EXPECT_EQ(server_.Drops().flood, 8u);
    idle.clear();
    PhoneClient phone(server_.Port());
    int status = 0;
    for (int i = 0; i < 100 && status != 200; ++i) {
        try {
            status = phone.Get(std::string("/?k=") + kToken);
        } catch (const std::exception&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(status, 200);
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
    EXPECT_FALSE(second.Open(Socket("sword")));
    EXPECT_EQ(server_.Drops().busy, 1u);

    // The game's vibration reaches the sword only.
    server_.Vibrate();
    EXPECT_EQ(sword.Receive(), R"({"vibrate":1})");
    server_.ShowState("Level 1");
    EXPECT_EQ(sword.Receive(), R"({"state":"Level 1"})");
    EXPECT_EQ(head.Receive(), R"({"state":"Level 1"})");

    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    r = PollUntil([](const PhoneLink::Readings& x) { return !x.swordConnected && !x.headConnected; });
    EXPECT_FALSE(r.swordConnected);
    EXPECT_FALSE(r.headConnected);
    // A silent sword gives its place to a newcomer.
    EXPECT_TRUE(second.Open(Socket("sword")));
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
    EXPECT_GE(n, 21);
    EXPECT_EQ((n - 17) % 4, 0);  // a QR version's side
    EXPECT_EQ(code->Modules().size(), static_cast<std::size_t>(n * n));
    // Each finder: a dark ring of seven round a light one round a dark core of three.
    for (auto [x0, y0] : {std::pair{0, 0}, std::pair{n - 7, 0}, std::pair{0, n - 7}}) {
        EXPECT_TRUE(code->Dark(x0, y0));
        EXPECT_TRUE(code->Dark(x0 + 6, y0 + 6));
        EXPECT_FALSE(code->Dark(x0 + 1, y0 + 1));
        EXPECT_TRUE(code->Dark(x0 + 3, y0 + 3));
    }
    EXPECT_FALSE(code->Dark(n - 8, n - 8));  // no fourth
    EXPECT_FALSE(QrCode::Encode(std::string(8000, 'x')));
}

}  // namespace

namespace {

// A link whose readings a test sets.
class FakeLink : public PhoneLink {
public:
    Readings next;
    int vibrations = 0;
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
            if (failing) return error = "cannot listen on 192.0.2.1:8443", nullptr;
            auto l = std::make_unique<FakeLink>();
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
    EXPECT_FALSE(phone.ConnectedDevice()) << "a sword alone is no head";

    link->next.headConnected = true;
    link->next.head = Vector3{90, 30, 0};  // turned right, looking down
    phone.BeginFrame();
    EXPECT_TRUE(phone.ConnectedDevice());
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(closed, std::vector<ConnectionResult>{ConnectionResult::Success});
    Vector3 forward = phone.LastFrame().rotationSixDof.value * Vector3{0, 0, 1};
    EXPECT_GT(forward.x, 0.5f);
    EXPECT_LT(forward.y, -0.3f);

    phone.SetOn(false);
    EXPECT_FALSE(phone.On());
    EXPECT_FALSE(phone.ConnectedDevice());
    phone.BeginFrame();
    EXPECT_FALSE(sword.back().swordConnected);
}

}  // namespace
