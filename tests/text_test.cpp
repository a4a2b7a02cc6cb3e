// The host library's text utilities.
#include <gtest/gtest.h>

#include <cstring>

#include "lwtool2/lwtool2.h"
#include "sim/host.h"

namespace {

// A result that doesn't fit gives an empty string, not a shortened one: 511 bytes come back whole
// and 512 come back as "". A null format is empty too.
TEST(Format, KeepsAtMost511Characters) {
    EXPECT_EQ(lw::format("%s %d", "a", 1), "a 1");
    EXPECT_EQ(lw::format("%s", std::string(511, 'x').c_str()).size(), 511u);
    EXPECT_EQ(lw::format("%s", std::string(512, 'x').c_str()), "");
    EXPECT_EQ(lw::format("%s", std::string(5000, 'x').c_str()), "");
    EXPECT_EQ(lw::format(nullptr), "");
    // The bound counts bytes: texts are 8-bit strings, UTF-8 for Japanese.
    std::string a170;
    // 170 characters of three bytes make 510 bytes, so one ASCII letter more reaches 511 and two
    // reach 512. A bound counted in characters would let both through.
    for (int i = 0; i < 170; ++i)
        a170 += "\xe3\x81\x82";                             // あ
    EXPECT_EQ(lw::format("%sx", a170.c_str()), a170 + "x"); // 511 bytes
    EXPECT_EQ(lw::format("%sxy", a170.c_str()), "");        // 512 bytes
}

// The short text must come after the long one, since the second check is about what the first call
// leaves behind.
TEST(Format, SformatHasNoLimit) {
    const std::string big(10000, 'y');
    EXPECT_EQ(lw::sformat("%s", big.c_str()), big);
    EXPECT_EQ(lw::sformat("<%s>", "small"), "<small>"); // the buffer, once grown, serves short texts too
}

TEST(ReplaceAll, Cases) {
    struct {
        const char *text, *search, *replacement, *expected;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"}, // inserted text is not searched again
        {"abc", "", "x", "abc"},      // empty search
        {"Arm_L Arm_L", "_L", "_R", "Arm_R Arm_R"},
        {"abab", "ab", "", ""},
        {"xyz", "q", "r", "xyz"},
        {"", "a", "b", ""},
        {"aaaa", "aa", "a", "aa"}, // left to right, no overlaps
        {"\xe8\x85\x95_L \xe8\x85\x95_L", "_L", "_R", "\xe8\x85\x95_R \xe8\x85\x95_R"}, // 腕_L
    };
    // Each result is built in one pass over the original text. For "aaaa" with "aa" to "a",
    // matches at 0 and 2 give "aa"; searching the result again would shrink it to "a".
    for (const auto &c : cases)
        EXPECT_EQ(lw::replace_all(c.text, c.search, c.replacement), c.expected) << c.text;
}

// Case and trailing blanks count. An unknown name gives 13, which is also the index of "Orang", so
// a caller can't tell the two apart by the result.
TEST(ColourIndex, ExactNamesOnly) {
    struct {
        const char *name;
        int index;
    } cases[] = {{"Black", 0},  {"DkBlu", 1},   {"Gray", 7},   {"White", 14}, {"Modeler", 15},
                 {"Orang", 13}, {"orange", 13}, {"black", 13}, {"", 13},      {"Black ", 13}};
    for (const auto &c : cases) {
        EXPECT_EQ(lw::colour_index(c.name), c.index) << c.name;
        EXPECT_EQ(lw::colour_index(std::string(c.name)), c.index) << c.name;
    }
    EXPECT_EQ(lw::colour_index(static_cast<const char *>(nullptr)), 13);
    // A name's position in this array is the index expected for it, so the order matters.
    const char *stored[] = {"Black", "DkBlu", "DkGrn", "DkCyn", "DkRed", "Purple", "Brown", "Gray",
                            "Blue",  "Green", "Cyan",  "Red",   "Magen", "Orang",  "White", "Modeler"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lw::colour_index(stored[i]), i) << stored[i];
    EXPECT_EQ(lw::colour_index("\xe8\xb5\xa4"), 13); // 赤
}

// A text control as a panel would hold it.
struct TextControl {
    LWControl control{};
    std::string text;
    int lastBufLen = 0;
    // The callbacks capture nothing and find their object through priv_data. A copied TextControl
    // would still point at the one it was copied from, so use it where it was made.
    TextControl() {
        control.priv_data = this;
        control.get = [](LWControl *c, int code, LWValue *v) {
            auto *self = static_cast<TextControl *>(c->priv_data);
            ASSERT_EQ(code, CTL_VALUE);
            self->lastBufLen = v->str.bufLen;
            // strncpy writes no terminator when the text has bufLen bytes or more. The long text
            // test depends on this.
            std::strncpy(v->str.buf, self->text.c_str(), static_cast<std::size_t>(v->str.bufLen));
        };
        control.set = [](LWControl *c, int code, LWValue *v) {
            auto *self = static_cast<TextControl *>(c->priv_data);
            ASSERT_EQ(code, CTL_VALUE);
            self->lastBufLen = v->str.bufLen;
            self->text = v->str.buf;
        };
    }
};

TEST(ControlText, SetAndGet) {
    TextControl field;
    lw::ctl_set_text(&field.control, "Arm_L");
    EXPECT_EQ(field.text, "Arm_L");
    // Five letters and the terminator: setting passes the text's own size, while getting offers a
    // fixed 512 bytes.
    EXPECT_EQ(field.lastBufLen, 6);
    EXPECT_EQ(lw::ctl_get_text(&field.control), "Arm_L");
    EXPECT_EQ(field.lastBufLen, 512);
    EXPECT_STREQ(lw::ctl_get_text_shared(&field.control), "Arm_L");
}

TEST(ControlText, LongTextIsCutInsideTheBuffer) {
    TextControl field;
    field.text = std::string(2000, 'n'); // the host fills the whole buffer without an end
    // The control fills all 512 bytes with 'n', so a result of 511 means the reading side ended
    // the text itself.
    EXPECT_EQ(lw::ctl_get_text(&field.control), std::string(511, 'n'));
    EXPECT_EQ(std::strlen(lw::ctl_get_text_shared(&field.control)), 511u);
}

TEST(ToAnsi, NullAndShortTexts) {
    sim::Host host;
    EXPECT_STREQ(lw::to_ansi("C:/rigs/figure.lwo"), "C:/rigs/figure.lwo");
    EXPECT_STREQ(lw::to_ansi(nullptr), "");
    EXPECT_STREQ(lw::to_ansi(""), "");
}

TEST(ToAnsi, LongTextsConvertWhole) {
    sim::Host host;
    // The lengths lie around 260, the Windows MAX_PATH, and end at 4095, which makes 4096 units
    // with the terminator.
    for (std::size_t length : {259u, 260u, 261u, 1000u, 4095u}) {
        const std::string path(length, 'p');
        EXPECT_EQ(std::string(lw::to_ansi(path.c_str())), path) << length;
    }
}

TEST(ToAnsi, TooLongGivesEmptyNotTheLastResult) {
    sim::Host host;
    // Leaves a known result behind, so that a failed conversion handing back the old text would
    // show.
    lw::to_ansi("previous.lwo");
    EXPECT_STREQ(lw::to_ansi(std::string(4096, 'p').c_str()), ""); // 4097 units with the end
    lw::to_ansi("previous.lwo");
    // 1400 three-byte characters: 1401 units, but 4201 bytes in UTF-8.
    std::string wide;
    // The unit count is well within what the lengths above pass, so here it is the size of the
    // converted text that makes the result empty.
    for (int i = 0; i < 1400; ++i)
        wide += "\xe3\x81\x82";
    EXPECT_STREQ(lw::to_ansi(wide.c_str()), "");
}

TEST(ToAnsi, JapaneseInTheSystemCodePage) {
    const char *utf8 = "C:/\xe3\x83\x9c\xe3\x83\xbc\xe3\x83\xb3/\xe8\x85\x95.lwo"; // ボーン/腕
    {
        // Each host has its own block, so code page 932 is set only after the UTF-8 host is gone.
        sim::Host host; // UTF-8 system
        EXPECT_STREQ(lw::to_ansi(utf8), utf8);
    }
    {
        sim::Host host;
        host.setCodePage(932);
        EXPECT_STREQ(lw::to_ansi(utf8), "C:/\x83\x7b\x81\x5b\x83\x93/\x98\x72.lwo");
        // A character Shift-JIS lacks becomes '?'.
        EXPECT_STREQ(lw::to_ansi("a\xf0\x9f\x98\x80z"), "a?z");
    }
}

} // namespace
