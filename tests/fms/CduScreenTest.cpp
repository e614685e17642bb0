/*
 * Tests the CDU screen writer by calling an FmsRig's Fms and reading the cells back from the
 * shared cduScreen array, either as row text or cell by cell. It checks that text is clipped at
 * the screen's edges, where the page number, title and prompts land, and the size and inverse
 * flags each cell carries. Each test starts from a cleared screen.
 */
#include <gtest/gtest.h>

#include "tests/fms/FmsRig.h"

namespace {

class CduScreen : public ::testing::Test {
protected:
    // cduScreen is not a member of the fixture, so without this clear one test's text would show
    // up in the next test's rows.
    void SetUp() override { fms.clearScreen(); }

    FmsRig rig;
    // Declared after rig, so rig is built first and this reference binds to an Fms that already
    // exists.
    Fms& fms = rig.fms;

    // Cells are stored row by row, so row 3 column 20 is element 3 * CDU_COLUMNS + 20.
    static const DisplayPos& at(int row, int column) { return cduScreen[row * CDU_COLUMNS + column]; }
};

}  // namespace

TEST_F(CduScreen, WritesStopAtTheScreensEdges) {
    // Starting at column 20, "ABCD" takes columns 20 to 23 and "EF" falls off the edge, with no
    // wrap onto row 4.
    fms.putText(3, 20, "ABCDEF", CDU_SMALL, 1);
    EXPECT_EQ(FmsRig::row(3), "                    ABCD") << "four of six characters fit from column 20";
    EXPECT_EQ(at(3, 20).size, CDU_SMALL);
    EXPECT_EQ(at(3, 23).inverse, 1);

    // The end column is one past the last character: end 6 puts "ABCDEF" at columns 0 to 5, and
    // end 5 would need column -1.
    fms.putTextRight(5, 5, "ABCDEF", CDU_LARGE, 0);
    EXPECT_EQ(FmsRig::row(5), "") << "a text longer than its end column writes nothing at all";
    fms.putTextRight(5, 6, "ABCDEF", CDU_LARGE, 0);
    EXPECT_EQ(FmsRig::row(5), "ABCDEF");

    // A row of -1 or 14, or a start column of -1, writes nothing; the loop below checks that no
    // row except 3 and 5 changed.
    fms.putText(-1, 0, "X", CDU_LARGE, 0);
    fms.putText(14, 0, "X", CDU_LARGE, 0);
    fms.putText(2, -1, "XY", CDU_LARGE, 0);
    for (int r = 0; r < CDU_ROWS; ++r)
        if (r != 3 && r != 5) {
            EXPECT_EQ(FmsRig::row(r), "") << "row " << r;
        }
}

TEST_F(CduScreen, PageNumberTitleAndPromptsHaveTheirPlaces) {
    // "3/12" is four characters and ends at column 23, so it starts at column 20.
    fms.putPageNumber(3, 12);
    EXPECT_EQ(FmsRig::row(0), "                    3/12") << "ends at column 24";
    EXPECT_EQ(at(0, 23).size, CDU_SMALL);
    fms.clearScreen();
    fms.putPageNumber(1, 3);
    EXPECT_EQ(FmsRig::row(0), "                    1/3") << "ends at column 23 for a count below 10";

    fms.putTitle("IDENT");
    EXPECT_EQ(FmsRig::row(0).substr(0, 11), "      IDENT");
    fms.putLeftPrompt("INDEX", 12);
    fms.putRightPrompt("POS INIT", 12);
    EXPECT_EQ(FmsRig::row(12), "<INDEX         POS INIT>");
    EXPECT_EQ(at(12, 0).size, CDU_LARGE);
}

TEST_F(CduScreen, EightBitTextsAndTheBoxAreCharactersOfTheirOwn) {
    // The single byte 0xB0 takes one cell as its own character, the degree sign.
    fms.putText(1, 0, "\xB0", CDU_LARGE, 0);
    EXPECT_EQ(at(1, 0).character, u'\u00B0');
    fms.putText(1, 1, std::u16string(4, CDU_BOX), CDU_LARGE, 0);
    EXPECT_EQ(at(1, 4).character, CDU_BOX);
    // The same cell read through the IDisplayPos accessors gives the same character, size and
    // attribute.
    IDisplayPos& cell = cduScreen[1 * CDU_COLUMNS + 4];
    EXPECT_EQ(cell.getChar(), CDU_BOX);
    EXPECT_EQ(cell.getSize(), CDU_LARGE);
    EXPECT_EQ(cell.getAttribute(), 0);
    EXPECT_EQ(fms.getScreen(), cduScreen);

    fms.clearScreen();
    // A cleared cell is a blank, large and not inverse.
    for (const DisplayPos& c : cduScreen) {
        EXPECT_EQ(c.character, u' ');
        EXPECT_EQ(c.size, CDU_LARGE);
        EXPECT_EQ(c.inverse, 0);
    }
}
