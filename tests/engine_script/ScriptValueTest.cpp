/*
 * Checks a script value, which is a text with a type byte and a flag byte, from construction
 * through appending, arithmetic and comparison to reading it as a number. Helpers build values and
 * compare text and type together, and the arithmetic cases feed one parameterised test. In
 * operations on two values the left one's type chooses how they work, and numbers are read from
 * the text when needed.
 */
#include "engine/script/ScriptValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

ScriptValue Text(const char* text)
{
    ScriptValue v;
    v.AssignText(text);
    return v;
}

// The type is set after the text because assigning text sets a type of its own. Type 0 makes the
// value untyped.
ScriptValue Typed(const char* text, BYTE type)
{
    ScriptValue v;
    v.AssignText(text);
    v.SetType(type, 0);
    return v;
}

void ExpectValue(const ScriptValue& v, const char* text, BYTE type)
{
    EXPECT_STREQ(v.GetText(), text);
    EXPECT_EQ(v.GetType(), type) << "text " << text;
}

} // namespace

TEST(ScriptValue, ConstructorsWriteTheirDecimalTexts)
{
    ExpectValue(ScriptValue::FromInt(-12), "-12", ScriptValue::TypeInt);
    ExpectValue(ScriptValue::FromInt(INT_MIN), "-2147483648", ScriptValue::TypeInt);
    ExpectValue(ScriptValue::FromDouble(1.5), "1.500000", ScriptValue::TypeDouble);
    // Rounds to zero at six decimals but keeps its minus sign.
    ExpectValue(ScriptValue::FromDouble(-0.0000004), "-0.000000", ScriptValue::TypeDouble);
    ExpectValue(ScriptValue::FromBool(true), "TRUE", ScriptValue::TypeBool);
    ExpectValue(ScriptValue::FromBool(false), "FALSE", ScriptValue::TypeBool);
    ExpectValue(ScriptValue::FromUnsigned(4294967295u), "4294967295", ScriptValue::TypeUnsigned);
    EXPECT_EQ(ScriptValue::FromInt(7).GetFlag(), 0);
}

TEST(ScriptValue, CopyAndAssignCarryBothBytes)
{
    ScriptValue a = Text("x");
    a.SetType(ScriptValue::TypeInt, 3);
    ScriptValue b;
    b.Assign(a);
    ExpectValue(b, "x", ScriptValue::TypeInt);
    EXPECT_EQ(b.GetFlag(), 3);
    // Plain text resets both bytes: the type becomes text and the flag goes from 3 to 0. ClearType
    // then drops only the type.
    b.AssignString(CString("y"));
    ExpectValue(b, "y", ScriptValue::TypeText);
    EXPECT_EQ(b.GetFlag(), 0);
    b.ClearType();
    ExpectValue(b, "y", ScriptValue::TypeNone);
    EXPECT_STREQ(a.GetText(), "x");
}

TEST(ScriptValue, AppendingTakesTheAppendedType)
{
    // Appending extends the text and replaces the type without any arithmetic: a, then a-3, then
    // a-30.250000, then a-30.2500007.
    ScriptValue v = Text("a");
    v.AppendInt(-3);
    ExpectValue(v, "a-3", ScriptValue::TypeInt);
    v.AppendDouble(0.25);
    ExpectValue(v, "a-30.250000", ScriptValue::TypeDouble);
    v.AppendUnsigned(7);
    ExpectValue(v, "a-30.2500007", ScriptValue::TypeUnsigned);
    v.AppendText("!");
    ExpectValue(v, "a-30.2500007!", ScriptValue::TypeText);
    ScriptValue flagged = ScriptValue::FromBool(true);
    flagged.SetType(ScriptValue::TypeBool, 9);
    v.Append(flagged);
    ExpectValue(v, "a-30.2500007!TRUE", ScriptValue::TypeBool);
    EXPECT_EQ(v.GetFlag(), 9);
    ExpectValue(ScriptValue::ConcatText("n=", ScriptValue::FromInt(4)), "n=4", ScriptValue::TypeText);
}

struct ArithmeticCase {
    // Becomes part of the GoogleTest name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    ScriptValue (*op)(const ScriptValue&, const ScriptValue&);
    ScriptValue a;
    ScriptValue b;
    const char* text;
    BYTE type;
};

class ScriptValueArithmetic : public testing::TestWithParam<ArithmeticCase> { };

TEST_P(ScriptValueArithmetic, LeftTypeDecides)
{
    const ArithmeticCase& c = GetParam();
    ExpectValue(c.op(c.a, c.b), c.text, c.type);
}

