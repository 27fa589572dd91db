/*
 * Reads the text of an effect into an EffectSource: parameters, samplers, program blocks, and
 * techniques made of passes. Parse clears the object and runs a Parser, which splits the text into
 * lines up front and hands top-level lines to readers chosen by their first word. Block readers
 * share the `next` index with Run and move it past their closing `end`, so Run carries on after
 * the block. A fault does not stop the reading: its message is appended to `errors`, and Parse
 * judges success by whether that string grew. References between names are checked last, because a
 * name may be used above its declaration.
 */
#include "platform/gfx/EffectSource.h"

#include "platform/text/TextCase.h"
#include "platform/text/TextTrim.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace Gfx
{
namespace
{

// Splits at any run of whitespace, so tabs and repeated spaces never give empty words. Text of
// nothing but whitespace gives an empty vector, and callers that read words[0] must have ruled
// that out first.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

bool IsIdentifier(const std::string& text)
{
    // The cast matters because std::isalpha is undefined for negative values, which non-ASCII
    // bytes have where char is signed. The lambda below takes unsigned char for the same reason.
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_'))
        return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

bool ParseUnsigned(const std::string& text, unsigned long limit, unsigned& value)
{
    // Digits alone are let through, because strtoul by itself would also accept leading blanks and
    // a sign: "-1" would come back as a huge number.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const unsigned long parsed = std::strtoul(text.c_str(), nullptr, 10);
    // Nine digits are at most 999999999, which fits a 32-bit unsigned long, so no accepted word
    // can have overflowed in strtoul. Leading zeros count towards the length, so "0000000255" is
    // refused although its number is small. `value` is left untouched on failure.
    if (text.size() > 9 || parsed > limit)
        return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

// "float4x4" and the other type words of a parameter line.
bool ParseType(const std::string& word, EffectSource::Parameter& p)
{
    struct Named
    {
        const char* word;
        ParameterType type;
    };
    static const Named whole[] = {
        {"bool", ParameterType_Bool},           {"texture", ParameterType_Texture},
        {"texture1D", ParameterType_Texture1D}, {"texture2D", ParameterType_Texture2D},
        {"texture3D", ParameterType_Texture3D}, {"textureCUBE", ParameterType_TextureCube}};
    // These words must match in full and in this exact case. Bool becomes 1 by 1, while textures
    // get 0 rows and 0 columns; ParameterLine then computes room for 0 components and refuses a
    // default value on a texture.
    for (const Named& n : whole)
        if (word == n.word)
        {
            p.type = n.type;
            p.rows = n.type == ParameterType_Bool ? 1 : 0;
            p.columns = p.rows;
            return true;
        }
    std::string rest;
    // rfind with position 0 tests for a prefix without searching further. What follows the base
    // type stays in `rest`: "float4x3" leaves "4x3", "int2" leaves "2".
    if (word.rfind("float", 0) == 0)
    {
        p.type = ParameterType_Float;
        rest = word.substr(5);
    }
    else if (word.rfind("int", 0) == 0)
    {
        p.type = ParameterType_Int;
        rest = word.substr(3);
    }
    else
        return false;
    // A bare type word is a scalar of 1 by 1, and a single digit sets the columns alone, so
    // "float3" is 1 row of 3 columns.
    p.rows = 1;
    p.columns = 1;
    if (rest.empty())
        return true;
    if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4')
    {
        p.columns = static_cast<unsigned>(rest[0] - '0');
        return true;
    }
    // The first digit is rows and the second columns: "float4x3" gives 4 rows and 3 columns.
    // Matrices exist for float alone, so "int4x4" falls through to false. By then `p` already
    // holds a type and a size, so a caller must drop it on failure, as ParameterLine does.
    if (p.type == ParameterType_Float && rest.size() == 3 && rest[1] == 'x' && rest[0] >= '1' &&
        rest[0] <= '4' && rest[2] >= '1' && rest[2] <= '4')
    {
        p.rows = static_cast<unsigned>(rest[0] - '0');
        p.columns = static_cast<unsigned>(rest[2] - '0');
        return true;
    }
    return false;
}

bool Lookup(const std::string& word, std::initializer_list<std::pair<const char*, uint32_t>> table,
            uint32_t& value)
{
    // The word is lowered but the table is not, so table entries have to be written in lower case
    // or they can never match. `value` is set on a match and otherwise left as it was.
    const std::string key = Platform::Lower(word);
    for (const auto& entry : table)
        if (key == entry.first)
        {
            value = entry.second;
            return true;
        }
    return false;
}

bool ParseBool(const std::string& word, uint32_t& value)
{
    return Lookup(word, {{"true", 1}, {"false", 0}, {"1", 1}, {"0", 0}}, value);
}

bool ParseCompare(const std::string& word, uint32_t& value)
{
    return Lookup(word,
                  {{"never", Compare_Never},
                   {"less", Compare_Less},
                   {"equal", Compare_Equal},
                   {"lessequal", Compare_LessEqual},
                   {"greater", Compare_Greater},
                   {"notequal", Compare_NotEqual},
                   {"greaterequal", Compare_GreaterEqual},
                   {"always", Compare_Always}},
                  value);
}

bool ParseBlend(const std::string& word, uint32_t& value)
{
    return Lookup(word,
                  {{"zero", Blend_Zero},
                   {"one", Blend_One},
                   {"srccolor", Blend_SrcColor},
                   {"invsrccolor", Blend_InvSrcColor},
                   {"srcalpha", Blend_SrcAlpha},
                   {"invsrcalpha", Blend_InvSrcAlpha},
                   {"destalpha", Blend_DestAlpha},
                   {"invdestalpha", Blend_InvDestAlpha},
                   {"destcolor", Blend_DestColor},
                   {"invdestcolor", Blend_InvDestColor},
                   {"srcalphasat", Blend_SrcAlphaSat}},
                  value);
}

bool ParseColorMask(const std::string& word, uint32_t& value)
{
    const std::string key = Platform::Lower(word);
    if (key == "0" || key == "none")
    {
        value = 0;
        return true;
    }
    // Each letter adds its own bit, in any order: "rgb" and "BGR" give the same mask. An unknown
    // letter or a repeated one, as in "rr", fails. Unlike Lookup, a failure can leave a partial
    // mask in `value`, so the result must be checked before it is used.
    value = 0;
    for (char c : key)
    {
        const uint32_t bit = c == 'r'   ? uint32_t(ColorWrite_Red)
                             : c == 'g' ? ColorWrite_Green
                             : c == 'b' ? ColorWrite_Blue
                             : c == 'a' ? ColorWrite_Alpha
                                        : 0u;
        if (!bit || (value & bit))
            return false;
        value |= bit;
    }
    return !key.empty();
}

bool ParseFilter(const std::string& word, uint32_t& value)
{
    return Lookup(word,
                  {{"none", Filter_None},
                   {"point", Filter_Point},
                   {"linear", Filter_Linear},
                   {"anisotropic", Filter_Anisotropic}},
                  value);
}

bool ParseAddress(const std::string& word, uint32_t& value)
{
    return Lookup(word,
                  {{"wrap", Address_Wrap},
                   {"mirror", Address_Mirror},
                   {"clamp", Address_Clamp},
                   {"border", Address_Border},
                   {"mirroronce", Address_MirrorOnce}},
                  value);
}

class Parser
{
public:
    Parser(const std::string& name, const char* text, size_t size, EffectSource& out, std::string& errors)
        : name(name), out(out), errors(errors)
    {
        std::string all(text, size);
        // A UTF-8 byte order mark would otherwise stick to the first word of the file and make its
        // keyword unknown.
        if (all.compare(0, 3, "\xEF\xBB\xBF") == 0)
            all.erase(0, 3);
        std::istringstream in(all);
        for (std::string line; std::getline(in, line);)
        {
            // getline removes the "\n" but leaves the "\r" of a Windows line ending. The lines are
            // otherwise stored untrimmed, because CodeBlock copies them as they are; the other
            // readers trim for themselves.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
    }

    void Run()
    {
        while (next < lines.size())
        {
            const std::string line = Platform::Trim(lines[next]);
            const int number = static_cast<int>(++next);
            // A comment has to take up the whole line. After a declaration, "// note" would be
            // read as further words and fail. Skipping empty lines here is also what lets words[0]
            // be read below.
            if (line.empty() || line.rfind("//", 0) == 0)
                continue;
            const std::vector<std::string> words = Words(line);
            const std::string& keyword = words[0];
            // Top-level keywords are compared in their exact case, unlike sampler and pass states.
            // substr(9) cuts off the nine letters of "parameter".
            if (keyword == "parameter")
                ParameterLine(line.substr(9), number);
            else if (keyword == "sampler2D" || keyword == "sampler3D" || keyword == "samplerCUBE")
                SamplerBlock(words, number);
            else if (keyword == "common" && words.size() == 1)
            {
                if (!out.common.text.empty())
                    Fail(number, "a second common block");
                // The block is read even after a complaint about a second one. Otherwise its body
                // would be taken for top-level lines, each giving an error of its own. Repeated
                // programs below are read on for the same reason.
                out.common = CodeBlock("common", number);
            }
            else if ((keyword == "vertex" || keyword == "fragment") && words.size() == 2 &&
                     IsIdentifier(words[1]))
            {
                std::vector<EffectSource::Code>& programs =
                    keyword == "vertex" ? out.vertexPrograms : out.fragmentPrograms;
                for (const EffectSource::Code& code : programs)
                    if (code.name == words[1])
                        Fail(number, "a second " + keyword + " program " + words[1]);
                programs.push_back(CodeBlock(words[1], number));
            }
            else if (keyword == "technique" && words.size() == 2 && IsIdentifier(words[1]))
                TechniqueBlock(words[1], number);
            else
                Fail(number, "unknown line '" + line + "'");
        }
        Check();
    }

private:
    void Fail(int line, const std::string& message)
    {
        errors += name + "(" + std::to_string(line) + "): " + message + "\n";
    }

    bool NameTaken(const std::string& candidate) const
    {
        for (const EffectSource::Parameter& p : out.parameters)
            if (p.name == candidate)
                return true;
        return false;
    }

    void ParameterLine(const std::string& text, int number)
    {
        EffectSource::Parameter p;
        std::string declaration = text;
        std::string values;
        // The values are cut off first, then the semantic. "float4 tint : COLOR = 1, 0, 0, 1"
        // gives the values "1, 0, 0, 1", the semantic "COLOR" and the words "float4" and "tint".
        // An array length has to touch the name: "a [3]" makes three words and is refused.
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
        {
            declaration = text.substr(0, equals);
            values = text.substr(equals + 1);
        }
        const size_t colon = declaration.find(':');
        if (colon != std::string::npos)
        {
            const std::vector<std::string> semantic = Words(declaration.substr(colon + 1));
            if (semantic.size() != 1 || !IsIdentifier(semantic[0]))
                return Fail(number, "a semantic is one word");
            p.semantic = semantic[0];
            declaration = declaration.substr(0, colon);
        }
        std::vector<std::string> words = Words(declaration);
        if (words.size() != 2 || !ParseType(words[0], p))
            return Fail(number, "expected 'parameter TYPE NAME [: SEMANTIC] [= VALUES]'");
        std::string& parameterName = words[1];
        const size_t bracket = parameterName.find('[');
        if (bracket != std::string::npos)
        {
            // The test for a closing bracket must come first. It ensures that a character follows
            // the '[', so the length passed to substr can't wrap below zero. "a[]" gives an empty
            // text, which ParseUnsigned refuses.
            if (parameterName.back() != ']' ||
                !ParseUnsigned(parameterName.substr(bracket + 1, parameterName.size() - bracket - 2), 1024,
                               p.elements) ||
                p.elements == 0)
                return Fail(number, "an array length is a number from 1 to 1024");
            parameterName.erase(bracket);
        }
        if (!IsIdentifier(parameterName) || parameterName.rfind("tarvic_", 0) == 0)
            return Fail(number, "'" + parameterName + "' is no parameter name");
        if (NameTaken(parameterName))
            return Fail(number, "a second parameter " + parameterName);
        p.name = parameterName;
        std::replace(values.begin(), values.end(), ',', ' ');
        // A parameter without an array length counts as one element. "float3 c[4]" has room for 1
        // * 3 * 4 = 12 values. Fewer are accepted and not filled up here; more are an error.
        const size_t components = static_cast<size_t>(p.rows) * p.columns * std::max(1u, p.elements);
        for (const std::string& word : Words(values))
        {
            uint32_t flag;
            char* end = nullptr;
            const float value = std::strtof(word.c_str(), &end);
            // Defaults are kept as floats whatever the type, so "true" becomes 1. strtof must use
            // up the entire word: "1.5" passes, while "1.5f" stops at the "f" and fails.
            if (p.type == ParameterType_Bool && ParseBool(word, flag))
                p.defaults.push_back(static_cast<float>(flag));
            else if (end && *end == 0 && end != word.c_str())
                p.defaults.push_back(value);
            else
                return Fail(number, "'" + word + "' is no value");
        }
        if (p.defaults.size() > components)
            return Fail(number, p.name + " takes at most " + std::to_string(components) + " values");
        // Reached when the whole line was accepted. A texture whose line failed is therefore
        // absent, and a sampler that names it gets a further message from Check.
        out.parameters.push_back(p);
    }

    void SamplerBlock(const std::vector<std::string>& words, int number)
    {
        EffectSource::Parameter p;
        p.type = words[0] == "sampler2D"   ? ParameterType_Sampler2D
                 : words[0] == "sampler3D" ? ParameterType_Sampler3D
                                           : ParameterType_SamplerCube;
        p.rows = 1;
        p.columns = 1;
        // A faulty heading leaves the name empty but does not return, so the states up to `end`
        // are still consumed. A sampler without a name is dropped after the loop. Samplers and
        // other parameters share one list, and so one set of names.
        if (words.size() != 2 || !IsIdentifier(words[1]))
            Fail(number, "expected '" + words[0] + " NAME'");
        else if (NameTaken(words[1]))
            Fail(number, "a second parameter " + words[1]);
        else
            p.name = words[1];
        while (true)
        {
            if (next >= lines.size())
                return Fail(number, "sampler " + p.name + " has no 'end'");
            const std::string line = Platform::Trim(lines[next]);
            const int at = static_cast<int>(++next);
            if (line.empty() || line.rfind("//", 0) == 0)
                continue;
            if (line == "end")
                break;
            const std::vector<std::string> state = Words(line);
            const std::string key = Platform::Lower(state[0]);
            bool ok = state.size() == 2;
            // The texture is kept as a name and looked up in Check, as its parameter may stand
            // further down.
            if (ok && key == "texture")
                p.texture = state[1];
            else if (ok && key == "minfilter")
                ok = ParseFilter(state[1], p.minFilter);
            else if (ok && key == "magfilter")
                ok = ParseFilter(state[1], p.magFilter);
            else if (ok && key == "mipfilter")
                ok = ParseFilter(state[1], p.mipFilter);
            else if (ok && key == "addressu")
                ok = ParseAddress(state[1], p.address[0]);
            else if (ok && key == "addressv")
                ok = ParseAddress(state[1], p.address[1]);
            else if (ok && key == "addressw")
                ok = ParseAddress(state[1], p.address[2]);
            else
                ok = false;
            if (!ok)
                Fail(at, "unknown sampler state '" + line + "'");
        }
        if (!p.name.empty())
            out.parameters.push_back(p);
    }

    EffectSource::Code CodeBlock(const std::string& codeName, int number)
    {
        EffectSource::Code code;
        code.name = codeName;
        code.firstLine = number + 1;
        while (true)
        {
            if (next >= lines.size())
            {
                Fail(number, codeName + " has no 'end'");
                return code;
            }
            const std::string& line = lines[next++];
            // A line holding nothing but "end" closes the block, whatever its indentation, so
            // program text can't contain such a line itself.
            if (Platform::Trim(line) == "end")
                return code;
            code.text += line + "\n";
        }
    }

    void PassState(EffectSource::Pass& pass, const std::string& line, int number)
    {
        const std::vector<std::string> words = Words(line);
        const std::string key = Platform::Lower(words[0]);
        if (words.size() != 2)
            return Fail(number, "expected 'STATE VALUE', not '" + line + "'");
        if (key == "vertex")
        {
            pass.vertex = words[1];
            return;
        }
        if (key == "fragment")
        {
            pass.fragment = words[1];
            return;
        }
        struct StateWord
        {
            const char* key;
            RenderState state;
            bool (*parse)(const std::string&, uint32_t&);
        };
        // The keys are compared with a lowered word and must be in lower case. The parsers are
        // plain function pointers, so a lambda placed here can't capture anything.
        static const StateWord table[] = {
            {"zenable", RenderState::ZEnable, ParseBool},
            {"zwriteenable", RenderState::ZWriteEnable, ParseBool},
            {"zfunc", RenderState::ZFunc, ParseCompare},
            {"alphablendenable", RenderState::AlphaBlendEnable, ParseBool},
            {"srcblend", RenderState::SrcBlend, ParseBlend},
            {"destblend", RenderState::DestBlend, ParseBlend},
            {"blendop", RenderState::BlendOp,
             [](const std::string& w, uint32_t& v)
             {
                 return Lookup(w,
                               {{"add", BlendOp_Add},
                                {"subtract", BlendOp_Subtract},
                                {"revsubtract", BlendOp_RevSubtract},
                                {"min", BlendOp_Min},
                                {"max", BlendOp_Max}},
                               v);
             }},
            {"cullmode", RenderState::CullMode,
             [](const std::string& w, uint32_t& v) {
                 return Lookup(w, {{"none", Cull_None}, {"cw", Cull_CW}, {"ccw", Cull_CCW}}, v);
             }},
            {"colorwriteenable", RenderState::ColorWriteEnable, ParseColorMask},
            {"alphatestenable", RenderState::AlphaTestEnable, ParseBool},
            {"alphafunc", RenderState::AlphaFunc, ParseCompare},
            {"alpharef", RenderState::AlphaRef,
             [](const std::string& w, uint32_t& v)
             {
                 unsigned n;
                 // The limit makes "255" the highest reference value; "256" is refused rather than
                 // cut.
                 if (!ParseUnsigned(w, 255, n))
                     return false;
                 v = n;
                 return true;
             }},
            {"fillmode", RenderState::FillMode,
             [](const std::string& w, uint32_t& v) {
                 return Lookup(
                     w, {{"point", Fill_Point}, {"wireframe", Fill_Wireframe}, {"solid", Fill_Solid}}, v);
             }},
        };
        for (const StateWord& entry : table)
            if (key == entry.key)
            {
                uint32_t value;
                if (!entry.parse(words[1], value))
                    return Fail(number, "'" + words[1] + "' is no value of " + words[0]);
                // States are appended in file order, and one that is named twice stays in the list
                // twice. A repeated program name, by contrast, replaces the earlier one.
                pass.states.emplace_back(entry.state, value);
                return;
            }
        Fail(number, "unknown pass state '" + words[0] + "'");
    }

    void TechniqueBlock(const std::string& techniqueName, int number)
    {
        EffectSource::Technique technique;
        technique.name = techniqueName;
        for (const EffectSource::Technique& t : out.techniques)
            if (t.name == techniqueName)
                Fail(number, "a second technique " + techniqueName);
        // Null between passes, otherwise the open pass inside technique.passes. A push_back may
        // move the passes and leave this pointer dangling, which is why a new pass is added only
        // while it is null.
        EffectSource::Pass* pass = nullptr;
        int passLine = 0;
        while (true)
        {
            if (next >= lines.size())
                return Fail(number, "technique " + techniqueName + " has no 'end'");
            const std::string line = Platform::Trim(lines[next]);
            const int at = static_cast<int>(++next);
            if (line.empty() || line.rfind("//", 0) == 0)
                continue;
            const std::vector<std::string> words = Words(line);
            if (line == "end")
            {
                // `end` closes the innermost open block: the pass if there is one, else the
                // technique. A "pass" line inside an open pass goes to PassState and is reported
                // as an unknown state.
                if (!pass)
                    break;
                if (pass->vertex.empty() || pass->fragment.empty())
                    Fail(passLine, "pass " + pass->name + " needs a vertex and a fragment program");
                pass = nullptr;
            }
            else if (!pass && words[0] == "pass" && words.size() == 2 && IsIdentifier(words[1]))
            {
                technique.passes.push_back({});
                pass = &technique.passes.back();
                pass->name = words[1];
                passLine = at;
            }
            else if (pass)
                PassState(*pass, line, at);
            else
                Fail(at, "expected 'pass NAME' or 'end', not '" + line + "'");
        }
        if (technique.passes.empty())
            Fail(number, "technique " + techniqueName + " has no pass");
        out.techniques.push_back(technique);
    }

    const EffectSource::Parameter* FindParameter(const std::string& wanted) const
    {
        for (const EffectSource::Parameter& p : out.parameters)
            if (p.name == wanted)
                return &p;
        return nullptr;
    }

    static bool HasProgram(const std::vector<EffectSource::Code>& programs, const std::string& wanted)
    {
        for (const EffectSource::Code& code : programs)
            if (code.name == wanted)
                return true;
        return false;
    }

    void Check()
    {
        // Runs after the last line, so the order of declarations doesn't matter. The comparisons
        // depend on the order of ParameterType: sampler types from Sampler2D upwards, and the
        // texture types in one unbroken range.
        for (const EffectSource::Parameter& p : out.parameters)
            if (p.type >= ParameterType_Sampler2D && !p.texture.empty())
            {
                const EffectSource::Parameter* texture = FindParameter(p.texture);
                if (!texture || texture->type < ParameterType_Texture ||
                    texture->type > ParameterType_TextureCube)
                    Fail(0, "sampler " + p.name + " names no texture parameter '" + p.texture + "'");
            }
        for (const EffectSource::Technique& technique : out.techniques)
            for (const EffectSource::Pass& pass : technique.passes)
            {
                // An empty name is passed over because TechniqueBlock has already reported it at
                // the end of the pass.
                if (!pass.vertex.empty() && !HasProgram(out.vertexPrograms, pass.vertex))
                    Fail(0, "pass " + pass.name + " names no vertex program '" + pass.vertex + "'");
                if (!pass.fragment.empty() && !HasProgram(out.fragmentPrograms, pass.fragment))
                    Fail(0, "pass " + pass.name + " names no fragment program '" + pass.fragment + "'");
            }
        if (out.techniques.empty())
            Fail(0, "no technique");
    }

    const std::string& name;
    EffectSource& out;
    std::string& errors;
    std::vector<std::string> lines;
    // Index of the first unread line, shared by Run and the block readers; it moves forward only.
    size_t next = 0;
};

} // namespace

bool EffectSource::Parse(const std::string& name, const char* text, size_t size, std::string& errors)
{
    *this = EffectSource();
    // `errors` may already hold text from the caller, so its growth is measured and not whether it
    // is empty. Any message appended while parsing therefore counts as failure, and the object
    // then holds what was read up to the end.
    const size_t before = errors.size();
    Parser parser(name, text, size, *this, errors);
    parser.Run();
    return errors.size() == before;
}

} // namespace Gfx
