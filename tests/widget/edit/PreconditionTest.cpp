// A command whose condition fails does nothing at all: no word written, no
// pixel drawn, the listing as the user left it.
#include <functional>

#include "EditFixture.h"

namespace {

// Declared ahead because the state table's functions take the fixture by reference, while the
// fixture needs Case, which contains such a state, as its parameter type.
class PreconditionTest;

struct FailingState {
    const char* name;
    // Brings the running test's own form and State into the condition, starting from a fresh
    // fixture.
    std::function<void(PreconditionTest&)> enter;
};

struct Command {
    const char* name;
    std::function<void(TForm1&, ScriptedDialogs&)> run;
};

struct Case {
    FailingState state;
    Command command;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.command.name << " in state " << c.state.name; }

class PreconditionTest : public EditTest, public ::testing::WithParamInterface<Case> {
public:
    // Gives the fixture's protected helpers to the state table.
    void Open(const Words& words, int length) { OpenPalette(words, length); }
    void Select(int first, int last) { SelectSwatches(first, last); }
    // Takes no palette afterwards, and since a load sets PalLength to 0 the form ends up with a
    // file but no palette.
    void Load(const Words& words) { LoadThroughButton(WriteFixture("other.bin", BytesOf(words))); }
    TForm1& Form() { return *form; }
};

const Words SixWords{0x0002, 0xF111, 0x0ACE, 0x0004, 0x0EEE, 0x0006};

const Command LevelPick{"LevelPick", [](TForm1& f, ScriptedDialogs&) { ClickAt(f.areaRGB, 239, 89); }};
const Command ColourDialog{"ColourDialog", [](TForm1& f, ScriptedDialogs& d) {
                               // The answer is queued before the click, because the dialog asks
                               // for it while the click is being handled.
                               d.colours.push_back(QColor(255, 128, 0));
                               f.btnColour->click();
                           }};
// x = 0 falls in the first of the 11-pixel character cells.
const Command BitToggle{"BitToggle", [](TForm1& f, ScriptedDialogs&) { ClickAt(f.editBits, 0, 8); }};
const Command Copy{"Copy", [](TForm1& f, ScriptedDialogs&) { f.btnCopy->click(); }};
const Command Paste{"Paste", [](TForm1& f, ScriptedDialogs&) { f.btnPaste->click(); }};
const Command Gradient{"Gradient", [](TForm1& f, ScriptedDialogs&) { f.btnGradient->click(); }};
const Command Swap{"Swap", [](TForm1& f, ScriptedDialogs&) { f.btnSwap->click(); }};
const Command Reverse{"Reverse", [](TForm1& f, ScriptedDialogs&) { f.btnReverse->click(); }};

// A copy buffer of two words, left by an earlier copy where the state allows.
const FailingState NothingLoaded{"NothingLoaded", [](PreconditionTest&) { State.CopyData = {0x0A, 0xAA, 0x0C, 0xCC}; }};
// The copy is made while a palette is open and outlives the load. Paste then has words to write
// and can fail only for want of a palette.
const FailingState NoPalette{"NoPalette", [](PreconditionTest& p) {
                                 p.Open(SixWords, 6);
                                 p.Select(0, 1);
                                 p.Form().btnCopy->click();
                                 p.Load(SixWords);
                             }};
const FailingState OneSelected{"OneSelected", [](PreconditionTest& p) {
                                   p.Open(SixWords, 6);
                                   p.Select(2, 2);
                               }};
// Two entries have nothing between them to grade, so this is paired with Gradient alone; Swap and
// Reverse can work on two.
const FailingState TwoSelected{"TwoSelected", [](PreconditionTest& p) {
                                   p.Open(SixWords, 6);
                                   p.Select(3, 4);
                               }};
// With a palette open and entries selected, the empty copy buffer is the only thing in the way of
// a paste.
const FailingState NothingCopied{"NothingCopied", [](PreconditionTest& p) {
                                     p.Open(SixWords, 6);
                                     p.Select(1, 4);
                                 }};
// A palette in a buffer that no load made: only the bit toggle asks for a file name.
const FailingState NoFileName{"NoFileName", [](PreconditionTest& p) {
                                  // Fills State by hand, since a real load would also set the file
                                  // name. PalAddress and the selection keep their starting zeros.
                                  State.FileData = {0x0E, 0xEE, 0x00, 0x02};
                                  State.FileWords = 2;
                                  State.PalLength = 2;
                                  // Both views are drawn here so that the canvas already agrees
                                  // with State when the snapshot is taken.
                                  p.Form().DrawPalette();
                                  p.Form().DrawBrowser();
                              }};

TEST_P(PreconditionTest, FailingCommandChangesNothing) {
    GetParam().state.enter(*this);
    // The helpers' own assertions end only the helpers, so a state that was not reached has to be
    // caught here.
    ASSERT_FALSE(HasFatalFailure());
    // Comes after the state is set up, as opening a palette rewrites the listing. The text differs
    // from what the palette would give, so a command that only refreshed the listing is caught
    // too.
    TypeListing("dc.w $0123 ; typed, not yet read back");
    const Snapshot before = Take();
    GetParam().command.run(*form, dialogs);
    EXPECT_TRUE(SameSnapshot(before, Take()));
    EXPECT_TRUE(dialogs.errors.empty());
    // An empty queue shows that the dialog did open and use up its answer, so the refusal came
    // after the user's choice.
    EXPECT_TRUE(dialogs.colours.empty()) << "the colour dialog opens in every state";
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Two states that stop all eight commands give 16 cases; the six added below bring the total
    // to 22.
    for (const FailingState& s : {NothingLoaded, NoPalette})
        for (const Command& c : {LevelPick, ColourDialog, BitToggle, Copy, Paste, Gradient, Swap, Reverse})
            cases.push_back({s, c});
    for (const Command& c : {Gradient, Swap, Reverse}) cases.push_back({OneSelected, c});
    cases.push_back({TwoSelected, Gradient});
    cases.push_back({NothingCopied, Paste});
    cases.push_back({NoFileName, BitToggle});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(CommandsAndStates, PreconditionTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores. Each pair occurs once, so a name such as
                             // OneSelected_Swap is enough.
                             return std::string(info.param.state.name) + "_" + info.param.command.name;
                         });

// The states above fail only what they should: the same commands succeed
// once the condition holds.
TEST_F(EditTest, NeighbouringStatesLetTheCommandsThrough) {
    // Three selected entries are the fewest that Gradient accepts, and 2, 4, 6 are already evenly
    // spaced.
    OpenPalette({0x0002, 0x0004, 0x0006, 0x0008}, 4);
    SelectSwatches(0, 2);
    form->btnGradient->click();
    EXPECT_EQ(Palette(), (Words{0x0002, 0x0004, 0x0006, 0x0008}));  // graded to the same words
    form->btnSwap->click();
    // Swap exchanges entries 0 and 2, and the middle one stays.
    EXPECT_EQ(Palette(), (Words{0x0006, 0x0004, 0x0002, 0x0008}));
    form->btnCopy->click();
    SelectSwatches(3, 3);
    form->btnPaste->click();
    // The copy holds 6, 4, 2, but only its first word fits at entry 3, the last of the palette.
    EXPECT_EQ(Palette(), (Words{0x0006, 0x0004, 0x0002, 0x0006}));
}

}  // namespace
