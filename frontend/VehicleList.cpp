/*
 * Reads the cars from a data file into a list and keeps the index of the one in use. Load builds
 * each record on top of the last accepted one, drops those without a name or object file, and then
 * makes sure the default car is present, unlocked and current. The getters work from that index
 * and tolerate one that is out of range, as it is before anything is loaded. The constructor
 * publishes the list and the destructor withdraws it.
 */
#include "frontend/VehicleList.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"

#include <memory>

namespace Vo
{
namespace
{

// The car the game falls back on when the file lacks it: the player's car blueprint.
constexpr const char* DefaultObjectFile = "Car";

// Leaves the output untouched when the key is missing or is not a string; Load relies on this to
// carry values over from the previous vehicle.
void ReadString(const Hx::HexialValue* vehicle, const char* key, std::string& out)
{
    const Hx::HexialValue* found = Hx::HexialValue::findByName(vehicle->getFirstChild(), key);
    if (found && found->getKind() == Hx::HexialString)
        out = found->getText();
}

} // namespace

VehicleList* VehicleList::instance = nullptr;

VehicleList::VehicleList()
{
    instance = this;
    published = this;
}

VehicleList::~VehicleList()
{
    if (instance == this)
        instance = nullptr;
    if (published == this)
        published = nullptr;
}

void VehicleList::Load(const char* path)
{
    // A null map skips the loop, and the code after it still adds the default car, so the list
    // does not end up empty.
    const std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(path));
    // A key a vehicle leaves out keeps the value of the vehicle before it.
    VehicleInfo record;
    for (const Hx::HexialValue* child = map ? map->getRoot()->getFirstChild() : nullptr; child;
         child = child->getNext())
    {
        // Works on a copy, so a vehicle that is rejected below passes nothing on. If A is
        // accepted, B rejected and C leaves out "object_file", C gets A's. The name is set afresh
        // for each vehicle and is not inherited.
        VehicleInfo next = record;
        next.name = child->getName() == Hx::HexialValue::UnnamedText ? "" : child->getName().str();
        ReadString(child, "unlocked_description", next.unlocked_description);
        ReadString(child, "locked_description", next.locked_description);
        ReadString(child, "object_file", next.object_file);
        ReadString(child, "unlocked_img_file", next.unlocked_img_file);
        ReadString(child, "locked_img_file", next.locked_img_file);
        if (next.unlocked_img_file.empty())
            next.unlocked_img_file = NoPicture;
        if (next.locked_img_file.empty())
            next.locked_img_file = NoPicture;
        // The unlocked state carries over too: a vehicle without this key takes that of the last
        // accepted one.
        const Hx::HexialValue* unlocked = Hx::HexialValue::findByName(child->getFirstChild(), "unlocked");
        if (unlocked && unlocked->getKind() == Hx::HexialBoolean)
            next.unlocked = unlocked->getInteger() != 0;
        // A car the race cannot name or build would stop the race that picks it.
        if (next.name.empty() || next.object_file.empty())
        {
            Debug::Warning(2, __FILE__, __LINE__, "Vo::VehicleList::Load",
                           "%s: the vehicle \"%s\" has no %s; it is left out.\n", path, next.name.c_str(),
                           next.name.empty() ? "name" : "object_file");
            continue;
        }
        record = next;
        vehicles.push_back(record);
    }

    int index = FindVehicle(DefaultVehicle);
    if (index < 0)
    {
        VehicleInfo fallback;
        fallback.name = DefaultVehicle;
        fallback.object_file = DefaultObjectFile;
        fallback.unlocked_img_file = NoPicture;
        fallback.locked_img_file = NoPicture;
        // Inserting at the front shifts the loaded cars up by one, which is harmless because the
        // current index is set only afterwards.
        vehicles.insert(vehicles.begin(), fallback);
        index = 0;
    }
    // Overrides whatever the file says about the default car.
    vehicles[static_cast<size_t>(index)].unlocked = true;
    currentIndex = index;
}

const VehicleInfo* VehicleList::GetCurrentVehicle() const
{
    if (currentIndex < 0 || currentIndex >= GetVehicleCount())
        return nullptr;
    // Points into the vector, so the result must not be kept across a Load or another change to
    // the list.
    return &vehicles[static_cast<size_t>(currentIndex)];
}

std::string VehicleList::GetCurrentObjectFile() const
{
    const VehicleInfo* vehicle = GetCurrentVehicle();
    return vehicle ? vehicle->object_file : std::string();
}

void VehicleList::SetCurrentVehicle(int index)
{
    if (index >= 0 && index < GetVehicleCount())
        currentIndex = index;
}

int VehicleList::FindVehicle(const std::string& name) const
{
    for (size_t index = 0; index < vehicles.size(); ++index)
        if (vehicles[index].name == name)
            return static_cast<int>(index);
    return -1;
}

} // namespace Vo
