// MFC's collections: arrays, doubly linked lists with positions, and hash maps whose
// iteration order follows their buckets, with the named forms the system uses (CByteArray,
// CPtrList, CMapStringToPtr, CStringList, ...). A collection belongs to one thread at a time;
// whoever shares one guards it.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Object.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace vinq::mfc {
struct PositionTag;
}
// An opaque pointer that really holds the address of a list node or map entry; null means no
// element or the end of an iteration.
typedef vinq::mfc::PositionTag* POSITION;
// Differs from null so that a map iteration about to start cannot be taken for one that has ended.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))

namespace vinq::mfc {

// Nodes handed out from blocks of a fixed count; freed nodes are kept for reuse.
template <typename Node> class NodePool {
public:
    explicit NodePool(INT_PTR nBlockSize) : m_blockSize(nBlockSize > 0 ? nBlockSize : 10) { }
    Node* Take()
    {
        // Links a new block from its last node back to its first, so nodes come out in address
        // order: with a block of 3, node 0 leads to 1, 1 to 2, and 2 to null. Blocks never move
        // once made, which keeps positions valid while the pool grows.
        if (!m_free) {
            m_blocks.push_back(std::make_unique<Node[]>(static_cast<size_t>(m_blockSize)));
            Node* block = m_blocks.back().get();
            for (INT_PTR i = m_blockSize; i-- > 0;) {
                block[i].pNext = m_free;
                m_free = &block[i];
            }
        }
        // The node still carries its free-list pNext, so the taker must set the links itself.
        Node* node = m_free;
        m_free = node->pNext;
        return node;
    }
    void Give(Node* node)
    {
        // Empties the contents now, so that a text or other resource is let go at once and not
        // when the block dies. The node must come from this pool and be given back once only, or
        // the free list would loop.
        node->Reset();
        node->pNext = m_free;
        m_free = node;
    }
    // Every node goes back at once (RemoveAll).
    void Clear()
    {
        // Destroys the nodes themselves, so the owner must drop its pointers to them. The free
        // list points into the same blocks and has to go with them.
        m_blocks.clear();
        m_free = nullptr;
    }

private:
    INT_PTR m_blockSize;
    std::vector<std::unique_ptr<Node[]>> m_blocks;
    Node* m_free { nullptr };
};

} // namespace vinq::mfc

// A vector behind MFC's array interface. Element access goes through at(), so a bad index throws
// std::out_of_range; a negative one turns into a huge unsigned value and throws as well.
template <typename TYPE, typename ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // -1 for an empty array, so a loop up to and including it runs zero times.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // New elements are zero (value-initialised); nGrowBy > 0 reserves that many more each
    // time the array must grow.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        // The default of -1 keeps the step set earlier; 0 leaves growth to the vector.
        if (nGrowBy >= 0)
            m_growBy = nGrowBy;
        Grow(nNewSize);
        // A negative size counts as 0. Shrinking keeps the memory until FreeExtra.
        m_data.resize(static_cast<size_t>(nNewSize > 0 ? nNewSize : 0));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_data.at(static_cast<size_t>(nIndex)); }
    TYPE& GetAt(INT_PTR nIndex) { return m_data.at(static_cast<size_t>(nIndex)); }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { GetAt(nIndex) = newElement; }
    TYPE& ElementAt(INT_PTR nIndex) { return GetAt(nIndex); }
    const TYPE* GetData() const { return m_data.data(); }
    TYPE* GetData() { return m_data.data(); }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return GetAt(nIndex); }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        // Setting index 5 in an array of 2 makes the size 6, with elements 2 to 4 left zero.
        if (nIndex >= GetSize())
            SetSize(nIndex + 1);
        SetAt(nIndex, newElement);
    }
    INT_PTR Add(ARG_TYPE newElement)
    {
        Grow(GetSize() + 1);
        m_data.push_back(newElement);
        return GetUpperBound();
    }
    INT_PTR Append(const CArray& src)
    {
        // The old size is the index of the first appended element, which is what the caller gets.
        INT_PTR first = GetSize();
        Grow(first + src.GetSize());
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        return first;
    }
    void Copy(const CArray& src)
    {
        if (&src != this)
            m_data = src.m_data;
    }
    // Past the end, the gap is filled with zero elements first.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        // Inserting one element at 5 into an array of 2 first fills 2 to 4 with zeros, then makes
        // the size 6.
        if (nIndex > GetSize())
            SetSize(nIndex);
        Grow(GetSize() + nCount);
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), newElement);
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        // A range that does not fit is ignored as a whole, not cut short: with 5 elements, (3, 2)
        // removes two and (3, 3) removes none.
        if (nIndex < 0 || nCount <= 0 || nIndex + nCount > GetSize())
            return;
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

