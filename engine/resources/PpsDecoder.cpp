/*
 * Turns the bytes of a .pps file into an ImageData. DecodePps checks the header, sets up the
 * palette, then walks the frames with two cursors, one into the file and one into the pixel
 * buffer. DecodeFrame picks the coding of the colour and alpha planes, has DecodePlane unpack them
 * through zlib or DecodePpsRle, and interleaves them into pixels. Once the image has been written
 * to, a failed check goes through Refuse, which frees what was built.
 */
#include "engine/resources/PpsDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace vinq::res;

namespace {

// Larger images than this are refused: the header's sizes come from outside.
constexpr uint64_t kMaxByteSize = 128u << 20;

uint32_t Read32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

void Inflate(const BYTE* data, size_t length, BYTE* out, size_t capacity)
{
    uLongf outLength = capacity;
    // The result is not looked at: a short or broken stream leaves in out whatever was inflated
    // before the stop, over buffers that start zeroed.
    uncompress(out, &outLength, data, length);
}

struct Frame {
    PpsFrameHeader header;
    const BYTE* colour;
    const BYTE* alpha;
};

// Decodes one plane by the coding: rle or zlib.
void DecodePlane(const BYTE* data, size_t length, BYTE* out, size_t capacity, bool zlib, bool wide)
{
    // An empty vector may hand over a null out, and there is nothing to write.
    if (capacity == 0)
        return;
    if (zlib)
        Inflate(data, length, out, capacity);
    else
        DecodePpsRle(data, length, out, capacity, wide);
}

void DecodeFrame(const Frame& frame, BYTE* out, size_t pixels, uint8_t coding)
{
    const PpsFrameHeader& h = frame.header;
    size_t d = h.decodedSize;
    if (coding == PPS_RAW) {
        // The alpha plane directly follows the colour plane in the file, so one copy from colour
        // covers both.
        memcpy(out, frame.colour, std::min<size_t>(d, size_t(h.colourLength) + h.alphaLength));
        return;
    }
    // PPS_NONE and unknown codings leave the frame as allocated, all zero.
    if (coding < PPS_RLE || coding > PPS_MIXED)
        return;
    // Colour is zlib for coding 5, and for coding 6 only when the frame's flag says so; alpha is
    // run-length only for coding 3.
    bool colourZlib = coding == PPS_ZLIB || (coding == PPS_MIXED && (h.frameFlags & PPS_FRAME_ZLIB));
    bool alphaZlib = coding != PPS_RLE;
    bool indexed = h.frameFlags & PPS_FRAME_INDEXED;
    bool alpha = h.frameFlags & PPS_FRAME_ALPHA;

    if (indexed && !alpha) {
        DecodePlane(frame.colour, h.colourLength, out, d, colourZlib, false);
        return;
    }
    size_t bpp = indexed ? 2 : 4;
    // Both the frame's area and its decoded size limit the loop. With d = 400 and colour planes,
    // 300 bytes are colour, 100 alpha, and at most 100 pixels are written.
    size_t count = std::min(pixels, d / bpp);
    size_t colourBytes = indexed ? d / 2 : d / 4 * 3;
    std::vector<BYTE> colour(colourBytes);
    DecodePlane(frame.colour, h.colourLength, colour.data(), colour.size(), colourZlib, !indexed);
    std::vector<BYTE> alphas;
    if (alpha) {
        alphas.resize(indexed ? d / 2 : d / 4);
        DecodePlane(frame.alpha, h.alphaLength, alphas.data(), alphas.size(), alphaZlib, false);
    }
    for (size_t i = 0; i < count; ++i) {
        if (indexed) {
            out[2 * i] = colour[i];
            out[2 * i + 1] = alphas[i];
        } else {
            memcpy(out + 4 * i, &colour[3 * i], 3);
            out[4 * i + 3] = alpha ? alphas[i] : 255;
        }
    }
}

uint32_t Refuse(ImageData* image)
{
    // When LoadImage is the caller, FreeEntryData frees the same image again, so FreeImageData
    // must accept an image it has already freed.
    FreeImageData(image);
    return 0;
}

} // namespace

