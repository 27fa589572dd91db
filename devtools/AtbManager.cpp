/*
 * Connects the engine to the AntTweakBar library. Two table builders describe engine structs and
 * enumerations as plain data, and VInitialize feeds them to the library and keeps the type numbers
 * it returns under their names. GetCustomType later looks those numbers up through one shared
 * instance pointer, so it finds types only once VInitialize has run. The remaining methods pass
 * drawing, size changes and shutdown on to the library.
 */
#include "devtools/AtbManager.h"

#include "devtools/TweakBar.h"
#include "frontend/GuiManager.h"
#include "gamecore/AchievementTitles.h"
#include "gamecore/AnnouncerPhraseTable.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/AtbInputPumpAndFilter.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec2.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "platform/tweakbar/TweakBarLibrary.h"

#include <cstddef>
#include <string>

namespace Vo
{
namespace
{

const char* const Number = " step=0.1 precision=12 ";
const char* const Rgb = " colormode=rgb ";
// Changes only how the bar shows and edits the colour; the variable itself still holds red, green
// and blue.
const char* const Hls = " colormode=hls ";

struct StructType
{
    const char* name;
    size_t size;
    std::vector<TwStructMember> members;
};

// The member offsets are the engine's own, so a variable of one of these types points
// straight at the engine value.
std::vector<StructType> StructTypes()
{
    // Sizes and offsets below are written as literals, so a resized engine type must stop the
    // build here, before a bar edits the wrong bytes.
    static_assert(sizeof(Hx::Vec2) == 8 && sizeof(Hx::Vec3) == 12 && sizeof(Hx::Vec4) == 16 &&
                  sizeof(Hx::Mtx33) == 36);
    // Several names may describe the same bytes: Vec4AsRgba shows the first 12 bytes as one colour
    // and the float at offset 12 as Alpha. Mtx33 must stay last, because its members are added
    // through back().
    std::vector<StructType> types = {
        {"Vec2", 8, {{"X", TW_TYPE_FLOAT, 0, Number}, {"Y", TW_TYPE_FLOAT, 4, Number}}},
        {"Vec3",
         12,
         {{"X", TW_TYPE_FLOAT, 0, Number}, {"Y", TW_TYPE_FLOAT, 4, Number}, {"Z", TW_TYPE_FLOAT, 8, Number}}},
        {"Vec3AsRgb", 12, {{"RGB", TW_TYPE_COLOR3F, 0, Rgb}}},
        {"Vec3AsHls", 12, {{"HLS", TW_TYPE_COLOR3F, 0, Hls}}},
        {"Vec4",
         16,
         {{"X", TW_TYPE_FLOAT, 0, Number},
          {"Y", TW_TYPE_FLOAT, 4, Number},
          {"Z", TW_TYPE_FLOAT, 8, Number},
          {"W", TW_TYPE_FLOAT, 12, Number}}},
        {"Vec4AsRgba", 16, {{"RGB", TW_TYPE_COLOR3F, 0, Rgb}, {"Alpha", TW_TYPE_FLOAT, 12, Number}}},
        {"Vec4AsHlsa", 16, {{"HLS", TW_TYPE_COLOR3F, 0, Hls}, {"Alpha", TW_TYPE_FLOAT, 12, " step=0.1 "}}},
        {"Mtx33", 36, {}},
    };
    static const char* const matrixNames[9] = {"e0_0", "e0_1", "e0_2", "e1_0", "e1_1",
                                               "e1_2", "e2_0", "e2_1", "e2_2"};
    // Nine consecutive floats, row by row: i = 5 gives e1_2 at offset 20.
    for (int i = 0; i < 9; ++i)
        types.back().members.push_back({matrixNames[i], TW_TYPE_FLOAT, static_cast<size_t>(4 * i), Number});
    return types;
}

struct EnumType
{
    const char* name;
    std::vector<TwEnumVal> values;
};

std::vector<EnumType> EnumTypes()
{
    std::vector<EnumType> types = {
        {"MusicTrack", {{1, "Main Menu"}, {1, "Tutorial"}, {2, "Blue"}, {3, "Red"}, {4, "Credits"}}},
        {"HxLevel", {{0, "Campaign"}, {1, "Stunt"}, {2, "Tutorial"}}},
        {"AkId", {}},
        {"AchievementId", {}},
        {"LevelColorPaletteIndex",
         {{0, "Skybox"},
          {1, "Road Primary"},
          {2, "Road Secondary"},
          {3, "Road Contrast Primary"},
          {4, "Road Contrast Secondary"},
          {5, "Lighting Primary"},
          {6, "Lighting Secondary"},
          {7, "Lighting Contrast Primary"},
          {8, "Lighting Contrast Secondary"},
          {9, "Light Emit Primary"},
          {10, "Light Emit Contrast Primary"},
          {11, "Road Tertiary"}}},
    };
    // Indices 2 and 3 are the positions of AkId and AchievementId in the list above, so reordering
    // it means changing them too.
    for (int i = 0; i < AnnouncerPhraseTable::Count(); ++i)
        types[2].values.push_back({i, AnnouncerPhraseTable::Title(i)});
    // Achievements with an empty description are left out, but the others keep their own index as
    // value, so the numbers may have gaps.
    for (int i = 0; i < AchievementCount; ++i)
        if (AchievementDescription(i)[0] != '\0')
            types[3].values.push_back({i, AchievementTitle(i)});
    return types;
}

// The library calls this to assign a std::string, so the destination's memory is managed by this
// module's own allocator.
void CopyString(std::string& destination, const std::string& source)
{
    destination = source;
}

} // namespace

AtbManager::~AtbManager()
{
    // Another manager may have initialised since and taken the pointer, which must then stay.
    if (instance == this)
        instance = nullptr;
}

// The graphics, window and input singletons are looked up just once, here, so they have to exist
// already to be used. The library must be started before types can be defined.
void AtbManager::VInitialize()
{
    instance = this;
    TwCopyStdStringToClientFunc(CopyString);
    initialized = true;

    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    TwInit(TW_DIRECT3D9, graphics ? graphics->GetDevice() : nullptr);
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        TwWindowSize(window->GetClientWidth(), window->GetClientHeight());

    // GetCustomType returns the first match, so entries left from an earlier initialisation would
    // hide the new ones.
    customTypes.clear();
    for (const StructType& type : StructTypes())
    {
        const TwType defined =
            TwDefineStruct(type.name, type.members.data(), static_cast<unsigned>(type.members.size()),
                           type.size, nullptr, nullptr);
        if (defined == TW_TYPE_UNDEF)
            Debug::Warning(3, __FILE__, __LINE__, "Vo::AtbManager::VInitialize", "TweakBar error: %s",
                           TwGetLastError());
        // A failed definition is stored as well; looking it up gives TW_TYPE_UNDEF, the same
        // answer as an unknown name.
        customTypes.push_back({type.name, defined});
    }
    for (const EnumType& type : EnumTypes())
        customTypes.push_back({type.name, TwDefineEnum(type.name, type.values.data(),
                                                       static_cast<unsigned>(type.values.size()))});

    GuiManager::AddInterface(this);
    if (Hx::Input_::GetInstance())
        Hx::Input_::AddInputFilter(new Hx::AtbInputPumpAndFilter);
}

void AtbManager::VShutdown()
{
    TweakBar::ForgetCloseRecords();
    TwTerminate();
}

void AtbManager::VDraw()
{
    TwDraw();
}

void AtbManager::VOnLostDevice()
{
    // A zero size makes the library release its Direct3D resources, which a device reset requires;
    // VOnResize later supplies a real size.
    TwWindowSize(0, 0);
}

void AtbManager::VOnResize(int width, int height)
{
    TwWindowSize(width, height);
}

const char* AtbManager::VGetName()
{
    // Static, so that the returned pointer stays valid after the call.
    static const Hx::String name("AntTweakBar");
    return name.Text();
}

int AtbManager::GetCustomType(const Hx::String& name)
{
    if (!instance)
        return TW_TYPE_UNDEF;
    for (const CustomType& type : instance->customTypes)
        if (type.name == name)
            return type.type;
    return TW_TYPE_UNDEF;
}

} // namespace Vo
