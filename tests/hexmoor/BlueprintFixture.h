#pragma once
#include "tests/hexmoor/ObjectWorld.h"
#include "tests/hexmoor/TempFolder.h"
#include "hexmoor/core/ConfigFile.h"

#include <string>

// The Transform element of a blueprint: a position and unit scale and orientation.
inline std::string TransformElement(const char* x, const char* y, const char* z)
{
    return std::string("<Transform version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\">"
                       "<Vector3 name=\"position\"><Float value=\"") +
           x + "\"/><Float value=\"" + y + "\"/><Float value=\"" + z +
           "\"/></Vector3>"
           "<Vector3 name=\"scale\"><Float value=\"1\"/><Float value=\"1\"/><Float value=\"1\"/></Vector3>"
           "<Matrix3x3 name=\"orientation\"><Float value=\"1\"/><Float value=\"0\"/><Float value=\"0\"/>"
           "<Float value=\"0\"/><Float value=\"1\"/><Float value=\"0\"/><Float value=\"0\"/><Float "
           "value=\"0\"/>"
           "<Float value=\"1\"/></Matrix3x3></Transform>";
}

// A car with two wheels (the second relabelled by its child entry), and entries that are
// reported: a child without values, a child of a missing blueprint and a stray node.
inline std::string CarBlueprints()
{
    return "<GameObjectBlueprints>"
           "<GameObjectBlueprint name=\"Wheel\"><Components>" +
           TransformElement("1", "0", "0") +
           "<Probe version=\"1\"><Float name=\"Speed\" value=\"3\"/><String "
           "name=\"Label\">wheel</String></Probe>"
           "</Components></GameObjectBlueprint>"
           "<GameObjectBlueprint name=\"Car\"><Components>"
           "<Probe version=\"1\"><Float name=\"Speed\" value=\"5\"/><String "
           "name=\"Label\">car</String></Probe>"
           "</Components><Children>"
           "<Child><String name=\"Blueprint Name\">Wheel</String></Child>"
           "<Child><String name=\"Blueprint Name\">Wheel</String>"
           "<Components><Probe><String name=\"Label\">rear</String></Probe></Components></Child>"
           "<Child/>"
           "<Child><String name=\"Blueprint Name\">Missing</String></Child>"
           "<Wheel/>"
           "</Children></GameObjectBlueprint>"
           "<GameObjectBlueprint "
           "name=\"Props/Crate\"><Components><Marker/></Components></GameObjectBlueprint>"
           "<GameObjectBlueprint name=\"Loop\"><Children>"
           "<Child><String name=\"Blueprint Name\">Loop</String></Child>"
           "</Children></GameObjectBlueprint>"
           "</GameObjectBlueprints>";
}

// An object world in a temporary data tree whose factory makes objects from XML blueprints.
struct BlueprintWorld : ObjectWorld
{
    explicit BlueprintWorld(const std::string& blueprints = CarBlueprints())
    {
        folder.Write("config/core_config.ini", "[Factory]\nObjectInFormat=xml\n");
        folder.Write("Objects/cars.xml", blueprints);
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        factory.VReadConfig(config);
        factory.AddBlueprint("Objects/cars.xml");
    }

    TempFolder folder;
};