namespace vinq::res {

size_t DecodePpsRle(const BYTE* data, size_t length, BYTE* out, size_t capacity, bool wide)
{
    size_t unit = wide ? 3 : 1;
    size_t in = 0, written = 0;
    while (in < length) {
        BYTE c = data[in];
        // The low two bits are the operation: bit 0 means literal units instead of one repeated
        // unit, bit 1 means a second count byte. 0x0C repeats the next unit 3 times; 0x0E followed
        // by 2 repeats a unit 3 + 64 * 2 = 131 times.
        size_t op = c & 3, n = c >> 2;
        size_t head = 1;
        if (op >= 2) {
            if (in + 1 >= length)
                break;
            n += 64 * size_t(data[in + 1]);
            head = 2;
        }
        const BYTE* body = data + in + head;
        size_t bodyBytes = op & 1 ? n * unit : unit;
        // A packet whose body is cut off is dropped whole.
        if (in + head + bodyBytes > length)
            break;
        // Only whole units are written. Once out is full, count is 0 and the loop merely steps
        // through the remaining packets.
        size_t room = (capacity - written) / unit;
        size_t count = std::min(n, room);
        if (op & 1) {
            if (count)
                memcpy(out + written, body, count * unit);
        } else {
            for (size_t i = 0; i < count; ++i)
                memcpy(out + written + i * unit, body, unit);
        }
        written += count * unit;
        in += head + bodyBytes;
    }
    return written;
}

} // namespace vinq::res

uint32_t DecodePps(const BYTE* bytes, DWORD length, ImageData* image, std::string* paletteName)
{
    PpsHeader header;
    if (length < sizeof header || memcmp(bytes, "pps", 3) != 0)
        return 0;
    memcpy(&header, bytes, sizeof header);

    // The pixel buffer must hold every frame in the layout the flags give, since the blitters
    // read it by width, height and flags.
    uint64_t bpp = (header.flags & IMAGE_PALETTE) ? ((header.flags & IMAGE_ALPHA) ? 2 : 1) : 4;
    // Ten frames of 64 x 32 with palette and alpha must give 10 * 64 * 32 * 2 = 40960. The 64-bit
    // product of three 16-bit values and bpp cannot wrap.
    uint64_t expected = uint64_t(header.frameCount) * header.width * header.height * bpp;
    if (header.frameCount == 0 || header.byteSize != expected || expected > kMaxByteSize
        || header.paletteCount > IMAGE_PALETTE_SIZE)
        return 0;

    image->frameCount = header.frameCount;
    image->width = header.width;
    image->height = header.height;
    image->transparent = header.transparent;
    image->byteSize = header.byteSize;
    image->flags = static_cast<int32_t>(header.flags);
    image->paletteCount = header.paletteCount;

    size_t at = sizeof header;
    if (header.flags & IMAGE_GLOBAL_PALETTE) {
        // From here on at never exceeds length, so length - at cannot wrap.
        if (length - at < 32)
            return Refuse(image);
        if (paletteName)
            paletteName->assign(reinterpret_cast<const char*>(bytes + at), strnlen(reinterpret_cast<const char*>(bytes + at), 32));
        at += 32;
    } else if (header.flags & IMAGE_PALETTE) {
        size_t paletteBytes = header.paletteCount * 3u;
        if (length - at < paletteBytes)
            return Refuse(image);
        // Full palette size whatever paletteCount is, so that indices past the stored colours read
        // zeros.
        image->palette = new BYTE[IMAGE_PALETTE_SIZE * 3]();
        memcpy(image->palette, bytes + at, paletteBytes);
        at += paletteBytes;
    }
    // One past the last palette index, so no palette index equals it.
    if ((header.flags & (IMAGE_GLOBAL_PALETTE | IMAGE_PALETTE)) && !(header.flags & IMAGE_TRANSPARENT))
        image->transparent = IMAGE_PALETTE_SIZE;
    if (header.flags & IMAGE_FRAMES)
        image->delays = new int[header.frameCount]();
    image->pixels = new BYTE[header.byteSize]();

    size_t pixels = size_t(header.width) * header.height;
    size_t outAt = 0;
    for (int k = 0; k < header.frameCount; ++k) {
        Frame frame;
        if (length - at < sizeof frame.header)
            return Refuse(image);
        memcpy(&frame.header, bytes + at, sizeof frame.header);
        at += sizeof frame.header;
        // Summed in 64 bits, since two 32-bit lengths could wrap and pass the check.
        uint64_t planes = uint64_t(frame.header.colourLength) + frame.header.alphaLength;
        if (planes > length - at || frame.header.decodedSize > image->byteSize - outAt)
            return Refuse(image);
        frame.colour = bytes + at;
        frame.alpha = bytes + at + frame.header.colourLength;
        DecodeFrame(frame, image->pixels + outAt, pixels, header.coding);
        outAt += frame.header.decodedSize;
        at += planes;
        if (image->delays)
            image->delays[k] = static_cast<int>(frame.header.delay);
    }
    if (header.flags & IMAGE_TRAILER) {
        if (length - at < 4)
            return Refuse(image);
        // Bytes 34 12 78 56 (hex) give trailerHigh 0x5678 and trailerLow 0x1234.
        uint32_t trailer = Read32(bytes + at);
        image->trailerHigh = static_cast<int16_t>(trailer >> 16);
        image->trailerLow = static_cast<int16_t>(trailer & 0xFFFF);
    }
    return header.byteSize;
}
