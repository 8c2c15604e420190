#pragma once
// A fresh window and editor state for every test, with dialogs answered by
// a script instead of a person.
#include <QColor>
#include <QString>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window/app/Form1.h"
#include "window/app/Generic.h"
#include "core/colour/ColourWord.h"
#include "platform/Dialogs.h"

// Answers the dialogs from queues; records what they were asked and every error shown.
class ScriptedDialogs final : public DialogSeam {
public:
    std::deque<std::optional<QString>> files;   // answers to open and save dialogs, in order
    std::deque<std::optional<QColor>> colours;  // answers to the colour dialog
    std::vector<QString> fileInitials;          // the path each file dialog opened on
    std::vector<QString> fileFilters, fileDefaultExts;
    std::vector<QColor> colourInitials;
    std::vector<std::pair<QString, QString>> errors;  // (title, text)

    std::optional<QString> OpenFile(const QString& initialPath) override;
    std::optional<QString> SaveFile(const QString& initialPath, const QString& filter,
                                    const QString& defaultExt) override;
    std::optional<QColor> PickColour(const QColor& initial) override;
    void ShowError(const QString& title, const QString& message) override;
};

class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh window and editor state, as after a restart of the program; the
    // scripted dialogs and the test's folder stay.
    void Restart();

    // Writes bytes to a file in the test's own folder; returns its path.
    QString WriteFixture(const std::string& name, const std::vector<std::uint8_t>& bytes);
    QString TempPath(const std::string& name) const;
    // "Load File or ROM" through the button, the dialog answering with path.
    void LoadThroughButton(const QString& path);

    // A canvas pixel as (red, green, blue), read from the canvas memory.
    RGB CanvasPixel(int x, int y) const;
    // The fourth byte of a canvas pixel.
    std::uint8_t CanvasAlpha(int x, int y) const;
    // What the user sees at a client pixel: the window rendered, controls included.
    RGB ShownPixel(int x, int y);

    std::unique_ptr<TForm1> form;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
};

// Mouse events that go through the window, as a user's would: the press
// captures the mouse, so the release reaches the pressed area wherever it is.
void PressAt(QWidget* area, int x, int y, Qt::MouseButton button = Qt::LeftButton);
void ReleaseAt(QWidget* area, int x, int y, Qt::MouseButton button = Qt::LeftButton);
void MoveTo(QWidget* area, int x, int y, Qt::MouseButtons held = Qt::NoButton);
void ClickAt(QWidget* area, int x, int y, Qt::MouseButton button = Qt::LeftButton);

// What the window system shows at a client pixel right now: the window's last
// flushed content, without painting anything anew (unlike FormTest::ShownPixel).
RGB ScreenPixel(QWidget* window, int x, int y);
