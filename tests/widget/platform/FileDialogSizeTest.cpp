// The file dialogs grow with the desktop's font: ROM names of one series,
// which differ only near their ends, read in full under a large font too,
// and the dialog stays on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "platform/FileDialogSize.h"

namespace {

// The test waits for as many rows as this array has entries, so a name can be added here alone.
const char* const Names[] = {
    "Pulseman (Japan) (SegaNet).bin",
    "Pulseman (Japan) (Virtual Console).bin",
    "Sonic The Hedgehog 2 (World) (Rev A).md",
};

struct FontCase {
    const char* what;
    int points;  // 0: the application's own font
};

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the struct's
// raw bytes.
void PrintTo(const FontCase& f, std::ostream* os) { *os << f.what; }

class FileDialogSize : public ::testing::TestWithParam<FontCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : Names) {
            QFile f(folder.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Some content, so that the size column has a value to show.
            f.write(QByteArray(256, '\0'));
        }
        if (GetParam().points > 0) {
            QFont large = QApplication::font();
            large.setPointSize(GetParam().points);
            QApplication::setFont(large);
        }
    }
    // The font belongs to the whole application and would carry over into the next test. The
    // member `original` is initialised with the fixture, before SetUp enlarges the font.
    void TearDown() override { QApplication::setFont(original); }
    QTemporaryDir folder;
    const QFont original = QApplication::font();
};

// The label becomes part of the test's name, so it may hold only letters, digits and underscores.
std::string Name(const ::testing::TestParamInfo<FontCase>& info) { return info.param.what; }

}  // namespace

TEST_P(FileDialogSize, NamesAndEveryColumnReadInFullOnTheScreen) {
    QFileDialog d;
    // A native dialog has no Qt child widgets, and the search for "treeView" would find nothing.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setViewMode(QFileDialog::Detail);
    d.setDirectory(folder.path());
    OpenWide(d);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex root = view->rootIndex();
    // The model reads the folder in the background; measured earlier, the columns would have no
    // rows to fit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == int(std::size(Names)); }));

    QHeaderView* header = view->header();
    const auto* rows = static_cast<const QAbstractItemView*>(view);  // where the hint is public
    // Each column as wide as its widest row needs, once the dialog has settled.
    auto cut = [&]() -> std::string {
        // Stops at the first column that is too narrow: 200 wide with rows that need 260 gives a
        // text with both numbers. Empty means that nothing is cut.
        for (int column = 0; column < header->count(); ++column)
            if (!header->isSectionHidden(column) && header->sectionSize(column) < rows->sizeHintForColumn(column))
                return "column " + std::to_string(column) + " is " + std::to_string(header->sectionSize(column)) +
                       " wide, its rows need " + std::to_string(rows->sizeHintForColumn(column));
        return "";
    };
    // The result is not used: after a timeout the check below measures again and names the column.
    QTest::qWaitFor([&] { return cut().empty(); });
    EXPECT_EQ(cut(), "") << "names and details cut";
    const QRect screen = d.screen()->availableGeometry();
    // The frame geometry includes the title bar and borders, so these must fit on the screen too.
    EXPECT_TRUE(screen.contains(d.frameGeometry())) << "the dialog lies on the screen";
    EXPECT_GE(d.width(), 800) << "at least as wide as before under a normal font";
}

// Points 0 skips the font change in SetUp, which makes the first case the plain one.
INSTANTIATE_TEST_SUITE_P(Fonts, FileDialogSize,
                         ::testing::Values(FontCase{"ApplicationFont", 0}, FontCase{"Large16pt", 16},
                                           FontCase{"Huge22pt", 22}),
                         Name);
