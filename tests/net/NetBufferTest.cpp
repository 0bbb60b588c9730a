/*
 * Pins down how the network byte buffer sizes its storage and moves its bytes, and how a message
 * record with attached data is copied and released. Capacity is measured in blocks of 1024 bytes
 * and is separate from the length, and the tests read both after each kind of operation. The
 * message test is about ownership: a copy has its own data block, which must be freed through the
 * matching function.
 */
#include "net/NetBuffer.h"
#include "net/NetMessage.h"

#include "TestBytes.h"

#include <gtest/gtest.h>

TEST(NetBuffer, GrowsInWholeKilobytes)
{
    CNetBuffer one;
    EXPECT_EQ(one.Append("x", 1), 1u);
    EXPECT_EQ(one.GetCapacity(), 1024u);
    CNetBuffer big;
    Bytes data = Pattern(1025);
    EXPECT_EQ(big.Append(data.data(), 1025), 1025u);
    EXPECT_EQ(big.GetCapacity(), 2048u);
    EXPECT_EQ(BufferBytes(big), data);
}

TEST(NetBuffer, AppendsGrowTheStorageByDoubling)
{
    CNetBuffer buffer;
    Bytes chunk = Pattern(100);
    int growths = 0;
    // Starting from 0 makes the first allocation count as a growth: one step to 1 KiB plus ten
    // doublings to 1 MiB gives the limit of 11.
    unsigned capacity = 0;
    while (buffer.GetLength() + 100 <= 1024 * 1024) {
        buffer.Append(chunk.data(), 100);
        if (buffer.GetCapacity() != capacity) {
            ++growths;
            capacity = buffer.GetCapacity();
            EXPECT_EQ(capacity % 1024, 0u);
        }
    }
    EXPECT_LE(growths, 11) << "1 KiB to 1 MiB in ten doublings, not a thousand steps";
    EXPECT_EQ(BufferBytes(buffer).back(), chunk.back());
}

TEST(NetBuffer, ClearKeepsStorage)
{
    CNetBuffer empty;
    // Clearing a buffer that has had no data still leaves it with one block of 1024 bytes.
    empty.Clear();
    EXPECT_EQ(empty.GetCapacity(), 1024u);
    EXPECT_EQ(empty.GetLength(), 0u);
    CNetBuffer big;
    big.Grow(8192);
    Bytes data = Pattern(5000);
    big.Append(data.data(), 5000);
    big.Clear();
    EXPECT_EQ(big.GetCapacity(), 8192u);
    EXPECT_EQ(big.GetLength(), 0u);
}

TEST(NetBuffer, ConsumeAndReadFollowTheCapacityRule)
{
    CNetBuffer buffer;
    // Five bytes sit in a 1024-byte block. A count above the capacity is refused with 0, while a
    // count between length and capacity is cut to the length, so 2000 does nothing and 1000 later
    // takes the one byte left.
    SetBuffer(buffer, Bytes { 1, 2, 3, 4, 5 });
    EXPECT_EQ(buffer.Consume(2000), 0u) << "more than the capacity changes nothing";
    EXPECT_EQ(buffer.GetLength(), 5u);
    EXPECT_EQ(buffer.Consume(2), 2u);
    EXPECT_EQ(BufferBytes(buffer), (Bytes { 3, 4, 5 }));
    uint8_t out[8] = {};
    EXPECT_EQ(buffer.Read(out, 2000), 0u);
    EXPECT_EQ(buffer.Read(out, 2), 2u);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(*buffer.GetAt(0), 5) << "the rest moves to the front";
    EXPECT_EQ(buffer.Consume(1000), 1u) << "more than the length empties it";
    EXPECT_EQ(buffer.GetLength(), 0u);
}

TEST(NetBuffer, PrependPutsBytesInFront)
{
    CNetBuffer buffer;
    // 1020 + 8 = 1028 bytes no longer fit in 1024, so this Prepend has to grow the storage as well
    // as shift the old bytes.
    SetBuffer(buffer, Pattern(1020));
    uint8_t head[8] = { 9, 9, 9, 9, 9, 9, 9, 9 };
    EXPECT_EQ(buffer.Prepend(head, 8), 8u);
    Bytes expected(head, head + 8);
    PutBytes(expected, Pattern(1020));
    EXPECT_EQ(BufferBytes(buffer), expected);
    EXPECT_EQ(buffer.GetCapacity(), 2048u);
}

TEST(NetMessageRecords, CopyAndFree)
{
    NetMessage source;
    source.header.nCode = 77;
    NetMessage copy;
    EXPECT_EQ(CopyNetMessage(&copy, &source), 0);
    EXPECT_EQ(copy.pData, nullptr);
    EXPECT_EQ(copy.header.nCode, 77);

    BYTE data[3] = { 1, 2, 3 };
    source.nDataLen = 3;
    // The source points at a stack array, so only the copy may go to FreeNetMessage. The copy
    // still holds a null pointer here, so the second copy overwrites no block.
    source.pData = data;
    EXPECT_EQ(CopyNetMessage(&copy, &source), 3);
    ASSERT_NE(copy.pData, data);
    EXPECT_EQ(copy.pData[2], 3);
    FreeNetMessage(&copy);
    EXPECT_EQ(copy.pData, nullptr);
    FreeNetMessage(nullptr);
}
