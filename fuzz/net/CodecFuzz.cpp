// The codec's decode on bytes from the network, with each combination of our own layers
// (the first byte picks it).
#include "net/PacketCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const BYTE key[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    int cipher = (data[0] & 1) ? CODEC_AES : 0;
    int compression = (data[0] & 2) ? CODEC_ZLIB : 0;
    CNetBuffer buffer;
    if (size > 1)
        buffer.Append(data + 1, static_cast<unsigned>(size - 1));
    CPacketCodec codec({ key, 128, cipher, compression });
    codec.Run(buffer, CODEC_DECODE);
    return 0;
}
