/*
 * Sets text from a TrueType font into a Picture by way of stb_truetype. Load has to succeed first,
 * because measuring and drawing both read the font info it fills. Wrap and Draw rest on Width, so
 * lines are broken and centred with the same advances and kerning that place the letters. Text is
 * taken one byte at a time and each byte is used as a code point, which limits it to codes 0 to
 * 255.
 */
#pragma once
#include "tools/Picture.h"

#include <stb_truetype.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A TrueType face the content tools set words in, one line at a time.
class Face
{
public:
    bool Load(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        // A file that cannot be opened yields no bytes, so the empty test below covers it as well
        // as an empty file.
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (data.empty() || !stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(data.data()), 0))
        {
            std::fprintf(stderr, "cannot read the font %s\n", path.string().c_str());
            return false;
        }
        return true;
    }

    // Sums the scaled advances and adds kerning between neighbours; the last letter has no
    // neighbour and so no kerning. Empty text is 0 wide.
    float Width(const std::string& text, float pixels) const
    {
        const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
        float width = 0.0f;
        for (size_t i = 0; i < text.size(); ++i)
        {
            int advance = 0, bearing = 0;
            // The cast keeps bytes above 127 from turning into negative code points where char is
            // signed.
            stbtt_GetCodepointHMetrics(&info, static_cast<unsigned char>(text[i]), &advance, &bearing);
            width += advance * scale;
            if (i + 1 < text.size())
                width += scale * stbtt_GetCodepointKernAdvance(&info, static_cast<unsigned char>(text[i]),
                                                               static_cast<unsigned char>(text[i + 1]));
        }
        return width;
    }

    // The words of `text` in lines no wider than `widest` pixels; a word wider than that
    // stands alone on its line.
    std::vector<std::string> Wrap(const std::string& text, float pixels, float widest) const
    {
        std::vector<std::string> lines;
        std::string line;
        size_t start = 0;
        while (start < text.size())
        {
            const size_t space = text.find(' ', start);
            const size_t end = space == std::string::npos ? text.size() : space;
            const std::string word = text.substr(start, end - start);
            // Steps over the space. After the last word this is one past the text's size, which
            // ends the loop.
            start = end + 1;
            // Leading, trailing and repeated spaces give empty words, so they never reach a line.
            if (word.empty())
                continue;
            const std::string longer = line.empty() ? word : line + " " + word;
            // The test for an empty line lets a word that is too wide by itself through instead of
            // pushing an empty line before it.
            if (!line.empty() && Width(longer, pixels) > widest)
            {
                lines.push_back(line);
                line = word;
            }
            else
                line = longer;
        }
        if (!line.empty())
            lines.push_back(line);
        return lines;
    }

    // One line centred on cx, its baseline at `baseline`; `outline` pixels of shadow colour
    // are drawn around the letters first when given.
    void Draw(Picture& picture, const std::string& text, float pixels, float cx, float baseline,
              const Rgba& colour, int outline = 0, const Rgba& shadow = {0, 0, 0, 0}) const
    {
        const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
        float x = cx - Width(text, pixels) * 0.5f;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const int code = static_cast<unsigned char>(text[i]);
            int w = 0, h = 0, ox = 0, oy = 0;
            // The fraction of the pen position goes into the rasteriser and the whole part into
            // `left`: a pen at 10.3 draws the letter shifted by 0.3 and places it from column 10.
            unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, x - std::floor(x),
                                                                     0.0f, code, &w, &h, &ox, &oy);
            const int left = static_cast<int>(std::floor(x)) + ox;
            const int top = static_cast<int>(baseline) + oy;
            // Pass 0 lays the shadow and pass 1 the letter over it; without an outline only pass 1
            // runs. A space has a bitmap of zero size, so it draws nothing and only moves the pen.
            for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass)
                for (int by = 0; by < h; ++by)
                    for (int bx = 0; bx < w; ++bx)
                    {
                        const float coverage = bitmap[by * w + bx] / 255.0f;
                        if (coverage <= 0.0f)
                            continue;
                        // The shadow pass stamps a disc at each covered pixel; an outline of 1
                        // touches the pixel and its four direct neighbours.
                        if (pass == 1)
                            picture.Blend(left + bx, top + by, colour, coverage);
                        else
                            for (int dy = -outline; dy <= outline; ++dy)
                                for (int dx = -outline; dx <= outline; ++dx)
                                    if (dx * dx + dy * dy <= outline * outline)
                                        picture.Blend(left + bx + dx, top + by + dy, shadow, coverage);
                    }
            stbtt_FreeBitmap(bitmap, nullptr);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, code, &advance, &bearing);
            // Must advance exactly as Width does, or the line is no longer centred on cx.
            x += advance * scale;
            if (i + 1 < text.size())
                x += scale *
                     stbtt_GetCodepointKernAdvance(&info, code, static_cast<unsigned char>(text[i + 1]));
        }
    }

private:
    // The font info points into these bytes and holds no copy, so they must stay unchanged and in
    // place while it is in use.
    std::string data;
    stbtt_fontinfo info{};
};