// The right operand is read as the left one's type: 5 - 1.9 is 5 - 1 = 4, and 9 / abc is 9 / 0,
// which gives 0. TRUE reads as the int 0, so adding 1 gives 1. 65536 * 65536 is 2^32, whose low 32
// bits are 0. On texts, plus and times join, while minus and divide give the right text when the
// left contains it.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptValueArithmetic, testing::Values(
    ArithmeticCase { "IntPlusText", ScriptValue::Add, ScriptValue::FromInt(2), Text("3"), "5", ScriptValue::TypeInt },
    ArithmeticCase { "TextPlusInt", ScriptValue::Add, Text("3"), ScriptValue::FromInt(2), "32", ScriptValue::TypeText },
    ArithmeticCase { "UntypedJoins", ScriptValue::Add, Typed("3", 0), Text("2"), "32", ScriptValue::TypeText },
    ArithmeticCase { "BoolReadsAsZero", ScriptValue::Add, ScriptValue::FromBool(true), ScriptValue::FromInt(1), "1", ScriptValue::TypeInt },
    ArithmeticCase { "UnsignedAddsAsInt", ScriptValue::Add, ScriptValue::FromUnsigned(5), Text("2"), "7", ScriptValue::TypeInt },
    ArithmeticCase { "AddWraps", ScriptValue::Add, ScriptValue::FromInt(INT_MAX), ScriptValue::FromInt(1), "-2147483648", ScriptValue::TypeInt },
    ArithmeticCase { "DoubleAdds", ScriptValue::Add, ScriptValue::FromDouble(1.5), Text("2"), "3.500000", ScriptValue::TypeDouble },
    ArithmeticCase { "IntMinusDouble", ScriptValue::Subtract, ScriptValue::FromInt(5), Text("1.9"), "4", ScriptValue::TypeInt },
    ArithmeticCase { "SubtractWraps", ScriptValue::Subtract, ScriptValue::FromInt(INT_MIN), ScriptValue::FromInt(1), "2147483647", ScriptValue::TypeInt },
    ArithmeticCase { "TextMinusFound", ScriptValue::Subtract, Text("hello world"), Text("wor"), "wor", ScriptValue::TypeText },
    ArithmeticCase { "TextMinusMissingKeepsLeft", ScriptValue::Subtract, Typed("hello", 0), Text("xyz"), "hello", ScriptValue::TypeNone },
    ArithmeticCase { "TextTimesJoins", ScriptValue::Multiply, Text("ab"), Text("cd"), "abcd", ScriptValue::TypeText },
    ArithmeticCase { "MultiplyWraps", ScriptValue::Multiply, ScriptValue::FromInt(65536), ScriptValue::FromInt(65536), "0", ScriptValue::TypeInt },
    ArithmeticCase { "DoubleTimes", ScriptValue::Multiply, ScriptValue::FromDouble(0.5), Text("3"), "1.500000", ScriptValue::TypeDouble },
    ArithmeticCase { "DivideTruncates", ScriptValue::Divide, ScriptValue::FromInt(-7), ScriptValue::FromInt(2), "-3", ScriptValue::TypeInt },
    ArithmeticCase { "DivideByZeroIsZero", ScriptValue::Divide, ScriptValue::FromInt(9), Text("abc"), "0", ScriptValue::TypeInt },
    ArithmeticCase { "MinDividedByMinusOne", ScriptValue::Divide, ScriptValue::FromInt(INT_MIN), ScriptValue::FromInt(-1), "-2147483648", ScriptValue::TypeInt },
    ArithmeticCase { "DoubleDivides", ScriptValue::Divide, ScriptValue::FromDouble(1.0), Text("4"), "0.250000", ScriptValue::TypeDouble },
    ArithmeticCase { "DoubleDivideByZeroIsZero", ScriptValue::Divide, ScriptValue::FromDouble(1.0), Text("0"), "0.000000", ScriptValue::TypeDouble },
    ArithmeticCase { "TextDivideFound", ScriptValue::Divide, Text("abcabc"), Text("ca"), "ca", ScriptValue::TypeText }),
    [](const testing::TestParamInfo<ArithmeticCase>& info) { return std::string(info.param.name); });

TEST(ScriptValue, RemainderAndDivisionNeverFault)
{
    EXPECT_EQ(ScriptValue::SafeRemainder(7, 0), 0);
    // The matching quotient, 2147483648, does not fit an int and the plain operator is undefined
    // here, so this pair needs its own case.
    EXPECT_EQ(ScriptValue::SafeRemainder(INT_MIN, -1), 0);
    EXPECT_EQ(ScriptValue::SafeRemainder(-7, 3), -1);
    EXPECT_EQ(ScriptValue::SafeDivide(7, 0), 0);
}

