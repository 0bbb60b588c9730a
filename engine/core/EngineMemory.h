// The blocks of data that pass between the engine's owners: the data of events and a
// control's extra data. Raw heap bytes, freed by whoever the ownership rule names (the
// receiver that consumed an event, the record that owns its extra data). UI thread.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace vinq::core {

void* NewEngineBlock(size_t size);
// Frees a block of NewEngineBlock; null is no block.
void FreeEngineBlock(void* block);
// Blocks made and not yet freed, for tests of who frees what.
int CountEngineBlocks();

// A block holding a copy of a plain record.
template <typename T>
T* NewEngineCopy(const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "engine blocks hold plain records");
    void* block = NewEngineBlock(sizeof(T));
    std::memcpy(block, &value, sizeof(T));
    return std::launder(static_cast<T*>(block));
}

} // namespace vinq::core
