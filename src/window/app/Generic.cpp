/*
 * Defines the editor state shared by the handlers, and its reset.
 */
#include "window/app/Generic.h"

EditorState State;

void ResetEditorState() { State = EditorState{}; }
