#pragma once
// The editor state: every variable that outlives one event. Grouped in one
// object so that a test can put all of it back to the start state at once.
#include <QString>
#include <cstdint>

#include "core/Errors.h"
#include "core/canvas/Primitives.h"
#include "core/words/ByteArray.h"
#include "core/formats/TplFormat.h"

struct EditorState {
    QString FileName;             // path being edited; empty means nothing is loaded
    ByteArray FileData;           // the whole file, words high byte first
    std::int32_t FileWords = 0;   // whole words in FileData: its length / 2
    std::int32_t BrowserTop = 0;  // byte offset of the browser's top-left cell
    std::int32_t PalAddress = 0;
    std::int32_t PalLength = 0;  // 0 means no palette
    std::int32_t SelFirst = 0;
    std::int32_t SelLast = 0;
    ByteArray CopyData;   // words taken by "Copy", as stored bytes
    TplRecord TplFile{};  // image of the last .tpl written in this run
    std::int32_t AnimFrames = 0;
    std::int32_t AnimFrame = 0;
    CanvasSurface Canvas;  // CanvasBits, CanvasStride, ScreenW/H, ClientW/H
};

extern EditorState State;

// Back to the state at program start.
void ResetEditorState();

// The caption of the window with nothing loaded.
inline const QString AppCaption = QStringLiteral("Cromlet 2.2");
