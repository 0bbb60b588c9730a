// The one value of the script language: always a GBK text, with a type byte that says how
// operations read it. Numbers live as their decimal text. Where two values meet, the LEFT
// value's type decides the operation. Plain value type; no thread rules of its own.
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

    static ScriptValue FromInt(int value);
    static ScriptValue FromBool(bool value);
    static ScriptValue FromDouble(double value);
    static ScriptValue FromUnsigned(unsigned value);

    void SetType(BYTE type, BYTE flag) { m_type = type; m_flag = flag; }
    void ClearType() { m_type = TypeNone; }
    void DetectType();
    BYTE GetType() const { return m_type; }
    BYTE GetFlag() const { return m_flag; }

    CString ToString() const { return m_text; }
    const CString& GetText() const { return m_text; }
    int GetLength() const { return m_text.GetLength(); }
    int ToInt() const { return ParseInt(m_text); }
    double ToDouble() const { return ParseDouble(m_text); }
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

    CString m_text;
    BYTE m_type { TypeNone };
    BYTE m_flag { 0 };
};