TEST(ScriptValue, ComparisonsFollowTheLeftType)
{
    EXPECT_TRUE(ScriptValue::Equals(ScriptValue::FromBool(true), ScriptValue::FromBool(false)));
    EXPECT_TRUE(ScriptValue::Equals(ScriptValue::FromInt(3), Text("3.9")));
    EXPECT_FALSE(ScriptValue::Equals(Text("3"), Text("3.0")));
    EXPECT_TRUE(ScriptValue::Equals(ScriptValue::FromDouble(3), Text("3")));
    EXPECT_TRUE(ScriptValue::NotEquals(Text("a"), Text("b")));
    EXPECT_TRUE(ScriptValue::Less(Text("B"), Text("a")));
    // Bytes compare as unsigned: 128 is above z at 122, while as a signed char it would be -128
    // and come first.
    EXPECT_TRUE(ScriptValue::Less(Text("z"), Text("\x80")));
    EXPECT_TRUE(ScriptValue::Less(Text("ab"), Text("abc")));
    EXPECT_FALSE(ScriptValue::Less(Text("abc"), Text("abc")));
    EXPECT_TRUE(ScriptValue::Less(ScriptValue::FromInt(-2), Text("1")));
    EXPECT_TRUE(ScriptValue::Less(ScriptValue::FromDouble(1.25), Text("1.5")));
    EXPECT_TRUE(ScriptValue::GreaterEqual(Text("b"), Text("b")));
    // Reads the text as a double even though the value is typed as text; x holds no number and
    // reads as 0.
    EXPECT_TRUE(Text("2.5").GreaterThanDouble(2.0));
    EXPECT_FALSE(Text("x").GreaterThanDouble(0.0));
    EXPECT_TRUE(ScriptValue::FromInt(12).EqualsText("12"));
    EXPECT_TRUE(ScriptValue::FromInt(12).NotEqualsText("12.0"));
}

TEST(ScriptValue, DetectTypeScansTheText)
{
    // Digits with an optional sign in front are an int, and one or more dots make a double. A
    // leading blank or a trailing sign makes it text, and the empty text counts as int.
    const struct {
        const char* text;
        BYTE type;
    } cases[] = {
        { "", ScriptValue::TypeInt }, { "42", ScriptValue::TypeInt }, { "+7", ScriptValue::TypeInt },
        { "-3.5", ScriptValue::TypeDouble }, { "1.2.3", ScriptValue::TypeDouble },
        { "3a", ScriptValue::TypeText }, { " 5", ScriptValue::TypeText }, { "5-", ScriptValue::TypeText },
        { "\xb5\xc8", ScriptValue::TypeText },
    };
    for (const auto& c : cases) {
        ScriptValue v = Text(c.text);
        v.DetectType();
        EXPECT_EQ(v.GetType(), c.type) << c.text;
    }
}

TEST(ScriptValue, ReadingsFollowTheCLibraryAndClamp)
{
    EXPECT_EQ(Text("  -12xyz").ToInt(), -12);
    EXPECT_EQ(Text("abc").ToInt(), 0);
    // Numbers outside the int range stop at its nearest end instead of wrapping.
    EXPECT_EQ(Text("99999999999").ToInt(), INT_MAX);
    EXPECT_EQ(Text("-99999999999").ToInt(), INT_MIN);
    EXPECT_EQ(Text("-2147483648").ToInt(), INT_MIN);
    EXPECT_DOUBLE_EQ(Text("2.5e1x").ToDouble(), 25.0);
    EXPECT_EQ(Text("TRUE").ToBool(), 1);
    EXPECT_EQ(Text("FALSE").ToBool(), 0);
    // A number passes through and is not reduced to 1. The word counts only in capitals, so true
    // reads as 0.
    EXPECT_EQ(Text("2").ToBool(), 2);
    EXPECT_EQ(Text("true").ToBool(), 0);
}

TEST(ScriptValue, CharAtAndFindOutsideQuotes)
{
    // The quotes are at 1 and 5, the commas at 3 and 6, and the length is 8. The comma at 3 lies
    // between the quotes and is passed over.
    ScriptValue v = Text("a\"b,c\",d");
    EXPECT_EQ(v.FindOutsideQuotes(',', 0), 6);
    EXPECT_EQ(v.FindOutsideQuotes('"', 2), 5);
    // Not found gives the length, 8, and not -1; so does a start beyond the end.
    EXPECT_EQ(v.FindOutsideQuotes('x', 0), 8);
    EXPECT_EQ(v.FindOutsideQuotes(',', 99), 8);
    // The byte comes back as 181 and not as a negative char; positions outside the text give 0.
    EXPECT_EQ(Text("\xb5").CharAt(0), 0xb5);
    EXPECT_EQ(v.CharAt(-1), 0);
    EXPECT_EQ(v.CharAt(8), 0);
}
