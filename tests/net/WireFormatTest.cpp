#include "net/FrameAssembler.h"
#include "net/NetLog.h"
#include "net/PacketCodec.h"
#include "net/WireFormat.h"
#include "platform/base/Paths.h"

#include "TestBytes.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <memory>

using namespace vinq::net;

namespace {

struct FrameFields {
    int type = FRAME_MESSAGE;
    int serial = 1;
    int messageNo = 1;
    int pieceIndex = 1;
    int last = 1;
    int needReply = 0;
    bool checksum = true;
};

// A frame laid out by hand from the byte layout, CRC stamped with zlib's crc32.
Bytes HandFrame(const Bytes& piece, const FrameFields& f)
{
    Bytes frame;
    PutInt(frame, static_cast<int32_t>(piece.size() + 56));
    const int32_t header[13] = { f.type, f.serial, 0, 0, 0, 0, f.messageNo, f.pieceIndex, f.last, 0, f.needReply, 0, 0 };
    for (int32_t v : header)
        PutInt(frame, v);
    PutInt(frame, static_cast<int32_t>(piece.size()));
    PutBytes(frame, piece);
    if (f.checksum) {
        int32_t crc = static_cast<int32_t>(crc32(0, frame.data(), static_cast<uInt>(frame.size())));
        int32_t one = 1;
        std::memcpy(frame.data() + 4 + 8, &one, 4);
        std::memcpy(frame.data() + 4 + 12, &crc, 4);
    }
    return frame;
}

Bytes PlainBody(int code, const Bytes& data)
{
    Bytes serial;
    PutInt(serial, 0);
    PutInt(serial, code);
    for (int i = 0; i < 4; ++i)
        PutInt(serial, 0);
    PutInt(serial, static_cast<int32_t>(data.size()));
    PutBytes(serial, data);
    Bytes compressLayer;
    for (int32_t v : { 0, int32_t(serial.size()), 0, 0, int32_t(serial.size()) })
        PutInt(compressLayer, v);
    PutBytes(compressLayer, serial);
    Bytes cipherLayer;
    for (int32_t v : { 0, int32_t(compressLayer.size()), 0, 0, int32_t(compressLayer.size()) })
        PutInt(cipherLayer, v);
    PutBytes(cipherLayer, compressLayer);
    return cipherLayer;
}

struct Completed {
    int messageNo = 0;
    int code = 0;
    Bytes data;
};

class RecordingSink : public IAssemblySink {
public:
    BOOL OnMessageComplete(const BYTE* bytes, int length) override { return Record(bytes, length, messages); }
    BOOL OnReplyComplete(const BYTE* bytes, int length) override { return Record(bytes, length, replies); }

    std::vector<Completed> messages, replies;

private:
    BOOL Record(const BYTE* bytes, int length, std::vector<Completed>& into)
    {
        NetRoute* route;
        NetMessage* message;
        if (!DecodeNetMessage(bytes, length, &route, &message, m_codec, kMaxNetPiece))
            return FALSE;
        Completed c;
        c.messageNo = route->nMessageNo;
        c.code = message->header.nCode;
        if (message->nDataLen)
            c.data.assign(message->pData, message->pData + message->nDataLen);
        into.push_back(c);
        DeleteNetRecords(route, message);
        return TRUE;
    }

    CPacketCodec m_codec { {} };
};

class AssemblerHandler : public IFrameHandler {
public:
    AssemblerHandler(CFrameAssembler& assembler, IAssemblySink& sink) : m_assembler(assembler), m_sink(sink) { }
    BOOL CheckFrame(BYTE* frame, int length) override { return CheckNetFrame(frame, length, kMaxNetPiece); }
    BOOL HandleFrame(const BYTE* frame, int length) override { return m_assembler.HandleFrame(frame, length, m_sink); }

private:
    CFrameAssembler& m_assembler;
    IAssemblySink& m_sink;
};

// Feeds bytes and runs the reader, as the socket worker does after each read.
bool Feed(CNetBuffer& received, const Bytes& bytes, IFrameHandler& handler)
{
    if (!bytes.empty())
        received.Append(bytes.data(), static_cast<unsigned>(bytes.size()));
    return ReadNetFrames(received, kMaxNetPiece, handler);
}

} // namespace

TEST(WireFormat, HandBuiltFrameDecodes)
{
    Bytes body = PlainBody(0x1234, { 'a', 'b' });
    CFrameAssembler assembler;
    RecordingSink sink;
    AssemblerHandler handler(assembler, sink);
    CNetBuffer received;
    ASSERT_TRUE(Feed(received, HandFrame(body, {}), handler));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].code, 0x1234);
    EXPECT_EQ(sink.messages[0].data, (Bytes { 'a', 'b' }));
}

