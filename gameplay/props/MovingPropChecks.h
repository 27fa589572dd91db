#pragma once

namespace Hx
{
class GameObject;
}

namespace Vo
{
class BodyRigid;
}

// What the props moved through their body's velocity check alike: that their tweakable values
// lie in the tweak bars' ranges and that their owner has a body to move. Each fault is
// reported once per prop, naming its logic.
class MovingPropChecks
{
public:
    // A tweakable value, its name in the data and the range its tweak bar allows.
    struct Bounded
    {
        float& value;
        const char* name;
        float low;
        float high;
    };

    // `logic` names the component in the warnings, `motion` what it does to its body ("slide").
    MovingPropChecks(const char* logic, const char* motion) : logic(logic), motion(motion) {}

    // Brings each value into its range, NaN to the low end; the first time any is out, one
    // warning names all three.
    void ClampToRanges(const Bounded& speed, const Bounded& range, const Bounded& offset);

    // The owner's rigid body; null when there is none.
    Vo::BodyRigid* Body(Hx::GameObject* owner);

private:
    const char* logic;
    const char* motion;
    bool rangeReported = false;
    bool bodyReported = false;
};
