/*
 * Pins the text of trace records: one JSON object a line, with the time, frame and event name
 * ahead of the fields. The formatting tests call the static Format through a small helper and
 * compare whole strings, so order, spacing and escapes all count; the last test drives a writer
 * over a string stream.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "runner/TraceWriter.h"

using engine::TraceField;
using velkaro::TraceWriter;

namespace {
std::string Line(std::vector<TraceField> fields, TraceWriter::Stamp stamp = {0, 0}, std::string_view ev = "x") {
    return TraceWriter::Format(stamp, ev, fields);
}
}  // namespace

TEST(TraceWriter, StampComesFirstThenFieldsInTheOrderGiven) {
    EXPECT_EQ(Line({{"op", "open"}, {"menu", "SplashUI"}, {"a", 1}}, {1.5, 90}, "menu"),
              R"({"t":1.5,"frame":90,"ev":"menu","op":"open","menu":"SplashUI","a":1})");
    EXPECT_EQ(Line({{"z", 1}, {"a", 2}, {"m", 3}}), R"({"t":0,"frame":0,"ev":"x","z":1,"a":2,"m":3})");
    EXPECT_EQ(Line({}, {0, 0}, "vibrate"), R"({"t":0,"frame":0,"ev":"vibrate"})");
}

TEST(TraceWriter, NumbersTakeTheirShortestExactFormAtTheirOwnWidth) {
    struct Case {
        TraceField field;
        const char* text;
    };
    // Infinity and NaN become null, as JSON has no number for them. 9007199254740993 is 2^53 + 1,
    // which a double cannot hold, so a 64-bit integer must not pass through one.
    const Case cases[] = {
        {{"v", 0.1f}, "0.1"},  // widened to double it would read 0.10000000149011612
        {{"v", 0.1}, "0.1"},
        {{"v", 1.0f / 3.0f}, "0.33333334"},
        {{"v", 1.0 / 3.0}, "0.3333333333333333"},
        {{"v", 2.0f}, "2"},
        {{"v", -0.5}, "-0.5"},
        {{"v", 1e-7f}, "1e-07"},
        {{"v", 123456789.0}, "123456789"},
        {{"v", 0}, "0"},
        {{"v", -42}, "-42"},
        {{"v", std::int64_t{9007199254740993}}, "9007199254740993"},
        {{"v", true}, "true"},
        {{"v", false}, "false"},
        {{"v", std::numeric_limits<double>::infinity()}, "null"},
        {{"v", std::numeric_limits<float>::quiet_NaN()}, "null"},
        {{"v", engine::Vector3{0.1f, -1, 2.5f}}, "[0.1,-1,2.5]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Line({c.field}), std::string(R"({"t":0,"frame":0,"ev":"x","v":)") + c.text + "}") << c.text;
    EXPECT_EQ(Line({}, {1.0 / 60.0, 1}), R"({"t":0.016666666666666666,"frame":1,"ev":"x"})");
}

TEST(TraceWriter, StringsAreEscaped) {
    EXPECT_EQ(Line({{"msg", "say \"hi\"\\ now\n\t\r\b\f"}}),
              R"({"t":0,"frame":0,"ev":"x","msg":"say \"hi\"\\ now\n\t\r\b\f"})");
    EXPECT_EQ(Line({{"msg", std::string_view("a\x01z\x1f", 4)}}), R"({"t":0,"frame":0,"ev":"x","msg":"a\u0001z\u001f"})");
    // UTF-8 bytes and the slash pass through unescaped.
    EXPECT_EQ(Line({{"msg", "caf\xc3\xa9 /"}}), "{\"t\":0,\"frame\":0,\"ev\":\"x\",\"msg\":\"caf\xc3\xa9 /\"}");
    EXPECT_EQ(Line({{"k\"ey", 1}}, {0, 0}, "e\"v"), R"({"t":0,"frame":0,"ev":"e\"v","k\"ey":1})");
}

TEST(TraceWriter, RecordWritesOneLinePerRecordWithTheCurrentStamp) {
    std::ostringstream out;
    TraceWriter::Stamp now{0, 0};
    // The stamp is captured by reference and asked for at each Record, so the change to now below
    // shows up in the second line only.
    TraceWriter writer(out, [&now] { return now; });
    writer.Record("quit", {});
    now = {0.5, 30};
    writer.Record("url", std::vector<engine::TraceField>{{"url", "mailto:a@b.c?subject=Hi%20there"}});
    EXPECT_EQ(out.str(),
              "{\"t\":0,\"frame\":0,\"ev\":\"quit\"}\n"
              "{\"t\":0.5,\"frame\":30,\"ev\":\"url\",\"url\":\"mailto:a@b.c?subject=Hi%20there\"}\n");
}