TEST(WireFormat, OurFrameMatchesTheLayoutByteForByte)
{
    NetMessage message;
    message.header.nCode = 0x1234;
    BYTE data[2] = { 'a', 'b' };
    message.nDataLen = 2;
    message.pData = data;
    CNetBuffer buffer, pieces;
    ASSERT_TRUE(SerializeNetMessage(message, buffer));
    CPacketCodec codec({});
    ASSERT_TRUE(codec.Run(buffer, CODEC_ENCODE));
    EXPECT_EQ(BufferBytes(buffer), PlainBody(0x1234, { 'a', 'b' }));
    ASSERT_EQ(SplitPacket(buffer, pieces, kMaxNetPiece), 1);
    NetFrameHeader header;
    header.nType = FRAME_MESSAGE;
    header.nSerial = 3;
    header.nMessageNo = 2;
    header.nPieceIndex = 1;
    header.bLastPiece = 1;
    header.bNeedReply = 1;
    CNetBuffer frame;
    ASSERT_TRUE(BuildNetFrame(pieces.GetAt(4), GetInt(pieces.GetAt(0)), header, TRUE, frame));
    FrameFields f;
    f.serial = 3;
    f.messageNo = 2;
    f.needReply = 1;
    EXPECT_EQ(BufferBytes(frame), HandFrame(PlainBody(0x1234, { 'a', 'b' }), f));
}

TEST(WireFormat, SplitSizes)
{
    const std::pair<size_t, std::vector<int>> cases[] = {
        { 0, {} }, { 1, { 1 } }, { 4000, { 4000 } }, { 4001, { 4000, 1 } }, { 8000, { 4000, 4000 } },
    };
    for (const auto& [n, expected] : cases) {
        CNetBuffer source, pieces, joined;
        SetBuffer(source, Pattern(n));
        ASSERT_EQ(SplitPacket(source, pieces, kMaxNetPiece), int(expected.size())) << n;
        EXPECT_EQ(source.GetLength(), 0u);
        Bytes raw = BufferBytes(pieces);
        size_t offset = 0;
        for (int length : expected) {
            EXPECT_EQ(GetInt(raw.data() + offset), length);
            offset += 4 + length;
        }
        EXPECT_EQ(offset, raw.size());
        EXPECT_EQ(JoinPacket(pieces, joined, kMaxNetPiece), int(expected.size()));
        EXPECT_EQ(BufferBytes(joined), Pattern(n));
    }
}

TEST(WireFormat, JoinRefusesBadPieceLengthsAndLogsEach)
{
    // The refusals go to the daily log of the program directory, which is the scratch folder here.
    ScratchFolder scratch;
    PlatformSetProgramDirectory(scratch.Path());
    NetLogInit("Wire", NETLOG_FILE);
    for (int32_t length : { 4001, -1, 100 }) {
        Bytes raw;
        PutInt(raw, length);
        PutBytes(raw, Pattern(50));
        CNetBuffer source, joined;
        SetBuffer(source, raw);
        EXPECT_EQ(JoinPacket(source, joined, kMaxNetPiece), 0) << length;
    }
    NetLogInit("VEKLog", NETLOG_CRLF | NETLOG_FILE);
    PlatformSetProgramDirectory("");
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
        log += scratch.Read(entry.path().filename().string());
    EXPECT_NE(log.find("packet length error! len = 4001"), std::string::npos) << log;
    EXPECT_NE(log.find("packet length error! len = -1"), std::string::npos) << log;
    EXPECT_NE(log.find("packet decompose error! len = 100"), std::string::npos) << log;
}

TEST(WireFormat, FrameLengthTable)
{
    const std::pair<int, bool> cases[] = {
        { 0, false }, { 23, false }, { 24, true }, { 25, false }, { 56, false }, { 57, true }, { 4056, true },
        { 4057, false }, { -5, false },
    };
    for (auto [length, accepted] : cases)
        EXPECT_EQ(IsNetFrameLength(length, kMaxNetPiece), accepted) << length;
}

TEST(WireFormat, LengthIsRefusedBeforeTheFrameArrives)
{
    CFrameAssembler assembler;
    RecordingSink sink;
    AssemblerHandler handler(assembler, sink);
    CNetBuffer received;
    Bytes head;
    PutInt(head, 100000000);
    EXPECT_FALSE(Feed(received, head, handler)) << "only the 4 length bytes are in";
}

