#pragma once
// Seeded random sessions through the window, shared by the model and fuzz
// tests: the seed and the sizes from the environment, the last steps kept for
// the failure message, the invariants of the editor state, random texts,
// listings and mouse points, the error boxes each step may show, and the
// check that a save and a load give the bytes back.
#include <QPoint>
#include <QString>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "FormFixture.h"

using Bytes = std::vector<std::uint8_t>;

// A whole number from the environment; the fallback when unset or not a number.
long EnvNumber(const char* name, long fallback);
// CROMLET_SEED, 1 when unset.
std::uint32_t SessionSeed();

class RandomSession : public FormTest {
protected:
    // Qt's test library warns of every mouse event outside the window; here
    // they are meant, and the warnings would bury a failure's steps.
    void SetUp() override;
    void TearDown() override;

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    template <class T, std::size_t N>
    const T& OneOf(const T (&items)[N]) {
        return items[std::size_t(Int(0, int(N) - 1))];
    }

    // Remembers a step for the failure message; only the last few are kept.
    void Note(const std::string& step);
    // The seed, where the failure came ("step 12", "input 3") and the last steps.
    std::string Replay(const std::string& where, int n) const;

    // The editor state's invariants, naming the first that fails.
    ::testing::AssertionResult Invariants() const;

    // Error boxes: Expect() one text before a step that should show it;
    // ErrorsAsExpected() after the step compares the boxes shown since.
    void ExpectError(const QString& text) { expectedErrors.push_back(text); }
    ::testing::AssertionResult ErrorsAsExpected();

    // Printable and control characters, now and then a character past ASCII.
    QString RandomText(int maxLength);
    // What the number fields are meant for: digits, "$", signs, prefixes, blanks.
    QString RandomNumberText();
    // An assembler listing: well formed; noise with "dc.w" here and there;
    // one huge line; a great many fields; any UTF-16 code units; number
    // texts as fields; printable and control characters; empty; or the
    // panel's own a little edited.
    QString RandomListing();

    // A point relative to `area`, mostly inside it; the press there must not
    // land on a windowed control (a button, a list, a field), whose command
    // or popup is no part of the step. Falls back to the area's centre.
    QPoint PressPoint(QWidget* area, int insidePercent);
    // Anywhere around the window, outside and negative included.
    QPoint AnyPoint(QWidget* area);
    Qt::MouseButton AnyButton();

    // The buffer in the file's own byte order, as a save writes it.
    Bytes FileOrder() const;
    // Saves the buffer through "Save File As..." and loads the file back with
    // "Little Endian" as it is; the buffer must come back byte for byte.
    void SaveAndLoadBack(const std::string& name);

    std::mt19937 rng{SessionSeed()};

private:
    std::deque<std::string> log_;
    std::size_t errorsSeen_ = 0;
    std::vector<QString> expectedErrors;
};
