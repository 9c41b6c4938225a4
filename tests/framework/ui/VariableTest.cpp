/*
 * Checks that typed variables stored as base64 text survive the way from value to text to typed
 * getter, and that damaged or mismatched text is caught. Most cases build a variable through one
 * helper from a type and encoded text, then read it back through the getter for that type. A few
 * literal base64 strings pin the byte layout itself, so that an encoder and a getter wrong in the
 * same way would still be noticed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/ui/Base64.h"
#include "framework/ui/Variable.h"

using namespace GKIT;
using namespace GKIT::Variables;
using Engine::Color;
using Engine::Vec2;
using Engine::Vec3;

namespace {
// Stores type and text as given without checking that they fit, so empty text reaches the getters
// unchanged.
Variable Make(VariableType type, std::string data) {
    Variable v;
    v.name = "v";
    v.variableType = type;
    v.dataValue = std::move(data);
    return v;
}
}  // namespace

TEST(Base64, RoundTripsAndRejectsBadText) {
    // Lengths 0 to 4 cover each padding case: one byte left over gives two '=', two give one, none
    // gives none. The last string carries an explicit length of 3 because its first byte is zero,
    // where a plain literal would end.
    for (const std::string& s : std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10", 3)})
        EXPECT_EQ(Base64::Decode(Base64::Encode(s)), s);
    // The bytes 4D 61 6E split into the 6-bit numbers 19, 22, 5 and 46, which are T, W, F and u.
    EXPECT_EQ(Base64::Encode("Man"), "TWFu");
    EXPECT_EQ(Base64::Encode("Ma"), "TWE=");
    // In turn: a length that is no multiple of four, data after padding, a character outside the
    // alphabet, and padding before the last group.
    for (const char* bad : {"TWF", "TW=u", "T*Fu", "TQ==TQ=="}) EXPECT_FALSE(Base64::Decode(bad)) << bad;
}

TEST(Variable, EveryTypeReadsItsLittleEndianBytes) {
    // The bytes as an author would write them: 1 is 01 00 00 00, 1.0f is 00 00 80 3F.
    EXPECT_EQ(Variable::Encode(1), "AQAAAA==");
    EXPECT_EQ(Variable::Encode(1.0f), "AACAPw==");
    // A bool takes one byte, not four, which is why its text is refused for an Integer further
    // down.
    EXPECT_EQ(Variable::Encode(true), "AQ==");

    EXPECT_TRUE(Make(VariableType::Boolean, Variable::Encode(true)).GetBool());
    EXPECT_FALSE(Make(VariableType::Boolean, Variable::Encode(false)).GetBool());
    // The four bytes, C0 1D FE FF, all differ, so a wrong byte order or a lost sign would show.
    EXPECT_EQ(Make(VariableType::Integer, Variable::Encode(-123456)).GetInt(), -123456);
    EXPECT_FLOAT_EQ(Make(VariableType::Float, Variable::Encode(0.45f)).GetFloat(), 0.45f);
    EXPECT_EQ(Make(VariableType::String, Variable::Encode(std::string_view("提现 300元"))).GetString(), "提现 300元");
    EXPECT_EQ(Make(VariableType::Color, Variable::Encode(Color{0.1f, 0.2f, 0.3f, 0.4f})).GetColor(),
              (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(Make(VariableType::Vector2, Variable::Encode(Vec2{1, -2})).GetVector2(), (Vec2{1, -2}));
    EXPECT_EQ(Make(VariableType::Vector3, Variable::Encode(Vec3{1, 2, 3})).GetVector3(), (Vec3{1, 2, 3}));
    EXPECT_EQ(Make(VariableType::Vector4, Variable::Encode(Vec4{1, 2, 3, 4})).GetVector4(), (Vec4{1, 2, 3, 4}));
    // any_cast throws unless the value is held as exactly an int, so this also pins the boxed
    // type.
    EXPECT_EQ(std::any_cast<int>(Make(VariableType::Integer, Variable::Encode(7)).GetValue()), 7);
}

TEST(Variable, EmptyDataReadsAsTheZeroValueAndWhiteForColours) {
    EXPECT_FALSE(Make(VariableType::Boolean, "").GetBool());
    EXPECT_EQ(Make(VariableType::Integer, "").GetInt(), 0);
    EXPECT_EQ(Make(VariableType::Float, "").GetFloat(), 0.0f);
    EXPECT_EQ(Make(VariableType::String, "").GetString(), "");
    // Colour is the exception among the empty values: a zero colour would be fully transparent.
    EXPECT_EQ(Make(VariableType::Color, "").GetColor(), Color::White());
    EXPECT_EQ(Make(VariableType::Vector2, "").GetVector2(), Vec2{});
    EXPECT_EQ(Make(VariableType::Vector3, "").GetVector3(), Vec3{});
    EXPECT_EQ(Make(VariableType::Vector4, "").GetVector4(), Vec4{});
    EXPECT_FALSE(Make(VariableType::Object, "").GetValue().has_value());
}

TEST(Variable, DataIsCheckedAgainstItsType) {
    struct Case {
        VariableType type;
        std::string data;
        bool valid;
    };
    // Size decides for the fixed types: a bool brings 1 byte where an Integer needs 4, and a Vec3
    // brings three floats where a Color needs four.
    for (const Case& c : {Case{VariableType::Integer, Variable::Encode(5), true},
                          Case{VariableType::Integer, Variable::Encode(true), false},
                          Case{VariableType::Float, "not base64!", false},
                          Case{VariableType::Color, Variable::Encode(Vec3{}), false},
                          Case{VariableType::String, Variable::Encode(std::string_view("any length")), true},
                          Case{VariableType::Vector4, "", true},
                          Case{VariableType::SceneObject, Variable::Encode(1), false}}) {
        std::string why;
        EXPECT_EQ(Variable::IsValidData(c.type, c.data, &why), c.valid) << VariableTypeName(c.type) << " " << c.data;
        // The reason is filled in exactly when the check fails; a fresh string per case keeps an
        // earlier reason from counting.
        EXPECT_EQ(why.empty(), c.valid);
    }
    EXPECT_EQ(VariableTypeFromName("Vector3"), VariableType::Vector3);
    // A type may also be given by its number, while names must match in case.
    EXPECT_EQ(VariableTypeFromName("4"), VariableType::Integer);
    EXPECT_FALSE(VariableTypeFromName("integer"));
}

TEST(VariableArray, GetFindsTheFirstExactName) {
    VariableArray a;
    a.variables = {Make(VariableType::Integer, Variable::Encode(1)), Make(VariableType::Integer, Variable::Encode(2))};
    a.variables[0].name = "count";
    a.variables[1].name = "count";
    EXPECT_EQ(std::any_cast<int>(a.Get("count")), 1);
    EXPECT_FALSE(a.Get("Count").has_value());
    // A duplicate name hides the second entry from Get, but its index still reaches it.
    EXPECT_EQ(a[1].GetInt(), 2);
    EXPECT_EQ(a.Count(), 2u);
}