TEST(WireFormat, PieceLengthMustMatchTheFrame)
{
    Bytes frame = HandFrame(Pattern(10), { .checksum = false });
    int32_t wrong = 200;
    std::memcpy(frame.data() + 56, &wrong, 4);
    CFrameAssembler assembler;
    RecordingSink sink;
    AssemblerHandler handler(assembler, sink);
    CNetBuffer received;
    EXPECT_FALSE(Feed(received, frame, handler));
}

TEST(WireFormat, ShortFrameIsSkippedWithoutReadingPastIt)
{
    Bytes frame;
    PutInt(frame, 24);
    PutBytes(frame, Bytes(24, 0));
    // An exact-size copy: any read past the 28 bytes would be caught by the sanitizer.
    auto exact = std::make_unique<BYTE[]>(24);
    std::memcpy(exact.get(), frame.data() + 4, 24);
    CFrameAssembler assembler;
    RecordingSink sink;
    EXPECT_TRUE(CheckNetFrame(exact.get(), 24, kMaxNetPiece));
    EXPECT_TRUE(assembler.HandleFrame(exact.get(), 24, sink));
    AssemblerHandler handler(assembler, sink);
    CNetBuffer received;
    Bytes two = frame;
    PutBytes(two, HandFrame(PlainBody(5, {}), {}));
    EXPECT_TRUE(Feed(received, two, handler));
    EXPECT_EQ(sink.messages.size(), 1u);
}

TEST(WireFormat, ChecksumIsTestedOnlyWhenFlagged)
{
    CFrameAssembler assembler;
    RecordingSink sink;
    AssemblerHandler handler(assembler, sink);
    CNetBuffer received;
    Bytes bad = HandFrame(PlainBody(5, { 1 }), {});
    bad.back() ^= 0x40;
    EXPECT_FALSE(Feed(received, bad, handler));
    CNetBuffer again;
    EXPECT_TRUE(Feed(again, HandFrame(PlainBody(6, { 1 }), { .checksum = false }), handler));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].code, 6);
}

TEST(WireFormat, TwoFramesAtOnceAndOneByteAtATime)
{
    Bytes stream = HandFrame(PlainBody(1, { 1 }), { .messageNo = 1 });
    PutBytes(stream, HandFrame(PlainBody(2, { 2 }), { .serial = 2, .messageNo = 2 }));
    CFrameAssembler a;
    RecordingSink together;
    AssemblerHandler h(a, together);
    CNetBuffer received;
    ASSERT_TRUE(Feed(received, stream, h));
    EXPECT_EQ(together.messages.size(), 2u);

    CFrameAssembler b;
    RecordingSink bytewise;
    AssemblerHandler hb(b, bytewise);
    CNetBuffer trickle;
    for (uint8_t byte : stream)
        ASSERT_TRUE(Feed(trickle, { byte }, hb));
    ASSERT_EQ(bytewise.messages.size(), 2u);
    EXPECT_EQ(bytewise.messages[1].code, 2);
}

namespace {

// The body of one message cut into pieces of the given sizes, each a frame.
std::vector<Bytes> PieceFrames(int type, int messageNo, const Bytes& body, size_t pieceSize)
{
    std::vector<Bytes> frames;
    size_t count = (body.size() + pieceSize - 1) / pieceSize;
    for (size_t i = 0; i < count; ++i) {
        Bytes piece(body.begin() + i * pieceSize, body.begin() + std::min(body.size(), (i + 1) * pieceSize));
        FrameFields f;
        f.type = type;
        f.messageNo = messageNo;
        f.pieceIndex = int(i + 1);
        f.last = i + 1 == count;
        frames.push_back(HandFrame(piece, f));
    }
    return frames;
}

struct SequenceCase {
    const char* name;
    int type;
    int expected;                 // expectation registered before the frames (replies)
    std::vector<std::pair<int, int>> frames; // (message number, piece index of a 3-piece body)
    bool readOk;
    size_t completed;
};

class PieceSequences : public testing::TestWithParam<SequenceCase> { };

} // namespace

TEST_P(PieceSequences, Reassemble)
{
    const SequenceCase& c = GetParam();
    Bytes body = PlainBody(9, Pattern(100));
    CFrameAssembler assembler;
    RecordingSink sink;
    AssemblerHandler handler(assembler, sink);
    if (c.expected)
        assembler.ExpectReply(c.expected);
    std::map<int, std::vector<Bytes>> byNumber;
    CNetBuffer received;
    bool ok = true;
    for (auto [number, index] : c.frames) {
        if (!byNumber.count(number))
            byNumber[number] = PieceFrames(c.type, number, body, 60);
        ok = ok && Feed(received, byNumber[number][index - 1], handler);
    }
    EXPECT_EQ(ok, c.readOk);
    EXPECT_EQ((c.type == FRAME_MESSAGE ? sink.messages : sink.replies).size(), c.completed);
}

