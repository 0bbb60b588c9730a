#include "engine/core/EngineMemory.h"

#include <atomic>
#include <cstdlib>

namespace vinq::core {

namespace {

std::atomic<int> g_blocks { 0 };

} // namespace

void* NewEngineBlock(size_t size)
{
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    ++g_blocks;
    return block;
}

void FreeEngineBlock(void* block)
{
    if (!block)
        return;
    --g_blocks;
    std::free(block);
}

int CountEngineBlocks() { return g_blocks.load(); }

} // namespace vinq::core