private:
    void Grow(INT_PTR size)
    {
        // Reserves memory but leaves the size alone. With capacity 10 and a step of 100, asking
        // for 11 reserves 111; without a step the vector grows by its own policy.
        if (size > 0 && static_cast<size_t>(size) > m_data.capacity() && m_growBy > 0)
            m_data.reserve(static_cast<size_t>(size + m_growBy));
    }

    std::vector<TYPE> m_data;
    INT_PTR m_growBy { 0 };
};

// A position is the address of its node, so it survives insertions and the removal of other
// elements. Once its own element is removed, the node may be reused, and the old position could
// then name a different element.
template <typename TYPE, typename ARG_TYPE = const TYPE&> class CList : public CObject {
    struct CNode {
        CNode* pNext { nullptr };
        CNode* pPrev { nullptr };
        TYPE data {};
        // The links are left alone: Give overwrites pNext, and Link sets both when the node is
        // used again.
        void Reset() { data = TYPE {}; }
    };
    static CNode* NodeOf(POSITION position) { return reinterpret_cast<CNode*>(position); }
    static POSITION PositionOf(CNode* node) { return reinterpret_cast<POSITION>(node); }

public:
    explicit CList(INT_PTR nBlockSize = 10) : m_pool(nBlockSize) { }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The list must not be empty; the same holds for GetTail, RemoveHead and RemoveTail.
    TYPE& GetHead() { return m_pNodeHead->data; }
    const TYPE& GetHead() const { return m_pNodeHead->data; }
    TYPE& GetTail() { return m_pNodeTail->data; }
    const TYPE& GetTail() const { return m_pNodeTail->data; }

    TYPE RemoveHead()
    {
        // Copied before the removal, because giving the node back resets its data.
        TYPE value = m_pNodeHead->data;
        RemoveAt(PositionOf(m_pNodeHead));
        return value;
    }
    TYPE RemoveTail()
    {
        TYPE value = m_pNodeTail->data;
        RemoveAt(PositionOf(m_pNodeTail));
        return value;
    }
    // On an empty list the head is null, which InsertBefore takes to mean the head, so the first
    // element needs no special case.
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(PositionOf(m_pNodeHead), newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(PositionOf(m_pNodeTail), newElement); }
    void AddTail(const CList* pNewList)
    {
        for (CNode* node = pNewList->m_pNodeHead; node; node = node->pNext)
            AddTail(node->data);
    }
    void RemoveAll()
    {
        // The pool destroys the nodes together, so head, tail and count are reset with it and
        // earlier positions must not be used again.
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
        m_pool.Clear();
    }

    POSITION GetHeadPosition() const { return PositionOf(m_pNodeHead); }
    POSITION GetTailPosition() const { return PositionOf(m_pNodeTail); }
    TYPE& GetNext(POSITION& rPosition)
    {
        // The position must not be null. It moves on before the element is returned, so a caller
        // who kept the old position can remove that element and go on; after the last one it
        // becomes null.
        CNode* node = NodeOf(rPosition);
        rPosition = PositionOf(node->pNext);
        return node->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const { return const_cast<CList*>(this)->GetNext(rPosition); }
    TYPE& GetPrev(POSITION& rPosition)
    {
        CNode* node = NodeOf(rPosition);
        rPosition = PositionOf(node->pPrev);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const { return const_cast<CList*>(this)->GetPrev(rPosition); }
    TYPE& GetAt(POSITION position) { return NodeOf(position)->data; }
    const TYPE& GetAt(POSITION position) const { return NodeOf(position)->data; }
    void SetAt(POSITION position, ARG_TYPE newElement) { NodeOf(position)->data = newElement; }

    void RemoveAt(POSITION position)
    {
        // Each neighbour, or the head or tail where there is none, is joined to the node on the
        // other side. This comes before Give, which overwrites pNext.
        CNode* node = NodeOf(position);
        (node->pPrev ? node->pPrev->pNext : m_pNodeHead) = node->pNext;
        (node->pNext ? node->pNext->pPrev : m_pNodeTail) = node->pPrev;
        m_pool.Give(node);
        --m_nCount;
    }
    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        CNode* next = position ? NodeOf(position) : m_pNodeHead;
        return Link(next ? next->pPrev : nullptr, next, newElement);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        CNode* prev = position ? NodeOf(position) : m_pNodeTail;
        return Link(prev, prev ? prev->pNext : nullptr, newElement);
    }

    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        // The search begins behind startAfter, so passing the last result back in finds the next
        // duplicate.
        CNode* node = startAfter ? NodeOf(startAfter)->pNext : m_pNodeHead;
        for (; node; node = node->pNext) {
            if (node->data == searchValue)
                return PositionOf(node);
        }
        return nullptr;
    }
    POSITION FindIndex(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        // Walks from the head, so the cost grows with the index; going through a whole list is
        // cheaper with GetNext.
        CNode* node = m_pNodeHead;
        while (nIndex-- > 0)
            node = node->pNext;
        return PositionOf(node);
    }

private:
    // prev and next must be neighbours, with null standing for the end of the list on that side.
    // With both null the node becomes head and tail at once.
    POSITION Link(CNode* prev, CNode* next, ARG_TYPE newElement)
    {
        CNode* node = m_pool.Take();
        node->data = newElement;
        node->pPrev = prev;
        node->pNext = next;
        (prev ? prev->pNext : m_pNodeHead) = node;
        (next ? next->pPrev : m_pNodeTail) = node;
        ++m_nCount;
        return PositionOf(node);
    }

    vinq::mfc::NodePool<CNode> m_pool;
    CNode* m_pNodeHead { nullptr };
    CNode* m_pNodeTail { nullptr };
    INT_PTR m_nCount { 0 };
};

