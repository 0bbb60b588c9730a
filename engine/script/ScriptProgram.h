// A script's flat statements decoded once, when its text is set, and kept beside the text:
// for each place a statement starts, its word and every part of it that never changes (the
// names and values it reads, its operator, the positions it leaves at or skips to) and the
// variable slot each name it reads stands for. ScriptInstance::Step dispatches on these; a
// position where no decoded statement starts (a jump to a computed place) is decoded on the
// spot by the same reader. Instances made from one prototype share one program. Fixed once
// built but for the skip targets it keeps as they are found; the UI thread.
#pragma once

#include "engine/script/ScriptDefs.h"
#include "engine/script/ScriptLexer.h"
#include "engine/script/ScriptValue.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vinq::script {

// One name or value of a 传出 or 传入 list.
struct ScriptItem {
    ScriptValue literal; // the value pushed when no local of the name exists; quotes removed
    std::string name;    // the bytes as written
    int slot { -1 };     // the local's slot; -1 for names no statement of the script reads
    bool quoted { false };
    bool empty { false }; // a list place with nothing in it
};

struct ScriptStatement {
    enum class Start : uint8_t {
        Word,    // a word of the language with a statement of its own
        NoWord,  // nothing that reads as a word
        Unknown, // a word that no statement runs; its text is in name
    };

    Start start { Start::NoWord };
    ScriptWord word { ScriptWord::ScriptStart };
    unsigned afterWord { 0 }; // where the word's reader left the position
    unsigned next { 0 };      // where the statement's parts end
    unsigned listFrom { 0 };  // 脚本开始: where its parameter list starts
    // The message a reader of the statement's parts wrote (a part too long).
    bool readerFailed { false };
    ScriptValue readerError;
    ScriptValue name;       // the prefix or the script name; the unknown word
    int slot { -1 };        // the slot of name (of the name after '@' for 函数 @name)
    ScriptValue value;      // 变量 and 全局变量: the suffix; 运算: the operator text
    int op { -1 };          // 运算: index in SCRIPT_OPERATORS, -1 for none
    bool listClosed { false }; // 传入; and 传出;: the word took the ';'
    bool emptyName { false };  // a 传入 or header list that fails on an empty name
    bool atName { false };     // 函数 @name: the name to call is the value of a variable
    std::string callVariable;  // 函数 @name: that variable's name
    std::vector<ScriptItem> items;
    // 传出 of two items followed by a 运算 that knows its operator and by a 传入 of one name:
    // on the 传出 the 运算, on the 运算 the 传入. Null otherwise.
    const ScriptStatement* calculation { nullptr };
    const ScriptStatement* binding { nullptr };
};

// The operators of 运算 in the order ScriptInstance dispatches them.
inline constexpr std::string_view SCRIPT_OPERATORS[] = {
    "+", "-", "*", "/", "%", ">=", ">", "<", "==", "<=", "!=", "&&", "||", "&", "|",
};

class ScriptProgram {
public:
    explicit ScriptProgram(std::string_view text);

    // The statement that starts at position, or null.
    const ScriptStatement* At(unsigned position) const
    {
        if (position >= m_index.size() || m_index[position] < 0)
            return nullptr;
        return &m_statements[static_cast<size_t>(m_index[position])];
    }
    // The slot of a name some statement reads, or -1.
    int SlotOf(std::string_view name) const;
    int SlotCount() const { return static_cast<int>(m_slots.size()); }

    // Reads the statement at position (below the text's size) as Step would.
    ScriptStatement Decode(std::string_view text, unsigned position) const;
    // Where the statement's skip lands (如果, 或者, 否则, 当, %ForIF%) or its loop begins
    // (%ForStart%); -1 when the text ends first. Worked out the first time a statement of
    // the program needs it, then kept.
    long long Target(const ScriptStatement& statement, std::string_view text) const;

private:
    static constexpr long long kTargetUnknown = -2;

    static ScriptStatement Read(std::string_view text, unsigned position);
    int AddSlot(std::string_view name);
    void Resolve(ScriptStatement& statement) const;
    void FindCalculations();

    std::vector<ScriptStatement> m_statements;
    std::vector<int32_t> m_index; // position -> statement, -1 where none starts
    std::map<std::string, int, std::less<>> m_slots;
    mutable std::vector<long long> m_targets;
};

// Walks the text from `from`, outside quotes, and hands every "}" to onClose with the depth
// of blocks opened since `from` that it stands in; onClose answers true to end the walk.
// Loops have no "{" of their own in the flat text: their start markers open them instead.
template <class OnClose>
bool ScanClosers(std::string_view text, size_t from, OnClose onClose)
{
    auto markerAt = [&](size_t i) -> size_t {
        for (ScriptWord marker : { ScriptWord::WhileStart, ScriptWord::ForStart }) {
            std::string_view word = ScriptWordText(marker);
            if (text.compare(i, word.size(), word) == 0)
                return word.size();
        }
        return 0;
    };
    int loops = 0;
    for (ScriptCursor cursor(text, from); !cursor.AtEnd(); cursor.Advance()) {
        if (!cursor.OutsideQuotes())
            continue;
        if (size_t marker = markerAt(cursor.Position())) {
            ++loops;
            cursor.Advance(marker - 1);
        } else if (cursor.Peek() == '}' && onClose(cursor.Position(), cursor.BraceDepth() + loops)) {
            return true;
        }
    }
    return false;
}

} // namespace vinq::script
