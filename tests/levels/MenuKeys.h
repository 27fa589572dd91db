#pragma once
#include <string>
#include <vector>

// Lines of an input recording that work the menus from the splash on.
class MenuKeys
{
public:
    // A key pressed on `frame` and let go two frames later (menu buttons act on the release).
    static std::string Press(int frame, const char* key)
    {
        return std::to_string(frame) + " " + key + "\n" + std::to_string(frame + 2) + "\n";
    }

    // Keys pressed one after another, `every` frames apart from `frame` on; the frame after the
    // last.
    static int PressAll(std::string& keys, int frame, int every, const std::vector<const char*>& presses)
    {
        for (const char* key : presses)
        {
            keys += Press(frame, key);
            frame += every;
        }
        return frame;
    }

    // On the level select, from the first set (the casual story) Down past the other two
    // stories and the tutorial to the campaign: four presses, three frames apart from `frame`.
    static std::string DownToTheCampaign(int frame)
    {
        std::string text;
        for (int i = 0; i < 4; ++i)
            text += Press(frame + 3 * i, "key_DOWN");
        return text;
    }

    // Keys tapped every 10 frames (A, K, Z in turn: no menu keys) skip each logo soon after it
    // has faded in (0.57 s), and it fades out (0.57 s): from frame 5 to 330 the four take under
    // 330 frames where their holds alone take 19.5 s, and the main menu follows.
    static std::string Taps(int from, int to)
    {
        const char* keys[] = {"key_A", "key_K", "key_Z"};
        std::string text;
        for (int frame = from, i = 0; frame < to; frame += 10, ++i)
            text += Press(frame, keys[i % 3]);
        return text;
    }
};
