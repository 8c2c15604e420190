// The fonts standing in for "MS Sans Serif" and "Courier New", and the bit
// display's characters in cells of exactly 11 pixels, which clicks map to.
#include <QFontInfo>
#include <QImage>

#include "FormFixture.h"
#include "Printers.h"

namespace {

// Two widgets are left out because they use a fixed-pitch font, which the next test checks.
// QFontInfo reports the font Qt really matched, not the one requested, so a missing family fails
// here.
TEST_F(FormTest, EveryControlButTheListingAndTheBitsUsesTheSansSerifFont) {
    for (QObject* child : form->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Children of a form need not be widgets; the cast gives null for those, and the null test
        // must come first because the other two compare widget pointers.
        if (!w || w == form->memoASM || w == form->editBits) continue;
        const QFontInfo info(w->font());
        EXPECT_EQ(info.family(), "Liberation Sans") << w->objectName().toStdString();
        EXPECT_EQ(info.pixelSize(), 11) << w->objectName().toStdString();
    }
}

TEST_F(FormTest, ListingAndBitsUseTheFixedPitchFont) {
    const QFontInfo memo(form->memoASM->font());
    EXPECT_EQ(memo.family(), "Liberation Mono");
    EXPECT_EQ(memo.pixelSize(), 11);
    EXPECT_FALSE(memo.bold());
    EXPECT_TRUE(memo.fixedPitch());
    EXPECT_EQ(form->memoASM->palette().color(QPalette::Text), QColor(Qt::black));

    const QFontInfo bits(form->editBits->font());
    EXPECT_EQ(bits.family(), "Liberation Mono");
    EXPECT_EQ(bits.pixelSize(), 19);
    EXPECT_TRUE(bits.bold());
}

// Columns of the bit display that hold any dark pixel.
std::vector<bool> InkColumns(const QImage& shot) {
    std::vector<bool> ink(shot.width(), false);
    // One pixel under 128 in any row marks the whole column. The 240 grey of the background stays
    // above that limit.
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (qGray(shot.pixel(x, y)) < 128) ink[x] = true;
    return ink;
}

TEST_F(FormTest, BitDisplayDrawsEachCharacterInItsOwnElevenPixelCell) {
    for (const QString text : {"0000000000000000", "1111111111111111"}) {
        SCOPED_TRACE(text.toStdString());
        form->editBits->SetText(text);
        const QImage shot = form->editBits->grab().toImage();
        // Sixteen cells of 11 pixels take 176 columns, which leaves 9 spare ones at the right.
        ASSERT_EQ(shot.width(), 185);
        const std::vector<bool> ink = InkColumns(shot);
        const std::vector<bool> first(ink.begin(), ink.begin() + 11);
        EXPECT_NE(std::count(first.begin(), first.end(), true), 0) << "the first character shows";
        EXPECT_FALSE(first.front() && first.back()) << "a character stays inside its cell";
        // Cell i spans columns 11*i to 11*i+10, so the last one ends at column 175. Comparing each
        // with the first catches an advance that drifts by even one pixel.
        for (int i = 1; i < 16; ++i)
            EXPECT_EQ(std::vector<bool>(ink.begin() + 11 * i, ink.begin() + 11 * i + 11), first) << "cell " << i;
        EXPECT_EQ(std::count(ink.begin() + 176, ink.end(), true), 0) << "nothing after the sixteenth cell";
    }
}

TEST_F(FormTest, BitDisplayHasNoBorderOnTheButtonFace) {
    const QImage shot = form->editBits->grab().toImage();
    // The four corners would show a frame, and (180, 8) lies in the spare columns past the last
    // cell.
    for (QPoint p : {QPoint(0, 0), QPoint(184, 0), QPoint(0, 16), QPoint(184, 16), QPoint(180, 8)})
        EXPECT_EQ(QColor(shot.pixel(p)), QColor(240, 240, 240)) << p.x() << "," << p.y();
}

}  // namespace