// The bucket of a key: integers and pointers by their value, texts by their characters.
template <typename T>
requires std::is_integral_v<T> || std::is_enum_v<T> UINT HashKey(T key)
{
    // The low 4 bits are dropped, so the keys 0 to 15 share a bucket; a 64-bit key also loses its
    // upper half.
    return static_cast<UINT>(static_cast<DWORD>(key)) >> 4;
}
template <typename T> UINT HashKey(T* key) { return static_cast<UINT>(reinterpret_cast<uintptr_t>(key)) >> 4; }
// Chosen over the pointer template for const char*, so texts hash by content; by address, equal
// texts in different places would miss each other.
UINT HashKey(LPCSTR key);
inline UINT HashKey(const CString& key) { return HashKey(static_cast<LPCSTR>(key)); }

// A hash table with chained entries, the newest first in each bucket. The bucket count does not
// follow the number of keys, so a large map needs InitHashTable beforehand to keep its chains
// short.
template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE> class CMap : public CObject {
    struct CAssoc {
        CAssoc* pNext { nullptr };
        // The whole hash is kept so that GetNextAssoc can tell the entry's bucket without hashing
        // the key again.
        UINT nHashValue { 0 };
        KEY key {};
        VALUE value {};
        void Reset()
        {
            key = KEY {};
            value = VALUE {};
        }
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) : m_pool(nBlockSize) { }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // The number of buckets; only before the first key goes in.
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        // Existing entries are placed by the old bucket count and could not be found under a new
        // one; 0 would make the modulo divide by zero.
        if (m_nCount != 0 || nHashSize == 0)
            return;
        m_nHashTableSize = nHashSize;
        m_buckets.clear();
        // Otherwise the table is made when the first key goes in.
        if (bAllocNow)
            m_buckets.assign(nHashSize, nullptr);
    }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        // When the key is missing, rValue keeps what the caller had in it.
        const CAssoc* assoc = Find(key, HashKey(key));
        if (!assoc)
            return FALSE;
        rValue = assoc->value;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key)
    {
        // A missing key is added with an empty value, so even reading through this operator can
        // grow the map; Lookup does not.
        UINT hash = HashKey(key);
        if (CAssoc* assoc = Find(key, hash))
            return assoc->value;
        // Also the case after RemoveAll, which drops the buckets but keeps their number.
        if (m_buckets.empty())
            m_buckets.assign(m_nHashTableSize, nullptr);
        CAssoc* assoc = m_pool.Take();
        assoc->nHashValue = hash;
        assoc->key = key;
        // With 17 buckets, the integer key 0x150 hashes to 21 and lands in bucket 4. The new entry
        // takes over the old chain before it becomes the head.
        CAssoc*& bucket = m_buckets[hash % m_nHashTableSize];
        assoc->pNext = bucket;
        bucket = assoc;
        ++m_nCount;
        return assoc->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty())
            return FALSE;
        UINT hash = HashKey(key);
        // link points at the pointer that leads to the entry, whether bucket or predecessor, so
        // the first entry of a chain is unlinked like any other. That happens before Give reuses
        // pNext.
        for (CAssoc** link = &m_buckets[hash % m_nHashTableSize]; *link; link = &(*link)->pNext) {
            if ((*link)->key == key) {
                CAssoc* gone = *link;
                *link = gone->pNext;
                m_pool.Give(gone);
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        m_buckets.clear();
        m_pool.Clear();
        m_nCount = 0;
    }

    // Iteration goes through the buckets in order, each from its newest key.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        // The position must not be null; GetStartPosition gives null for an empty map, so a loop
        // that tests it never gets here without an entry.
        const CAssoc* assoc
            = rNextPosition == BEFORE_START_POSITION ? FirstFrom(0) : reinterpret_cast<const CAssoc*>(rNextPosition);
        // At the end of a chain the search goes on in the following bucket; after the last one
        // FirstFrom gives null and the iteration ends. The next entry is fixed before this one is
        // returned, so the caller may remove the key just received, but not the one after it.
        const CAssoc* next = assoc->pNext ? assoc->pNext : FirstFrom(assoc->nHashValue % m_nHashTableSize + 1);
        rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(next));
        rKey = assoc->key;
        rValue = assoc->value;
    }

