#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tinyxml.h>

namespace
{

namespace fs = std::filesystem;

// The value of the child of `parent` of that element kind and name ("<String name=...>"), null
// when there is none.
const TiXmlElement* Named(const TiXmlElement* parent, const char* kind, const char* name)
{
    for (const TiXmlElement* child = parent ? parent->FirstChildElement(kind) : nullptr; child;
         child = child->NextSiblingElement(kind))
        if (const char* own = child->Attribute("name"); own && std::string(own) == name)
            return child;
    return nullptr;
}

// The first material every blueprint of the shipped data draws with, by blueprint name; those
// that draw nothing are left out.
std::map<std::string, std::string> DrawnMaterials()
{
    std::map<std::string, std::string> materials;
    for (const fs::directory_entry& entry : fs::directory_iterator(TARVIC_SOURCE_DIR "/content/Objects"))
    {
        TiXmlDocument file(entry.path().string());
        if (entry.path().extension() != ".xml" || !file.LoadFile())
            continue;
        for (const TiXmlElement* blueprint = file.RootElement()->FirstChildElement("GameObjectBlueprint");
             blueprint; blueprint = blueprint->NextSiblingElement("GameObjectBlueprint"))
        {
            const TiXmlElement* components = blueprint->FirstChildElement("Components");
            const TiXmlElement* mesh = components ? components->FirstChildElement("RenderMesh") : nullptr;
            if (const TiXmlElement* material = Named(mesh, "String", "Material1");
                material && material->GetText())
                materials[blueprint->Attribute("name")] = material->GetText();
        }
    }
    return materials;
}

// The Wreck Gauntlet's ramming lane is dressed as the level's track is: every object that
// stands on its apron (x 6 to 26, y 1262 to 1498) and is drawn (the lane's floor, walls and
// ramp, the garage at its end) takes its picture from the track's road or its trackside
// picture, none is a box in flat paint.
TEST(RammingLaneDressing, EverythingDrawnOnTheLanesApronIsTexturedAsTheTrackIs)
{
    const std::map<std::string, std::string> materials = DrawnMaterials();
    TiXmlDocument level(TARVIC_SOURCE_DIR "/content/Levels/challenge_1.xml");
    ASSERT_TRUE(level.LoadFile());
    const TiXmlElement* objects =
        level.RootElement()->FirstChildElement("LevelLayer")->FirstChildElement("GameObjects");
    int drawn = 0;
    for (const TiXmlElement* object = objects->FirstChildElement("GameObject"); object;
         object = object->NextSiblingElement("GameObject"))
    {
        const TiXmlElement* transform =
            object->FirstChildElement("Components")->FirstChildElement("Transform");
        const TiXmlElement* position = Named(transform, "Vector3", "position");
        const auto material = materials.find(object->Attribute("blueprint"));
        if (!position || material == materials.end())
            continue;
        const TiXmlElement* x = position->FirstChildElement("Float");
        const double at[] = {std::atof(x->Attribute("value")),
                             std::atof(x->NextSiblingElement("Float")->Attribute("value"))};
        if (at[0] < 6 || at[0] > 26 || at[1] < 1262 || at[1] > 1498)
            continue;
        ++drawn;
        EXPECT_TRUE(material->second == "trackside" || material->second == "trackroad")
            << object->Attribute("blueprint") << " at " << at[0] << ", " << at[1] << " draws with "
            << material->second;
    }
    EXPECT_GE(drawn, 3);
}

} // namespace
