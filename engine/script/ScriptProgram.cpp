#include "engine/script/ScriptProgram.h"

namespace vinq::script {

namespace {

std::string_view RestAt(std::string_view text, size_t at)
{
    return at < text.size() ? text.substr(at) : std::string_view();
}

// A reader's message, kept when it wrote one.
void TakeError(ScriptStatement& s, const ScriptValue& error)
{
    if (error.GetType() == ScriptValue::TypeNone)
        return;
    s.readerFailed = true;
    s.readerError = error;
}

// The prefix that 函数, 标记, 如果 and the like read, and where it leaves the position: past
// the ';' that ends the statement.
void ReadPrefixPart(std::string_view text, ScriptStatement& s)
{
    int consumed = 0;
    ScriptValue error;
    s.name = ReadPrefix(RestAt(text, s.afterWord), consumed, &error);
    TakeError(s, error);
    size_t at = s.afterWord + static_cast<size_t>(consumed);
    if (at > 0 && at <= text.size() && text[at - 1] != ';')
        at = PastStatement(text, at);
    s.next = static_cast<unsigned>(at);
}

// A value written in the text, read as a number once here rather than at every use.
ScriptValue Literal(std::string_view text)
{
    ScriptValue value = TextValue(text);
    if (value.DetectedType() == ScriptValue::TypeInt && ScriptValue::FromInt(value.ToInt()).GetText().Str() == text)
        return ScriptValue::TextOfNumber(value.ToInt());
    return value;
}

ScriptItem NamedItem(std::string_view name)
{
    ScriptItem item;
    item.literal = Literal(name);
    item.name = std::string(name);
    return item;
}

// A 传入 or header list: the first name of each comma-separated place, bound in order; a
// place with no name fails the statement there.
void ReadNameList(std::string_view text, size_t from, ScriptStatement& s)
{
    size_t i = from;
    bool bound = false;
    size_t run = std::string_view::npos;
    for (; i <= text.size(); ++i) {
        char c = i < text.size() ? text[i] : '\0';
        if (!IsSeparator(c)) {
            if (run == std::string_view::npos)
                run = i;
            continue;
        }
        if (run != std::string_view::npos) {
            if (!bound) {
                s.items.push_back(NamedItem(text.substr(run, i - run)));
                bound = true;
            }
            run = std::string_view::npos;
        }
        if (c == ',') {
            if (!bound) {
                s.emptyName = true;
                return;
            }
            bound = false;
        } else if (c == ';' || c == ')' || i == text.size()) {
            break;
        }
    }
    if (i < text.size() && text[i] == ';') {
        s.next = static_cast<unsigned>(i + 1);
    } else {
        size_t semicolon = i < text.size() ? text.find(';', i) : std::string_view::npos;
        s.next = static_cast<unsigned>(semicolon == std::string_view::npos ? text.size() : semicolon + 1);
    }
}

// A 传出 list: each place's first item, a quoted text or a name, and empty places.
void ReadResultList(std::string_view text, size_t from, ScriptStatement& s)
{
    bool pushed = false;
    size_t run = std::string_view::npos;
    size_t i = from;
    for (ScriptCursor cursor(text, i);; cursor.Advance()) {
        i = cursor.Position();
        char c = cursor.Peek();
        if (c == '"' && !cursor.AtEnd()) {
            if (run == std::string_view::npos)
                run = i;
            continue;
        }
        if (!cursor.OutsideQuotes() && !cursor.AtEnd())
            continue;
        if (!IsSeparator(c)) {
            if (run == std::string_view::npos)
                run = i;
            continue;
        }
        if (run != std::string_view::npos) {
            if (!pushed) {
                std::string_view piece = text.substr(run, i - run);
                if (piece.size() >= 2 && piece.front() == '"' && piece.back() == '"') {
                    ScriptItem item;
                    item.literal = Literal(piece.substr(1, piece.size() - 2));
                    item.quoted = true;
                    s.items.push_back(std::move(item));
                } else {
                    s.items.push_back(NamedItem(piece));
                }
                pushed = true;
            }
            run = std::string_view::npos;
        }
        if (c == ',') {
            if (!pushed) {
                ScriptItem item;
                item.empty = true;
                s.items.push_back(std::move(item));
            }
            pushed = false;
        } else if (c == ';' || cursor.AtEnd()) {
            break;
        }
    }
    s.next = static_cast<unsigned>(i < text.size() ? i + 1 : text.size());
}

void ReadSuffixPart(std::string_view text, size_t from, ScriptStatement& s, ScriptValue& out, ScriptValue& error)
{
    int consumed = 0;
    out = ReadSuffix(RestAt(text, from), consumed, &error);
    s.next = static_cast<unsigned>(from + static_cast<size_t>(consumed));
}

} // namespace

ScriptProgram::ScriptProgram(std::string_view text)
{
    m_index.assign(text.size(), -1);
    // Statements start at the beginning and after every ';' outside quotes: where flat text
    // goes on after a statement, a loop's start, a skip or a label. Elsewhere Step decodes on
    // the spot.
    std::vector<size_t> starts;
    if (!text.empty())
        starts.push_back(0);
    for (ScriptCursor cursor(text); !cursor.AtEnd(); cursor.Advance())
        if (cursor.Peek() == ';' && cursor.OutsideQuotes() && cursor.Position() + 1 < text.size())
            starts.push_back(cursor.Position() + 1);
    m_statements.reserve(starts.size());
    for (size_t at : starts) {
        m_index[at] = static_cast<int32_t>(m_statements.size());
        m_statements.push_back(Read(text, static_cast<unsigned>(at)));
    }
    for (const ScriptStatement& s : m_statements) {
        AddSlot(s.name.GetText().Str());
        if (s.atName)
            AddSlot(s.callVariable);
        for (const ScriptItem& item : s.items)
            if (!item.quoted && !item.empty)
                AddSlot(item.name);
    }
    for (ScriptStatement& s : m_statements)
        Resolve(s);
    FindCalculations();
    m_targets.assign(m_statements.size(), kTargetUnknown);
}

void ScriptProgram::FindCalculations()
{
    auto word = [](const ScriptStatement* s, ScriptWord w) {
        return s && s->start == ScriptStatement::Start::Word && s->word == w && !s->readerFailed;
    };
    for (ScriptStatement& give : m_statements) {
        if (!word(&give, ScriptWord::GiveResults) || give.listClosed || give.items.size() != 2 || give.items[0].empty
            || give.items[1].empty)
            continue;
        const ScriptStatement* calculate = At(give.next);
        if (!word(calculate, ScriptWord::Calculate) || calculate->op < 0)
            continue;
        const ScriptStatement* take = At(calculate->next);
        if (!word(take, ScriptWord::TakeArgs) || take->listClosed || take->emptyName || take->items.size() != 1)
            continue;
        give.calculation = calculate;
        m_statements[static_cast<size_t>(m_index[give.next])].binding = take;
    }
}

int ScriptProgram::AddSlot(std::string_view name)
{
    auto it = m_slots.find(name);
    if (it != m_slots.end())
        return it->second;
    int slot = static_cast<int>(m_slots.size());
    m_slots.emplace(std::string(name), slot);
    return slot;
}

int ScriptProgram::SlotOf(std::string_view name) const
{
    auto it = m_slots.find(name);
    return it == m_slots.end() ? -1 : it->second;
}

void ScriptProgram::Resolve(ScriptStatement& s) const
{
    s.slot = SlotOf(s.atName ? std::string_view(s.callVariable) : std::string_view(s.name.GetText().Str()));
    for (ScriptItem& item : s.items)
        if (!item.quoted && !item.empty)
            item.slot = SlotOf(item.name);
}

ScriptStatement ScriptProgram::Decode(std::string_view text, unsigned position) const
{
    ScriptStatement s = Read(text, position);
    Resolve(s);
    return s;
}

ScriptStatement ScriptProgram::Read(std::string_view text, unsigned position)
{
    ScriptStatement s;
    int consumed = 0;
    ScriptValue word = ReadWord(RestAt(text, position), consumed);
    s.afterWord = position + static_cast<unsigned>(consumed);
    s.next = s.afterWord;
    std::string_view w = word.GetText().Str();
    if (w.empty())
        return s;
    const ScriptWordRow* row = FindScriptWord(w);
    // The loader's own words have no statement: Step reports them like any unknown word.
    if (!row || row->word == ScriptWord::MatchEnd || row->word == ScriptWord::For) {
        s.start = ScriptStatement::Start::Unknown;
        s.name = word;
        return s;
    }
    s.start = ScriptStatement::Start::Word;
    s.word = row->word;
    ScriptValue error;
    switch (s.word) {
    case ScriptWord::Local:
    case ScriptWord::Global: {
        int used = 0;
        s.name = ReadPrefix(RestAt(text, s.afterWord), used, &error);
        ReadSuffixPart(text, s.afterWord + static_cast<size_t>(used), s, s.value, error);
        TakeError(s, error);
        break;
    }
    case ScriptWord::TakeArgs:
        s.listClosed = text[s.afterWord - 1] == ';';
        if (!s.listClosed)
            ReadNameList(text, s.afterWord, s);
        break;
    case ScriptWord::GiveResults:
        s.listClosed = text[s.afterWord - 1] == ';';
        if (!s.listClosed)
            ReadResultList(text, s.afterWord, s);
        break;
    case ScriptWord::ScriptStart: {
        int used = 0;
        s.name = ReadScriptName(RestAt(text, s.afterWord), used, &error);
        TakeError(s, error);
        s.listFrom = s.afterWord + static_cast<unsigned>(used);
        if (s.name.GetType() != ScriptValue::TypeNone)
            ReadNameList(text, s.listFrom, s);
        break;
    }
    case ScriptWord::Calculate: {
        ReadSuffixPart(text, s.afterWord, s, s.value, error);
        TakeError(s, error);
        std::string_view op = s.value.GetText().Str();
        for (size_t i = 0; i < std::size(SCRIPT_OPERATORS); ++i)
            if (op == SCRIPT_OPERATORS[i])
                s.op = static_cast<int>(i);
        break;
    }
    case ScriptWord::Call: {
        ReadPrefixPart(text, s);
        std::string_view name = s.name.GetText().Str();
        if (!name.empty() && name.front() == '@') {
            s.atName = true;
            s.callVariable = std::string(name.substr(1));
            s.value = TextValue(name.substr(1));
        }
        break;
    }
    case ScriptWord::Interpreter:
    case ScriptWord::Goto:
    case ScriptWord::Label:
    case ScriptWord::Match:
    case ScriptWord::If:
    case ScriptWord::OrIf:
    case ScriptWord::While:
    case ScriptWord::ForTest:
        ReadPrefixPart(text, s);
        break;
    case ScriptWord::BlockOpen:
        s.next = static_cast<unsigned>(PastStatement(text, s.afterWord));
        break;
    default:
        break;
    }
    return s;
}

long long ScriptProgram::Target(const ScriptStatement& s, std::string_view text) const
{
    bool own = !m_statements.empty() && &s >= m_statements.data() && &s < m_statements.data() + m_statements.size();
    size_t index = own ? static_cast<size_t>(&s - m_statements.data()) : 0;
    if (own && m_targets[index] != kTargetUnknown)
        return m_targets[index];
    long long target = -1;
    if (s.word == ScriptWord::ForStart) {
        std::string_view marker = ScriptWordText(ScriptWord::ForBegin);
        size_t begin = text.find(marker, s.afterWord);
        target = begin == std::string_view::npos ? -1 : static_cast<long long>(begin + marker.size());
    } else {
        // 否则 skips from just after its word, the conditions from after their name; a
        // loop's condition leaves the block it stands in, the others skip the one that follows.
        bool leave = s.word == ScriptWord::While || s.word == ScriptWord::ForTest;
        size_t from = s.word == ScriptWord::Else ? s.afterWord : s.next;
        ScanClosers(text, from, [&](size_t i, int depth) {
            if (depth != (leave ? 0 : 1))
                return false;
            int semicolon = FindOutsideQuotes(text, ';', static_cast<int>(i + 1));
            target = semicolon < 0 ? static_cast<long long>(text.size()) : semicolon + 1;
            return true;
        });
    }
    if (own)
        m_targets[index] = target;
    return target;
}

} // namespace vinq::script
