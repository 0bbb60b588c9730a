// A pool of fixed-size items kept in a chain of zeroed blocks; each block's data area starts
// with its free size and a 0. The engine makes one per pixel-list entity. UI thread only.
#pragma once

#include <cstdint>

class BlockPool {
public:
    BlockPool(int elementSize, int count);
    ~BlockPool() { Destroy(); }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Frees every block of the chain; the pool is empty afterwards.
    void Destroy();

    int GetBlockSize() const { return m_blockSize; }
    // The free size the first block records; 0 when the pool is empty.
    int GetFreeBytes() const;

private:
    struct Block {
        int size;      // of the data area
        uint8_t* data; // the data area, right after this header
        Block* next;
    };

    int m_blockSize { 0 };
    Block* m_first { nullptr };
};
