// SPDX-License-Identifier: Apache-2.0
#include "core/xml_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

// Each row pairs a text with what ParseXmlInt must give, nullopt meaning the text is refused.
// Leading spaces are taken but not tabs or trailing spaces, hex needs a $, 0x or x prefix ("1F" is
// refused), and the result must fit in 32 bits.
TEST(XmlValues, IntegerText)
{
    struct Row {
        const char *text;
        std::optional<int32_t> value;
    };
    // Range edges show the sign counting before the range check: "$FFFFFFFF" is refused, yet
    // "-$80000000" gives INT_MIN, as "-2147483648" does.
    const Row rows[] = {
        {"12", 12},
        {"  12", 12},
        {"12 ", std::nullopt}, // nothing may follow the digits
        {"\t12", std::nullopt},
        {"+7", 7},
        {"-8", -8},
        {"0", 0},
        {"00000000000000000000042", 42},
        {"$1F", 31},
        {"0x1f", 31},
        {"x1F", 31},
        {"0X1f", 31},
        {"-$1F", -31},
        {"+0x10", 16},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"x", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"- 5", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1.5", std::nullopt},
        {"1F", std::nullopt},
        {"00x1F", std::nullopt},
        {"2147483647", INT_MAX},
        {"2147483648", std::nullopt},
        {"-2147483648", INT_MIN},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"$7FFFFFFF", INT_MAX},
        {"$FFFFFFFF", std::nullopt},
        {"-$80000000", INT_MIN},
    };
    for (const Row &row : rows) {
        // Naming the text in any failure shows which row broke.
        SCOPED_TRACE(std::string("text \"") + row.text + "\"");
        EXPECT_EQ(ParseXmlInt(row.text), row.value);
    }
}

// Any text ParseXmlInt accepts is read as nonzero-is-true, so "$10" is true. Otherwise only true
// or false in any letter case counts, with no spaces or trailing letters.
TEST(XmlValues, BooleanText)
{
    struct Row {
        const char *text;
        std::optional<bool> value;
    };
    const Row rows[] = {
        {"-1", true},
        {"1", true},
        {"$10", true},
        {"0", false},
        {"0x0", false},
        {"true", true},
        {"TRUE", true},
        {"tRuE", true},
        {"False", false},
        {"yes", std::nullopt},
        {"", std::nullopt},
        {" true", std::nullopt},
        {"truex", std::nullopt},
        {"2147483648", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string("text \"") + row.text + "\"");
        EXPECT_EQ(ParseXmlBool(row.text), row.value);
    }
}

// Each Read function returns the default it is given when the name is missing, empty or not a
// number. The document holds duplicates and near-miss names to show which one is read.
TEST(XmlValues, ReadFunctionsFallBackToTheirDefault)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<E A="5" A2="abc" B="True" C="" A="6" DisplayFormat="2">)"
                                R"(<displayformat>7</displayformat><X/><X>1</X>)"
                                R"(<N><![CDATA[ 9]]></N><Bad>1<Sub/></Bad><DisplayFormat>)"
                                R"(3</DisplayFormat><DisplayFormat>4</DisplayFormat></E>)"));
    const pugi::xml_node e = doc.document_element();

    EXPECT_EQ(ReadIntAttribute(e, "A", -1), 5); // the first of two
    EXPECT_EQ(ReadIntAttribute(e, "A2", -1), -1);
    EXPECT_EQ(ReadIntAttribute(e, "a", -1), -1); // names are case-sensitive
    EXPECT_EQ(ReadIntAttribute(e, "C", -1), -1);
    EXPECT_TRUE(ReadBoolAttribute(e, "B", false));
    // An empty value falls back to true here, so empty is not read as false.
    EXPECT_TRUE(ReadBoolAttribute(e, "C", true));
    EXPECT_FALSE(ReadBoolAttribute(e, "missing", false));

    EXPECT_EQ(ReadIntChild(e, "DisplayFormat", -1), 3); // first child element, not the attribute
    EXPECT_EQ(ReadIntChild(e, "X", -1), -1);            // the first X is empty
    EXPECT_EQ(ReadIntChild(e, "N", -1), 9);             // CDATA text counts
    EXPECT_EQ(ReadIntChild(e, "Bad", -1), 1);           // its text before the child element
    EXPECT_EQ(ReadIntChild(e, "Missing", -1), -1);
    // Element names match case-sensitively, so neither displayformat nor DisplayFormat is found.
    EXPECT_FALSE(FirstChildElement(e, "displayFormat"));
}

// Booleans are written as -1 and 0, so they read back through ParseXmlBool. Integers are written
// in decimal, INT_MIN included.
TEST(XmlValues, AddFunctionsWriteDecimalAndMinusOne)
{
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("E");
    AddIntAttribute(e, "I", -2147483647 - 1);
    AddBoolAttribute(e, "T", true);
    AddBoolAttribute(e, "F", false);
    EXPECT_TRUE(AddIntChild(e, "C", 255));
    EXPECT_FALSE(AddIntChild(pugi::xml_node(), "C", 1)); // nothing to add to

    EXPECT_STREQ(e.attribute("I").value(), "-2147483648");
    EXPECT_STREQ(e.attribute("T").value(), "-1");
    EXPECT_STREQ(e.attribute("F").value(), "0");
    EXPECT_STREQ(e.child("C").text().get(), "255");
    // The lowest int32 survives the round trip through writing and reading.
    EXPECT_EQ(ReadIntAttribute(e, "I", 0), -2147483647 - 1);
}

} // namespace
