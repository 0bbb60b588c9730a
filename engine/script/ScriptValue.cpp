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
    v.m_type = TypeInt;
    // Its own decimal text reads back as the number, of integer type.
    v.m_int = value;
    v.m_detected = TypeInt;
    v.m_read = READ_INT | READ_TYPE | PENDING_INT;
    return v;
}

ScriptValue ScriptValue::TextOfNumber(int value)
{
    ScriptValue v = FromInt(value);
    v.m_type = TypeText;
    return v;
}

ScriptValue ScriptValue::FromBool(bool value)
{
    ScriptValue v;
    v.m_type = TypeBool;
    // "TRUE" and "FALSE" read as 0 and as text.
    v.m_int = 0;
    v.m_detected = TypeText;
    v.m_read = READ_INT | READ_TYPE | (value ? PENDING_TRUE : PENDING_FALSE);
    return v;
}

void ScriptValue::WriteText() const
{
    if (m_read & PENDING_INT)
        m_text = DecimalText(m_int);
    else
        m_text = (m_read & PENDING_TRUE) ? "TRUE" : "FALSE";
    m_read &= static_cast<BYTE>(~TEXT_PENDING);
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

int ScriptValue::ReadInt() const
{
    m_int = ParseInt(Text());
    m_read |= READ_INT;
    return m_int;
}

BYTE ScriptValue::ReadType() const
{
    const std::string& text = Text().Str();
    bool decimal = false;
    BYTE type = TypeInt;
    for (size_t i = 0; i < text.size() && type != TypeText; ++i) {
        char c = text[i];
        if (c == '.')
            decimal = true;
        else if (!(c >= '0' && c <= '9') && !((c == '+' || c == '-') && i == 0))
            type = TypeText;
    }
    if (type != TypeText && decimal)
        type = TypeDouble;
    m_detected = type;
    m_read |= READ_TYPE;
    return type;
}

int ScriptValue::ToBool() const
{
    if (m_read & (PENDING_TRUE | PENDING_FALSE))
        return (m_read & PENDING_TRUE) ? 1 : 0;
    const std::string& text = Text().Str();
    if (text == "TRUE")
        return 1;
    if (text == "FALSE")
        return 0;
    return ToInt();
}

int ScriptValue::CharAt(int index) const
{
    const std::string& text = Text().Str();
    if (index < 0 || static_cast<size_t>(index) >= text.size())
        return 0;
    return static_cast<unsigned char>(text[static_cast<size_t>(index)]);
}

int ScriptValue::FindOutsideQuotes(char ch, int start) const
{
    int found = ::FindOutsideQuotes(Text().Str(), ch, start);
    return found < 0 ? Text().GetLength() : found;
}

void ScriptValue::AssignString(const CString& text)
{
    m_text = text;
    Forget();
    m_type = TypeText;
    m_flag = 0;
}

void ScriptValue::AssignText(LPCSTR text)
{
    m_text = text;
    Forget();
    m_type = TypeText;
}

void ScriptValue::Append(const ScriptValue& other)
{
    Text();
    m_text += other.Text();
    Forget();
    m_type = other.m_type;
    m_flag = other.m_flag;
}

void ScriptValue::AppendText(LPCSTR text)
{
    Text();
    m_text += text;
    Forget();
    m_type = TypeText;
}

void ScriptValue::AppendInt(int value)
{
    Text();
    m_text += DecimalText(value);
    Forget();
    m_type = TypeInt;
}

void ScriptValue::AppendDouble(double value)
{
    Text();
    m_text += FormatDouble(value);
    Forget();
    m_type = TypeDouble;
}

void ScriptValue::AppendUnsigned(unsigned value)
{
    Text();
    m_text += DecimalText(value);
    Forget();
    m_type = TypeUnsigned;
}

ScriptValue ScriptValue::ConcatText(LPCSTR text, const ScriptValue& value)
{
    ScriptValue v;
    v.m_text = text;
    v.m_text += value.Text();
    v.m_type = TypeText;
    return v;
}

ScriptValue ScriptValue::TextRule(const ScriptValue& a, const ScriptValue& b)
{
    if (a.Text().Find(b.Text()) < 0)
        return a;
    ScriptValue v;
    v.AssignString(b.Text());
    return v;
}

ScriptValue ScriptValue::Add(const ScriptValue& a, const ScriptValue& b)
{
    if (IsIntegerType(a.m_type))
        return FromInt(WrapAdd(a.ToInt(), b.ToInt()));
    if (a.m_type == TypeDouble)
        return FromDouble(a.ToDouble() + b.ToDouble());
    ScriptValue v;
    v.AssignString(a.Text() + b.Text());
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
    return a.Text().Str() == b.Text().Str();
}

bool ScriptValue::Less(const ScriptValue& a, const ScriptValue& b)
{
    if (IsIntegerType(a.m_type))
        return a.ToInt() < b.ToInt();
    if (a.m_type == TypeDouble)
        return a.ToDouble() < b.ToDouble();
    const std::string& x = a.Text().Str();
    const std::string& y = b.Text().Str();
    int order = std::memcmp(x.data(), y.data(), x.size() < y.size() ? x.size() : y.size());
    return order < 0 || (order == 0 && x.size() < y.size());
}

bool ScriptValue::EqualsText(LPCSTR text) const
{
    return Text().Str() == (text ? text : "");
}