private:
    CAssoc* Find(ARG_KEY key, UINT hash) const
    {
        if (m_buckets.empty())
            return nullptr;
        // The hash only picks the chain; the keys themselves decide the match, so different keys
        // with one hash can live together.
        for (CAssoc* assoc = m_buckets[hash % m_nHashTableSize]; assoc; assoc = assoc->pNext) {
            if (assoc->key == key)
                return assoc;
        }
        return nullptr;
    }
    const CAssoc* FirstFrom(UINT bucket) const
    {
        for (; bucket < m_buckets.size(); ++bucket) {
            if (m_buckets[bucket])
                return m_buckets[bucket];
        }
        return nullptr;
    }

    vinq::mfc::NodePool<CAssoc> m_pool;
    // Either empty or exactly m_nHashTableSize long, which keeps every index taken modulo that
    // number in range.
    std::vector<CAssoc*> m_buckets;
    UINT m_nHashTableSize { 17 };
    INT_PTR m_nCount { 0 };
};

class CByteArray : public CArray<BYTE, BYTE> { };
class CDWordArray : public CArray<DWORD, DWORD> { };
// Holds bare pointers: removing elements or destroying the array does not free what they point to.
// The same goes for CPtrList and the values of CMapStringToPtr.
class CPtrArray : public CArray<void*, void*> { };
// Stores CString objects but takes plain texts as arguments, as CStringList does.
class CStringArray : public CArray<CString, LPCSTR> { };

class CPtrList : public CList<void*, void*> {
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) { }
};
class CStringList : public CList<CString, LPCSTR> {
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) { }
};

// Keys are kept as CString and looked up by plain text; operator[] gives a null pointer for a key
// it has just added.
class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) { }
};
