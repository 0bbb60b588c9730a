#include "MfcTestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace {

TEST(CMap, KeysSurviveGrowthRemovalAndReuseAndIterationSeesEachOnce)
{
    CMap<int, int, CString, const CString&> levels(10);
    levels.InitHashTable(17);
    EXPECT_EQ(levels.GetHashTableSize(), 17u);
    std::map<int, std::string> oracle;
    // Enough keys for several blocks and long bucket chains; negative keys too.
    for (int key = -200; key < 300; key += 3) {
        CString value;
        value.Format("级别%d", key);
        levels.SetAt(key, value);
        oracle[key] = value.Str();
    }
    for (int key = -200; key < 300; key += 9) {
        EXPECT_TRUE(levels.RemoveKey(key));
        EXPECT_FALSE(levels.RemoveKey(key));
        oracle.erase(key);
    }
    // Freed associations are reused by new keys.
    levels[1000] = "新";
    oracle[1000] = "新";
    EXPECT_EQ(levels.GetCount(), static_cast<INT_PTR>(oracle.size()));

    std::map<int, std::string> seen;
    for (POSITION pos = levels.GetStartPosition(); pos;) {
        int key;
        CString value;
        levels.GetNextAssoc(pos, key, value);
        EXPECT_TRUE(seen.emplace(key, value.Str()).second) << key;
    }
    EXPECT_EQ(seen, oracle);

    CString found;
    EXPECT_TRUE(levels.Lookup(-197, found));
    EXPECT_EQ(found, "级别-197");
    EXPECT_FALSE(levels.Lookup(-200, found));
    levels.RemoveAll();
    EXPECT_TRUE(levels.IsEmpty());
    EXPECT_EQ(levels.GetStartPosition(), nullptr);
}

TEST(CMapStringToPtr, TextKeysCompareByTheirBytes)
{
    CMapStringToPtr peers;
    int a = 1, b = 2;
    peers.SetAt("127.0.0.1:31181", &a);
    peers.SetAt("牌桌:1", &b);
    void* value = nullptr;
    EXPECT_TRUE(peers.Lookup("127.0.0.1:31181", value));
    EXPECT_EQ(value, &a);
    EXPECT_TRUE(peers.Lookup(CString("牌桌:1"), value));
    EXPECT_EQ(value, &b);
    EXPECT_FALSE(peers.Lookup("127.0.0.1:31182", value));
    peers["127.0.0.1:31181"] = &b;
    EXPECT_EQ(peers.GetCount(), 2);
    EXPECT_TRUE(peers.Lookup("127.0.0.1:31181", value));
    EXPECT_EQ(value, &b);
}

std::vector<int> Walk(const CPtrList& list)
{
    std::vector<int> values;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        values.push_back(*static_cast<int*>(list.GetNext(pos)));
    return values;
}

TEST(CPtrList, PositionsStayValidAcrossInsertAndRemove)
{
    int v[6] = { 0, 1, 2, 3, 4, 5 };
    CPtrList list(2);
    POSITION one = list.AddTail(&v[1]);
    list.AddTail(&v[3]);
    list.AddHead(&v[0]);
    list.InsertAfter(one, &v[2]);
    POSITION five = list.InsertAfter(nullptr, &v[5]);
    list.InsertBefore(five, &v[4]);
    EXPECT_EQ(Walk(list), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(list.Find(&v[3]), list.FindIndex(3));
    EXPECT_EQ(list.Find(&v[1], one), nullptr);

    list.RemoveAt(list.Find(&v[2]));
    EXPECT_EQ(*static_cast<int*>(list.RemoveHead()), 0);
    EXPECT_EQ(*static_cast<int*>(list.RemoveTail()), 5);
    EXPECT_EQ(Walk(list), (std::vector<int> { 1, 3, 4 }));
    POSITION back = list.GetTailPosition();
    EXPECT_EQ(*static_cast<int*>(list.GetPrev(back)), 4);
    EXPECT_EQ(*static_cast<int*>(list.GetAt(back)), 3);
    EXPECT_EQ(list.GetCount(), 3);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(CStringList, KeepsItsTexts)
{
    CStringList dirs;
    dirs.AddTail("0方言");
    dirs.AddTail(CString("1普通"));
    EXPECT_EQ(dirs.GetHead(), "0方言");
    EXPECT_NE(dirs.Find("1普通"), nullptr);
    EXPECT_EQ(dirs.Find("2"), nullptr);
}

TEST(CByteArray, GrowsWithZerosAndMovesOnInsertAndRemove)
{
    CByteArray bytes;
    bytes.SetSize(4, 16);
    EXPECT_EQ(bytes.GetSize(), 4);
    for (INT_PTR i = 0; i < bytes.GetSize(); ++i)
        EXPECT_EQ(bytes[i], 0);
    bytes[1] = 0x11;
    EXPECT_EQ(bytes.Add(0x44), 4);
    bytes.InsertAt(2, 0x22, 2);
    bytes.RemoveAt(0);
    const BYTE expected[] = { 0x11, 0x22, 0x22, 0, 0, 0x44 };
    ASSERT_EQ(bytes.GetSize(), 6);
    EXPECT_EQ(std::vector<BYTE>(bytes.GetData(), bytes.GetData() + 6), std::vector<BYTE>(expected, expected + 6));
    bytes.SetAtGrow(8, 0x88);
    EXPECT_EQ(bytes.GetSize(), 9);
    EXPECT_EQ(bytes[7], 0);
    bytes.InsertAt(12, 0x99);
    EXPECT_EQ(bytes.GetSize(), 13);
    EXPECT_EQ(bytes[11], 0);
    EXPECT_EQ(bytes[12], 0x99);
}

TEST(CStringArray, AppendsAndCopies)
{
    CStringArray names;
    names.Add("东");
    names.Add("南");
    CStringArray more;
    more.Copy(names);
    more.Append(names);
    EXPECT_EQ(more.GetSize(), 4);
    EXPECT_EQ(more[3], "南");
    more.RemoveAll();
    EXPECT_EQ(more.GetUpperBound(), -1);
}

} // namespace
