/*
 * Checks how JSON is read into plain structs that list their members in a Fields template. Fault
 * parses a text, lets the reader fill a Doc and returns either the error in both path notations or
 * an empty string. The tests then vary the rules: strict reading, numbers accepted as text, and
 * numbers clamped to their range with a note for each.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JsonFields.h"

namespace {

using Engine::JsonFieldReader;
using Engine::JsonMappingError;
using Engine::JsonReadRules;
using Json = nlohmann::json;

// The visitor receives each key with a reference to its member, so the initial values here are
// what remains when a key is absent or null.
struct Row {
    int id = 0;
    float x = 0;
    std::string name;
    template <class A>
    void Fields(A& a) {
        a("id", id);
        a("x", x);
        a("name", name);
    }
};

struct Doc {
    bool on = false;
    std::optional<std::string> note;
    std::vector<Row> rows;
    template <class A>
    void Fields(A& a) {
        a("on", on);
        a("note", note);
        a("rows", rows);
    }
};

// The error text of reading `text` under `rules`; "" when it reads.
std::string Fault(const char* text, const JsonReadRules& rules, Doc* out = nullptr) {
    // Parsing stands outside the try, so text that is not JSON at all ends the test with an
    // exception instead of passing as a mapping fault.
    const Json j = Json::parse(text);
    Doc doc;
    try {
        JsonFieldReader<Json>(j, rules).Read(j, doc);
    } catch (const JsonMappingError& e) {
        return e.DottedText() + " | " + e.PointerText();
    }
    // Only a successful read reaches the caller's Doc, and it replaces the whole of it, so nothing
    // carries over from an earlier call.
    if (out) *out = doc;
    return "";
}

}  // namespace

TEST(JsonFields, WrongTypesNameTheirPathInBothForms) {
    const JsonReadRules strict;
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {R"({"on":1})", "on: expected true or false | /on: expected true or false"},
        {R"({"rows":{}})", "rows: expected a list | /rows: expected a list"},
        {R"({"rows":[{"id":1},7]})", "rows[1]: expected an object | /rows/1: expected an object"},
        {R"({"rows":[{"id":"1"}]})", "rows[0].id: expected a whole number | /rows/0/id: expected a whole number"},
        {R"({"rows":[{"id":2.5}]})", "rows[0].id: expected a whole number | /rows/0/id: expected a whole number"},
        {R"({"rows":[{"id":4294967296}]})", "rows[0].id: out of range | /rows/0/id: out of range"},
        {R"({"rows":[{"x":1e39}]})", "rows[0].x: out of range | /rows/0/x: out of range"},
        {R"({"rows":[{"name":5}]})", "rows[0].name: expected a text | /rows/0/name: expected a text"},
        {R"([1])", ": expected an object | : expected an object"},
    };
    for (const auto& c : cases) EXPECT_EQ(Fault(c.text, strict), c.fault) << c.text;
}

TEST(JsonFields, AbsentAndNullKeepDefaultsAndTheRulesWidenWhatReads) {
    Doc doc;
    // Keys match by case: "Rows" is an unknown key and is skipped, otherwise its 1 would fail as
    // "expected an object". The unknown "extra" is skipped as well.
    EXPECT_EQ(Fault(R"({"on":null,"Rows":[1],"rows":[null,{"id":3.0,"x":2,"extra":{}}]})", {}, &doc), "");
    EXPECT_FALSE(doc.on);
    ASSERT_EQ(doc.rows.size(), 2u);
    EXPECT_EQ(doc.rows[0].id, 0) << "a null row is a default row";
    EXPECT_EQ(doc.rows[1].id, 3) << "a whole number written with a fraction";
    EXPECT_EQ(doc.rows[1].x, 2.0f);

    // The host's records take a number where text is declared, as it is written.
    EXPECT_EQ(Fault(R"({"note":12.50,"rows":[{"name":300}]})", {.numbersAsText = true}, &doc), "");
    // The text comes from the parsed number, not from the source characters, so 12.50 loses its
    // trailing zero.
    EXPECT_EQ(doc.note, "12.5");
    EXPECT_EQ(doc.rows[0].name, "300");

    // The save file's rules: numbers past their range are the nearest one held, each noted.
    std::vector<std::string> notes;
    const JsonReadRules clamp{.clampNumbers = true, .notes = &notes};
    // Three values are out of range, hence three notes in reading order. 18446744073709551615 is
    // the largest unsigned 64-bit integer and is noted with its exact digits.
    EXPECT_EQ(Fault(R"({"rows":[{"id":-1e12,"x":-1e39},{"id":18446744073709551615}]})", clamp, &doc), "");
    EXPECT_EQ(doc.rows[0].id, std::numeric_limits<int>::min());
    EXPECT_EQ(doc.rows[0].x, -std::numeric_limits<float>::max());
    EXPECT_EQ(doc.rows[1].id, std::numeric_limits<int>::max());
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], "\"rows[0].id\" (-1000000000000.0) is out of range; read as -2147483648");
    EXPECT_EQ(notes[2], "\"rows[1].id\" (18446744073709551615) is out of range; read as 2147483647");
}
