// The frame reader and reassembly on a stream from the network. The first byte picks the
// reply number that is awaited; the rest is the stream, read in two parts.
#include "net/FrameAssembler.h"

#include <cstddef>
#include <cstdint>

using namespace vinq::net;

namespace {

class DecodingSink : public IAssemblySink {
public:
    BOOL OnMessageComplete(const BYTE* bytes, int length) override { return Decode(bytes, length); }
    BOOL OnReplyComplete(const BYTE* bytes, int length) override { return Decode(bytes, length); }

private:
    BOOL Decode(const BYTE* bytes, int length)
    {
        NetRoute* route;
        NetMessage* message;
        if (!DecodeNetMessage(bytes, length, &route, &message, m_codec, kMaxNetPiece))
            return FALSE;
        DeleteNetRecords(route, message);
        return TRUE;
    }

    static constexpr BYTE kKey[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    CPacketCodec m_codec { { kKey, 128, 0, 0 } };
};

class Handler : public IFrameHandler {
public:
    BOOL CheckFrame(BYTE* frame, int length) override { return CheckNetFrame(frame, length, kMaxNetPiece); }
    BOOL HandleFrame(const BYTE* frame, int length) override { return assembler.HandleFrame(frame, length, sink); }

    CFrameAssembler assembler;
    DecodingSink sink;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Handler handler;
    handler.assembler.ExpectReply(data[0] & 3);
    CNetBuffer received;
    size_t half = (size - 1) / 2;
    if (half)
        received.Append(data + 1, static_cast<unsigned>(half));
    if (ReadNetFrames(received, kMaxNetPiece, handler) && size - 1 > half) {
        received.Append(data + 1 + half, static_cast<unsigned>(size - 1 - half));
        ReadNetFrames(received, kMaxNetPiece, handler);
    }
    return 0;
}
