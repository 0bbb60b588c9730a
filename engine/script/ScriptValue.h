// The one value of the script language: always a GBK text, with a type byte that says how
// operations read it. Numbers live as their decimal text. Where two values meet, the LEFT
// value's type decides the operation. A value remembers its text's integer reading and the
// type DetectType finds once it has worked them out, and a value made from a number or a
// truth writes its text only when something reads it, so that a number going round a loop
// is neither written nor read again each time. Plain value type; no thread rules of its own.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

class ScriptValue {
public:
    enum : BYTE {
        TypeNone = 0,
        TypeText = 5,
        TypeInt = 10,
        TypeBool = 20,
        TypeDouble = 30,
        TypeUnsigned = 40,
    };

    ScriptValue() = default;
    // Copies and moves leave an unwritten text unwritten.
    ScriptValue(const ScriptValue& other) { *this = other; }
    ScriptValue& operator=(const ScriptValue& other)
    {
        if (this == &other)
            return *this;
        if (other.m_read & TEXT_PENDING)
            m_text.Empty();
        else
            m_text = other.m_text;
        CopyFields(other);
        return *this;
    }
    // A value moved from has lost its text, and with it what was read from the text.
    ScriptValue(ScriptValue&& other) noexcept { *this = std::move(other); }
    ScriptValue& operator=(ScriptValue&& other) noexcept
    {
        if (this == &other)
            return *this;
        if (other.m_read & TEXT_PENDING)
            m_text.Empty();
        else
            m_text = std::move(other.m_text);
        CopyFields(other);
        other.m_read = 0;
        return *this;
    }

    static ScriptValue FromInt(int value);
    static ScriptValue FromBool(bool value);
    static ScriptValue FromDouble(double value);
    static ScriptValue FromUnsigned(unsigned value);
    // A text value (type 5) whose text is the number's decimal text.
    static ScriptValue TextOfNumber(int value);

    void SetType(BYTE type, BYTE flag) { m_type = type; m_flag = flag; }
    void ClearType() { m_type = TypeNone; }
    void DetectType() { m_type = DetectedType(); }
    // The type DetectType would give: integer, decimal or text by the characters.
    BYTE DetectedType() const { return (m_read & READ_TYPE) ? m_detected : ReadType(); }
    BYTE GetType() const { return m_type; }
    BYTE GetFlag() const { return m_flag; }

    CString ToString() const { return Text(); }
    const CString& GetText() const { return Text(); }
    int GetLength() const { return Text().GetLength(); }
    int ToInt() const { return (m_read & READ_INT) ? m_int : ReadInt(); }
    double ToDouble() const { return ParseDouble(Text()); }
    // 1 for "TRUE", 0 for "FALSE", else the integer reading of the text.
    int ToBool() const;
    // The byte at index as 0..255; 0 outside the text.
    int CharAt(int index) const;
    // First index at or after start of ch outside double quotes; the length when none.
    int FindOutsideQuotes(char ch, int start) const;

    void Assign(const ScriptValue& other) { *this = other; }
    void AssignString(const CString& text);
    void AssignText(LPCSTR text);
    void Append(const ScriptValue& other);
    void AppendText(LPCSTR text);
    void AppendInt(int value);
    void AppendDouble(double value);
    void AppendUnsigned(unsigned value);
    static ScriptValue ConcatText(LPCSTR text, const ScriptValue& value);

    static ScriptValue Add(const ScriptValue& a, const ScriptValue& b);
    static ScriptValue Subtract(const ScriptValue& a, const ScriptValue& b);
    static ScriptValue Multiply(const ScriptValue& a, const ScriptValue& b);
    static ScriptValue Divide(const ScriptValue& a, const ScriptValue& b);

    static bool Equals(const ScriptValue& a, const ScriptValue& b);
    static bool NotEquals(const ScriptValue& a, const ScriptValue& b) { return !Equals(a, b); }
    static bool Less(const ScriptValue& a, const ScriptValue& b);
    static bool GreaterEqual(const ScriptValue& a, const ScriptValue& b) { return !Less(a, b); }
    bool GreaterThanDouble(double value) const { return ToDouble() > value; }
    bool EqualsText(LPCSTR text) const;
    bool NotEqualsText(LPCSTR text) const { return !EqualsText(text); }

    // The C library's readings, independent of the process locale: atoi (clamped to the int
    // range instead of overflowing) and atof.
    static int ParseInt(LPCSTR text);
    static double ParseDouble(LPCSTR text);
    // "%f" of the C locale.
    static CString FormatDouble(double value);
    // 32-bit two's complement with wrap-around; x / 0 and x % 0 are 0, INT_MIN / -1 is INT_MIN.
    static int WrapAdd(int a, int b);
    static int WrapSubtract(int a, int b);
    static int WrapMultiply(int a, int b);
    static int SafeDivide(int a, int b);
    static int SafeRemainder(int a, int b);

private:
    static bool IsIntegerType(BYTE type) { return type == TypeInt || type == TypeBool || type == TypeUnsigned; }
    static ScriptValue TextRule(const ScriptValue& a, const ScriptValue& b);
    // The text changed: nothing read from it holds any more.
    void Forget() { m_read = 0; }
    void CopyFields(const ScriptValue& other)
    {
        m_type = other.m_type;
        m_flag = other.m_flag;
        m_read = other.m_read;
        m_int = other.m_int;
        m_detected = other.m_detected;
    }
    const CString& Text() const
    {
        if (m_read & TEXT_PENDING)
            WriteText();
        return m_text;
    }
    void WriteText() const;
    int ReadInt() const;
    BYTE ReadType() const;

    enum : BYTE {
        READ_INT = 1,       // m_int holds ParseInt of the text
        READ_TYPE = 2,      // m_detected holds DetectType's type for it
        // The text is not written yet (m_text stays empty until it is): m_int's decimal
        // text, "TRUE" or "FALSE".
        PENDING_INT = 4,
        PENDING_TRUE = 8,
        PENDING_FALSE = 16,
        TEXT_PENDING = PENDING_INT | PENDING_TRUE | PENDING_FALSE,
    };

    mutable CString m_text;
    BYTE m_type { TypeNone };
    BYTE m_flag { 0 };
    mutable BYTE m_read { 0 };
    mutable int m_int { 0 };
    mutable BYTE m_detected { 0 };
};