INSTANTIATE_TEST_SUITE_P(Frames, PieceSequences,
    testing::Values(
        SequenceCase { "PushInOrder", FRAME_MESSAGE, 0, { { 1, 1 }, { 1, 2 }, { 1, 3 } }, true, 1 },
        SequenceCase { "PushRepeated", FRAME_MESSAGE, 0, { { 1, 1 }, { 1, 2 }, { 1, 2 }, { 1, 3 } }, true, 0 },
        SequenceCase { "PushSkipped", FRAME_MESSAGE, 0, { { 1, 1 }, { 1, 3 } }, true, 0 },
        SequenceCase { "PushWithoutStart", FRAME_MESSAGE, 0, { { 1, 2 }, { 1, 3 } }, true, 0 },
        SequenceCase { "PushNewStartAbandons", FRAME_MESSAGE, 0,
            { { 1, 1 }, { 2, 1 }, { 2, 2 }, { 2, 3 }, { 3, 1 }, { 3, 2 }, { 3, 3 } }, true, 1 },
        SequenceCase { "ReplyInOrder", FRAME_REPLY, 4, { { 4, 1 }, { 4, 2 }, { 4, 3 } }, true, 1 },
        SequenceCase { "ReplyRepeatedIgnored", FRAME_REPLY, 4, { { 4, 1 }, { 4, 1 }, { 4, 2 }, { 4, 3 } }, true, 1 },
        SequenceCase { "ReplySkippedFails", FRAME_REPLY, 4, { { 4, 1 }, { 4, 3 } }, false, 0 },
        SequenceCase { "ReplyOlderIgnored", FRAME_REPLY, 4, { { 3, 1 }, { 4, 1 }, { 4, 2 }, { 4, 3 } }, true, 1 },
        SequenceCase { "ReplyNewerFails", FRAME_REPLY, 4, { { 5, 1 } }, false, 0 },
        SequenceCase { "ReplyNoneExpectedFails", FRAME_REPLY, 0, { { 1, 1 } }, false, 0 }),
    [](const testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

TEST(WireFormat, NewerReplyClearsTheExpectation)
{
    Bytes body = PlainBody(9, {});
    CFrameAssembler assembler;
    RecordingSink sink;
    assembler.ExpectReply(4);
    Bytes frame = PieceFrames(FRAME_REPLY, 5, body, 4000)[0];
    EXPECT_FALSE(assembler.HandleFrame(frame.data() + 4, int(frame.size() - 4), sink));
    int number = -1, last = -1;
    assembler.GetExpectedReply(&number, &last);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(last, 0);
}

TEST(WireFormat, RefusesBadTypeNumberAndIndex)
{
    Bytes body = PlainBody(9, {});
    for (FrameFields f : { FrameFields { .type = 3 }, FrameFields { .messageNo = 0 }, FrameFields { .pieceIndex = 0 } }) {
        CFrameAssembler assembler;
        RecordingSink sink;
        AssemblerHandler handler(assembler, sink);
        CNetBuffer received;
        EXPECT_FALSE(Feed(received, HandFrame(body, f), handler));
    }
}

TEST(WireFormat, AMessageAboveTheLimitIsAFrameError)
{
    // PlainBody adds 68 bytes to the data: the serialised head and the two layer heads.
    const int overhead = 68;
    for (int type : { FRAME_MESSAGE, FRAME_REPLY }) {
        for (int extra : { 0, 1 }) {
            Bytes body = PlainBody(9, Pattern(kMaxNetMessage - overhead + extra));
            ASSERT_EQ(body.size(), size_t(kMaxNetMessage + extra));
            CFrameAssembler assembler;
            RecordingSink sink;
            AssemblerHandler handler(assembler, sink);
            if (type == FRAME_REPLY)
                assembler.ExpectReply(1);
            CNetBuffer received;
            bool ok = true;
            for (const Bytes& frame : PieceFrames(type, 1, body, kMaxNetPiece))
                ok = ok && Feed(received, frame, handler);
            const auto& done = type == FRAME_MESSAGE ? sink.messages : sink.replies;
            EXPECT_EQ(ok, extra == 0) << type << " " << extra;
            ASSERT_EQ(done.size(), extra == 0 ? 1u : 0u) << type << " " << extra;
            if (extra == 0) {
                EXPECT_EQ(done[0].data, Pattern(kMaxNetMessage - overhead));
            }
        }
    }
}
