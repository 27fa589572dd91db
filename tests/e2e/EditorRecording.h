#pragma once
#include "tests/levels/MenuKeys.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

// Lines of an input recording (hexmoor/input/INPUT-RECORDING.md) that work the level editor as a
// player does: clicks on bar items and in the view, keys alone or with a modifier, text typed
// into a bar field, the mouse dragged, files dropped on the window. Each step starts on the next
// free frame and leaves the input empty after it, so steps follow one another in order; the
// pointer stays where the last click put it.
class EditorRecording
{
public:
    // Steps from `frame` on, after `before` (the lines that lead up to it).
    explicit EditorRecording(int frame, std::string before = "") : lines(std::move(before)), frame(frame) {}

    // From the splash to the main menu, then Ctrl and the key left of 1 on frame 422: the race
    // on the editor's level (started with DevKeys=true); steps go on from frame 430.
    static EditorRecording ToEditorLevel()
    {
        return EditorRecording(430, MenuKeys::Taps(5, 330) + "420 key_CONTROL\n422 key_CONTROL key_TILDA\n424\n");
    }

    // As ToEditorLevel, then Alt and the key left of 1 on frame 482: the editor with its bars;
    // steps go on from frame 500.
    static EditorRecording IntoEditor()
    {
        EditorRecording keys = ToEditorLevel();
        return EditorRecording(500, keys.lines + "480 key_ALT\n482 key_ALT key_TILDA\n484\n");
    }

    // A left click at (x, y) of the window: the pointer goes there, the button is down for two
    // frames.
    EditorRecording& Click(int x, int y) { return Press(x, y, "mouse_BUTTON1"); }
    EditorRecording& RightClick(int x, int y) { return Press(x, y, "mouse_BUTTON2"); }

    // A key tapped alone: down one frame, up the next two.
    EditorRecording& Tap(const std::string& key)
    {
        Line(frame, key);
        Line(frame + 1, "");
        frame += 3;
        return *this;
    }

    // A key tapped while `modifier` is held: the modifier goes down a frame before the key and
    // up a frame after it.
    EditorRecording& Chord(const std::string& modifier, const std::string& key)
    {
        Line(frame, modifier);
        Line(frame + 1, modifier + " " + key);
        Line(frame + 2, modifier);
        Line(frame + 3, "");
        frame += 5;
        return *this;
    }

    // `text` typed into the focused bar field, three frames a character on the United States
    // layout (Shift goes down a frame before the key it changes).
    EditorRecording& Type(const std::string& text)
    {
        for (const char c : text)
        {
            const auto [key, shift] = KeyOf(c);
            const std::string held = shift ? "key_SHIFT" : "";
            Line(frame, held);
            Line(frame + 1, held.empty() ? key : held + " " + key);
            Line(frame + 2, "");
            frame += 3;
        }
        return *this;
    }

    // Replaces the text of the bar field at (x, y): a click, Ctrl+A, the text, Enter.
    EditorRecording& Retype(int x, int y, const std::string& text)
    {
        return Click(x, y).Chord("key_CONTROL", "key_A").Type(text).Tap("key_RETURN");
    }

    // The mouse moved by (dx, dy) in each of `frames` frames with `held` (codes, or nothing)
    // held, as a drag does; the pointer stays. `held` goes down a frame before and up a frame
    // after the move.
    EditorRecording& Drag(const std::string& held, int dx, int dy, int frames)
    {
        Line(frame, held);
        std::string move = held;
        if (dx)
            move += " mouse_DX=" + std::to_string(dx);
        if (dy)
            move += " mouse_DY=" + std::to_string(dy);
        Line(frame + 1, move);
        Line(frame + 1 + frames, held);
        Line(frame + 2 + frames, "");
        frame += 3 + frames;
        return *this;
    }

    // A file dropped on the window.
    EditorRecording& Drop(const std::string& path)
    {
        Line(frame, "drop " + path);
        Line(frame + 1, "");
        frame += 2;
        return *this;
    }

    EditorRecording& Wait(int frames)
    {
        frame += frames;
        return *this;
    }

    // The next free frame.
    int Frame() const { return frame; }
    const std::string& Lines() const { return lines; }

private:
    EditorRecording& Press(int x, int y, const std::string& button)
    {
        const std::string at = "mouse=" + std::to_string(x) + "," + std::to_string(y);
        Line(frame, at);
        Line(frame + 2, button + " " + at);
        Line(frame + 4, at);
        frame += 6;
        return *this;
    }

    void Line(int at, const std::string& input) { lines += std::to_string(at) + " " + input + "\n"; }

    // The key that types `c` and whether Shift is held for it.
    static std::pair<std::string, bool> KeyOf(char c)
    {
        if (c >= 'a' && c <= 'z')
            return {std::string("key_") + static_cast<char>(c - 'a' + 'A'), false};
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return {std::string("key_") + c, c >= 'A'};
        switch (c)
        {
        case '/': return {"key_SLASH", false};
        case '.': return {"key_PERIOD", false};
        case ' ': return {"key_SPACE", false};
        case '_': return {"key_MINUS", true};
        case '<': return {"key_COMMA", true};
        case '>': return {"key_PERIOD", true};
        case '&': return {"key_7", true};
        default: ADD_FAILURE() << "no key types '" << c << "'"; return {"", false};
        }
    }

    std::string lines;
    int frame;
};
