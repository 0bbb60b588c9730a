#include "engine/script/ScriptValue.h"

#include "engine/script/ScriptLexer.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

locale_t CLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

CString DecimalText(long long value)
{
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return CString(buffer, static_cast<int>(result.ptr - buffer));
}

} // namespace

int ScriptValue::ParseInt(LPCSTR text)
{
    if (!text)
        return 0;
    while (IsCSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long long magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > 1LL + INT_MAX)
            magnitude = 1LL + INT_MAX;
    }
    long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

double ScriptValue::ParseDouble(LPCSTR text)
{
    if (!text || !CLocale())
        return 0.0;
    return strtod_l(text, nullptr, CLocale());
}

CString ScriptValue::FormatDouble(double value)
{
    // to_chars never reads the locale; fixed with 6 digits is exactly what "%f" writes.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return CString(buffer, static_cast<int>(result.ptr - buffer));
}

int ScriptValue::WrapAdd(int a, int b)
{
    return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

int ScriptValue::WrapSubtract(int a, int b)
{
    return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

int ScriptValue::WrapMultiply(int a, int b)
{
    return static_cast<int>(static_cast<unsigned>(a) * static_cast<unsigned>(b));
}

int ScriptValue::SafeDivide(int a, int b)
{
    if (b == 0)
        return 0;
    if (a == INT_MIN && b == -1)
        return INT_MIN;
    return a / b;
}

int ScriptValue::SafeRemainder(int a, int b)
{
    if (b == 0 || b == -1)
        return 0;
    return a % b;
}

ScriptValue ScriptValue::FromInt(int value)
{
    ScriptValue v;
    v.m_text = DecimalText(value);
    v.m_type = TypeInt;
    return v;
}

ScriptValue ScriptValue::FromBool(bool value)
{
    ScriptValue v;
    v.m_text = value ? "TRUE" : "FALSE";
    v.m_type = TypeBool;
    return v;
}

ScriptValue ScriptValue::FromDouble(double value)
{
    ScriptValue v;
    v.m_text = FormatDouble(value);
    v.m_type = TypeDouble;
    return v;
}

ScriptValue ScriptValue::FromUnsigned(unsigned value)
{
    ScriptValue v;
    v.m_text = DecimalText(value);
    v.m_type = TypeUnsigned;
    return v;
}

void ScriptValue::DetectType()
{
    const std::string& text = m_text.Str();
    bool decimal = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9')
            continue;
        if (c == '.') {
            decimal = true;
            continue;
        }
        if ((c == '+' || c == '-') && i == 0)
            continue;
        m_type = TypeText;
        return;
    }
    m_type = decimal ? TypeDouble : TypeInt;
}

int ScriptValue::ToBool() const
{
    if (m_text.Str() == "TRUE")
        return 1;
    if (m_text.Str() == "FALSE")
        return 0;
    return ToInt();
}

int ScriptValue::CharAt(int index) const
{
    if (index < 0 || index >= m_text.GetLength())
        return 0;
    return static_cast<unsigned char>(m_text.Str()[static_cast<size_t>(index)]);
}

int ScriptValue::FindOutsideQuotes(char ch, int start) const
{
    int found = ::FindOutsideQuotes(m_text.Str(), ch, start);
    return found < 0 ? m_text.GetLength() : found;
}

void ScriptValue::AssignString(const CString& text)
{
    m_text = text;
    m_type = TypeText;
    m_flag = 0;
}

void ScriptValue::AssignText(LPCSTR text)
{
    m_text = text;
    m_type = TypeText;
}

void ScriptValue::Append(const ScriptValue& other)
{
    m_text += other.m_text;
    m_type = other.m_type;
    m_flag = other.m_flag;
}

void ScriptValue::AppendText(LPCSTR text)
{
    m_text += text;
    m_type = TypeText;
}

void ScriptValue::AppendInt(int value)
{
    m_text += DecimalText(value);
    m_type = TypeInt;
}

void ScriptValue::AppendDouble(double value)
{
    m_text += FormatDouble(value);
    m_type = TypeDouble;
}

void ScriptValue::AppendUnsigned(unsigned value)
{
    m_text += DecimalText(value);
    m_type = TypeUnsigned;
}

ScriptValue ScriptValue::ConcatText(LPCSTR text, const ScriptValue& value)
{
    ScriptValue v;
    v.m_text = text;
    v.m_text += value.m_text;
    v.m_type = TypeText;
    return v;
}

ScriptValue ScriptValue::TextRule(const ScriptValue& a, const ScriptValue& b)
{
    if (a.m_text.Find(b.m_text) < 0)
        return a;
    ScriptValue v;
    v.AssignString(b.m_text);
    return v;
}

ScriptValue ScriptValue::Add(const ScriptValue& a, const ScriptValue& b)
{
    if (IsIntegerType(a.m_type))
        return FromInt(WrapAdd(a.ToInt(), b.ToInt()));
    if (a.m_type == TypeDouble)
        return FromDouble(a.ToDouble() + b.ToDouble());
    ScriptValue v;
    v.AssignString(a.m_text + b.m_text);
    return v;
}

ScriptValue ScriptValue::Subtract(const ScriptValue& a, const ScriptValue& b)
{
    if (IsIntegerType(a.m_type))
        return FromInt(WrapSubtract(a.ToInt(), b.ToInt()));
    if (a.m_type == TypeDouble)
        return FromDouble(a.ToDouble() - b.ToDouble());
    return TextRule(a, b);
}

ScriptValue ScriptValue::Multiply(const ScriptValue& a, const ScriptValue& b)
{
    if (IsIntegerType(a.m_type))
        return FromInt(WrapMultiply(a.ToInt(), b.ToInt()));
    if (a.m_type == TypeDouble)
        return FromDouble(a.ToDouble() * b.ToDouble());
    return Add(a, b);
}

ScriptValue ScriptValue::Divide(const ScriptValue& a, const ScriptValue& b)
{
    if (IsIntegerType(a.m_type))
        return FromInt(SafeDivide(a.ToInt(), b.ToInt()));
    if (a.m_type == TypeDouble) {
        double divisor = b.ToDouble();
        return FromDouble(divisor == 0.0 ? 0.0 : a.ToDouble() / divisor);
    }
    return TextRule(a, b);
}

bool ScriptValue::Equals(const ScriptValue& a, const ScriptValue& b)
{
    if (IsIntegerType(a.m_type))
        return a.ToInt() == b.ToInt();
    if (a.m_type == TypeDouble)
        return a.ToDouble() == b.ToDouble();
    return a.m_text.Str() == b.m_text.Str();
}

bool ScriptValue::Less(const ScriptValue& a, const ScriptValue& b)
{
    if (IsIntegerType(a.m_type))
        return a.ToInt() < b.ToInt();
    if (a.m_type == TypeDouble)
        return a.ToDouble() < b.ToDouble();
    const std::string& x = a.m_text.Str();
    const std::string& y = b.m_text.Str();
    int order = std::memcmp(x.data(), y.data(), x.size() < y.size() ? x.size() : y.size());
    return order < 0 || (order == 0 && x.size() < y.size());
}

bool ScriptValue::EqualsText(LPCSTR text) const
{
    return m_text.Str() == (text ? text : "");
}
