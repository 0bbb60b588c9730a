#include "engine/resources/BlockPool.h"

#include <cstring>
#include <new>

BlockPool::BlockPool(int elementSize, int count)
    : m_blockSize(count * (elementSize + 8))
{
    if (m_blockSize < 8)
        return;
    uint8_t* memory = new uint8_t[sizeof(Block) + m_blockSize]();
    m_first = new (memory) Block { m_blockSize, memory + sizeof(Block), nullptr };
    int32_t header[2] = { m_blockSize - 8, 0 };
    memcpy(m_first->data, header, sizeof header);
}

void BlockPool::Destroy()
{
    for (Block* block = m_first; block;) {
        Block* next = block->next;
        delete[] reinterpret_cast<uint8_t*>(block);
        block = next;
    }
    m_first = nullptr;
}

int BlockPool::GetFreeBytes() const
{
    if (!m_first)
        return 0;
    int32_t free;
    memcpy(&free, m_first->data, sizeof free);
    return free;
}
